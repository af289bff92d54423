// Opening the speech resources: the phrase index and sample table out of
// "audspc.big", checked against the phrase file before anything can be
// queued from them, the three sample files, the speech stream and the name
// nodes; and the checks of the team and player offset tables.
#include "game/audio/speechstate.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/app/install.h"
#include "game/app/installfile.h"
#include "engine/timer/timer.h"
#include "game/audio/audio.h"
#include "game/audio/audlayer.h"
#include "game/audio/speech.h"

#include <cstring>

namespace {

// Validates the phrase index and sample table of an archive image, copies them into one heap block
// and opens the speech stream, filling the record shared with playback. SPEECH_open marks the
// record open only after these steps have succeeded, so a failure leaves speech closed. The index
// is refused as a whole when one of its ranges does not fit, which lets playback use its numbers
// without checking them again. The offset tables are checked and searched in place, so their
// results last only as long as the image.
constexpr uint32_t INDEXHEAD = 8;
constexpr uint32_t VERSION = 1;
// Room for a phrase with both team names and one request more.
constexpr int32_t STREAMCAPACITY = 4;
constexpr int32_t STREAMBYTES = 32768;
const char *const FILES[SPEECH_FILES] = {"data\\audio\\spc\\phrases.spc", "data\\audio\\spc\\teams.spc",
                                         "data\\audio\\spc\\players.spc"};

// Until the match's cues hand over their own: a phrase lowers the match by
// 40 % over 1.5 s and gives it back over 2.5 s.
constexpr int32_t DEFAULT_ATTACK = 90, DEFAULT_DUCK = 40, DEFAULT_BOOST = 0, DEFAULT_RELEASE = 150;

const uint8_t *entry(const void *archive, int32_t size, const char *name, int32_t *bytes)
{
    uint32_t offset = 0, length = 0;
    *bytes = 0;
    if (!archive || size <= 0 || !BIG_findentry(archive, (size_t)size, (uint64_t)size, name, 0, &offset, &length))
        return nullptr;
    *bytes = (int32_t)length;
    return static_cast<const uint8_t *>(archive) + offset;
}

uint32_t tablevalue(const uint8_t *table, int32_t sample)
{
    const uint8_t *p = table + 3 * (size_t)sample;
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

} // namespace

int32_t SPEECH_checkindex(const uint8_t *entry, int32_t size, uint64_t phrasebytes, int32_t *language,
                          const uint8_t **index, int32_t *samples, const uint8_t **table)
{
    // The count stands behind the head and 1473 two-byte entries, at byte 2954, so an entry
    // shorter than 2958 bytes is refused before the count is read.
    constexpr uint32_t COUNTAT = INDEXHEAD + 2 * SPEECH_INDEXENTRIES;
    if (!entry || size < 0 || (uint32_t)size < COUNTAT + 4 || std::memcmp(entry, "ZSPI", 4) != 0 ||
        MEM_getle(entry + 4, 2) != VERSION)
        return 0;
    uint32_t count = MEM_getle(entry + COUNTAT, 4);
    // The size must match exactly: 100 samples need 2958 + 300 = 3258 bytes.
    if (count > (uint32_t)SPEECH_MAXSAMPLES || (uint64_t)size != COUNTAT + 4 + 3 * (uint64_t)count)
        return 0;
    const uint8_t *idx = entry + INDEXHEAD;
    const uint8_t *tab = entry + COUNTAT + 4;
    // The last entry starts no phrase; it only closes the one before it.
    for (int32_t id = 0; id < SPEECH_INDEXENTRIES - 1; id++) {
        uint32_t here = MEM_getle(idx + 2 * id, 2), next = MEM_getle(idx + 2 * (id + 1), 2);
        // The same masked difference as in SPEECH_phraseVariants, and the two must stay alike or
        // the check would cover other samples than those played. With 100 samples, a phrase
        // starting at 98 with 3 variants reaches 101 and is refused. An empty phrase may name any
        // start.
        uint32_t n = (next - here) & 0xFF;
        if (n && (here & 0x1FFF) + n > count)
            return 0;
    }
    // A start at the very end is refused as well: in a file of 64 bytes the value 1 passes as byte
    // 32, the value 2 does not.
    for (uint32_t s = 0; s < count; s++)
        if ((uint64_t)tablevalue(tab, (int32_t)s) * 32 >= phrasebytes)
            return 0;
    // The outputs are written only once the whole entry has passed, and a caller may pass null for
    // those it does not need.
    if (language)
        *language = (int32_t)MEM_getle(entry + 6, 2);
    if (index)
        *index = idx;
    if (samples)
        *samples = (int32_t)count;
    if (table)
        *table = tab;
    return 1;
}

int32_t SPEECH_checkoffsets(const uint8_t *entry, int32_t size, uint32_t minvalues, SpeechOffsets *out)
{
    *out = {};
    if (!entry || size < 8)
        return 0;
    // Behind the 8-byte head come n keys and then n groups of f values, four bytes each. A size of
    // 56 with f = 2 leaves 48 bytes at 12 per key, so at most 4 keys fit.
    uint64_t n = MEM_getle(entry, 4), f = MEM_getle(entry + 4, 4);
    // Divided rather than multiplied: two hostile counts overflow the product.
    if (f < minvalues || n > ((uint64_t)size - 8) / (4 * (1 + f)))
        return 0;
    *out = {entry, (uint32_t)n, (uint32_t)f};
    return 1;
}

const uint8_t *SPEECH_findoffsets(const SpeechOffsets *table, uint32_t key)
{
    if (!table->data)
        return nullptr;
    // Values start behind the last key: for key number 1 of 4 with 2 values each, at 8 + 16 + 8 =
    // byte 32. A table that failed its check has no data and was turned away above.
    for (uint32_t i = 0; i < table->count; i++)
        if (MEM_getle(table->data + 8 + 4 * (size_t)i, 4) == key)
            return table->data + 8 + 4 * (size_t)table->count + 4 * (size_t)i * table->values;
    return nullptr;
}

int32_t SPEECH_open(const void *archive, int32_t size)
{
    SpeechState *s = SPEECH_state();
    // An open record is kept as it is and the archive is not looked at.
    if (s->open)
        return 1;
    if (!AUD_enabled(AUD_ENABLE_SPEECH))
        return 0;
    int32_t bytes = 0, language = 0, samples = 0;
    const uint8_t *idx = entry(archive, size, "phrase.idx", &bytes);
    const uint8_t *index = nullptr, *table = nullptr;
    if (!idx || !SPEECH_checkindex(idx, bytes, INSTALL_filesize(FILES[0]), &language, &index, &samples, &table)) {
        PRINT_printf(PRINT_GENERAL, "SPEECH_open - \"phrase.idx\" is missing or does not fit \"%s\": no speech\n",
                     FILES[0]);
        return 0;
    }
    for (int32_t f = 0; f < SPEECH_FILES; f++)
        if (!INSTALL_makepath(s->file[f], FILES[f]))
            return 0;
    size_t tablebytes = 3 * (size_t)samples;
    // One block in the order nodes, index, table, so the strictest alignment comes first and the
    // byte table last. The nodes take 528 bytes and the index 2946, which puts the table at byte
    // 3474.
    size_t need = 2 * (size_t)SPEECH_INDEXENTRIES + tablebytes + sizeof(SpeechNameNode) * SPEECH_NODES;
    auto *block = static_cast<uint8_t *>(MEM_alloc("spcindex", (int32_t)need, AUD_heap()));
    if (!block)
        return 0;
    SoundPlayParams params;
    SND_defaultparams(&params);
    s->stream = SRM_openstream(&params, STREAMCAPACITY, STREAMBYTES, AUD_heap());
    if (!s->stream) {
        // The record does not refer to the block yet, so it has to be given back here.
        MEM_free(block);
        return 0;
    }
    s->nodes = reinterpret_cast<SpeechNameNode *>(block);
    s->phraseIndex = reinterpret_cast<uint16_t *>(block + sizeof(SpeechNameNode) * SPEECH_NODES);
    // Read value by value, since the file is little-endian whatever the machine is.
    for (int32_t i = 0; i < SPEECH_INDEXENTRIES; i++)
        s->phraseIndex[i] = (uint16_t)MEM_getle(index + 2 * i, 2);
    s->sampleTable = block + sizeof(SpeechNameNode) * SPEECH_NODES + 2 * (size_t)SPEECH_INDEXENTRIES;
    std::memcpy(s->sampleTable, table, tablebytes);
    s->samples = samples;
    s->language = language;
    s->named = 0;
    // -1 means no sample, so phrases with team names are refused until a match's names are loaded.
    for (auto &team : s->teamNames)
        for (int32_t &offset : team)
            offset = -1;
    // Armed from the start: the first pending request lowers the match.
    s->playState = 1;
    s->holdState = 0;
    s->holdPosition = 0;
    s->nameRequest = nullptr;
    s->attackTicks = DEFAULT_ATTACK * AUD_tickrate() / 60;
    s->duckPercent = DEFAULT_DUCK;
    s->boostPercent = DEFAULT_BOOST;
    s->releaseTicks = DEFAULT_RELEASE * AUD_tickrate() / 60;
    s->open = 1;
    // Needs the stream and the boost set above, and gives the slot its first volume.
    SPEECH_applyvolume();
    return 1;
}
