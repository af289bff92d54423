// Scene list and scene blob reading: every count, size and offset is checked
// against the archive entry, and the script and camera streams are walked
// command by command at load, so that playing a scene never reads outside
// its blob.
#include "game/match/scenes/scenefile.h"

#include "engine/mem/byteorder.h"

#include <cstring>

namespace {

// The mark travels with its blob when entries shift, so a removal does not disturb which of the
// others were played.
struct SlotEntry {
    uint32_t played;
    SceneBlob blob;
};

// The first count entries are in use; what lies behind them is stale and must not be read.
struct SceneSlot {
    int32_t count;
    SlotEntry entries[SCENE_SLOTBLOBS];
};

struct SceneFiles {
    SceneSlot slots[SCENE_SLOTS];
};
SceneFiles g_files;

// Reads without a bounds test: the caller has to know that both bytes lie inside the blob.
uint32_t u16(const uint8_t *p, uint64_t at)
{
    return (uint32_t)MEM_getle(p + at, 2);
}

uint32_t u32(const uint8_t *p, uint64_t at)
{
    return (uint32_t)MEM_getle(p + at, 4);
}

// Rounds up an offset counted from the blob's start, not a memory address: 5 gives 8, 8 stays 8.
uint64_t align4(uint64_t at)
{
    return (at + 3) & ~(uint64_t)3;
}

// The byte size of a 24-byte event block with its words (opcodes 206, 417)
// whose opcode is at 'at', or 0 when it does not fit below 'end'.
uint64_t blockCommand(const uint8_t *blob, uint64_t at, uint64_t end)
{
    // The opcode takes two bytes and the block starts at the next multiple of four. With the
    // opcode at 10 and 3 words, the block is at 12, the next command at 12 + 24 + 12 = 48, and the
    // size is 38.
    uint64_t block = align4(at + 2);
    // The fixed 24 bytes must fit before the word count at byte 16 of the block is read.
    if (block + 24 > end)
        return 0;
    uint64_t words = u16(blob, block + 16);
    uint64_t next = block + 24 + 4 * words;
    return next <= end ? next - at : 0;
}

// Size of the script command at 'at' (0: the entry ends here, -1 as a
// uint64 never fits).
uint64_t scriptCommand(const uint8_t *blob, uint64_t at, uint64_t end, bool *endsEntry)
{
    uint32_t op = u16(blob, at);
    *endsEntry = false;
    if (op < 100)
        return 4;
    switch (op) {
    case 100:
        return 10;
    case 101: case 107: case 108: case 111: case 112: case 114:
        return 6;
    case 102: case 103: case 104: case 117:
        return 8;
    case 115:
        // The padding depends on where the command stands: at 6 the aligned part is at 12 and the
        // size 10, at 8 it is again at 12 and the size 8.
        return align4(at + 4) + 4 - at;
    case 116:
        return align4(at + 4) + 20 - at;
    case 200: case 201: case 205: case 212:
        return 4;
    case 206: {
        uint64_t n = blockCommand(blob, at, end);
        // A block that does not fit becomes UINT64_MAX, because 0 is the answer for an opcode that
        // ends its entry.
        return n ? n : UINT64_MAX;
    }
    case 300:
        return 8;
    case 301: case 302:
        return 10;
    default:
        // What is left below 118, such as 105 or 113, takes four bytes, and what is left in
        // 200..215 takes two. Any other opcode has no known length, so the walk cannot go past it.
        if (op < 118)
            return 4;
        if (op >= 200 && op <= 215)
            return 2;
        *endsEntry = true;
        return 0;
    }
}

// Unlike in the script, an opcode without a case is a plain two-byte command here and the walk
// goes on behind it. No size is 0, so each step moves forward.
uint64_t streamCommand(const uint8_t *blob, uint64_t at, uint64_t end)
{
    switch (u16(blob, at)) {
    case 400: case 402: case 420:
        return 10;
    case 401: case 403: case 410: case 412:
        return 8;
    case 404: case 411: case 414: case 418: case 423:
        return 6;
    case 405: case 407: case 409: case 416: case 424:
        return 4;
    case 413:
        return align4(at + 2) + 12 - at;
    case 415:
        return align4(at + 2) + 8 - at;
    case 417: {
        uint64_t n = blockCommand(blob, at, end);
        return n ? n : UINT64_MAX;
    }
    case 419:
        return 12;
    default:
        return 2;
    }
}

// Walks key entries from 'at' to 'end': every command inside, at most 255 a key.
template <typename Size> bool walkEntries(const uint8_t *blob, uint64_t at, uint64_t end, Size size)
{
    // A key entry has a four-byte head with the command count in its second half. Fewer than four
    // bytes left over at the end are ignored, and a key with no commands just advances by its
    // head.
    while (at + 4 <= end) {
        uint32_t count = u16(blob, at + 2);
        if (count > (uint32_t)SCENE_MAXCOMMANDS)
            return false;
        at += 4;
        for (uint32_t c = 0; c < count; c++) {
            // The opcode itself must fit before the size function reads it; the whole command is
            // tested afterwards with the size it returned.
            if (at + 2 > end)
                return false;
            bool endsEntry = false;
            uint64_t n = size(at, &endsEntry);
            if (endsEntry)
                return true; // nothing after an unknown command is read
            if (n == UINT64_MAX || at + n > end)
                return false;
            at += n;
        }
    }
    return true;
}

// Tests only the preamble's own length, which counts its four-byte head. The commands inside are
// tested by SCENE_runPreamble as it reads them.
bool preambleFits(const uint8_t *blob, uint64_t at, uint64_t end)
{
    if (at + 4 > end)
        return false;
    uint64_t size = u16(blob, at);
    if (size < 4 || at + size > end)
        return false;
    return true;
}

} // namespace

int32_t SCENE_readTable(const uint8_t *data, size_t size, SceneTableRecord *out, int32_t max)
{
    if (!data || size < 4)
        return -1;
    int32_t count = (int32_t)u32(data, 0);
    // The product is taken in 64 bits so that a huge count cannot wrap into a small one. Two
    // records need 4 + 2 * 44 = 92 bytes; the whole list must fit even when max keeps fewer.
    if (count < 0 || 4 + (uint64_t)count * SCENE_TABLERECORD > size)
        return -1;
    int32_t kept = 0;
    for (int32_t i = 0; i < count && kept < max; i++) {
        const uint8_t *r = data + 4 + (size_t)i * SCENE_TABLERECORD;
        SceneTableRecord &t = out[kept++];
        t.kind = r[15];
        t.sceneId = u32(r, 16);
        t.variantMask = u32(r, 20);
        t.situationMask = u32(r, 24);
        // All 16 bytes may be used by the name, so the terminator goes into the 17th.
        std::memcpy(t.name, r + 28, 16);
        t.name[16] = 0;
    }
    return kept;
}

int32_t SCENE_serves(const SceneTableRecord *r, uint32_t sceneId, int32_t variant, uint32_t situation)
{
    // The variant is limited to 0..31 before the shift, since shifting a 32-bit mask further is
    // undefined.
    if (r->sceneId != sceneId || variant < 0 || variant > 31 || !(r->variantMask >> variant & 1))
        return 0;
    uint32_t common = r->situationMask & situation;
    // One shared bit in each group is needed. A record mask of 0x41 against a match's 0x101 shares
    // only the match bit and is refused; 0x141 serves.
    return (common & 0x3F) && (common & 0x1C0) ? 1 : 0;
}

// Walks the parts in the order they are stored, because each one starts where the one before ends:
// header, animation records, slots, script, preamble, sub-blocks, tracks. The result is written
// only on success, and a null out just checks. The bytes are not copied, so data must outlive the
// SceneBlob.
int32_t SCENE_checkBlob(const uint8_t *data, size_t size, SceneBlob *out)
{
    if (!data)
        return SCENE_ENULL;
    if (size < (size_t)SCENE_HEADER)
        return SCENE_EDAMAGED;
    SceneBlob b = {};
    b.data = data;
    b.size = size;
    b.sceneId = (uint16_t)u16(data, 0);
    b.variant = (uint16_t)u16(data, 2);
    b.version = data[12];
    if (b.version < SCENE_MINVERSION)
        return SCENE_EVERSION;
    b.tracks = u32(data, 16);
    b.keyFrames = (uint16_t)u16(data, 20);
    b.animRecords = (uint16_t)u16(data, 24);
    b.subBlocks = (uint16_t)u16(data, 26);
    b.scriptSize = (uint16_t)u16(data, 28);
    b.sideRule = data[30];
    // The limit also keeps the fixed arrays of SCENE_runPreamble, one place per sub-block, from
    // overflowing.
    if (b.subBlocks > SCENE_MAXSUBBLOCKS)
        return SCENE_EDAMAGED;
    uint64_t end = size;
    uint64_t at = SCENE_HEADER;
    b.anims = (uint32_t)at;
    at += (uint64_t)b.animRecords * SCENE_ANIMRECORD;
    b.slots = (uint32_t)at;
    at += (uint64_t)b.subBlocks * 4;
    b.script = (uint32_t)at;
    at += b.scriptSize;
    // One test covers the three parts before it: their sizes came from the header, and nothing
    // inside them has been read yet.
    if (at > end)
        return SCENE_EDAMAGED;
    auto script = [&](uint64_t c, bool *endsEntry) { return scriptCommand(data, c, b.script + b.scriptSize, endsEntry); };
    if (!walkEntries(data, b.script, b.script + b.scriptSize, script))
        return SCENE_EDAMAGED;
    b.preamble = (uint32_t)at;
    if (!preambleFits(data, at, end))
        return SCENE_EDAMAGED;
    at += u16(data, at);
    b.subBlocksAt = (uint32_t)at;
    for (uint32_t i = 0; i < b.subBlocks; i++) {
        if (at + 2 > end)
            return SCENE_EDAMAGED;
        uint64_t blockSize = u16(data, at);
        // A sub-block's size counts its own two-byte size word. A smaller value would not move the
        // walk forward; the commands start at byte 2.
        if (blockSize < 2 || at + blockSize > end)
            return SCENE_EDAMAGED;
        uint64_t blockEnd = at + blockSize;
        auto stream = [&](uint64_t c, bool *endsEntry) {
            *endsEntry = false;
            return streamCommand(data, c, blockEnd);
        };
        if (!walkEntries(data, at + 2, blockEnd, stream))
            return SCENE_EDAMAGED;
        at = blockEnd;
    }
    b.track = (uint32_t)at;
    uint64_t tables = at + (uint64_t)b.tracks * SCENE_TRACKRECORD;
    if (tables > end)
        return SCENE_EDAMAGED;
    for (uint32_t t = 0; t < b.tracks; t++) {
        uint64_t frames = u32(data, at + (uint64_t)t * SCENE_TRACKRECORD);
        // A track of 2 frames takes 3 index words and 2 frames, 12 + 296 = 308 bytes. Testing
        // after every track stops the sum long before it could wrap.
        tables += (frames + 1) * 4 + frames * SCENE_TRACKFRAME;
        if (tables > end)
            return SCENE_EDAMAGED;
    }
    if (out)
        *out = b;
    return 0;
}

uint32_t SCENE_trackSegments(const SceneBlob *blob, uint32_t i, uint32_t *count)
{
    *count = 0;
    if (!blob || i >= blob->tracks)
        return 0;
    // The tables follow the records in track order: each an index of
    // frames + 1 words, then its frames.
    uint64_t at = blob->track + (uint64_t)blob->tracks * SCENE_TRACKRECORD;
    // Needs no end condition: i is below the track count, so t reaches it. With 2 frames in track
    // 0, its segments start 12 bytes into the tables and track 1's index 308 bytes in.
    for (uint32_t t = 0;; t++) {
        uint64_t frames = u32(blob->data, blob->track + (uint64_t)t * SCENE_TRACKRECORD);
        at += (frames + 1) * 4;
        if (t == i) {
            *count = (uint32_t)frames;
            return (uint32_t)at;
        }
        at += frames * SCENE_TRACKFRAME;
    }
}

// Tests no bounds of its own and passes the largest end instead, so the offset must be a command
// that SCENE_checkBlob has walked.
uint32_t SCENE_scriptCommandSize(const uint8_t *blob, uint32_t at)
{
    bool endsEntry = false;
    uint64_t n = scriptCommand(blob, at, UINT32_MAX, &endsEntry);
    return endsEntry || n == UINT64_MAX ? 0 : (uint32_t)n;
}

// Sub-blocks have no offset table, so the sizes are added up from the first one: after blocks of
// 20 and 30 bytes, block 2 starts 50 bytes in.
uint32_t SCENE_subBlock(const SceneBlob *blob, int32_t i)
{
    uint32_t at = blob->subBlocksAt;
    for (int32_t k = 0; k < i; k++)
        at += u16(blob->data, at);
    return at;
}

// Setting the counts to 0 is enough, because the lookups never go past them.
void SCENE_clearRegistry()
{
    for (SceneSlot &slot : g_files.slots)
        slot.count = 0;
}

namespace {

// A negative override takes the id in the blob. Scene 2 with variant 10 lands in slot 2 * 11 + 10
// = 32; an id or variant outside the registry gives null.
SceneSlot *slotFor(int32_t idOverride, const SceneBlob &b)
{
    int32_t id = idOverride >= 0 ? idOverride : b.sceneId;
    if (id >= SCENE_IDS || b.variant >= SCENE_VARIANTS)
        return nullptr;
    return &g_files.slots[id * SCENE_VARIANTS + b.variant];
}

SceneSlot *slotAt(int32_t sceneId, int32_t variant)
{
    if (sceneId < 0 || sceneId >= SCENE_IDS || variant < 0 || variant >= SCENE_VARIANTS)
        return nullptr;
    return &g_files.slots[sceneId * SCENE_VARIANTS + variant];
}

} // namespace

// Keeps a pointer to the data, not a copy. The same blob can be registered twice, so avoiding
// duplicates is up to the caller, as SCENE_loadArchive does.
int32_t CUTSCENE_register(int32_t idOverride, const uint8_t *data, size_t size)
{
    SceneBlob b;
    int32_t check = SCENE_checkBlob(data, size, &b);
    if (check < 0)
        return check;
    SceneSlot *slot = slotFor(idOverride, b);
    if (!slot)
        return SCENE_EDAMAGED;
    if (slot->count >= SCENE_SLOTBLOBS)
        return SCENE_EFULL;
    slot->entries[slot->count++] = {0, b};
    return SCENE_REGISTERED;
}

int32_t CUTSCENE_unregister(int32_t idOverride, const uint8_t *data)
{
    if (!data)
        return SCENE_ENULL;
    for (SceneSlot &slot : g_files.slots) {
        for (int32_t i = 0; i < slot.count; i++) {
            if (slot.entries[i].blob.data != data)
                continue;
            // The blob must sit in the slot that this override leads to, so unregistering needs
            // the same idOverride as registering did.
            SceneSlot *own = slotFor(idOverride, slot.entries[i].blob);
            if (own != &slot)
                continue;
            // Closing the gap keeps the order but moves the later blobs down, so pointers from
            // SCENE_slotBlob and SCENE_slotPlayed into this slot then mean another entry or none.
            for (int32_t k = i; k + 1 < slot.count; k++)
                slot.entries[k] = slot.entries[k + 1];
            slot.count--;
            return 1;
        }
    }
    return -1;
}

int32_t SCENE_slotCount(int32_t sceneId, int32_t variant)
{
    SceneSlot *slot = slotAt(sceneId, variant);
    return slot ? slot->count : 0;
}

const SceneBlob *SCENE_slotBlob(int32_t sceneId, int32_t variant, int32_t index)
{
    SceneSlot *slot = slotAt(sceneId, variant);
    return slot && index >= 0 && index < slot->count ? &slot->entries[index].blob : nullptr;
}

uint32_t *SCENE_slotPlayed(int32_t sceneId, int32_t variant, int32_t index)
{
    SceneSlot *slot = slotAt(sceneId, variant);
    return slot && index >= 0 && index < slot->count ? &slot->entries[index].played : nullptr;
}

// Starts with every stream allowed and lets the commands take streams away. Reading stops at the
// first command that would pass the preamble's end, and what was read up to then still counts.
void SCENE_runPreamble(const SceneBlob *blob, int32_t stadium, uint8_t marks[SCENE_MARKS], ScenePreamble *out)
{
    const uint8_t *d = blob->data;
    uint64_t at = blob->preamble, end = at + u16(d, at);
    bool allowed[SCENE_MAXSUBBLOCKS];
    for (int32_t i = 0; i < blob->subBlocks; i++)
        allowed[i] = true;
    out->speedScale = -1;
    out->ending = 0;
    // The count is signed, so a negative one runs no command.
    int32_t count = (int16_t)u16(d, at + 2);
    at += 4;
    for (int32_t c = 0; c < count && at < end; c++) {
        uint8_t code = d[at];
        if (code == 1) {
            if (at + 3 > end)
                break;
            int32_t k = (int8_t)d[at + 1], m = (int8_t)d[at + 2];
            uint64_t bytes = m == -3 ? 1 : m >= 1 ? (uint64_t)m : 0;
            if (at + 3 + bytes > end)
                break;
            // A command for a stream the blob lacks changes nothing, but its bytes are still
            // skipped so that the next command is found.
            bool inStream = k >= 0 && k < blob->subBlocks;
            // Mode -3 bars the stream in the one stadium listed, -2 bars it everywhere, and 1 or
            // more allows it only in the stadiums listed: with m = 2 and the bytes 5 and 9, only
            // stadiums 5 and 9 keep it.
            if (inStream && m == -3)
                allowed[k] = d[at + 3] != stadium;
            else if (inStream && m == -2)
                allowed[k] = false;
            else if (inStream && m >= 1) {
                allowed[k] = false;
                for (int32_t s = 0; s < m; s++)
                    allowed[k] = allowed[k] || d[at + 3 + (uint64_t)s] == stadium;
            }
            at += 3 + bytes;
        } else if (code == 2) {
            if (at + 2 > end)
                break;
            int32_t n = (int8_t)d[at + 1];
            if (n < 0)
                n = 0;
            if (at + 2 + (uint64_t)n > end)
                break;
            // Actor indices come from the blob: those past the marks are ignored.
            for (int32_t i = 0; i < n; i++) {
                uint8_t actor = d[at + 2 + (uint64_t)i];
                if (actor < SCENE_MARKS)
                    marks[actor] |= 0x10;
            }
            at += 2 + (uint64_t)n;
        } else if (code == 3) {
            if (at + 2 > end)
                break;
            out->speedScale = (int8_t)d[at + 1] ? 1 : 0;
            at += 2;
        } else {
            // Code 4 ends the preamble and sets the ending flag. An unknown code ends it too,
            // since its length is not known.
            if (code == 4)
                out->ending = 1;
            break;
        }
    }
    out->streamCount = 0;
    for (int32_t i = 0; i < blob->subBlocks; i++) {
        if (allowed[i])
            out->streams[out->streamCount++] = (uint16_t)i;
    }
    if (out->streamCount == 0 && blob->subBlocks > 0)
        out->streams[out->streamCount++] = blob->subBlocks >= 2 ? 1 : 0;
}
