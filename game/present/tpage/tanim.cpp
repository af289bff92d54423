// Reading texture animation blocks and playing their animations.
#include "game/present/tpage/tanim.h"

#include "engine/debug/print.h"
#include "game/present/r3d/r3d.h"
#include "game/present/tpage/tpage.h"

#include <cstdlib>
#include <cstring>

namespace {

// Turns a raw animation block into a TanimBlock and plays its animations. TANIM_relocate checks
// the tables and copies their records; TANIM_find picks an animation and rewinds it; TANIM_update
// starts the tracks whose time has come and steps the active ones, which write their current key
// into the targets and flag what changed; TANIM_applyMany binds the changed slots to the models
// and clears those flags. Animations of a block share its tracks and targets, and a pointer from
// TANIM_find lasts only as long as the block.
constexpr uint32_t HEADER_BYTES = 13 * 4;
constexpr uint32_t TARGET_BYTES = 28, KEY_BYTES = 8, TRACK_BYTES = 24, ANIMATION_BYTES = 100;
constexpr uint32_t NAME_BYTES = 16;
constexpr int32_t KEY_STEP = 256; // positions are 8.8 key numbers

struct Bytes {
    const uint8_t *data;
    uint32_t size;
    // Reads the low byte first and checks no bounds: callers make sure the offset lies in the
    // block.
    uint32_t u16(uint32_t at) const { return (uint32_t)data[at] | (uint32_t)data[at + 1] << 8; }
    uint32_t u32(uint32_t at) const { return u16(at) | u16(at + 2) << 16; }
    int16_t s16(uint32_t at) const { return (int16_t)u16(at); }
    float f32(uint32_t at) const
    {
        uint32_t bits = u32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    void name(uint32_t at, char out[TANIM_NAMESIZE + 1]) const
    {
        std::memcpy(out, data + at, NAME_BYTES);
        // A 16-byte name may fill its field with no terminator, so one is added.
        out[NAME_BYTES] = 0;
    }
};

// A table of count records inside the block.
struct Table {
    uint32_t offset, count, stride;
    // Summed in 64 bits, so that a huge count from the data cannot wrap round and pass.
    bool inside(uint32_t size) const { return (uint64_t)offset + (uint64_t)count * stride <= size; }
    // The index of the record an offset names, or -1 when it names none.
    int64_t index(uint32_t at) const
    {
        // With tracks at offset 200 and a stride of 24, 248 gives record 2, while 250 falls
        // between records and gives -1.
        if (at < offset || (at - offset) % stride)
            return -1;
        uint64_t n = (at - offset) / stride;
        return n < count ? (int64_t)n : -1;
    }
};

TanimBlock *refuse(TanimBlock *block, const char *why)
{
    PRINT_printf(PRINT_3D, "TANIM_relocate - %s\n", why);
    delete block;
    return nullptr;
}

void reset(TanimAnimation &a)
{
    a.time = 0;
    a.activeCount = 0;
    a.next = a.trackCount > 0 ? a.firstTrack : -1;
}

void start(TanimAnimation &a, int32_t t)
{
    TanimBlock &block = *a.block;
    TanimTrack &track = block.tracks[t];
    int32_t place = a.activeCount;
    // At most one active track drives a target: a new one takes the place of the track already on
    // it. Failing that it is appended, or dropped when all TANIM_ACTIVE places are taken.
    for (int32_t i = 0; i < a.activeCount; i++)
        if (block.tracks[a.active[i]].target == track.target)
            place = i;
    if (place == TANIM_ACTIVE)
        return;
    if (place == a.activeCount)
        a.activeCount++;
    a.active[place] = t;
    // A bounce or an earlier backward start may have left the speed negative.
    track.speed = (int16_t)std::abs(track.speed);
    if (track.flags & TANIM_BACKWARD) {
        track.position = (track.keyCount - 1) * KEY_STEP;
        track.speed = (int16_t)-track.speed;
    } else {
        track.position = 0;
    }
    track.repeatsLeft = track.repeatCount;
}

// One step of a track; true when it has finished.
bool step(TanimBlock &block, TanimTrack &track, int32_t elapsed)
{
    int32_t n = track.keyCount * KEY_STEP;
    int64_t delta = (int64_t)track.speed * elapsed;
    // A step as long as the whole track or longer moves just one key, so the end handling below
    // has to fold back at most one length. With 4 keys n is 1024, and a delta of 1536 becomes 256.
    int32_t move = delta >= n ? KEY_STEP : delta <= -n ? -KEY_STEP : (int32_t)delta;
    int32_t position = track.position + move;
    bool bounce = track.flags & TANIM_BOUNCE;
    if (position >= n) {
        // Each end passed uses up one repeat, so a bouncing track spends two on a trip there and
        // back. The last one holds the end key, which stays on the target.
        if (--track.repeatsLeft == 0) {
            position = n - 1;
        } else if (bounce) {
            // The extra KEY_STEP keeps the end key from showing twice: with n at 1024, position
            // 1100 folds to 692, in key 2, after key 3 was shown.
            position = 2 * n - position - KEY_STEP;
            track.speed = (int16_t)-track.speed;
        } else {
            position -= n;
        }
    } else if (position < 0) {
        if (--track.repeatsLeft == 0) {
            position = 0;
        } else if (bounce) {
            position = KEY_STEP - position;
            track.speed = (int16_t)-track.speed;
        } else {
            position += n;
        }
    }
    // A reflection past the far key would read outside the track's keys.
    position = position < 0 ? 0 : position > n - 1 ? n - 1 : position;
    track.position = position;
    const TanimKey &key = block.keys[track.firstKey + (position >> 8)];
    TanimTarget &target = block.targets[track.target];
    if (key.value != target.value) {
        target.value = key.value;
        target.valueChanged = 1;
    }
    if (key.slot != target.slot) {
        target.slot = key.slot;
        target.slotChanged = 1;
    }
    return track.repeatsLeft == 0;
}

} // namespace

TanimBlock *TANIM_relocate(const void *data, uint32_t size)
{
    if (!data || size < HEADER_BYTES)
        return refuse(nullptr, "block too short");
    Bytes in{static_cast<const uint8_t *>(data), size};
    Table targets{in.u32(16), in.u32(12), TARGET_BYTES};
    Table keys{in.u32(24), in.u32(20), KEY_BYTES};
    Table tracks{in.u32(32), in.u32(28), TRACK_BYTES};
    Table animations{in.u32(40), in.u32(36), ANIMATION_BYTES};
    uint32_t names = in.u32(48);
    auto *block = new TanimBlock;
    if (!targets.inside(size) || !keys.inside(size) || !tracks.inside(size) || !animations.inside(size) ||
        names > size)
        return refuse(block, "a table lies outside the block");
    // Counts whole names between the table's start and the end of the block; a cut-off last entry
    // is left out.
    uint32_t namecount = (size - names) / NAME_BYTES;

    block->targets.resize(targets.count);
    for (uint32_t i = 0; i < targets.count; i++) {
        uint32_t at = targets.offset + i * TARGET_BYTES;
        TanimTarget &t = block->targets[i];
        in.name(at, t.name);
        t.value = in.f32(at + 16);
        t.slot = in.s16(at + 20);
        t.valueChanged = (uint16_t)in.u16(at + 22);
        t.slotChanged = (uint16_t)in.u16(at + 24);
    }
    block->keys.resize(keys.count);
    for (uint32_t i = 0; i < keys.count; i++) {
        uint32_t at = keys.offset + i * KEY_BYTES;
        int16_t index = in.s16(at);
        if (index < 0 || (uint32_t)index >= namecount)
            return refuse(block, "a key names no entry of the name table");
        char name[NAME_BYTES + 1];
        in.name(names + (uint32_t)index * NAME_BYTES, name);
        // The name becomes a slot number once, here, so playback compares numbers and not strings.
        block->keys[i] = {(int16_t)TPAGE_findSlot(name), in.f32(at + 4)};
    }
    block->tracks.resize(tracks.count);
    for (uint32_t i = 0; i < tracks.count; i++) {
        uint32_t at = tracks.offset + i * TRACK_BYTES;
        TanimTrack &t = block->tracks[i];
        int64_t target = targets.index(in.u32(at));
        int64_t key = keys.index(in.u32(at + 4));
        t.keyCount = (uint16_t)in.u16(at + 8);
        if (target < 0)
            return refuse(block, "a track's target is no target of the block");
        if (t.keyCount == 0 || key < 0 || (uint64_t)key + t.keyCount > keys.count)
            return refuse(block, "a track's keys lie outside the key table");
        t.target = (int32_t)target;
        t.firstKey = (int32_t)key;
        t.startTime = in.s16(at + 10);
        t.repeatCount = (uint16_t)in.u16(at + 12);
        t.speed = in.s16(at + 14);
        t.flags = (uint16_t)in.u16(at + 16);
        // start overwrites the repeats left and the position before a track is first stepped.
        t.repeatsLeft = (uint16_t)in.u16(at + 18);
        t.position = (int32_t)in.u32(at + 20);
    }
    block->animations.resize(animations.count);
    for (uint32_t i = 0; i < animations.count; i++) {
        uint32_t at = animations.offset + i * ANIMATION_BYTES;
        TanimAnimation &a = block->animations[i];
        a = TanimAnimation{};
        a.block = block;
        in.name(at, a.name);
        uint32_t count = in.u32(at + 16);
        int64_t first = tracks.index(in.u32(at + 20));
        // An animation with no tracks may carry any offset; reset then leaves next at -1, so it
        // counts as finished at once.
        if (count > 0 && (first < 0 || (uint64_t)first + count > tracks.count))
            return refuse(block, "an animation's tracks lie outside the track table");
        a.firstTrack = first < 0 ? 0 : (int32_t)first;
        a.trackCount = (int32_t)count;
        reset(a);
    }
    return block;
}

void TANIM_free(TanimBlock *block)
{
    delete block;
}

TanimAnimation *TANIM_find(TanimBlock *block, const char *name)
{
    if (!block || !name)
        return nullptr;
    for (TanimAnimation &a : block->animations) {
        if (std::strcmp(a.name, name) == 0) {
            reset(a);
            return &a;
        }
    }
    return nullptr;
}

int32_t TANIM_update(TanimAnimation *animation, int32_t elapsed)
{
    if (!animation)
        return 1;
    TanimAnimation &a = *animation;
    TanimBlock &block = *a.block;
    a.time += elapsed;
    // Tracks start strictly in table order: one with an early start time still waits behind a
    // later one. A track started here is also stepped below by the full elapsed time.
    while (a.next >= 0 && block.tracks[a.next].startTime <= a.time) {
        start(a, a.next);
        a.next = a.next + 1 < a.firstTrack + a.trackCount ? a.next + 1 : -1;
    }
    for (int32_t i = 0; i < a.activeCount;) {
        if (step(block, block.tracks[a.active[i]], elapsed)) {
            // The next entry slides into place i, so i stays where it is.
            std::memmove(&a.active[i], &a.active[i + 1], sizeof a.active[0] * (size_t)(a.activeCount - i - 1));
            a.activeCount--;
        } else {
            i++;
        }
    }
    return a.next < 0 && a.activeCount == 0 ? 1 : 0;
}

void TANIM_applyMany(RenderInstance **instances, int32_t count, TanimBlock *block)
{
    if (!block)
        return;
    // Only instances in view are rebound: the others are bound again when
    // they next change.
    R3D_setOption(R3D_OPTION_VISIBLEBIND, 1);
    for (TanimTarget &target : block->targets) {
        if (!target.slotChanged)
            continue;
        for (int32_t i = 0; i < count; i++)
            TPAGE_bindToInstance(instances[i], target.name, target.slot);
        // Cleared once the instances of this call are served, so models sharing a block must go in
        // one call: a second call would find nothing changed.
        target.slotChanged = 0;
    }
    R3D_setOption(R3D_OPTION_VISIBLEBIND, 0);
}

void TANIM_apply(RenderInstance *instance, TanimBlock *block)
{
    TANIM_applyMany(&instance, 1, block);
}
