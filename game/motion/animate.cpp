// The Animate table's state: the installed file and its unpacked entries, the
// archive slots, the default pose and the dynamic sets; the match's motion
// set-up and the frame queries over an entry's motion.
#include "game/motion/animate.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/math/fix.h"
#include "engine/mem/byteorder.h"
#include "game/sim/geometry.h"
#include "game/motion/motion.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_pose.h"

#include <cstring>

namespace {

constexpr int32_t kMinBlend = 6;
constexpr int32_t kMaxBlend = 12;
constexpr int32_t kDynamicBaseBits = ANIM_TABLE_IDS & (ANIM_DYNAMIC_PER_SET - 1); // 13

struct ArchiveSlot {
    const void *address;
    size_t size;
};

struct DynamicSet {
    const DynamicAnimRecord *records;
    int32_t count;
};

struct {
    uint8_t *file;
    size_t fileSize;
    uint8_t *directory;
    size_t directorySize;
    AnimTableEntry entries[ANIM_TABLE_IDS];
    int32_t tableInstalled;
    ArchiveSlot slots[3];
    int32_t installed;
    PoseBuffer defaultPose;
    DynamicSet sets[ANIM_DYNAMIC_SETS];
    int32_t cursor;
} g_anim;

// Animate_getSpeed's answers by table index. The locomotion choice asks for
// the speed of the same few clips every tick; an answer depends on the
// entry's clip, its mirroring and that clip's data alone, so it holds while
// all three are what they were (the binding count covers the data).
struct SpeedMemo {
    const MotionDirEntry *motion;
    uint32_t bindings;
    int32_t mirror;
    int32_t speed;
};
SpeedMemo g_speeds[ANIM_TABLE_IDS];

// Counts every change of the table's entries and of whether a table is
// installed; kept outside g_anim, which a shutdown clears.
uint32_t g_tableStamp = 1;

// Animate_getSpeed's answers by id, ahead of the index and entry look-up the
// memo above needs: the id's index and entry change only with the table or
// with what is bound (whether each motion is available).
struct SpeedById {
    uint32_t table; // 0: empty
    uint32_t bindings;
    int32_t speed;
};
SpeedById g_speedsById[ANIM_TABLE_IDS];

// Animate_getRange's last answer by table index: a locomotion choice asks
// for the first step of the clip it starts each time it changes. The answer
// depends on the query, the entry's clip, its mirroring and that clip's data
// alone; the heading is kept before the entry's heading offset is added,
// because the set-up works the offsets out from these very answers.
struct RangeMemo {
    const MotionDirEntry *motion;
    uint32_t bindings;
    int32_t mirror;
    int32_t from, to, fromTrack, toTrack;
    int32_t frames; // negative: no range
    int32_t distance;
    int32_t atan; // FIX_atan2 of the step, when the distance is not 0
};
RangeMemo g_ranges[ANIM_TABLE_IDS];

// Whether an index can be played as it is.
bool playable(const AnimTableEntry &e)
{
    return (e.flags & ANIM_ENTRY_ALWAYS) || MOTION_isAvailable(e.motion);
}

const MotionDirEntry *motionOf(int32_t index)
{
    return g_anim.tableInstalled ? g_anim.entries[index].motion : nullptr;
}

int32_t mirrorOf(const AnimTableEntry &e)
{
    return (e.flags & ANIM_ENTRY_MIRRORED) ? 1 : 0;
}

void rebind()
{
    MOTION_setDirectory(g_anim.directory, g_anim.directorySize);
    MOTION_markAllMissing();
    for (const ArchiveSlot &slot : g_anim.slots)
        if (slot.address) {
            int32_t bound = MOTION_bindArchive(slot.address, slot.size);
            if (bound < 0)
                PRINT_printf(PRINT_ALERT, "Animate_setupMatch - motion archive refused: %s\n",
                             MOTION_errorText(bound));
        }
}

void limitBlends()
{
    for (AnimTableEntry &e : g_anim.entries) {
        e.motion = MOTION_findByName(e.name);
        if (!playable(e) || !e.motion)
            continue;
        int32_t length = MOTION_getLength(e.motion) >> 8;
        int32_t a = MOTION_getEventA(e.motion);
        int32_t b = MOTION_getEventB(e.motion);
        a = a < 0 ? -1 : a >> 8;
        b = b < 0 ? -1 : b >> 8;
        bool events = a >= 0 || b >= 0;
        if (events)
            e.flags |= ANIM_ENTRY_EVENTS;
        int32_t blend = e.blendIn < kMinBlend ? kMinBlend : e.blendIn;
        int32_t cap;
        if (events && a >= 1 && blend > a)
            cap = a > kMinBlend ? a : kMinBlend;
        else
            cap = length / 2 < kMaxBlend ? length / 2 : kMaxBlend;
        if (cap < blend)
            blend = cap & ~1;
        e.blendIn = (uint16_t)blend;
        int32_t tail = length - b;
        int32_t leadCap = (events && tail > 0 && e.lead > tail) ? tail : length / 2;
        if (leadCap < e.lead)
            e.lead = (uint16_t)(leadCap & ~1);
    }
}

// A request with heading H moves the animation's displacement along H.
void computeHeadingOffsets()
{
    for (int32_t id = 0; id < ANIM_TABLE_IDS; id++) {
        AnimTableEntry &e = g_anim.entries[id];
        e.headingOffset = 0;
        int32_t distance = 0, heading = 0;
        if (Animate_getRange(id, 0, ANIM_FRAME_END, 0, 0, &distance, &heading) >= 0 && distance != 0)
            e.headingOffset = (int16_t)-heading;
        else {
            int32_t start = Animate_getHeadingAt(id, 0);
            e.headingOffset = (int16_t)(start == 1024 ? 0 : -start);
        }
    }
}

void refresh()
{
    rebind();
    limitBlends();
    MOTION_bindDefaultPose(&g_anim.defaultPose);
    computeHeadingOffsets();
}

bool validDynamic(int32_t id, int32_t *set, int32_t *place)
{
    if (id < ANIM_TABLE_IDS)
        return false;
    *set = (id - ANIM_TABLE_IDS) / ANIM_DYNAMIC_PER_SET;
    *place = (id - ANIM_TABLE_IDS) % ANIM_DYNAMIC_PER_SET;
    return *set < ANIM_DYNAMIC_SETS && g_anim.sets[*set].records;
}

// The sampled track point (16.16) of an index at a time.
void sampleTrack(const AnimTableEntry &e, int32_t track, int32_t time, int32_t out[3])
{
    if (track == 1)
        MOTION_sampleBodyTrack(e.motion, time, mirrorOf(e), out);
    else
        MOTION_sampleRootTrack(e.motion, time, mirrorOf(e), out);
}

const AnimTableEntry *queryEntry(int32_t id)
{
    if (!g_anim.tableInstalled)
        return nullptr;
    const AnimTableEntry *e = &g_anim.entries[Animate_getIndex(id)];
    return e->motion && MOTION_isAvailable(e->motion) ? e : nullptr;
}

int32_t frameOf(int32_t index, int32_t (*event)(const MotionDirEntry *))
{
    if (index < 0 || index >= ANIM_TABLE_IDS)
        return -1;
    const MotionDirEntry *m = motionOf(index);
    if (!m || !MOTION_isAvailable(m))
        return -1;
    int32_t t = event(m);
    return t < 0 ? -1 : t >> 8;
}

} // namespace

int32_t Animate_codeTime(const MotionDirEntry *m, int32_t code)
{
    switch (code) {
    case ANIM_FRAME_EVENT_A:
        return MOTION_getEventA(m);
    case ANIM_FRAME_EVENT_B:
        return MOTION_getEventB(m);
    case ANIM_FRAME_CONTACT:
        return MOTION_getContact(m);
    case ANIM_FRAME_END:
        return MOTION_getLength(m);
    default:
        return code < 0 ? -1 : code * 256;
    }
}

int32_t Animate_initTables(uint8_t *file, size_t size)
{
    if (g_anim.tableInstalled && file == g_anim.file) {
        PRINT_printf(PRINT_GENERAL, "Animate_initTables called twice\n");
        return 0;
    }
    if (file && size >= 4 && MEM_getle(file, 4) == 0) {
        PRINT_printf(PRINT_GENERAL, "Animate_initTables called twice\n");
        return 0;
    }
    char why[160];
    uint32_t directory = 0;
    g_tableStamp++; // a refused table may have written entries too
    if (!ANIMTBL_read(file, size, g_anim.entries, &directory, why, sizeof why)) {
        PRINT_printf(PRINT_ALERT, "Animate_initTables - animate table refused: %s\n", why);
        g_anim.tableInstalled = 0;
        return 0;
    }
    MEM_putle(file, 0, 4);
    g_anim.file = file;
    g_anim.fileSize = size;
    g_anim.directory = file + directory;
    g_anim.directorySize = size - directory;
    g_anim.tableInstalled = 1;
    return 1;
}

int32_t Animate_isInstalled()
{
    return g_anim.installed;
}

void Animate_shutdown()
{
    MOTION_freePool();
    std::memset(&g_anim, 0, sizeof g_anim);
    g_tableStamp++;
}

int32_t Animate_setupMatch(const void *archive1, size_t size1, const void *archive2, size_t size2,
                           uint8_t *tableFile, size_t tableSize, int32_t heapflags)
{
    Animate_shutdown();
    if (!Animate_initTables(tableFile, tableSize))
        return ANIMATE_EBADTABLE;
    if (MOTION_createPool(ANIM_MOTION_STATES, heapflags) < 0) {
        PRINT_printf(PRINT_ALERT, "Animate_setupMatch - no memory for the motion pool\n");
        Animate_shutdown();
        return ANIMATE_EPOOL;
    }
    MOTION_setClock(0);
    int32_t count = MOTION_setDirectory(g_anim.directory, g_anim.directorySize);
    if (count < 0) {
        PRINT_printf(PRINT_ALERT, "Animate_setupMatch - motion directory refused: %s\n", MOTION_errorText(count));
        Animate_shutdown();
        return ANIMATE_EPOOL;
    }
    g_anim.slots[0] = {archive1, size1};
    g_anim.slots[1] = {archive2, archive2 ? size2 : 0};
    g_anim.installed = 1;
    refresh();
    g_tableStamp++;
    return ANIMATE_OK;
}

int32_t Animate_getIndex(int32_t id)
{
    if (id < 0 || id >= ANIM_TABLE_IDS) {
        DBG_fail(__FILE__, __LINE__, "Animate_getIndex - animation id %d is not a table id\n", id);
        id = 1;
    }
    if (!g_anim.installed)
        return ANIM_NO_TABLE_ID;
    // The fallback as it stands, not looked up again: a fallback that is not
    // resident either plays as a missing motion until its archive comes.
    const AnimTableEntry &e = g_anim.entries[id];
    return playable(e) ? id : e.fallback;
}

const AnimTableEntry *Animate_getEntry(int32_t index)
{
    if (!g_anim.installed || index < 0 || index >= ANIM_TABLE_IDS)
        return nullptr;
    return &g_anim.entries[index];
}

const AnimTableEntry *Animate_getDynamicEntry()
{
    return Animate_getEntry(1);
}

PoseBuffer *Animate_getDefaultPose()
{
    return &g_anim.defaultPose;
}

int32_t Animate_addDynamic(DynamicAnimRecord *records, int32_t n)
{
    // More than a set's ids would run into the next set's.
    if (!records || n < 1 || n > ANIM_DYNAMIC_PER_SET)
        return -1;
    int32_t slot = g_anim.cursor;
    while (g_anim.sets[slot].records) {
        slot = (slot + 1) % ANIM_DYNAMIC_SETS;
        if (slot == g_anim.cursor)
            return -1;
    }
    g_anim.sets[slot] = {records, n};
    g_anim.cursor = slot;
    for (int32_t i = 0; i < n; i++)
        records[i].entry = MOTION_findByName(records[i].name);
    return slot * ANIM_DYNAMIC_PER_SET + ANIM_TABLE_IDS;
}

int32_t Animate_removeDynamic(int32_t baseId)
{
    int32_t set = 0, place = 0;
    if ((baseId & (ANIM_DYNAMIC_PER_SET - 1)) != kDynamicBaseBits || !validDynamic(baseId, &set, &place))
        return 0;
    g_anim.sets[set] = {nullptr, 0};
    return 1;
}

const DynamicAnimRecord *Animate_getDynamic(int32_t id)
{
    int32_t set = 0, place = 0;
    if (!validDynamic(id, &set, &place) || place >= g_anim.sets[set].count)
        return nullptr;
    return &g_anim.sets[set].records[place];
}

int32_t Animate_isIdle()
{
    return !g_anim.slots[1].address && MOTION_getMissingCount() == 0;
}

int32_t Animate_flushLoads()
{
    ArchiveSlot &second = g_anim.slots[1];
    if (second.address) {
        const uint8_t *start = static_cast<const uint8_t *>(second.address);
        MOTION_unbindArchive(start, start + second.size);
        second = {nullptr, 0};
        g_anim.installed = 0;
        g_tableStamp++;
    }
    if (MOTION_getMissingCount() != 0)
        return 0;
    g_anim.installed = 1;
    refresh();
    g_tableStamp++;
    return 1;
}

namespace {

void measureRange(const AnimTableEntry *e, RangeMemo *m)
{
    int32_t t1 = Animate_codeTime(e->motion, m->from), t2 = Animate_codeTime(e->motion, m->to);
    m->frames = -1;
    if (t1 < 0 || t2 < 0 || t2 < t1)
        return;
    int32_t a[3], b[3];
    sampleTrack(*e, m->fromTrack, t1, a);
    sampleTrack(*e, m->toTrack, t2, b);
    int32_t dx = b[0] - a[0], dz = b[2] - a[2];
    int32_t ax = (dx < 0 ? -dx : dx) >> 16, az = (dz < 0 ? -dz : dz) >> 16;
    m->distance = (ax || az) ? FIX_hypot(ax, az) : 0;
    m->atan = m->distance ? FIX_atan2(dx, dz) : 0;
    m->frames = (t2 - t1) >> 8;
}

int32_t rangeOf(const AnimTableEntry *e, int32_t from, int32_t to, int32_t fromTrack, int32_t toTrack,
                int32_t *distance, int32_t *heading)
{
    RangeMemo &m = g_ranges[e - g_anim.entries];
    uint32_t bindings = MOTION_getBindingCount();
    if (m.bindings != bindings || m.motion != e->motion || m.mirror != mirrorOf(*e) || m.from != from ||
        m.to != to || m.fromTrack != fromTrack || m.toTrack != toTrack) {
        m = {e->motion, bindings, mirrorOf(*e), from, to, fromTrack, toTrack, -1, 0, 0};
        measureRange(e, &m);
    }
    if (m.frames < 0)
        return -1;
    if (distance)
        *distance = m.distance;
    if (heading)
        *heading = m.distance == 0 ? 0 : FX_wrapHeadingUp(m.atan + e->headingOffset);
    return m.frames;
}

} // namespace

int32_t Animate_getRange(int32_t id, int32_t from, int32_t to, int32_t fromTrack, int32_t toTrack,
                         int32_t *distance, int32_t *heading)
{
    const AnimTableEntry *e = queryEntry(id);
    return e ? rangeOf(e, from, to, fromTrack, toTrack, distance, heading) : -1;
}

int32_t Animate_getHeadingAt(int32_t id, int32_t code)
{
    const AnimTableEntry *e = queryEntry(id);
    if (!e)
        return 1024;
    int32_t t = Animate_codeTime(e->motion, code);
    if (t < 0)
        return 1024;
    return FX_wrapHeadingUp(MOTION_getKeyHeading(e->motion, t, mirrorOf(*e)) + e->headingOffset);
}

int32_t Animate_getHeightAt(int32_t id, int32_t code, int32_t clamp)
{
    const AnimTableEntry *e = queryEntry(id);
    if (!e)
        return -1;
    int32_t t = Animate_codeTime(e->motion, code);
    if (t < 0)
        return -1;
    int32_t body[3];
    MOTION_sampleBodyTrack(e->motion, t, mirrorOf(*e), body);
    int32_t h = (body[1] >> 16) - 8;
    return clamp && h < 0 ? 0 : h;
}

int32_t Animate_getLength(int32_t id)
{
    const AnimTableEntry *e = queryEntry(id);
    return e ? MOTION_getLength(e->motion) >> 8 : 0;
}

int32_t Animate_getFirstFrame(int32_t index)
{
    return frameOf(index, MOTION_getEventA);
}

int32_t Animate_getLastFrame(int32_t index)
{
    return frameOf(index, MOTION_getEventB);
}

int32_t Animate_getContactFrame(int32_t index)
{
    return frameOf(index, MOTION_getContact);
}

namespace {

int32_t speedOf(int32_t id)
{
    const AnimTableEntry *e = queryEntry(id);
    if (!e)
        return 0;
    SpeedMemo &memo = g_speeds[e - g_anim.entries];
    uint32_t bindings = MOTION_getBindingCount();
    if (memo.bindings == bindings && memo.motion == e->motion && memo.mirror == mirrorOf(*e))
        return memo.speed;
    int32_t distance = 0;
    int32_t frames = rangeOf(e, 0, ANIM_FRAME_END, 0, 0, &distance, nullptr);
    int32_t speed = frames > 0 ? FIX_div(distance, frames) : 0;
    memo = {e->motion, bindings, mirrorOf(*e), speed};
    return speed;
}

} // namespace

int32_t Animate_getSpeed(int32_t id)
{
    if (id < 0 || id >= ANIM_TABLE_IDS)
        return speedOf(id); // reported as misuse
    SpeedById &known = g_speedsById[id];
    uint32_t bindings = MOTION_getBindingCount();
    if (known.table != g_tableStamp || known.bindings != bindings)
        known = {g_tableStamp, bindings, speedOf(id)};
    return known.speed;
}

int32_t Animate_samplePoseMatrices(int32_t id, int32_t code, BoneMatrix *matrices)
{
    const AnimTableEntry *e = queryEntry(id);
    if (!e)
        return 0;
    int32_t t = Animate_codeTime(e->motion, code);
    if (t < 0)
        return 0;
    static const int32_t kOrigin[3] = {0, 0, 0};
    PoseBuffer pose = g_anim.defaultPose;
    MOTION_samplePoseMatrices(e->motion, kOrigin, t, mirrorOf(*e), e->headingOffset, matrices, &pose);
    return 1;
}
