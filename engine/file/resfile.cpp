// The indexed resource file: the slots and the checked load of an entry and
// the optional table through the buffered stream.
#include "engine/file/resfile.h"

#include "engine/debug/abort.h"
#include "engine/file/bufstream.h"
#include "engine/mem/byteorder.h"

#include <cstring>

namespace {

// Keeps RES_SLOTS slots in one allocated global, each owning an entry block and an optional table
// block copied whole from a file. RES_fileinit must come first: without it loads and getters give
// 0 or null. Loads, getters and RES_free all act on the slot RES_select last chose, slot 0 at
// first. A load fills a temporary slot through loadinto and readblock, and replaces the current
// one only when every part was read.
constexpr int32_t kHeader = 16;
constexpr int32_t kBlockHeader = 8; // the two words every entry and the table begin with

struct Block {
    uint8_t *data;
    int32_t size;
};

struct ResSlot {
    Block entry;
    Block table;
};

struct ResFile {
    int32_t current;
    ResSlot slots[RES_SLOTS];
};

ResFile *g_resfile = nullptr;

bool readword(BufStream *stream, int64_t at, uint32_t *word)
{
    uint8_t bytes[4];
    // Compared in 64 bits before the narrowing cast, so a large offset cannot wrap into range; a
    // file under 4 bytes makes the bound negative and refuses every position.
    if (at < 0 || at > (int64_t)stream->size - 4 || !BUF_seek(stream, (int32_t)at) || BUF_read(stream, bytes, 4) != 4)
        return false;
    *word = MEM_getle(bytes, 4);
    return true;
}

// Reads the block at offset whole; its size is its second word, at least the
// two words and inside the file.
bool readblock(BufStream *stream, uint32_t offset, Block *out)
{
    uint32_t size = 0;
    if (offset > (uint32_t)stream->size || !readword(stream, (int64_t)offset + 4, &size))
        return false;
    // The earlier offset test keeps this subtraction from wrapping. In a 100-byte file a block at
    // 90 may claim 8 to 10 bytes.
    if (size < (uint32_t)kBlockHeader || size > (uint32_t)stream->size - offset)
        return false;
    auto *data = static_cast<uint8_t *>(BUF_alloc((int32_t)size));
    if (!data)
        return false;
    // Seeks back to the block's start, because reading the size word moved the stream; the stored
    // data includes both leading words.
    if (!BUF_seek(stream, (int32_t)offset) || BUF_read(stream, data, (int32_t)size) != (int32_t)size) {
        BUF_free(data);
        return false;
    }
    *out = {data, (int32_t)size};
    return true;
}

void freeblock(Block *block)
{
    BUF_free(block->data);
    *block = {nullptr, 0};
}

bool loadinto(BufStream *stream, int32_t n, ResSlot *out)
{
    uint8_t header[kHeader];
    if (stream->size < kHeader || BUF_read(stream, header, kHeader) != kHeader)
        return false;
    if (MEM_getle(header + 8, 4) == 1 && !readblock(stream, MEM_getle(header + 4, 4), &out->table))
        return false;
    uint32_t offset = 0;
    // Entry offsets are 4-byte words right behind the header: n = 3 reads the word at 28.
    int64_t at = kHeader + 4 * (int64_t)n;
    if (n < 0 || !readword(stream, at, &offset) ||
        !readblock(stream, offset, &out->entry)) {
        // The table may already be loaded here, and the caller drops its temporary slot on
        // failure, so it is released now.
        freeblock(&out->table);
        return false;
    }
    return true;
}

ResSlot *currentslot() { return g_resfile ? &g_resfile->slots[g_resfile->current] : nullptr; }

uint32_t entryword(int32_t index)
{
    ResSlot *slot = currentslot();
    // A block may be only 8 bytes long, so word 2 needs this check for 12; a missing word reads as
    // 0, just like a stored zero.
    if (!slot || !slot->entry.data || slot->entry.size < 4 * (index + 1))
        return 0;
    return MEM_getle(slot->entry.data + 4 * index, 4);
}

} // namespace

int32_t RES_fileinit()
{
    if (g_resfile)
        return 1;
    g_resfile = static_cast<ResFile *>(BUF_alloc((int32_t)sizeof(ResFile)));
    if (!g_resfile)
        return 0;
    std::memset(g_resfile, 0, sizeof *g_resfile);
    return 1;
}

int32_t RES_isinit() { return g_resfile ? 1 : 0; }

void RES_fileshutdown()
{
    if (!g_resfile)
        return;
    for (ResSlot &slot : g_resfile->slots) {
        freeblock(&slot.entry);
        freeblock(&slot.table);
    }
    BUF_free(g_resfile);
    g_resfile = nullptr;
}

void RES_select(int32_t slot)
{
    if (!g_resfile)
        return;
    if (slot < 0 || slot >= RES_SLOTS) {
        DBG_fail(__FILE__, __LINE__, "RES_select - invalid slot %d\n", slot);
        return;
    }
    g_resfile->current = slot;
}

int32_t RES_current() { return g_resfile ? g_resfile->current : 0; }

int32_t RES_fileload(const char *name, int32_t n)
{
    ResSlot *slot = currentslot();
    if (!slot)
        return 0;
    BufStream *stream = BUF_open(name);
    if (!stream)
        return 0;
    ResSlot loaded = {};
    bool ok = loadinto(stream, n, &loaded);
    BUF_close(stream);
    if (!ok)
        return 0;
    // Reloading a slot gives back what it held.
    freeblock(&slot->entry);
    freeblock(&slot->table);
    *slot = loaded;
    return 1;
}

// The slot keeps ownership: the pointer lasts until that slot is reloaded or freed, or until
// shutdown.
const uint8_t *RES_entry()
{
    ResSlot *slot = currentslot();
    return slot ? slot->entry.data : nullptr;
}

int32_t RES_entrysize()
{
    ResSlot *slot = currentslot();
    return slot ? slot->entry.size : 0;
}

const uint8_t *RES_table()
{
    ResSlot *slot = currentslot();
    return slot ? slot->table.data : nullptr;
}

int32_t RES_tablesize()
{
    ResSlot *slot = currentslot();
    return slot ? slot->table.size : 0;
}

uint32_t RES_entryword2() { return entryword(2); }

uint32_t RES_entryword3() { return entryword(3); }

// Empties only the current slot, which stays selected and can be loaded again without another
// RES_fileinit.
void RES_free()
{
    if (ResSlot *slot = currentslot()) {
        freeblock(&slot->entry);
        freeblock(&slot->table);
    }
}
