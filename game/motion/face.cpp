// Face states, their pools and free list, clip-list binding with its checks,
// key stepping with bit-packed deltas, blending in and the frame mix.
#include "game/motion/face.h"

#include "engine/math/fix.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"

#include <cstring>

namespace {

// Plays keyed face clips per actor and mixes them into one frame of channel values. A list is
// checked in full when bound, so findClip and the decoding read clips without bounds checks of
// their own. States sit in one pool linked by index: an actor's list runs from newest to oldest,
// and unused states form the free list through the same field. FACE_play starts or blends in a
// clip, FACE_advance moves the shared clock and steps keys, and FACE_mixFrame interpolates and
// weights the result. These three do nothing until pools exist and FACE_setEnabled has switched
// them on.
constexpr int32_t kFull = 4096;
constexpr int32_t kMinRate = 3276;
// kLoop and kFollow are taken from a request's flags, while kEnded and kBlending are set here as a
// state runs.
constexpr uint16_t kLoop = 1, kEnded = 2, kBlending = 4, kFollow = 8;
constexpr int32_t kNone = -1;
constexpr size_t kListHeader = 12;
constexpr size_t kClipHeader = 12;

// One playing clip of one actor. It holds a raw pointer into a bound list, so states have to be
// dropped before that list's memory goes away.
struct FaceState {
    int32_t next; // older state of the same actor; the free-list link while free
    const uint8_t *clip;
    uint32_t cursor; // byte offset of the record last read, from the clip start
    // Slot 0 holds the record's leading size word and channel i sits at 1 + i. The deltas lead
    // from the current key to the next one.
    int16_t values[1 + FACE_MAXCHANNELS];
    int16_t deltas[1 + FACE_MAXCHANNELS];
    // The weight and the fraction between two keys are both scaled so that 4096 is one; the weight
    // stays within 0 to 4096.
    int16_t weight, weightRate, fraction, frame;
    uint16_t flags;
    int32_t keyPeriod;
    // Clock value at which the next key is due; advanceActor steps the state while this is not
    // later than the clock.
    int32_t nextKeyTime;
    FaceRequest follow;
};

struct BoundList {
    const uint8_t *data;
    size_t size;
};

struct FaceManager {
    int32_t clock;
    int32_t neutralLoaded;
    int32_t stateCount, actorCount, channelCount, freeCount;
    int32_t freeList;
    FaceState *states;
    int32_t *actors;
    int16_t neutral[1 + FACE_MAXCHANNELS];
    int32_t lists;
    // Newest binding first, which is also the search order of findClip.
    BoundList chain[FACE_MAXLISTS];
    int32_t enabled;
};
FaceManager g_face;

uint16_t u16(const uint8_t *p, size_t at)
{
    return (uint16_t)MEM_getle(p + at, 2);
}

int16_t i16(const uint8_t *p, size_t at)
{
    return (int16_t)u16(p, at);
}

int32_t clipFrames(const uint8_t *clip)
{
    return u16(clip, 4);
}

int32_t clipChannels(const uint8_t *clip)
{
    return u16(clip, 8);
}

int32_t clipKeyPeriod(const uint8_t *clip)
{
    return u16(clip, 10) * 512;
}

// Counts the words decodeDeltas reads after the size word: two to fill its window, then one more
// per 16 bits used. Widths adding up to 40 bits give 2 + 40 / 16 = 4 words.
int32_t deltaWords(const uint8_t *clip)
{
    int32_t bits = 0;
    for (int32_t i = 0; i < clipChannels(clip); i++)
        bits += clip[kClipHeader + (size_t)i];
    return 2 + bits / 16;
}

// The clip at byte offset at of a list of size bytes: header, widths and
// every frame record inside the list.
bool clipFits(const uint8_t *list, size_t size, size_t at)
{
    if (at + kClipHeader > size)
        return false;
    const uint8_t *clip = list + at;
    int32_t channels = clipChannels(clip), frames = clipFrames(clip);
    // A zero key period must not get through: advanceActor divides by it and steps until the next
    // key time passes the clock. The channel limit keeps copyWords inside the fixed arrays of a
    // state.
    if (channels > FACE_MAXCHANNELS || u16(clip, 10) == 0 || frames == 0)
        return false;
    // The width bytes follow the header directly, so they are proved to be inside the list before
    // the loop reads them.
    if (at + kClipHeader + (size_t)channels > size)
        return false;
    for (int32_t i = 0; i < channels; i++) {
        if (clip[kClipHeader + (size_t)i] > FACE_MAXWIDTH)
            return false;
    }
    // Each record starts with its own size in bytes. The first holds whole channel words and the
    // later ones packed deltas, hence the two minimum sizes.
    size_t record = at + u16(clip, 2);
    for (int32_t f = 0; f < frames; f++) {
        if (record + 2 > size)
            return false;
        int32_t recordSize = i16(list, record);
        int32_t needed = 2 + 2 * (f == 0 ? channels : deltaWords(clip));
        // The minimum also turns away zero and negative sizes, so the walk moves forward with each
        // record.
        if (recordSize < needed || record + (size_t)recordSize > size)
            return false;
        record += (size_t)recordSize;
    }
    return true;
}

bool listFits(const uint8_t *list, size_t size)
{
    if (!list || size < kListHeader)
        return false;
    int32_t count = i16(list, 4);
    if (count < 0 || kListHeader + 4 * (size_t)count > size)
        return false;
    for (int32_t e = 0; e < count; e++) {
        // An entry's second word is the clip's offset in units of four bytes, so 16 there means
        // byte 64.
        if (!clipFits(list, size, 4 * (size_t)u16(list, kListHeader + 4 * (size_t)e + 2)))
            return false;
    }
    return true;
}

// Searches the newest list first, so a clip there hides one with the same id in an older list.
// Only the low 16 bits of the id count: 0x10005 finds entry 5. Returns null when no list has it.
const uint8_t *findClip(uint32_t id)
{
    for (int32_t l = 0; l < g_face.lists; l++) {
        const uint8_t *list = g_face.chain[l].data;
        int32_t count = i16(list, 4);
        for (int32_t e = 0; e < count; e++) {
            size_t entry = kListHeader + 4 * (size_t)e;
            if (u16(list, entry) == (id & 0xFFFF))
                return list + 4 * (size_t)u16(list, entry + 2);
        }
    }
    return nullptr;
}

uint32_t firstRecord(const uint8_t *clip)
{
    return u16(clip, 2);
}

uint32_t nextRecord(const uint8_t *clip, uint32_t record)
{
    return record + (uint32_t)i16(clip, record);
}

// Size word plus channels in bytes, rounded up to a multiple of four: 5 channels give 12, and 6
// channels need 14 and give 16.
int16_t stride(int32_t channels)
{
    return (int16_t)((channels * 2 + 5) & ~3);
}

void copyWords(const uint8_t *clip, uint32_t record, int16_t *out)
{
    int32_t n = clipChannels(clip);
    // The bound is inclusive because the size word is copied along with the n channels.
    for (int32_t i = 0; i <= n; i++)
        out[i] = i16(clip, record + 2 * (uint32_t)i);
}

// Unpacks signed deltas of varying width, highest bits first, from a 32-bit window over
// little-endian words. Position counts the bits already used at the window's top.
void decodeDeltas(const uint8_t *clip, uint32_t record, int16_t *out)
{
    int32_t n = clipChannels(clip);
    uint32_t window = (uint32_t)u16(clip, record + 2) << 16 | u16(clip, record + 4);
    uint32_t next = record + 6;
    int32_t position = 0;
    out[0] = stride(n);
    for (int32_t i = 0; i < n; i++) {
        int32_t w = clip[kClipHeader + (size_t)i];
        // A zero width takes no bits from the stream, and it needs its own case because a shift by
        // 32 is undefined.
        if (w == 0) {
            out[1 + i] = 0;
            continue;
        }
        // The left shift drops used bits and the arithmetic right shift extends the sign: top bits
        // 111 with width 3 give -1.
        out[1 + i] = (int16_t)((int32_t)(window << position) >> (32 - w));
        position += w;
        // Refilling once 16 bits are used keeps position below 16, so the next delta still lies
        // wholly inside the window.
        if (position >= 16) {
            position -= 16;
            window = window << 16 | u16(clip, next);
            next += 2;
        }
    }
}

// Puts a state on its clip's first key with the deltas to the second already decoded. The next key
// is timed from the current clock, and the clip's own period replaces one set by FACE_setRate.
// Loop and follow flags are kept.
void restartState(FaceState &s)
{
    // Clearing whole arrays leaves zeros in channels this clip lacks, which FACE_mixFrame may read
    // when a newer clip has more channels.
    std::memset(s.values, 0, sizeof s.values);
    std::memset(s.deltas, 0, sizeof s.deltas);
    s.cursor = firstRecord(s.clip);
    copyWords(s.clip, s.cursor, s.values);
    if (clipFrames(s.clip) > 1) {
        s.cursor = nextRecord(s.clip, s.cursor);
        decodeDeltas(s.clip, s.cursor, s.deltas);
    }
    s.frame = 0;
    s.keyPeriod = clipKeyPeriod(s.clip);
    s.nextKeyTime = g_face.clock + s.keyPeriod;
    s.flags &= (uint16_t)~kBlending;
    s.weight = kFull;
    s.weightRate = 0;
    s.fraction = 0;
}

// The clip is looked up before the state is touched, so a failed start leaves whatever was playing
// as it was. The flags come last and replace the old ones, including kEnded.
int32_t startClip(FaceState &s, const FaceRequest &r)
{
    const uint8_t *clip = findClip(r.clipId);
    if (!clip)
        return -1;
    s.clip = clip;
    restartState(s);
    s.flags = (uint16_t)r.flags;
    return 0;
}

// Takes the head of the free list, or returns kNone when the pool is used up. Apart from the link
// and the follow flags, the state keeps old contents until startClip fills it.
int32_t allocState()
{
    int32_t i = g_face.freeList;
    if (i == kNone)
        return kNone;
    FaceState &s = g_face.states[i];
    g_face.freeList = s.next;
    s.next = kNone;
    s.follow.flags = 0;
    g_face.freeCount--;
    return i;
}

// Returns the link the state had before it joined the free list, so that freeBelow can keep
// walking.
int32_t freeState(int32_t i)
{
    FaceState &s = g_face.states[i];
    int32_t old = s.next;
    s.next = g_face.freeList;
    g_face.freeList = i;
    g_face.freeCount++;
    return old;
}

// Gives back the states older than i and makes i the last of its actor's list.
void freeBelow(int32_t i)
{
    int32_t o = g_face.states[i].next;
    while (o != kNone)
        o = freeState(o);
    g_face.states[i].next = kNone;
}

void linkStates()
{
    for (int32_t i = 0; i < g_face.stateCount; i++)
        g_face.states[i].next = i + 1 < g_face.stateCount ? i + 1 : kNone;
    g_face.freeList = g_face.stateCount ? 0 : kNone;
}

void stepFrame(FaceState &s)
{
    int32_t frames = clipFrames(s.clip);
    if (s.frame + 1 < frames) {
        s.frame++;
        int32_t n = clipChannels(s.clip);
        // The deltas are added in full here; value only adds a part of them and never changes the
        // stored key.
        for (int32_t i = 1; i <= n; i++)
            s.values[i] = (int16_t)(s.values[i] + s.deltas[i]);
        if (s.frame + 1 < frames) {
            s.cursor = nextRecord(s.clip, s.cursor);
            decodeDeltas(s.clip, s.cursor, s.deltas);
            s.nextKeyTime += s.keyPeriod;
        } else if (!(s.flags & kFollow)) {
            // On the last frame, zero deltas hold the pose for one more period. A two-frame clip
            // thus reaches frame 1 at its first step and ends or loops at its second.
            std::memset(s.deltas, 0, sizeof s.deltas);
            s.nextKeyTime += s.keyPeriod;
        } else if (const uint8_t *clip = findClip(s.follow.clipId)) {
            s.clip = clip;
            s.cursor = firstRecord(clip);
            int16_t first[1 + FACE_MAXCHANNELS] = {};
            copyWords(clip, s.cursor, first);
            for (int32_t i = 1; i <= FACE_MAXCHANNELS; i++)
                s.deltas[i] = (int16_t)(first[i] - s.values[i]);
        }
        return;
    }
    if (!(s.flags & (kLoop | kFollow))) {
        s.nextKeyTime += s.keyPeriod;
        // Only marked here, because advanceActor is still walking the list; it unlinks ended
        // states in a second pass.
        s.flags |= kEnded;
    } else {
        restartState(s);
    }
}

// Value 100 with delta 40 and fraction 1024 gives 100 + (1024 * 40 >> 12) = 110.
int16_t value(const FaceState &s, int32_t i)
{
    if (!s.fraction)
        return s.values[1 + i];
    return (int16_t)(s.values[1 + i] + ((s.fraction * s.deltas[1 + i]) >> 12));
}

void advanceActor(int32_t actor)
{
    for (int32_t i = g_face.actors[actor]; i != kNone; i = g_face.states[i].next) {
        FaceState &s = g_face.states[i];
        int32_t k = 0;
        // A long clock step may cross several keys, and each is applied in turn because deltas
        // build on the key before.
        while (s.nextKeyTime <= g_face.clock) {
            stepFrame(s);
            k += kFull;
        }
        // The whole period with a wide product: a period's low 16 bits alone
        // turn zero or negative at multiples of 32768.
        int64_t into = (int64_t)s.keyPeriod - ((int64_t)s.nextKeyTime - g_face.clock);
        // The loop above left the next key later than the clock, so the result is below 4096. With
        // a period of 1024 and 256 still to go, 768 * 4096 / 1024 = 3072.
        s.fraction = (int16_t)(into * kFull / s.keyPeriod);
        if (s.flags & kBlending) {
            int64_t gain = ((int64_t)s.weightRate * (k + s.fraction)) >> 12;
            int32_t w = (int16_t)(s.weight + gain);
            if (w <= 0 || w >= kFull) {
                s.weight = (int16_t)(w <= 0 ? 0 : kFull);
                s.flags &= (uint16_t)~kBlending;
                s.weightRate = 0;
                // The blend is over, so the older states go back to the pool. This also clears i's
                // link, which ends the walk instead of leading it into the free list.
                freeBelow(i);
            } else {
                s.weight = (int16_t)w;
            }
        }
    }
    int32_t before = kNone;
    for (int32_t i = g_face.actors[actor]; i != kNone;) {
        FaceState &s = g_face.states[i];
        // Saved before freeState reuses the link for the free list.
        int32_t next = s.next;
        if (s.flags & kEnded) {
            if (before == kNone)
                g_face.actors[actor] = next;
            else
                g_face.states[before].next = next;
            s.next = kNone;
            freeState(i);
        } else {
            before = i;
        }
        i = next;
    }
}

int32_t newest(int32_t actor)
{
    if (actor < 0 || actor >= g_face.actorCount)
        return kNone;
    return g_face.actors[actor];
}

// Takes the first key of the first clip in the newest list as the neutral face. An empty list
// leaves neutralLoaded at 0, so a later binding tries again.
void loadNeutral()
{
    const uint8_t *list = g_face.chain[0].data;
    if (i16(list, 4) <= 0)
        return;
    const uint8_t *clip = list + 4 * (size_t)u16(list, kListHeader + 2);
    std::memset(g_face.neutral, 0, sizeof g_face.neutral);
    copyWords(clip, firstRecord(clip), g_face.neutral);
    g_face.neutralLoaded = 1;
}

} // namespace

int32_t FACE_createPools(int32_t channels, int32_t states, int32_t actors, int32_t heapflags)
{
    // Drops the old pools and also the bound lists and the neutral face, so clips must be bound
    // after this call.
    FACE_freePools();
    if (channels > FACE_MAXCHANNELS)
        channels = FACE_MAXCHANNELS;
    g_face.states = static_cast<FaceState *>(MEM_alloc("facestates", states * (int32_t)sizeof(FaceState), heapflags));
    g_face.actors = static_cast<int32_t *>(MEM_alloc("faceactors", actors * (int32_t)sizeof(int32_t), heapflags));
    if (!g_face.states || !g_face.actors) {
        FACE_freePools();
        return FACE_ENOMEMORY;
    }
    g_face.channelCount = channels;
    g_face.stateCount = states;
    g_face.actorCount = actors;
    // Leaves playing off, and through FACE_reset it also clears the fresh memory and builds the
    // free list.
    FACE_setEnabled(0);
    return 0;
}

void FACE_freePools()
{
    if (g_face.states)
        MEM_free(g_face.states);
    if (g_face.actors)
        MEM_free(g_face.actors);
    g_face = FaceManager{};
    // Index 0 is a real state, so a zeroed manager would claim to have a free one.
    g_face.freeList = kNone;
}

// Switching either way drops the states of all actors, even when the setting does not change.
void FACE_setEnabled(int32_t on)
{
    g_face.enabled = on ? 1 : 0;
    FACE_reset();
}

int32_t FACE_isEnabled()
{
    return g_face.enabled;
}

void FACE_reset()
{
    if (!g_face.states)
        return;
    std::memset(static_cast<void *>(g_face.states), 0, sizeof(FaceState) * (size_t)g_face.stateCount);
    for (int32_t a = 0; a < g_face.actorCount; a++)
        g_face.actors[a] = kNone;
    g_face.freeCount = g_face.stateCount;
    linkStates();
}

void FACE_forgetClips()
{
    // States point into the lists, so they are dropped together with them. The neutral face was
    // copied and stays.
    FACE_reset();
    g_face.lists = 0;
}

// Checks the list and puts it at the front of the chain. One already bound is moved there instead
// of being added twice, which works even when the chain is full. The bytes are not copied and must
// stay in place while bound.
int32_t FACE_bindClips(const void *list, size_t size)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(list);
    if (!listFits(bytes, size))
        return FACE_EDAMAGED;
    int32_t at = 0;
    while (at < g_face.lists && g_face.chain[at].data != bytes)
        at++;
    if (at == g_face.lists) {
        if (g_face.lists == FACE_MAXLISTS)
            return FACE_ETOOMANY;
        g_face.lists++;
    }
    // Shifts the entries before the found or new slot back by one, keeping their order: A, B, C
    // with C bound again becomes C, A, B.
    for (; at > 0; at--)
        g_face.chain[at] = g_face.chain[at - 1];
    g_face.chain[0] = {bytes, size};
    if (!g_face.neutralLoaded && g_face.states)
        loadNeutral();
    return 0;
}

// Returns -2 for a list that is not bound and -1, leaving it bound, when its word at offset 2 is
// not zero. The chain is searched first, so an unknown pointer is never read.
int32_t FACE_unbindClips(const void *list)
{
    const uint8_t *bytes = static_cast<const uint8_t *>(list);
    int32_t at = 0;
    while (at < g_face.lists && g_face.chain[at].data != bytes)
        at++;
    if (at == g_face.lists)
        return -2;
    if (u16(bytes, 2) != 0)
        return -1;
    for (; at + 1 < g_face.lists; at++)
        g_face.chain[at] = g_face.chain[at + 1];
    g_face.lists--;
    // Any actor might be playing a clip of this list, so the states of all actors are dropped.
    FACE_reset();
    return 0;
}

void FACE_unbindRange(const void *start, const void *end)
{
    const uint8_t *from = static_cast<const uint8_t *>(start), *to = static_cast<const uint8_t *>(end);
    // Runs backwards because each removal moves the later entries down by one.
    for (int32_t l = g_face.lists - 1; l >= 0; l--) {
        const uint8_t *data = g_face.chain[l].data;
        if (data >= from && data < to)
            FACE_unbindClips(data);
    }
}

int32_t FACE_boundLists()
{
    return g_face.lists;
}

void FACE_resetClock()
{
    g_face.clock = 0;
    for (int32_t a = 0; a < g_face.actorCount; a++) {
        // The old key times belong to the old clock, so the newest state of each actor starts its
        // clip over from time 0.
        if (g_face.actors[a] != kNone)
            restartState(g_face.states[g_face.actors[a]]);
    }
}

int32_t FACE_getClock()
{
    return g_face.clock;
}

void FACE_advance(int32_t step)
{
    if (!g_face.enabled)
        return;
    g_face.clock += step;
    for (int32_t a = 0; a < g_face.actorCount; a++)
        advanceActor(a);
}

int32_t FACE_play(int32_t actor, const FaceRequest *r)
{
    if (!g_face.enabled)
        return FACE_EOFF;
    if (actor < 0 || actor >= g_face.actorCount)
        return FACE_ENOSTATE;
    int32_t t = g_face.actors[actor];
    if (t != kNone && (r->flags & kFollow)) {
        g_face.states[t].follow = *r;
        return 0;
    }
    if (t == kNone) {
        int32_t s = allocState();
        if (s == kNone)
            return FACE_ENOSTATE;
        if (startClip(g_face.states[s], *r) < 0) {
            freeState(s);
            return FACE_ENOCLIP;
        }
        g_face.actors[actor] = s;
        return 0;
    }
    // The new state goes in front of the old one at weight 0 and gains 4096 / blendKeys per key: 4
    // keys give 1024. With the pool empty, the code falls through and the clip replaces the newest
    // state without a blend.
    if (r->blendKeys != 0) {
        int32_t s = allocState();
        if (s != kNone) {
            FaceState &n = g_face.states[s];
            if (startClip(n, *r) < 0) {
                freeState(s);
                return FACE_ENOCLIP;
            }
            n.next = t;
            n.weight = 0;
            n.weightRate = (int16_t)(kFull / (int32_t)r->blendKeys);
            n.flags |= kBlending;
            g_face.actors[actor] = s;
            return 0;
        }
    }
    return startClip(g_face.states[t], *r) < 0 ? FACE_ENOCLIP : 0;
}

int32_t FACE_setRate(int32_t actor, int32_t rate)
{
    if (!g_face.enabled)
        return FACE_EOFF;
    int32_t t = newest(actor);
    if (t == kNone)
        return FACE_ENOSTATE;
    if (rate < kMinRate)
        rate = kMinRate;
    FaceState &s = g_face.states[t];
    // Adding 0x8000 rounds to the nearest unit, and the wide product keeps a long period from
    // overflowing.
    int64_t period = ((int64_t)clipKeyPeriod(s.clip) * (uint32_t)FIX_recip(rate) + 0x8000) >> 16;
    // A fast rate never makes a key last no time, which would hold the advance.
    s.keyPeriod = period < 1 ? 1 : (int32_t)period;
    // The current key starts over with the new period, counted from now.
    s.nextKeyTime = g_face.clock + s.keyPeriod;
    return 0;
}

int32_t FACE_mixFrame(int32_t actor, int16_t *out)
{
    if (!g_face.enabled)
        return FACE_EOFF;
    int32_t t = newest(actor);
    if (t == kNone)
        return FACE_ENOSTATE;
    FaceState &s = g_face.states[t];
    int32_t n = clipChannels(s.clip);
    // With nothing underneath to blend from, a partial weight would pull the face toward zero, so
    // a lone state counts in full.
    if (s.next == kNone)
        s.weight = kFull;
    if (s.weight == kFull) {
        for (int32_t i = 0; i < n; i++)
            out[i] = value(s, i);
        return 0;
    }
    // The newest clip decides how many channels are written; the caller's array needs room for
    // that many.
    for (int32_t i = 0; i < n; i++)
        out[i] = (int16_t)((s.weight * value(s, i)) >> 12);
    int32_t w = s.weight;
    for (int32_t o = s.next; o != kNone;) {
        const FaceState &older = g_face.states[o];
        // The older state fills what the newest leaves: at newest weight 1024 over a full older
        // state, c is 3072 and the shares add up to 4096.
        int32_t c = ((kFull - w) * older.weight) >> 12;
        for (int32_t i = 0; i < n; i++)
            out[i] = (int16_t)(out[i] + ((c * value(older, i)) >> 12));
        if (older.weight >= kFull)
            break;
        w = older.weight;
        o = older.next;
    }
    return 0;
}

int32_t ANIM_playFace(int32_t actor, uint32_t clipId, uint32_t blendKeys)
{
    FaceRequest r = {clipId, blendKeys, 0};
    return FACE_play(actor, &r);
}

int32_t FACE_hasState(int32_t actor)
{
    return g_face.enabled && newest(actor) != kNone ? 1 : 0;
}

int32_t FACE_isEnded(int32_t actor)
{
    int32_t t = newest(actor);
    return t != kNone && (g_face.states[t].flags & kEnded) ? 1 : 0;
}

// Writes channelCount values in any case, zeros when no neutral face has been loaded; the result
// tells which.
int32_t FACE_getNeutral(int16_t *out)
{
    for (int32_t i = 0; i < g_face.channelCount; i++)
        out[i] = g_face.neutral[1 + i];
    return g_face.neutralLoaded;
}

int32_t FACE_getFreeCount()
{
    return g_face.freeCount;
}

int32_t FACE_stackDepth(int32_t actor)
{
    int32_t depth = 0;
    for (int32_t i = newest(actor); i != kNone; i = g_face.states[i].next)
        depth++;
    return depth;
}
