// Motion playback chains: starts with and without a cross-fade, the advance
// of a chain with the motion clock (events, loops, ends, periodic calls and
// the fade's weight), pruning, root motion and the body position.
#include "game/motion/motion_chain.h"

#include "engine/debug/abort.h"
#include "engine/math/fix.h"
#include "game/sim/geometry.h"
#include "game/motion/motion.h"
#include "game/motion/motion_data.h"
#include "game/motion/motion_keys.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kMaxStep = 3072;     // time advanced at most per call
constexpr int32_t kMaxFadeStep = 7680; // fade time counted at most per call
constexpr int32_t kPeriod = 256;

bool g_lazyRoot = true;
bool g_lazyOlderKeys = true;

int32_t pruneChain(MotionState **chain, int32_t n, int32_t weights[MOTION_MAXCHAIN], bool headTakesKeys);

bool behind(int32_t last, int32_t clock)
{
    return clock - last > 0;
}

void turn(const MotionState *s, int32_t dx, int32_t dz, int32_t *x, int32_t *z)
{
    *x = FX_mul(dx, s->cosH) - FX_mul(dz, s->sinH);
    *z = FX_mul(dx, s->sinH) + FX_mul(dz, s->cosH);
}

void settleRoot(MotionState *s)
{
    if (!(s->cacheFlags & MOTION_CACHE_ROOT))
        MOTION_sampleRoot(s, 0);
}

// A new look-up of the state's clip header also retires the fetched time, so
// the key pair is worked out afresh against the new header.
__attribute__((noinline)) const MotionInfo *lookUpClip(MotionState *s, uint32_t stamp)
{
    const MotionInfo *info = nullptr;
    s->clipKeys = MOTION_decodedClipOf(s->entry, &info);
    s->clipInfo = s->clipKeys ? info : nullptr;
    s->clipEventA = s->clipInfo && info->eventA >= 0 ? info->eventA * 256 : -1;
    s->clipEventB = s->clipInfo && info->eventB >= 0 ? info->eventB * 256 : -1;
    s->clipEntry = s->entry;
    s->clipStamp = stamp;
    s->keyTime = ~s->time;
    return s->clipInfo;
}

// The state's clip header, looked up again only when its entry or the
// binding count has moved.
inline const MotionInfo *clipOf(MotionState *s)
{
    uint32_t stamp = MOTION_getBindingCount();
    if (s->clipStamp != stamp || s->clipEntry != s->entry)
        return lookUpClip(s, stamp);
    return s->clipInfo;
}

// A new key pair (or none without a clip). The key lies inside the clip, so
// the pair needs no clamping, and decoding through the second key decodes
// the first.
__attribute__((noinline)) void fetchNewPair(MotionState *s, const MotionInfo *found, int32_t key, int32_t fraction)
{
    if (!found) {
        s->keys[0] = s->keys[1] = nullptr;
        s->cacheFlags = MOTION_CACHE_KEYS;
        return;
    }
    const MotionInfo &info = *found;
    s->fraction = fraction;
    s->keyTime = s->time;
    int32_t second = key + 1 < info.keyCount ? key + 1 : key;
    DecodedClip *clip = s->clipKeys;
    if (second >= clip->count)
        MOTION_decodeThrough(clip, info, second);
    const int16_t *words = clip->words.data();
    s->keys[0] = words + (size_t)key * (size_t)clip->stride;
    s->keys[1] = words + (size_t)second * (size_t)clip->stride;
    s->keyIndex = key;
    s->cacheFlags = MOTION_CACHE_KEYS;
}

// MOTION_fetchKeys. A pair fetched for this very time against this header
// stays: the same pair and fraction would come out. Most new times of a tick
// still lie between the same two keys, and only the fraction moves: that is
// worked out here, without the call that a new pair takes.
inline void fetchKeys(MotionState *s)
{
    const MotionInfo *found = clipOf(s);
    int32_t key = 0, fraction = 0;
    if (found) {
        if (s->keys[0] && s->keyTime == s->time) {
            s->cacheFlags |= MOTION_CACHE_KEYS;
            return;
        }
        MOTION_timeToKey(*found, s->time, &key, &fraction);
        if (s->keys[0] && key == s->keyIndex) {
            s->fraction = fraction;
            s->keyTime = s->time;
            s->cacheFlags |= MOTION_CACHE_KEYS;
            return;
        }
    }
    fetchNewPair(s, found, key, fraction);
}

void ensureKeys(MotionState *s)
{
    if (!(s->cacheFlags & MOTION_CACHE_KEYS))
        fetchKeys(s);
}

// A state that becomes the head takes the pair its fade left owed: the
// replay's packing reads the head's pair as it stands.
void takeOwedKeys(MotionState *s)
{
    if (s && s->keysOwed) {
        s->keysOwed = 0;
        fetchKeys(s);
    }
}

// A track (root at word 4, body at 7) between decoded keys a and b, x
// negated when mirrored.
inline void trackAt(const int16_t *a, const int16_t *b, int32_t f, int32_t word, bool mirrored, int32_t out[3])
{
    if (a && b) {
        for (int32_t i = 0; i < 3; i++, word++)
            out[i] = MOTION_lerpWord(a[word], b[word], 2048, f);
    } else {
        out[0] = out[1] = out[2] = 0;
    }
    if (mirrored)
        out[0] = -out[0];
}

// The same at the state's fetched key pair.
void sampleTrack(MotionState *s, int32_t word, int32_t out[3])
{
    ensureKeys(s);
    trackAt(s->keys[0], s->keys[1], s->fraction, word, (s->flags & MOTION_MIRRORED) != 0, out);
}

// Runs the callback for an event at time t; returns the state that goes on.
MotionState *runCallback(MotionState **chain, MotionState *s, int32_t t)
{
    s->savedTime = s->time;
    if (!(s->flags & MOTION_NOSNAP)) {
        s->time = t;
        s->eventTime = t;
    }
    fetchKeys(s);
    MotionState *next = s->callback ? s->callback(s) : s;
    if (!next)
        next = s;
    *chain = next;
    next->periodic = 0;
    next->time = next->savedTime;
    next->cacheFlags = 0;
    return next;
}

void reweightChain(MotionState *head, int32_t headWeight, const int32_t *kept, int32_t keptCount)
{
    head->weight = headWeight;
    int32_t rest = MOTION_ONE - headWeight;
    int32_t i = 0;
    for (MotionState *s = head->older; s && i < keptCount; s = s->older, i++) {
        int32_t w = rest > 0 ? FIX_divwide(kept[i], rest) : MOTION_ONE;
        if (w > MOTION_ONE || w < 0)
            w = MOTION_ONE;
        s->weight = w;
        rest = FX_mul(rest, MOTION_ONE - w);
    }
}

// MOTION_getEventA and B of the state's entry, as its header was looked up.
inline void eventsOf(MotionState *s, int32_t *a, int32_t *b)
{
    clipOf(s);
    *a = s->clipEventA;
    *b = s->clipEventB;
}

int32_t eventB(MotionState *s)
{
    clipOf(s);
    return s->clipEventB;
}

} // namespace

void MOTION_initState(MotionState *s, const MotionRequest *r)
{
    uint32_t kept = s->flags & (MOTION_LIVE | MOTION_HASOLDER);
    MOTION_setStateEntry(s, r->entry);
    s->eventTime = r->startTime;
    const MotionState *older = s->older;
    if (older && (older->flags & MOTION_PERIODIC) && older->savedTime > older->time)
        s->eventTime -= older->savedTime - older->time;
    s->weight = 0;
    s->weightRate = 0;
    s->rate = MOTION_ONE;
    s->savedTime = s->time = r->startTime;
    s->spare = 256;
    s->flags = r->flags | kept;
    const MotionInfo *info = clipOf(s); // MOTION_getLength of the new entry
    int32_t length = info ? (info->keyCount - 1) << info->shift : 0;
    s->length = length ? length : 512;
    s->userWord = r->userWord;
    s->animId = r->animId;
    s->owner = r->owner;
    s->callback = r->callback;
    s->heading = r->heading;
    FIX_sincos(-r->heading, &s->sinH, &s->cosH);
    std::memcpy(s->rootOffset, r->rootOffset, sizeof s->rootOffset);
    s->headYaw = s->headPitch = 0;
    s->periodic = 0;
    s->cacheFlags = 0;
    s->keyIndex = -1;
    s->keys[0] = s->keys[1] = nullptr;
    s->keysOwed = 0;
    std::memset(s->prevRoot, 0, sizeof s->prevRoot);
    MOTION_sampleRoot(s, 1);
}

void MOTION_startNow(MotionState **chain, const MotionRequest *request)
{
    MotionState *head = *chain;
    if (head) {
        MOTION_finishBlend(head);
    } else {
        head = MOTION_takeState();
        if (!head) {
            DBG_fail(__FILE__, __LINE__, "MOTION_startNow - no free motion state for an empty chain\n");
            return;
        }
        *chain = head;
    }
    MOTION_initState(head, request);
    head->lastUpdate = MOTION_getClock();
    head->weight = MOTION_ONE;
    head->flags &= ~MOTION_HASOLDER;
    MOTION_fireStartEvents(chain);
}

void MOTION_startBlend(MotionState **chain, const MotionRequest *request, int32_t fadeTime)
{
    if (!*chain || fadeTime < 512 || MOTION_getFreeCount() == 0) {
        MOTION_startNow(chain, request);
        return;
    }
    int32_t weights[MOTION_MAXCHAIN];
    int32_t removed = pruneChain(chain, 1, weights, false);
    MotionState *head = *chain;
    if (!(head->flags & MOTION_LOOP) && head->length - head->time <= fadeTime)
        fadeTime = head->length - head->time;
    if (fadeTime < 512) {
        MOTION_startNow(chain, request);
        return;
    }
    MotionState *s = MOTION_takeState();
    MOTION_insertBefore(s, head);
    *chain = s;
    head->flags |= MOTION_SUPERSEDED;
    MOTION_initState(s, request);
    s->flags |= MOTION_FADING | MOTION_HASOLDER | MOTION_RISING;
    int32_t frames = fadeTime / 256;
    int32_t rate = (int32_t)((int64_t(1) << 32) / ((int64_t)frames * 65536));
    s->weightRate = rate < 256 ? 256 : rate;
    reweightChain(s, removed, weights, 1);
    s->lastUpdate = MOTION_getClock();
    MOTION_fireStartEvents(chain);
}

void MOTION_advanceState(MotionState **chain)
{
    MotionState *head = *chain;
    if (!head || (head->flags & MOTION_SUPERSEDED))
        return;
    int32_t clock = MOTION_getClock();
    MotionState *older = head->older;
    if ((head->flags & MOTION_HASOLDER) && older && behind(older->lastUpdate, clock)) {
        int32_t dt = clock - older->lastUpdate;
        if (dt > kMaxStep)
            dt = kMaxStep;
        int32_t advance = FX_mul(dt, older->rate);
        if (advance == 0)
            return;
        older->time += advance;
        older->cacheFlags = 0;
        if (older->time >= older->length) {
            if (older->flags & MOTION_LOOP) {
                while (older->time >= older->length)
                    older->time -= older->length;
                MOTION_sampleRoot(older, 1);
            } else if (!(older->flags & MOTION_PLAYOUT)) {
                MOTION_finishBlend(head);
                older = nullptr;
            }
        }
        if (older) {
            // Nothing but a pose or a chain root reads a fading state's keys
            // in most ticks, so its pair is owed. A superseded state's time
            // moves only here, so the pair owed is the one of its time now.
            if (g_lazyOlderKeys && (older->flags & MOTION_SUPERSEDED))
                older->keysOwed = 1;
            else
                fetchKeys(older);
            older->lastUpdate = clock;
        }
    }
    while (behind(head->lastUpdate, clock)) {
        int32_t dt = clock - head->lastUpdate;
        int32_t dtA = dt < kMaxStep ? dt : kMaxStep, dtB = dt < kMaxFadeStep ? dt : kMaxFadeStep;
        int32_t advance = FX_mul(dtA, head->rate);
        if (advance == 0)
            return;
        if (!(head->flags & MOTION_FROZEN)) {
            head->time += advance;
            head->cacheFlags = 0;
        }
        int32_t a, b;
        eventsOf(head, &a, &b);
        if (head->time < head->length) {
            if (a >= 0 && head->time >= a && !(head->flags & (MOTION_INWINDOW | MOTION_BHANDLED))) {
                head->flags |= MOTION_EVENTA | MOTION_INWINDOW;
                head = runCallback(chain, head, a);
                b = eventB(head);
            }
            if (b >= 0 && head->time >= b && !(head->flags & MOTION_BHANDLED)) {
                head->flags &= ~MOTION_INWINDOW;
                head->flags |= MOTION_EVENTB | MOTION_BHANDLED;
                head = runCallback(chain, head, b);
            }
        } else if (head->flags & MOTION_LOOP) {
            head->flags |= MOTION_LOOPED;
            while (head->time >= head->length) {
                head->time -= head->length;
                head->eventTime -= head->length;
            }
            // Root motion up to the end of the cycle, then a new baseline.
            int32_t wrapped = head->time;
            head->time = head->length;
            fetchKeys(head);
            MOTION_sampleRoot(head, 0);
            head->time = wrapped;
            MotionState *s = head;
            bool snap = !(s->flags & MOTION_NOSNAP);
            head = runCallback(chain, head, s->length);
            if (head == s) {
                head->time = wrapped;
                fetchKeys(head);
                MOTION_sampleRoot(head, 1);
                if (snap)
                    head->eventTime = -1;
            }
        } else {
            head->flags |= MOTION_ENDED;
            head = runCallback(chain, head, head->length);
        }
        if (head->callback && head->periodic >= kPeriod) {
            head->flags |= MOTION_PERIODIC;
            head->eventTime = head->time;
            head = runCallback(chain, head, head->time);
        }
        if (head->flags & MOTION_ENDED)
            break;
        if (head->flags & MOTION_RISING) {
            head->weight += (int32_t)(((int64_t)head->weightRate * dtB) >> 8);
            if (head->weight >= MOTION_ONE) {
                MOTION_finishBlend(head);
                head->weight = MOTION_ONE;
                head->flags &= ~MOTION_FADING;
            } else if (head->weight <= 0) {
                *chain = MOTION_releaseState(head);
                takeOwedKeys(*chain);
                return;
            }
        }
        head->lastUpdate = clock;
        head->periodic += dtB;
    }
    if (head->flags & MOTION_ENDED) {
        if (head->flags & MOTION_HASOLDER)
            MOTION_finishBlend(head);
        bool wasHead = *chain == head;
        MotionState *next = MOTION_releaseState(head);
        if (wasHead) {
            *chain = next;
            takeOwedKeys(next);
        }
    }
}

void MOTION_advanceChain(MotionState **chain)
{
    MOTION_advanceState(chain);
    // States behind the head are normally superseded and wait for the head;
    // any other is advanced as the head of the rest, through a local link so
    // that a release cannot rewrite the chain's own links.
    for (MotionState *s = *chain ? (*chain)->older : nullptr; s;) {
        MotionState *next = s->older;
        if (!(s->flags & MOTION_SUPERSEDED)) {
            MotionState *local = s;
            MOTION_advanceState(&local);
        }
        s = next;
    }
}

int32_t MOTION_chainWeights(const MotionState *head, int32_t weights[MOTION_MAXCHAIN])
{
    // A chain of one, as most are between cross-fades: FX_mul(MOTION_ONE, w)
    // is w for every w.
    if (head && !head->older) {
        weights[0] = head->weight;
        return 1;
    }
    int32_t r = MOTION_ONE, n = 0;
    bool full = false;
    for (const MotionState *s = head; s; s = s->older, n++) {
        int32_t w = full ? 0 : FX_mul(r, s->weight);
        if (n < MOTION_MAXCHAIN)
            weights[n] = w;
        r = FX_mul(r, MOTION_ONE - s->weight);
        if (s->weight >= MOTION_ONE)
            full = true;
    }
    return n;
}

namespace {

// MOTION_pruneToCount. A start that prunes before it fades in puts a new
// state in front of whatever is left, or starts the head afresh, so a state
// that becomes the head only for that moment need not take its owed keys.
int32_t pruneChain(MotionState **chain, int32_t n, int32_t weights[MOTION_MAXCHAIN], bool headTakesKeys)
{
    MotionState *states[MOTION_MAXCHAIN];
    int32_t effective[MOTION_MAXCHAIN];
    int32_t count = MOTION_chainWeights(*chain, effective);
    if (count > MOTION_MAXCHAIN)
        count = MOTION_MAXCHAIN;
    int32_t i = 0;
    for (MotionState *s = *chain; s && i < count; s = s->older)
        states[i++] = s;
    int32_t removed = 0;
    while (count > n) {
        int32_t victim = -1;
        for (int32_t k = 0; k < count; k++) {
            if (effective[k] < MOTION_ONE && (victim < 0 || effective[k] < effective[victim]))
                victim = k;
        }
        if (victim < 0)
            break;
        MotionState *s = states[victim];
        removed += effective[victim];
        bool wasHead = s == *chain, wasOldest = s->older == nullptr;
        MotionState *newer = s->newer;
        MotionState *next = MOTION_releaseState(s);
        if (wasHead) {
            *chain = next;
            if (headTakesKeys)
                takeOwedKeys(next);
            if (next) {
                next->flags &= ~MOTION_SUPERSEDED;
                if (!next->older)
                    next->flags &= ~(MOTION_HASOLDER | MOTION_RISING);
            }
        }
        if (wasOldest && newer) {
            newer->weight = MOTION_ONE;
            newer->flags &= ~MOTION_HASOLDER;
        }
        for (int32_t k = victim; k + 1 < count; k++) {
            states[k] = states[k + 1];
            effective[k] = effective[k + 1];
        }
        count--;
    }
    if (weights)
        std::memcpy(weights, effective, sizeof(int32_t) * (size_t)count);
    return removed;
}

} // namespace

int32_t MOTION_pruneToCount(MotionState **chain, int32_t n, int32_t weights[MOTION_MAXCHAIN])
{
    return pruneChain(chain, n, weights, true);
}

void MOTION_finishBlend(MotionState *head)
{
    head->weight = MOTION_ONE;
    head->flags &= ~(MOTION_HASOLDER | MOTION_RISING);
    while (head->older)
        MOTION_releaseState(head->older);
}

void MOTION_setEventFlags(MotionState *s)
{
    int32_t a, b;
    eventsOf(s, &a, &b);
    if (a >= 0 && s->time >= a && !(s->flags & (MOTION_INWINDOW | MOTION_BHANDLED)))
        s->flags |= MOTION_EVENTA | MOTION_INWINDOW;
    if (b >= 0 && s->time >= b) {
        s->flags |= MOTION_EVENTB | MOTION_BHANDLED;
        s->flags &= ~MOTION_INWINDOW;
    }
}

void MOTION_fireStartEvents(MotionState **chain)
{
    MotionState *head = *chain;
    if (!head || !head->callback)
        return;
    MOTION_setEventFlags(head);
    MotionState *next = head->callback(head);
    if (next)
        *chain = next;
}

void MOTION_fetchKeys(MotionState *s)
{
    fetchKeys(s);
}

void MOTION_sampleDueRoot(MotionState *s)
{
    if (!s->rootDue)
        return;
    int32_t root[3];
    trackAt(s->dueKeys[0], s->dueKeys[1], s->dueFraction, 4, (s->rootDue & 2) != 0, root);
    std::memcpy(s->curRoot, root, sizeof root);
    std::memcpy(s->prevRoot, root, sizeof root);
    s->rootOffset[1] = root[1];
    s->rootDue = 0;
}

void MOTION_setLazyRoot(int32_t on)
{
    g_lazyRoot = on != 0;
}

void MOTION_takeOwedKeys(MotionState *s)
{
    takeOwedKeys(s);
}

void MOTION_setLazyOlderKeys(int32_t on)
{
    g_lazyOlderKeys = on != 0;
}

void MOTION_sampleRoot(MotionState *s, int32_t reset)
{
    // A reset overwrites all an owed sample would have given, unread; any
    // other sample moves the root on from the owed one.
    // A read straight after MOTION_setRootOffset samples again at the pair
    // and fraction just owed: that sample is the one just taken.
    bool again = false;
    if (reset) {
        s->rootDue = 0;
    } else if (s->rootDue) {
        const int16_t *a = s->dueKeys[0], *b = s->dueKeys[1];
        int32_t f = s->dueFraction;
        uint32_t mirrored = s->rootDue & 2;
        MOTION_sampleDueRoot(s);
        ensureKeys(s);
        again = a == s->keys[0] && b == s->keys[1] && f == s->fraction &&
                mirrored == ((s->flags & MOTION_MIRRORED) ? 2u : 0u);
    }
    int32_t current[3];
    if (again)
        std::memcpy(current, s->curRoot, sizeof current);
    else
        sampleTrack(s, 4, current);
    std::memcpy(s->curRoot, current, sizeof current);
    int32_t dx = current[0] - s->prevRoot[0], dz = current[2] - s->prevRoot[2];
    std::memcpy(s->prevRoot, current, sizeof current);
    s->cacheFlags |= MOTION_CACHE_ROOT;
    if (!reset && (dx || dz)) {
        int32_t x, z;
        turn(s, dx, dz, &x, &z);
        s->rootOffset[0] = (int32_t)((uint32_t)s->rootOffset[0] + (uint32_t)x);
        s->rootOffset[2] = (int32_t)((uint32_t)s->rootOffset[2] + (uint32_t)z);
    }
    s->rootOffset[1] = current[1];
}

void MOTION_computeBodyPosition(MotionState *s, int32_t scale)
{
    settleRoot(s);
    int32_t body[3];
    sampleTrack(s, 7, body);
    constexpr int32_t kBase = 8 * MOTION_ONE;
    int32_t y = (int32_t)(((int64_t)(body[1] - kBase) * scale) >> 16) + kBase;
    int32_t x, z;
    turn(s, body[0] - s->curRoot[0], body[2] - s->curRoot[2], &x, &z);
    s->bodyPos[0] = (int32_t)((uint32_t)s->rootOffset[0] + (uint32_t)x);
    s->bodyPos[1] = y < 0 ? 0 : y;
    s->bodyPos[2] = (int32_t)((uint32_t)s->rootOffset[2] + (uint32_t)z);
    s->cacheFlags |= MOTION_CACHE_BODY;
}

void MOTION_setHeading(MotionState *s, int32_t heading)
{
    // The sine and cosine always belong to the heading held; most steps
    // keep the heading.
    if (heading != s->heading) {
        s->heading = heading;
        FIX_sincos(-heading, &s->sinH, &s->cosH);
    }
    s->cacheFlags &= MOTION_CACHE_KEYS;
}

void MOTION_setRootOffset(MotionState *s, const int32_t position[3])
{
    // The root is settled as MOTION_sampleRoot(s, 1) would, but the motion
    // it would add to x and z is overwritten at once, so none is worked out,
    // and the sample itself is owed: the next step mostly samples again
    // before anything reads this one.
    if (!(s->cacheFlags & MOTION_CACHE_ROOT)) {
        if (g_lazyRoot) {
            ensureKeys(s);
            s->dueKeys[0] = s->keys[0];
            s->dueKeys[1] = s->keys[1];
            s->dueFraction = s->fraction;
            s->rootDue = 1 | ((s->flags & MOTION_MIRRORED) ? 2u : 0u);
        } else {
            MOTION_sampleRoot(s, 1);
        }
    }
    s->rootOffset[0] = position[0];
    s->rootOffset[2] = position[2];
    s->cacheFlags &= MOTION_CACHE_KEYS;
}


void MOTION_getRootPosition(MotionState *s, int32_t out[3])
{
    settleRoot(s);
    out[0] = s->rootOffset[0];
    out[1] = 0;
    out[2] = s->rootOffset[2];
}

int32_t MOTION_getRootHeight(MotionState *s)
{
    settleRoot(s);
    return s->curRoot[1];
}

int32_t MOTION_getHeading(MotionState *s)
{
    if (!(s->cacheFlags & MOTION_CACHE_HEADING)) {
        ensureKeys(s);
        int32_t h = 0;
        if (s->keys[0]) {
            int32_t a = s->keys[0][2], d = FX_wrapHeading(s->keys[1][2] - a);
            h = a + (int32_t)(((int64_t)d * s->fraction) >> 16);
        }
        s->keyHeading = (s->flags & MOTION_MIRRORED) ? -h : h;
        s->cacheFlags |= MOTION_CACHE_HEADING;
    }
    return FX_wrapHeading(s->heading + s->keyHeading);
}

void MOTION_getChainRoot(MotionState *head, int32_t out[3], int32_t scale)
{
    MOTION_computeBodyPosition(head, scale);
    std::memcpy(out, head->bodyPos, 3 * sizeof(int32_t));
    if (!MOTION_getChainRootSwitch() || !head->older)
        return;
    int32_t weights[MOTION_MAXCHAIN];
    int32_t n = MOTION_chainWeights(head, weights);
    int64_t sum[3] = {0, 0, 0};
    int32_t i = 0;
    for (MotionState *s = head; s && i < n && i < MOTION_MAXCHAIN; s = s->older, i++) {
        MOTION_computeBodyPosition(s, scale);
        for (int32_t k = 0; k < 3; k++)
            sum[k] += (int64_t)s->bodyPos[k] * weights[i];
    }
    for (int32_t k = 0; k < 3; k++)
        out[k] = (int32_t)((sum[k] + 0x8000) >> 16);
}

void MOTION_getPhasePair(MotionState *s, int32_t *a, int32_t *b)
{
    ensureKeys(s);
    *a = s->keys[0] ? s->keys[0][3] : 0;
    *b = s->keys[1] ? s->keys[1][3] : 0;
    if (s->flags & MOTION_MIRRORED) {
        *a = -*a;
        *b = -*b;
    }
}

void MOTION_matchStartTime(MotionRequest *request, MotionState *playing)
{
    if (!playing || !playing->entry) {
        request->startTime = 0;
        return;
    }
    int32_t a, b;
    MOTION_getPhasePair(playing, &a, &b);
    int32_t match = MOTION_findPhaseMatch(request->entry, request->flags & MOTION_MIRRORED,
                                          (request->flags & MOTION_LOOP) != 0, a, b, 6);
    const MotionInfo *info = clipOf(playing);
    int32_t frame = info && (info->flags & MOTION_HALFRATE) ? 1024 : 512;
    request->startTime = match + (int32_t)(((int64_t)frame * playing->fraction + 0x8000) >> 16);
}

uint32_t MOTION_evalKeys(MotionState *s, PoseBuffer *pose)
{
    ensureKeys(s);
    MOTION_decodePose(s->entry, s->keys[0], s->keys[1], s->fraction, s->flags & MOTION_MIRRORED, s->heading, pose);
    uint32_t flags = s->keys[0] ? (uint16_t)s->keys[0][1] : 0;
    return (s->flags & MOTION_MIRRORED) ? MOTION_mirrorKeyFlags(flags) : flags;
}

uint32_t MOTION_evalPose(MotionState *s, PoseBuffer *pose)
{
    int32_t yaw = s->headYaw, pitch = s->headPitch;
    uint32_t flags = MOTION_evalKeys(s, pose);
    if (MOTION_getBlendEnabled() && s->older) {
        for (MotionState *o = s->older; o; o = o->older) {
            int32_t w = MOTION_ONE - o->newer->weight;
            ensureKeys(o);
            MOTION_blendKeysIntoPose(o->entry, o->keys[0], o->keys[1], o->fraction, o->flags & MOTION_MIRRORED,
                                     o->heading, pose, w);
            yaw += FX_mul(o->headYaw - yaw, w);
            pitch += FX_mul(o->headPitch - pitch, w);
        }
        MOTION_normalisePose(pose);
    }
    if (yaw)
        MOTION_twistYaw(pose, yaw);
    if (pitch)
        MOTION_twistPitch(pose, pitch);
    return flags;
}

uint32_t MOTION_evalPoseDominant(MotionState *s, PoseBuffer *pose)
{
    MotionState *use = s->older && s->weight < MOTION_ONE / 2 ? s->older : s;
    return MOTION_evalKeys(use, pose);
}

void MOTION_chainMatrices(MotionState *s, BoneMatrix out[MOTION_BONES], PoseBuffer *work)
{
    *work = *MOTION_getReferencePose();
    MOTION_evalPose(s, work);
    settleRoot(s);
    int32_t root[3] = {s->rootOffset[0], 0, s->rootOffset[2]};
    MOTION_poseToMatrices(out, work, root);
}
