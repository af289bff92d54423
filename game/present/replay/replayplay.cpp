// Playback: the frame index built once at the start, frames rebuilt by
// undoing records from the newest snapshot, and steps forward and back by
// 16.16 amounts with the partner (the next frame) kept one frame ahead.
#include "game/present/replay/replayint.h"

#include "game/match/event.h"

#include <cstring>

namespace {

// Record i joins frames i and i + 1: applied forward it turns frame i into i + 1, applied backward
// it undoes that. Offsets count from recordBase, so one lookup serves both the ring and a block.
const uint8_t *record(const ReplayState &r, int32_t i)
{
    return r.recordBase + REPLAY_index()[i];
}

// The ring's records, oldest first, following the wrap at the write limit.
void indexRing(ReplayState &r, int32_t n)
{
    int32_t *index = REPLAY_index();
    int32_t at = r.oldest;
    for (int32_t i = 0; i < n; i++) {
        index[i] = at;
        // A record opens with its own length, high byte first: 0x01, 0x2C moves on by 300.
        at += (r.base[at] << 8) | r.base[at + 1];
        if (at > r.writeLimit)
            at = r.ringStart;
    }
    r.recordBase = r.base;
}

// A block's records lie end to end after its head, so nothing wraps. recordBase points into the
// caller's block, which must stay in place until playback stops.
void indexBlock(ReplayState &r, const uint8_t *block, int32_t n)
{
    int32_t *index = REPLAY_index();
    int32_t at = REPLAY_BLOCKHEAD;
    for (int32_t i = 0; i < n; i++) {
        index[i] = at;
        at += (block[at] << 8) | block[at + 1];
    }
    r.recordBase = block;
}

void markCut(ReplayState &r, const uint8_t *snapshot)
{
    if (REPLAY_isCut(snapshot))
        r.flags |= REPLAYFLAG_CUTPASSED;
}

// Updates the target before the event goes out, and consumes the flag, so a step over several cuts
// raises 128 once.
int32_t finish(ReplayState &r, int32_t result)
{
    REPLAY_updateTarget();
    if (r.flags & REPLAYFLAG_CUTPASSED) {
        r.flags &= ~REPLAYFLAG_CUTPASSED;
        REPLAY_raise(128);
    }
    return result;
}

} // namespace

void REPLAY_raise(uint32_t id)
{
    int32_t payload[1] = {0};
    EVENT_raise(id, payload);
}

int32_t REPLAY_checkBlock(const void *block, int32_t bytes)
{
    const ReplayState &r = *REPLAY_state();
    const uint8_t *b = static_cast<const uint8_t *>(block);
    if (!b || bytes < REPLAY_BLOCKHEAD)
        return 0;
    int32_t n = REPLAY_rd32(b);
    // The index takes one entry per record; a larger count would overrun it.
    if (n < 0 || n > r.indexEntries)
        return 0;
    int32_t at = REPLAY_BLOCKHEAD;
    for (int32_t i = 0; i < n; i++) {
        int32_t length = REPLAY_recordLength(b + at, bytes - at);
        if (!length)
            return 0;
        at += length;
    }
    return 1;
}

int32_t REPLAY_start(void *highlight, int32_t owner, int32_t blockBytes)
{
    ReplayState &r = *REPLAY_state();
    if (!r.base || r.playing)
        return 0;
    const uint8_t *block = static_cast<const uint8_t *>(highlight);
    // A block may come from a file: its count and lengths are checked before
    // any of it is walked.
    if (block && !REPLAY_checkBlock(block, blockBytes))
        return 0;
    int32_t n = block ? REPLAY_rd32(block) : r.newestFrame;
    if (n < 0)
        return 0;
    r.owner = owner;
    r.playing = 1;
    REPLAY_raise(113);
    // Steps rewrite current in place, so playback works on a copy in slot 3. The partner is not
    // filled yet: the zero fraction keeps blends from using it until the first rewind copies a
    // frame there.
    r.current = r.slots[3];
    r.partner = r.slots[2];
    std::memcpy(r.current, block ? block + 4 : r.newest, REPLAY_SNAPSHOT);
    r.flags |= REPLAYFLAG_CUTPASSED;
    r.fraction = r.stepped = 0;
    r.position = r.playFrames = n;
    if (block)
        indexBlock(r, block, n);
    else
        indexRing(r, n);
    return n + 1;
}

int32_t REPLAY_stop(int32_t owner)
{
    ReplayState &r = *REPLAY_state();
    if (!r.playing || !(owner == -1 || r.owner == -1 || r.owner == owner))
        return 0;
    r.current = r.paused ? r.previous : r.newest;
    r.owner = -1;
    r.playing = 0;
    // Also drops REPLAYFLAG_TARGET, so the target stands still until REPLAY_targetObject is called
    // again.
    r.flags = 0;
    REPLAY_raise(114);
    r.flags |= REPLAYFLAG_CUTPASSED;
    return 1;
}

int32_t REPLAY_rewind(int32_t amount)
{
    ReplayState &r = *REPLAY_state();
    int32_t result = -1;
    if (r.playing && amount > 0) {
        // The oldest frame shown is frame 1: frame 0 only ever serves as the
        // partner's predecessor.
        if (r.position <= 1)
            return 1;
        // The borrow keeps the fraction within 0..0xFFFF: from frame 10 with fraction 0, going
        // back 0x4000 gives -0x4000, then 0xC000 and one whole frame, which is frame 9 plus three
        // quarters.
        r.fraction -= amount & 0xFFFF;
        int32_t frames = amount >> 16;
        if (r.fraction < 0) {
            frames++;
            r.fraction += 0x10000;
        }
        int32_t target = r.position - frames;
        if (target < 1) {
            target = 1;
            r.fraction = 0;
        }
        r.stepped = frames;
        r.flags &= ~REPLAYFLAG_CUTPASSED;
        // A cut on the frame being left counts too; the loop checks only the frames it arrives at.
        markCut(r, r.current);
        for (int32_t i = r.position - 1; i >= target; i--) {
            // Copied before the undo, so the partner ends as the frame after current.
            std::memcpy(r.partner, r.current, REPLAY_SNAPSHOT);
            REPLAY_applyBackward(record(r, i), r.current);
            markCut(r, r.current);
        }
        r.position = target;
        result = target == 1;
    }
    return finish(r, result);
}

int32_t REPLAY_advance(int32_t amount)
{
    ReplayState &r = *REPLAY_state();
    if (r.position == r.playFrames)
        return 1;
    // The carry mirrors the rewind's borrow: fraction 0xC000 plus an amount of 0x28000 leaves
    // 0x4000 and three whole frames. With no whole frame, only the fraction moves and the result
    // is -1.
    r.fraction += amount & 0xFFFF;
    int32_t frames = amount >> 16;
    if (r.fraction >= 0x10000) {
        frames++;
        r.fraction &= 0xFFFF;
    }
    r.stepped = 0;
    int32_t result = -1;
    if (r.playing && frames >= 1) {
        int32_t target = r.position + frames;
        if (target > r.playFrames || target < r.position)
            target = r.playFrames;
        r.stepped = frames;
        r.flags &= ~REPLAYFLAG_CUTPASSED;
        for (int32_t i = r.position; i < target; i++) {
            REPLAY_applyForward(record(r, i), r.current);
            markCut(r, r.current);
        }
        // The partner is rebuilt once, after the walk. At the last frame no record leads further,
        // so it stays a copy and the fraction goes to 0.
        std::memcpy(r.partner, r.current, REPLAY_SNAPSHOT);
        if (target == r.playFrames)
            r.fraction = 0;
        else
            REPLAY_applyForward(record(r, target), r.partner);
        r.position = target;
        result = target == r.playFrames;
    }
    return finish(r, result);
}
