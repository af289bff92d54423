// The action replay's script: a string of bytes, opcode first, that seeks
// the replayed stretch to the marks the match left (the last possession,
// the last shot, the last foul), sets the speed, plays, and starts the
// replay camera's scenes. Reading stops at the script's end, which counts
// as its end opcode; so does an operand that would lie past it.
#include "game/present/chore/chorestate.h"

#include "engine/mem/byteorder.h"
#include "game/match/event.h"
#include "game/match/scenes.h"
#include "game/present/replay.h"

namespace {

enum : uint8_t {
    OP_SCENE = 0,
    OP_SEEK = 1,
    OP_SEEKOFFSET = 2,
    OP_ADVANCE = 3,
    OP_SEEK2 = 4,
    OP_SEEKOFFSET2 = 5,
    OP_REWIND = 6,
    OP_SPEED = 7,
    OP_PLAY = 8,
    OP_PLAYOFFSET = 9,
    OP_PLAYN = 10,
    OP_END = 11,
};

// The replay buffer's mark for a script's mark: 0 the last possession, 1
// mark A (the last shot), 2 mark C (the last foul).
int32_t markFrame(uint8_t mark)
{
    constexpr int32_t kMarks[3] = {1, 0, 2};
    return REPLAY_getMark(mark < 3 ? kMarks[mark] : 1);
}

// The frame of a mark in the replayed stretch, limited to 0..frames - 1.
int32_t targetOf(uint8_t mark, int32_t offset)
{
    int32_t frames = REPLAY_getFrameCount();
    int64_t t = (int64_t)frames + markFrame(mark) - (int64_t)REPLAY_getFrameClock() + offset;
    if (t > frames - 1)
        t = frames - 1;
    if (t < 0)
        t = 0;
    return (int32_t)t;
}

void seekTo(int32_t target)
{
    int32_t at = REPLAY_getPosition();
    if (target < at)
        REPLAY_rewind((at - target) << 16);
    else if (target > at)
        REPLAY_advance((target - at) << 16);
}

// A timed play of n frames at the replay speed (at least one frame).
void play(int32_t frames)
{
    ChoreState &c = *CHORE_state();
    if (frames < 1)
        frames = 1;
    c.framesLeft = frames << 16;
    c.stack[c.current].flags |= SQ_TIMED;
}

void startScene(uint8_t group)
{
    ChoreState &c = *CHORE_state();
    const ChoreData &d = *CHORE_data();
    if (group >= CHORE_SCENEGROUPS)
        return;
    uint32_t count = d.sceneCount[group];
    // An empty group has nothing to choose from.
    if (count == 0)
        return;
    uint32_t first = 0;
    for (uint8_t g = 0; g < group; g++)
        first += d.sceneCount[g];
    uint32_t pick;
    if (group == 2 && count == 3)
        pick = (c.flags & CF_SHOTNEGX) ? (CHORE_random() & 1) * 2 : CHORE_random() & 1;
    else
        pick = CHORE_random() % count;
    if (c.sceneGroup == 2)
        CHORE_raiseValue(129, -1);
    c.sceneGroup = group;
    if (group == 2) {
        CHORE_raiseValue(129, 5);
        if (pick == 2)
            c.flags |= CF_SHAKE;
    }
    uint32_t scene = first + pick;
    CHORE_log("replay scene group %u entry %u", group, pick);
    CUTSCENE_playScene(d.base + d.sceneAt[scene], d.sceneSize[scene]);
    CHORE_announceCut();
    CHORE_select(17, 1);
}

} // namespace

void CHORE_chooseScript()
{
    ChoreState &c = *CHORE_state();
    const ChoreData &d = *CHORE_data();
    c.replaySpeed = CHORE_ONE;
    int64_t back = (int64_t)REPLAY_getFrameClock() - REPLAY_getMark(3);
    int64_t recorded = REPLAY_getFrameCount() - 1;
    if (back > recorded)
        back = recorded;
    if (back > CHORE_REPLAYBACK)
        back = CHORE_REPLAYBACK;
    if (back < 0)
        back = 0;
    if (back > 0)
        REPLAY_rewind((int32_t)back << 16);
    uint32_t c0 = d.scriptCount[0], c1 = d.scriptCount[1];
    int32_t script = -1;
    if (c.flags & CF_PENALTY) {
        if (c1)
            script = (int32_t)(c0 + c1 - 1);
    } else if ((int64_t)REPLAY_getFrameClock() - REPLAY_getMark(0) > back) {
        // The shot lies before the replayed stretch: one of group 1's, its
        // last kept for penalties unless it is the only one.
        if (c1 > 1)
            script = (int32_t)(c0 + CHORE_random() % (c1 - 1));
        else if (c1 == 1)
            script = (int32_t)c0;
    } else if (c0) {
        script = (int32_t)(CHORE_random() % c0);
    }
    if (script < 0) {
        c.script = c.scriptEnd = c.cursor = 0;
        CHORE_log("replay without a script");
        return;
    }
    c.script = c.cursor = d.scriptAt[script];
    c.scriptEnd = d.scriptAt[script] + d.scriptSize[script];
    CHORE_log("replay script %d", script);
}

int32_t CHORE_runScript()
{
    ChoreState &c = *CHORE_state();
    const ChoreData &d = *CHORE_data();
    auto have = [&](uint32_t n) { return d.base && c.cursor + n <= c.scriptEnd; };
    auto byte = [&]() { return d.base[c.cursor++]; };
    for (;;) {
        if (!have(1))
            return 0;
        uint8_t op = byte();
        uint32_t operands = 0;
        switch (op) {
        case OP_SCENE: case OP_SEEK: case OP_ADVANCE: case OP_SEEK2: case OP_REWIND: case OP_PLAY: case OP_PLAYN:
            operands = 1;
            break;
        case OP_SEEKOFFSET: case OP_SEEKOFFSET2: case OP_SPEED: case OP_PLAYOFFSET:
            operands = 2;
            break;
        default:
            break;
        }
        if (!have(operands))
            return 0;
        uint8_t a = operands ? byte() : 0;
        uint8_t b = operands > 1 ? byte() : 0;
        CHORE_log("opcode %u", op);
        switch (op) {
        case OP_SCENE:
            startScene(a);
            break;
        case OP_SEEK:
        case OP_SEEK2:
            seekTo(targetOf(a, 0));
            break;
        case OP_SEEKOFFSET:
        case OP_SEEKOFFSET2:
            seekTo(targetOf(a, (int8_t)b));
            break;
        case OP_ADVANCE:
            REPLAY_advance((int32_t)a << 16);
            break;
        case OP_REWIND:
            REPLAY_rewind((int32_t)a << 16);
            break;
        case OP_SPEED:
            // a whole and b fraction of 256: 0, 128 is half speed.
            c.replaySpeed = a == 15 && b == 15 ? CHORE_ONE : (int32_t)((int8_t)a * 256 + b) * 256;
            // A still or backward speed would never reach the end of a play.
            if (c.replaySpeed <= 0)
                c.replaySpeed = CHORE_ONE;
            break;
        case OP_PLAY:
            play(targetOf(a, 0) - REPLAY_getPosition());
            return 1;
        case OP_PLAYOFFSET:
            play(targetOf(a, (int8_t)b) - REPLAY_getPosition());
            return 1;
        case OP_PLAYN: {
            int32_t left = REPLAY_getFrameCount() - 1 - REPLAY_getPosition();
            int32_t n = a < left ? a : left;
            if (n <= 0)
                break;
            play(n);
            return 1;
        }
        case OP_END:
            return 0;
        default:
            break;
        }
    }
}
