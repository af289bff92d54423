// The network check of the language image.
#include "game/data/db/kvdb_langcheck.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/util/crc.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_files.h"
#include "game/data/db/kvdb_image.h"
#include "game/fe/res/feres.h"
#include "platform/clock/clock.h"

namespace {

// Commands of the network control entry.
constexpr int32_t NET_ISHOST = 11;
constexpr int32_t NET_INSESSION = 13;
constexpr int32_t NET_MACHINES = 15;
constexpr int32_t NET_SEND = 33;
constexpr int32_t NET_TAKE = 34;
constexpr int32_t NET_WAIT = 35;
constexpr int32_t FENET_SHARE = 18;
constexpr int32_t WORD = 4;

// A length the header cannot vouch for falls back to the block's size. Otherwise the header
// decides, which leaves a build stamp out of both the checksum and the transfer: a 1008-byte block
// whose header says 1000 gives 1000.
int32_t imageLength(const KvdbImage *image)
{
    int32_t length = KVDB_imageLength(image->bytes, image->size);
    return length > 0 && length <= image->size ? length : image->size;
}

// The host: one checksum from each connected machine, for at most a minute.
int32_t collectChecksums(uint32_t own)
{
    int32_t agree = 1;
    int32_t machines = NETGAME_control(NET_MACHINES, nullptr, 0);
    int64_t start = CLOCK_counter();
    // Dividing first keeps the product small and drops part ticks: 3,579,545 ticks a second count
    // as 3,579 a millisecond.
    int64_t limit = CLOCK_frequency() / 1000 * KVDB_CHECKSUMWAIT_MS;
    for (int32_t answers = 0; answers < machines && CLOCK_counter() - start < limit;) {
        uint8_t word[WORD];
        if (NETGAME_control(NET_TAKE, word, WORD) == WORD) {
            answers++;
            // A mismatch does not end the loop, so the remaining answers are still taken instead
            // of waiting for a later reader.
            if (MEM_getle(word, WORD) != own)
                agree = 0;
        } else {
            POLL_system(0);
            THREAD_sleep(1);
        }
    }
    return agree;
}

// The word goes both ways: the host's call puts its verdict in, and a client's 1 only fills the
// word until the shared value replaces it. The result is therefore read back from the word, not
// from the argument.
int32_t shareVerdict(int32_t agree)
{
    uint8_t word[WORD];
    MEM_putle(word, (uint32_t)agree, WORD);
    FENET_control(FENET_SHARE, word, WORD);
    return MEM_getle(word, WORD) != 0;
}

// Two messages, size then bytes, matching the two waits in receiveImage; after a size of 0 neither
// side goes on to the second.
void sendImage(const KvdbImage *slot)
{
    int32_t length = slot->bytes ? imageLength(slot) : 0;
    uint8_t word[WORD];
    MEM_putle(word, (uint32_t)length, WORD);
    NETGAME_control(NET_SEND, word, WORD);
    if (length)
        NETGAME_control(NET_SEND, slot->bytes, length);
}

bool fitsMain(const uint8_t *bytes, int32_t size, const KvdbImage *mainImage)
{
    // This has to come first, because the loop below follows section offsets taken from these
    // bytes.
    if (!KVDB_checkImage(KVDB_IMAGE_LANGUAGE, bytes, size))
        return false;
    // Only a main image that passed its own check has offsets that may be followed; without one
    // there is nothing to compare with.
    if (!mainImage || mainImage->state <= 0)
        return true;
    // Slots 0 and 1 are the league and team sections, and the first u32 of each is its count. Only
    // the counts are compared: 40 teams here against 41 there is refused.
    for (int32_t slot = 0; slot < 2; slot++) {
        uint32_t mine = MEM_getle(mainImage->bytes + MEM_getle(mainImage->bytes + KVDB_SECTION[slot], 4), 4);
        uint32_t theirs = MEM_getle(bytes + MEM_getle(bytes + KVDB_SECTION[slot], 4), 4);
        if (mine != theirs) {
            PRINT_printf(PRINT_ALERT, "KVDB_agreeWithHost - the host's image is not parallel to the main image\n");
            return false;
        }
    }
    return true;
}

void receiveImage(KvdbImage *slot, const char *fileName, const KvdbImage *mainImage)
{
    uint8_t word[WORD];
    if (NETGAME_control(NET_WAIT, word, WORD) != WORD)
        return;
    uint32_t size = MEM_getle(word, WORD);
    if (size == 0) {
        // The host has no image: neither has this machine now.
        FERES_free(slot->bytes);
        *slot = KvdbImage{};
        return;
    }
    // Compared unsigned before the casts to int32_t below, where 0x80000000 would turn negative.
    if (size > (uint32_t)KVDB_MAXHOSTIMAGE) {
        // Taken into a buffer it cannot fit, so the message is dropped.
        NETGAME_control(NET_WAIT, word, WORD);
        PRINT_printf(PRINT_ALERT, "KVDB_agreeWithHost - the host's image of %u bytes is refused\n", size);
        return;
    }
    uint8_t *block = static_cast<uint8_t *>(FERES_alloc(fileName, (int32_t)size, 0));
    if (!block) {
        // The host sends the image regardless, so its message is taken here too.
        NETGAME_control(NET_WAIT, word, WORD);
        return;
    }
    int32_t got = NETGAME_control(NET_WAIT, block, (int32_t)size);
    if (got != (int32_t)size || !fitsMain(block, (int32_t)size, mainImage)) {
        PRINT_printf(PRINT_ALERT, "KVDB_agreeWithHost - the host's image is refused; this machine's stays\n");
        FERES_free(block);
        return;
    }
    // The old block is given up only now, so each refusal above leaves the slot as it was. State 1
    // records the check fitsMain has just made.
    FERES_free(slot->bytes);
    *slot = KvdbImage{block, (int32_t)size, 1};
}

} // namespace

uint32_t KVDB_imageChecksum(const KvdbImage *image)
{
    return image && image->bytes ? CRC_calc16(image->bytes, imageLength(image)) : 0;
}

int32_t KVDB_agreeWithHost(KvdbImage *slot, const char *fileName, const KvdbImage *mainImage)
{
    if (!NETGAME_control(NET_INSESSION, nullptr, 0))
        return 1;
    uint32_t own = KVDB_imageChecksum(slot);
    int32_t host = NETGAME_control(NET_ISHOST, nullptr, 0);
    int32_t agree = 1;
    if (host) {
        agree = collectChecksums(own);
    } else {
        uint8_t word[WORD];
        MEM_putle(word, own, WORD);
        NETGAME_control(NET_SEND, word, WORD);
    }
    // Both sides get here only after the checksum step. On a verdict of 0 every client takes the
    // image, even one whose checksum matched, and the result stays 0 after a successful transfer.
    agree = shareVerdict(agree);
    if (!agree) {
        if (host)
            sendImage(slot);
        else
            receiveImage(slot, fileName, mainImage);
    }
    return agree;
}
