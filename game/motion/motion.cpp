// The motion control block: state pool and free list, the installed directory
// with its name hash and its side table of data addresses, archive binding,
// the motion clock and the reference pose.
#include "game/motion/motion.h"

#include "engine/debug/print.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "game/motion/face.h"
#include "game/motion/motion_chain.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_hash.h"
#include "game/motion/motion_keys.h"
#include "game/motion/motion_pose.h"

#include <cstring>
#include <vector>

// Keeps what motion playback shares in one manager block, reached through M(). The set-up runs in
// order: a pool is created, a directory is installed and hashed, then archives bind data to its
// entries, which states taken from the pool can play. Headers and decoded keys are side tables
// under the entry's directory index, and the hash maps a name to that index. A change of binding
// first settles the key pairs states still owe, then moves the binding counter, so that cached
// clip look-ups are made again.
struct MotionManager {
    uint32_t blendedRoot; // always 0 here
    uint32_t chainRoot;
    int32_t stateCount;
    int32_t freeCount;
    // Singly linked through the states' older fields; a free state's newer link is not used.
    MotionState *freeList;
    MotionState *pool;
    int32_t dirCount;
    MotionDirEntry *directory;
    int32_t clock;
    uint32_t flagA;
    uint32_t blend;
    // Counts live states that play a missing entry, not the missing entries themselves.
    int32_t missing;
    // Its slot count also sizes info and decoded. MOTION_setDirectory refuses a directory that
    // does not stay below it, so a directory index is in range for all three tables.
    MotionHashShape hash;
    uint16_t *hashTable;
    // The entries' data by directory index, its header read once at binding
    // (every key fetch asks for it): the file's 32-bit field cannot hold an
    // address. No data: a null data address and size 0.
    MotionInfo *info;
    // The entries' decoded keys by directory index, filled as they are asked
    // for; host memory, outside the game's heaps, as a cache of the data.
    std::vector<DecodedClip> decoded;
    PoseBuffer reference;
};

namespace {

constexpr const char kVersion[] = "$ZANTVER$MOTIONV1-3-8          ";
constexpr int32_t kMatchNames = 4000;
// Doubles as the mark by which createPool picks the small face pools, so it must differ from
// kMatchNames.
constexpr int32_t kSmallNames = 20;
// The name fills bytes 0 to 9 of an entry with no room for a terminator when it is full length;
// the entry's index follows at byte 10.
constexpr size_t kNameField = 10;

MotionManager gDefault;
MotionManager *gCurrent = &gDefault;
const int32_t *gClock = &gDefault.clock; // the current manager's
// Counts every change of what entries are bound to (in any manager), so a
// cache of values derived from a clip's data can tell it is out of date.
uint32_t gBindings = 1;

MotionManager &M()
{
    return *gCurrent;
}

// Key pairs owed are fetched against the headers and tables they were owed
// under, before any of them changes.
void takeOwedKeys()
{
    MotionManager &m = M();
    for (int32_t i = 0; i < m.stateCount; i++)
        MOTION_takeOwedKeys(&m.pool[i]);
}

void bumpBindings()
{
    // Must come before the count moves: a fetch looks the clip up under the present stamp, and
    // with the new one it would record a binding that is about to change.
    takeOwedKeys();
    gBindings++;
}

// States whose key pair lies in a dropped table fetch it again at their next
// use (every = -1: any table).
void refetchKeys(int32_t index)
{
    MotionManager &m = M();
    for (int32_t i = 0; i < m.stateCount; i++) {
        MotionState &s = m.pool[i];
        if (!s.keys[0] || (index >= 0 && s.entry != &m.directory[index]))
            continue;
        // Clearing the pointers, the index and the flag together matters: fetchKeys keeps a pair
        // if its pointer is set and its time or key index still matches, and that pair would point
        // into freed words.
        s.keys[0] = s.keys[1] = nullptr;
        s.keyIndex = -1;
        s.cacheFlags &= ~MOTION_CACHE_KEYS;
    }
}

// Root samples owed from a table are taken before it goes.
void takeOwedRoots()
{
    // Free states are walked too, since MOTION_releaseState clears keysOwed but leaves rootDue
    // set.
    MotionManager &m = M();
    for (int32_t i = 0; i < m.stateCount; i++)
        MOTION_sampleDueRoot(&m.pool[i]);
}

// Drops entry i's decoded keys, or every entry's for -1.
void dropDecoded(int32_t i)
{
    // The order counts. Owed pairs are fetched first, which may decode more keys into the table;
    // then owed roots are read from it; only then is it dropped, and last the states let go of
    // their pointers into it.
    bumpBindings();
    MotionManager &m = M();
    if (i >= 0) {
        if ((size_t)i < m.decoded.size() && m.decoded[(size_t)i].stride) {
            takeOwedRoots();
            MOTION_dropDecoded(&m.decoded[(size_t)i]);
            refetchKeys(i);
        }
        return;
    }
    takeOwedRoots();
    for (DecodedClip &clip : m.decoded)
        MOTION_dropDecoded(&clip);
    refetchKeys(-1);
}

// A zeroed header has a null data address, which the look-ups below take as "no data". The bump
// comes first because owed pairs still need the old header.
void forgetData(int32_t i)
{
    bumpBindings();
    std::memset(&M().info[i], 0, sizeof(MotionInfo));
}

// Read in place rather than through MEM_getle: every motion request asks
// for an entry's flags and handle, so the call showed in the match's profile.
uint16_t entryField(const MotionDirEntry *entry, int32_t at)
{
    // Little-endian whatever the host: bytes 0x34, 0x12 give 0x1234.
    return (uint16_t)(entry->bytes[at] | entry->bytes[at + 1] << 8);
}

// Replaces the whole flag word, so callers pass the old flags with their change. Changing the
// missing bit puts m.missing out of date until recountMissing runs.
void setEntryFlags(MotionDirEntry *entry, uint16_t flags)
{
    MEM_putle(entry->bytes + 12, flags, 2);
}

void setEntryHandle(MotionDirEntry *entry, int32_t handle)
{
    MEM_putle(entry->bytes + 16, (uint32_t)handle, 4);
}

// Lawful because the directory came in through MOTION_setDirectory as writable memory; the const
// only keeps users of the look-ups from writing to it.
MotionDirEntry *mutableEntry(const MotionDirEntry *entry)
{
    return const_cast<MotionDirEntry *>(entry);
}

bool isMissing(const MotionDirEntry *entry)
{
    return entry && (entryField(entry, 12) & MOTION_ENTRY_MISSING);
}

// A full walk of the pool, used after entry flags change in bulk. Single changes of a state's
// entry are counted in MOTION_setStateEntry instead.
void recountMissing()
{
    MotionManager &m = M();
    int32_t n = 0;
    for (int32_t i = 0; i < m.stateCount; i++) {
        const MotionState &s = m.pool[i];
        if ((s.flags & MOTION_LIVE) && isMissing(s.entry))
            n++;
    }
    m.missing = n;
}

void clearHash()
{
    MotionManager &m = M();
    for (uint32_t i = 0; i < m.hash.slots; i++)
        m.hashTable[i] = MOTION_HASHEMPTY;
}

// Copies the name to add a terminator, then probes to the first empty slot, so the table must have
// one. Of two equal names the lower index is inserted first and is the one MOTION_findByName
// returns.
void insertName(int32_t index)
{
    MotionManager &m = M();
    char name[kNameField + 1] = {};
    std::memcpy(name, m.directory[index].bytes, kNameField);
    uint32_t slot = MOTION_hashName(name, m.hash.slots);
    while (m.hashTable[slot] != MOTION_HASHEMPTY)
        slot = MOTION_nextProbe(slot, m.hash);
    m.hashTable[slot] = (uint16_t)index;
}

int32_t createPool(int32_t count, int32_t heapflags, int32_t names)
{
    MotionManager &m = M();
    // An existing pool is kept as it is, even when the count or the hash size asked for differs.
    if (m.pool)
        return 0;
    bumpBindings();
    m.hash = MOTION_hashShape(names);
    m.pool = static_cast<MotionState *>(MEM_alloc("MOSTATES", count * (int32_t)sizeof(MotionState), heapflags));
    m.hashTable = static_cast<uint16_t *>(MEM_alloc("MOHASH", (int32_t)(m.hash.slots * 2), heapflags));
    m.info = static_cast<MotionInfo *>(MEM_alloc("MODATA", (int32_t)(m.hash.slots * sizeof(MotionInfo)), heapflags));
    if (!m.pool || !m.hashTable || !m.info) {
        // stateCount is still 0 here, so the walks over the pool inside MOTION_freePool do not
        // touch a pool that failed to allocate.
        MOTION_freePool();
        return MOTION_ENOMEMORY;
    }
    bool small = names == kSmallNames;
    if (FACE_createPools(FACE_MAXCHANNELS, small ? 2 : FACE_MATCHSTATES, small ? 1 : FACE_MATCHACTORS, heapflags) < 0) {
        MOTION_freePool();
        return MOTION_ENOMEMORY;
    }
    // One table per hash slot, like info, so that installing another directory needs no new
    // allocation.
    m.decoded.assign(m.hash.slots, DecodedClip{});
    m.stateCount = count;
    m.directory = nullptr;
    m.dirCount = 0;
    clearHash();
    MOTION_resetPool();
    return 0;
}

// An entry of the archive's directory, as the BIG walker hands it out.
struct ArchiveEntry {
    uint32_t offset, size;
    const char *name;
};

template <typename Visit> void walkArchive(const uint8_t *archive, size_t size, Visit visit)
{
    size_t at = 0;
    ArchiveEntry e;
    while (BIG_nextentry(archive, size, size, &at, &e.offset, &e.size, &e.name) == 1)
        visit(e);
}

// A null name means that the archive as a whole was refused, and detail is then ignored.
void printRefusal(int32_t code, const char *name, int32_t detail)
{
    if (name)
        PRINT_printf(PRINT_ALERT, "MOTION_bindArchive - %s: motion %s: %s\n", MOTION_errorText(code), name,
                     MOTION_dataErrorText(detail));
    else
        PRINT_printf(PRINT_ALERT, "MOTION_bindArchive - %s\n", MOTION_errorText(code));
}

} // namespace

int32_t MOTION_createPool(int32_t count, int32_t heapflags)
{
    return createPool(count, heapflags, kMatchNames);
}

int32_t MOTION_createSmallPool(int32_t count, int32_t heapflags)
{
    return createPool(count, heapflags, kSmallNames);
}

void MOTION_freePool()
{
    // Has to run while the pool, headers and decoded tables still exist, as it may fetch owed keys
    // through them.
    bumpBindings();
    MotionManager &m = M();
    m.decoded.clear();
    m.decoded.shrink_to_fit();
    MEM_free(m.pool);
    MEM_free(m.hashTable);
    MEM_free(m.info);
    FACE_freePools();
    m.pool = nullptr;
    m.hashTable = nullptr;
    m.info = nullptr;
    m.stateCount = m.freeCount = m.dirCount = m.missing = 0;
    m.freeList = nullptr;
    m.directory = nullptr;
}

// Takes back every state at once without releasing them one by one, so chain pointers held
// elsewhere must be dropped by their owners. With 3 states the free list runs 0, 1, 2, null, and
// state 0 is handed out first.
void MOTION_resetPool()
{
    MotionManager &m = M();
    if (!m.pool)
        return;
    std::memset(static_cast<void *>(m.pool), 0, sizeof(MotionState) * (size_t)m.stateCount);
    for (int32_t i = 0; i < m.stateCount; i++) {
        m.pool[i].older = i + 1 < m.stateCount ? &m.pool[i + 1] : nullptr;
    }
    m.freeList = m.stateCount ? &m.pool[0] : nullptr;
    m.freeCount = m.stateCount;
    m.clock = 0;
    m.flagA = 1;
    m.blend = 1;
    m.blendedRoot = 0;
    m.chainRoot = 0;
    FACE_reset();
    recountMissing();
}

int32_t MOTION_getStateCount()
{
    return M().stateCount;
}

int32_t MOTION_getFreeCount()
{
    return M().freeCount;
}

MotionState *MOTION_getPoolState(int32_t index)
{
    MotionManager &m = M();
    return index >= 0 && index < m.stateCount ? &m.pool[index] : nullptr;
}

// The directory is used in place, not copied: indices and handles are written into it, so the
// memory must be writable and outlive its use. Entry flags are left as they came, and they decide
// what MOTION_bindArchive will fill.
int32_t MOTION_setDirectory(void *directory, size_t size)
{
    MotionManager &m = M();
    if (!m.pool)
        return MOTION_ENOPOOL;
    bumpBindings(); // a refused directory leaves no entry bound
    m.directory = nullptr;
    m.dirCount = 0;
    clearHash();
    MotionDirEntry *entries = static_cast<MotionDirEntry *>(directory);
    // Only whole entries count: 60 bytes hold two 24-byte entries, so one name and its terminator
    // fit, while two names are refused. A null directory has capacity 0 and is refused the same
    // way.
    size_t capacity = entries ? size / MOTION_DIRENTRYSIZE : 0;
    size_t count = 0;
    while (count < capacity && entries[count].bytes[0])
        count++;
    // The terminator must be held too: its first name byte ends the walk.
    if (count >= capacity) {
        PRINT_printf(PRINT_ALERT, "MOTION_setDirectory - %s\n", MOTION_errorText(MOTION_EDIRECTORY));
        recountMissing();
        return MOTION_EDIRECTORY;
    }
    // The insert needs an empty slot to stop at.
    if (count >= m.hash.slots) {
        PRINT_printf(PRINT_ALERT, "MOTION_setDirectory - %s (%zu names, %u slots)\n",
                     MOTION_errorText(MOTION_ETOOMANY), count, m.hash.slots);
        recountMissing();
        return MOTION_ETOOMANY;
    }
    m.directory = entries;
    m.dirCount = (int32_t)count;
    // Decoded tables are kept by index, and the same index now means another entry.
    dropDecoded(-1);
    for (int32_t i = 0; i < m.dirCount; i++) {
        MEM_putle(entries[i].bytes + 10, (uint32_t)i, 2);
        // A handle of -1 makes MOTION_isAvailable answer no even if the entry's missing flag is
        // clear; binding sets it to 0.
        setEntryHandle(&entries[i], -1);
        forgetData(i);
        insertName(i);
    }
    recountMissing();
    return m.dirCount;
}

int32_t MOTION_getDirCount()
{
    return M().dirCount;
}

// Follows the same probe path as insertName, so an empty slot proves the name absent. The try
// count bounds the walk at one pass of the table's size.
const MotionDirEntry *MOTION_findByName(const char *name)
{
    MotionManager &m = M();
    if (!m.directory || !name)
        return nullptr;
    uint32_t slot = MOTION_hashName(name, m.hash.slots);
    for (uint32_t tries = 0; tries < m.hash.slots && m.hashTable[slot] != MOTION_HASHEMPTY; tries++) {
        const MotionDirEntry *entry = &m.directory[m.hashTable[slot]];
        if (MOTION_sameName((const char *)entry->bytes, name))
            return entry;
        slot = MOTION_nextProbe(slot, m.hash);
    }
    return nullptr;
}

const MotionDirEntry *MOTION_getDirEntry(int32_t index)
{
    MotionManager &m = M();
    return m.directory && index >= 0 && index < m.dirCount ? &m.directory[index] : nullptr;
}

// Goes further than MOTION_unbindArchive: the headers and data addresses are wiped as well, so
// states playing these entries find no clip at their next look-up.
void MOTION_markAllMissing()
{
    MotionManager &m = M();
    dropDecoded(-1);
    for (int32_t i = 0; i < m.dirCount; i++) {
        forgetData(i);
        setEntryFlags(&m.directory[i], entryField(&m.directory[i], 12) | MOTION_ENTRY_MISSING);
    }
    FACE_forgetClips();
    recountMissing();
}

const char *MOTION_entryName(const MotionDirEntry *entry, char out[MOTION_NAMECHARS + 1])
{
    std::memcpy(out, entry->bytes, MOTION_NAMECHARS);
    out[MOTION_NAMECHARS] = 0;
    return out;
}

uint32_t MOTION_entryFlags(const MotionDirEntry *entry)
{
    return entryField(entry, 12);
}

// The bytes are widened to unsigned before shifting, as a top byte of 0x80 or more would not fit a
// signed int.
int32_t MOTION_entryHandle(const MotionDirEntry *entry)
{
    const uint8_t *b = entry->bytes + 16;
    return (int32_t)((uint32_t)b[0] | (uint32_t)b[1] << 8 | (uint32_t)b[2] << 16 | (uint32_t)b[3] << 24);
}

namespace {

// The index of an entry of the installed directory, -1 for any other address.
int32_t installedIndex(const MotionDirEntry *entry)
{
    MotionManager &m = M();
    // Guards the side tables: a state may still hold an entry of a directory installed earlier,
    // whose address must not be turned into an index here.
    if (!entry || !m.directory || entry < m.directory || entry >= m.directory + m.dirCount)
        return -1;
    return (int32_t)(entry - m.directory);
}

} // namespace

const uint8_t *MOTION_entryData(const MotionDirEntry *entry)
{
    int32_t i = installedIndex(entry);
    return i < 0 ? nullptr : M().info[i].data;
}

uint32_t MOTION_entrySize(const MotionDirEntry *entry)
{
    int32_t i = installedIndex(entry);
    return i < 0 ? 0 : M().info[i].size;
}

// info is written only when a table is returned. Both pointers are good until the binding counter
// moves, which is why callers that keep them compare the count.
DecodedClip *MOTION_decodedClipOf(const MotionDirEntry *entry, const MotionInfo **info)
{
    int32_t i = installedIndex(entry);
    if (i < 0 || !M().info[i].data)
        return nullptr;
    *info = &M().info[i];
    return &M().decoded[(size_t)i];
}

// Tells whether a header is held, not whether the motion is present: an entry unbound by range
// still has one. MOTION_isAvailable answers the other question.
const MotionInfo *MOTION_infoOf(const MotionDirEntry *entry)
{
    int32_t i = installedIndex(entry);
    return i < 0 || !M().info[i].data ? nullptr : &M().info[i];
}

bool MOTION_entryInfo(const MotionDirEntry *entry, MotionInfo *info)
{
    const MotionInfo *found = MOTION_infoOf(entry);
    if (found)
        *info = *found;
    return found != nullptr;
}

namespace {

// Binds an entry of the installed directory to data that passes the check:
// 1, or MOTION_EDAMAGED with the entry left as it was.
int32_t bindData(const MotionDirEntry *entry, const uint8_t *data, uint32_t size, const char *name)
{
    int32_t check = MOTION_checkData(data, size);
    if (check != MOTION_DATA_OK) {
        printRefusal(MOTION_EDAMAGED, name, check);
        return MOTION_EDAMAGED;
    }
    // Not tested for -1, so callers must pass an installed entry: one takes it from
    // MOTION_findByName, the other tests it first.
    int32_t index = installedIndex(entry);
    // Owed pairs belong to the old header, which the next line overwrites; the bump inside
    // dropDecoded would come too late for them.
    takeOwedKeys();
    MOTION_readInfo(data, size, &M().info[index]);
    dropDecoded(index);
    // Sized from the new header, and only after the old table is gone.
    MOTION_sizeDecoded(&M().decoded[(size_t)index], M().info[index]);
    // Both the handle and the flag must change, since MOTION_isAvailable tests the two.
    setEntryHandle(mutableEntry(entry), 0);
    setEntryFlags(mutableEntry(entry), entryField(entry, 12) & ~MOTION_ENTRY_MISSING);
    return 1;
}

} // namespace

// Entries point into the archive's own bytes, so the archive must stay in memory until it is
// unbound. The result counts motions only, not face clip lists.
int32_t MOTION_bindArchive(const void *archive, size_t size)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(archive);
    if (!bytes || BIG_kind(bytes, size) != 2 || BIG_check(bytes, size, size) != 0) {
        printRefusal(MOTION_ENOTBIGF, nullptr, 0);
        return MOTION_ENOTBIGF;
    }
    int32_t bound = 0;
    // Names beginning with '!' are face clip lists, checked whole by the face
    // module. A motion whose data cannot be sampled safely stays missing, as a motion
    // of no archive does; the others bind.
    walkArchive(bytes, size, [&](const ArchiveEntry &e) {
        if (e.name[0] == '!') {
            int32_t code = FACE_bindClips(bytes + e.offset, e.size);
            if (code < 0)
                PRINT_printf(PRINT_ALERT, "MOTION_bindArchive - face clips %s refused (%d)\n", e.name, code);
            return;
        }
        const MotionDirEntry *entry = MOTION_findByName(e.name);
        // The first good data wins: an entry bound by an earlier archive, or by an earlier entry
        // of this one, is passed over. After damaged data the entry is still missing, so a later
        // one of the same name can fill it.
        if (!entry || !isMissing(entry))
            return;
        if (bindData(entry, bytes + e.offset, e.size, e.name) == 1)
            bound++;
    });
    recountMissing();
    return bound;
}

// Unlike the archive path, this does not ask that the entry be missing, so it replaces data
// already bound.
int32_t MOTION_bindEntry(const MotionDirEntry *entry, const void *data, size_t size)
{
    if (installedIndex(entry) < 0 || !data)
        return MOTION_EDIRECTORY;
    char name[MOTION_NAMECHARS + 1];
    int32_t result = bindData(entry, static_cast<const uint8_t *>(data), (uint32_t)size, MOTION_entryName(entry, name));
    recountMissing();
    return result;
}

// Sets only the missing flag. Header, address and decoded keys stay, and since the flag is missing
// again, a later archive can bind the entry anew.
void MOTION_unbindArchive(const void *start, const void *end)
{
    bumpBindings();
    MotionManager &m = M();
    const uint8_t *from = static_cast<const uint8_t *>(start), *to = static_cast<const uint8_t *>(end);
    for (int32_t i = 0; i < m.dirCount; i++) {
        const uint8_t *data = m.info[i].data;
        // The range is half open: data at start is unbound, data at end belongs to whatever
        // follows.
        if (data && data >= from && data < to)
            setEntryFlags(&m.directory[i], entryField(&m.directory[i], 12) | MOTION_ENTRY_MISSING);
    }
    FACE_unbindRange(start, end);
    recountMissing();
}

const char *MOTION_errorText(int32_t code)
{
    switch (code) {
    case MOTION_ENOPOOL:
        return "no motion pool";
    case MOTION_EDIRECTORY:
        return "directory not terminated inside its file";
    case MOTION_ETOOMANY:
        return "too many names for the motion hash";
    case MOTION_ENOTBIGF:
        return "not a sound BIGF archive";
    case MOTION_EDAMAGED:
        return "damaged motion data";
    case MOTION_ENOMEMORY:
        return "out of memory";
    default:
        return "no error";
    }
}

int32_t MOTION_getMissingCount()
{
    return M().missing;
}


// Without a motion source the data stay where they were bound.
void MOTION_acquire(const MotionDirEntry *) {}
void MOTION_release(const MotionDirEntry *) {}

void MOTION_setClock(int32_t time)
{
    M().clock = time;
    // The face clock is reset rather than set to time, so the two clocks need not agree; after
    // this they advance by the same steps.
    FACE_resetClock();
}

void MOTION_advanceClock(int32_t step)
{
    M().clock += step;
    FACE_advance(step);
}


void MOTION_setBlendEnabled(int32_t on)
{
    M().blend = on ? 1 : 0;
}

int32_t MOTION_getBlendEnabled()
{
    return (int32_t)M().blend;
}

void MOTION_setChainRootSwitch(int32_t on)
{
    M().chainRoot = on ? 1 : 0;
}

int32_t MOTION_getChainRootSwitch()
{
    return (int32_t)M().chainRoot;
}

int32_t MOTION_getFlagA()
{
    return (int32_t)M().flagA;
}

void MOTION_setOption(int32_t value)
{
    M().flagA = (uint32_t)value;
}

// When the motion is not available, both the reference pose and out keep what they held.
int32_t MOTION_bindDefaultPose(PoseBuffer *out)
{
    MotionManager &m = M();
    const MotionDirEntry *entry = MOTION_findByName("AAAAAA");
    if (!MOTION_isAvailable(entry))
        return 0;
    std::memset(&m.reference, 0, sizeof m.reference);
    for (auto &bone : m.reference.bone)
        bone[7] = MOTION_ONE;
    MOTION_samplePose(entry, 0, 0, 0, &m.reference);
    if (out)
        *out = m.reference;
    return 1;
}

const PoseBuffer *MOTION_getReferencePose()
{
    return &M().reference;
}

const char *MOTION_getVersion()
{
    return kVersion;
}

MotionManager *MOTION_setCurrent(MotionManager *manager)
{
    MotionManager *previous = gCurrent;
    // Must run before the switch, because it settles owed keys in whichever manager is current,
    // and that has to be the outgoing one.
    bumpBindings();
    gCurrent = manager ? manager : &gDefault;
    // MOTION_getClock reads through this pointer without calling here, so it has to move together
    // with gCurrent.
    gClock = &gCurrent->clock;
    return previous;
}

const uint32_t *const MOTION_bindingCounter = &gBindings;
// Two levels of pointer, as gClock itself is moved by MOTION_setCurrent; a plain pointer to the
// clock would stay with the default manager.
const int32_t *const *const MOTION_clockAt = &gClock;

// Returns null when the pool is used up. Only links, entry, time and flags are made fresh; the
// other fields keep values of their last use until MOTION_initState fills them.
MotionState *MOTION_takeState()
{
    MotionManager &m = M();
    MotionState *state = m.freeList;
    if (!state)
        return nullptr;
    m.freeList = state->older;
    m.freeCount--;
    state->newer = state->older = nullptr;
    state->entry = nullptr;
    state->time = 0;
    state->flags = MOTION_LIVE;
    return state;
}

// Links the state on the newer side of head, which must not be null. The chain's own pointer is
// left to the caller, who must set it when head was the first state.
void MOTION_insertBefore(MotionState *state, MotionState *head)
{
    state->older = head;
    state->newer = head->newer;
    if (head->newer)
        head->newer->older = state;
    head->newer = state;
}

void MOTION_setStateEntry(MotionState *state, const MotionDirEntry *entry)
{
    MotionManager &m = M();
    // A state that is not live is left out of the missing count, matching recountMissing.
    bool counted = (state->flags & MOTION_LIVE) != 0;
    if (counted && isMissing(state->entry) && m.missing > 0)
        m.missing--;
    MOTION_release(state->entry);
    state->entry = entry;
    if (entry) {
        MOTION_acquire(entry);
        if (counted && isMissing(entry))
            m.missing++;
    }
}

// Returns the state that takes over the place: the older neighbour, else the newer one, else null.
// Releasing the head of A, B, C gives B, which the caller stores as the new head; releasing C also
// gives B.
MotionState *MOTION_releaseState(MotionState *state)
{
    MotionManager &m = M();
    // Done while the state is still marked live, or a missing entry would stay in the count.
    MOTION_setStateEntry(state, nullptr);
    state->flags &= ~MOTION_LIVE;
    // A free state must not fetch keys when the pool is next walked for owed pairs.
    state->keysOwed = 0;
    MotionState *newer = state->newer, *older = state->older;
    if (newer) {
        newer->older = older;
        // The neighbour has become the oldest, so its flag may no longer promise a state behind
        // it.
        if (!older)
            newer->flags &= ~MOTION_HASOLDER;
    }
    if (older)
        older->newer = newer;
    state->newer = nullptr;
    // The older link now serves the free list, which is why both neighbours were read beforehand.
    // The state goes in front and is the next one handed out.
    state->older = m.freeList;
    m.freeList = state;
    m.freeCount++;
    return older ? older : newer;
}
