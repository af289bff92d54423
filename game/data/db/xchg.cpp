// The database exchange between the host and the other machines: the host
// sends the packed length, then the packed block, each followed by a
// barrier; the others take both and apply the block.
#include "game/data/db/xchg.h"

#include "engine/debug/print.h"
#include "engine/file/pack.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/comm/netgame.h"
#include "game/data/db/kvdb_changes.h"
#include "game/data/db/kvdb_table.h"

namespace {

enum : int32_t {
    NET_ISHOST = 11,
    NET_INSESSION = 13,
    NET_BARRIER = 23,
    NET_SEND = 33,
    NET_RECEIVE = 35,
};
constexpr int32_t EXCHANGE_HEADER = 32;
// The type-0x10 packer writes at most one run byte a 112 literals, its
// 5-byte header and the closing byte.
constexpr int32_t PACK_RUN = 112;
constexpr int32_t PACK_FRAME = 8;
constexpr int32_t EXCHANGE_TOTAL = 8; // the header word holding the total length

int32_t barrier()
{
    return NETGAME_control(NET_BARRIER, nullptr, 0);
}

// Empties the local tables, so a refused block leaves no partial edits behind, and returns 0 for
// the caller to pass on.
int32_t refuse(const char *why)
{
    PRINT_printf(PRINT_ALERT, "XCHG_applyExchangeBlock - %s: the edited tables are emptied\n", why);
    KVDB_clearTables();
    return 0;
}

// Calls the barrier twice on both paths, as client does; an early return would put the machines
// out of step.
int32_t host(int32_t mask)
{
    int32_t length = 0;
    uint8_t *block = XCHG_buildExchangeBlock(&length, mask);
    uint8_t word[4];
    // A length of 0 tells the others that no block follows. Little-endian order makes the word
    // read the same on any machine.
    MEM_putle(word, block ? (uint32_t)length : 0, 4);
    NETGAME_control(NET_SEND, word, 4);
    barrier();
    if (block) {
        NETGAME_control(NET_SEND, block, length);
        MEM_free(block);
    }
    return barrier();
}

// Takes a waiting message so that it cannot be read as a later one.
void drain()
{
    uint8_t scrap[4];
    NETGAME_control(NET_RECEIVE, scrap, sizeof scrap);
}

int32_t client(int32_t mask)
{
    uint8_t word[4] = {};
    int32_t got = NETGAME_control(NET_RECEIVE, word, 4);
    barrier();
    if (got == 4) {
        uint32_t length = MEM_getle(word, 4);
        uint8_t *block = nullptr;
        // The length is checked before it is cast and allocated. With 0 there is no second
        // message, so nothing is drained.
        if (length == 0 || length > (uint32_t)XCHG_largestPacked()) {
            if (length)
                drain();
            refuse("the host announced a block the tables cannot hold");
        } else if (!(block = static_cast<uint8_t *>(MEM_alloc("KVXCH", (int32_t)length, MEM_defaultflags)))) {
            drain();
            PRINT_printf(PRINT_ALERT, "XCHG_exchangeDatabase - no room for the host's %u bytes\n", length);
        } else {
            int32_t received = NETGAME_control(NET_RECEIVE, block, (int32_t)length);
            // Passes the number of bytes that arrived, not the length announced.
            if (received > 0)
                XCHG_applyExchangeBlock(block, received, mask);
            MEM_free(block);
        }
    }
    return barrier();
}

} // namespace

// The caller owns the result and frees it with MEM_free, as host does; with a null result the
// length is 0.
uint8_t *XCHG_buildExchangeBlock(int32_t *length, int32_t mask)
{
    if (length)
        *length = 0;
    int32_t plain = 0;
    uint8_t *block = KVDB_buildChanges(KVDB_GATHER_EXCHANGE, mask, &plain);
    if (!block)
        return nullptr;
    // The first run has no output buffer and gives the size; the second writes, and a different
    // size discards the result.
    int32_t size = PACK_compress(block, plain, nullptr, 0);
    uint8_t *packed = size > 0 ? static_cast<uint8_t *>(MEM_alloc("DBTEMP", size, MEM_defaultflags)) : nullptr;
    if (packed && PACK_compress(block, plain, packed, 1) != size) {
        MEM_free(packed);
        packed = nullptr;
    }
    MEM_free(block);
    if (packed && length)
        *length = size;
    return packed;
}

int32_t XCHG_applyExchangeBlock(const uint8_t *packed, int32_t length, int32_t mask)
{
    int32_t size = packed && length > 0 ? PACK_size(packed, length) : 0;
    // The lower limit keeps the total length at bytes 8-11 inside the block; the upper one holds
    // the allocation to what the tables can take.
    if (size < EXCHANGE_HEADER || size > KVDB_largestChanges(KVDB_GATHER_EXCHANGE))
        return refuse("the block is not a packed exchange block the tables can hold");
    uint8_t *block = static_cast<uint8_t *>(MEM_alloc("DBTEMP", size, MEM_defaultflags));
    if (!block)
        return refuse("there is no room to unpack the block");
    int32_t result = KVDB_CHANGES_DAMAGED;
    // The unpacked size is tested first, so the header word is read from a fully written block. A
    // mismatch leaves the result at DAMAGED.
    if (PACK_unpack(packed, length, block, size) == size && MEM_getle(block + EXCHANGE_TOTAL, 4) == (uint32_t)size)
        result = KVDB_applyChanges(KVDB_GATHER_EXCHANGE, block, size, mask);
    MEM_free(block);
    if (result == KVDB_CHANGES_NOTAG)
        return refuse("the block's tag or version is wrong");
    if (result != KVDB_CHANGES_APPLIED)
        return refuse("the block is damaged");
    return 1;
}

int32_t XCHG_largestPacked()
{
    int32_t plain = KVDB_largestChanges(KVDB_GATHER_EXCHANGE);
    // 1120 plain bytes allow 1120 + 10 + 1 + 8 = 1139; the 1 covers a last run shorter than 112.
    return plain + plain / PACK_RUN + 1 + PACK_FRAME;
}

// The machines of a session must all call this, because the barriers pair up. The result there is
// that of the last barrier, not whether the block was applied.
int32_t XCHG_exchangeDatabase(int32_t mask)
{
    if (!NETGAME_control(NET_INSESSION, nullptr, 0))
        return 0;
    return NETGAME_control(NET_ISHOST, nullptr, 0) ? host(mask) : client(mask);
}
