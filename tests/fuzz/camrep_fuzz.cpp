// Fuzz entry for "camrep.dat": any bytes attached by CHORE_init. A block it
// takes has each of its replay scripts run over a recorded stretch, each
// play stepped to its end, so every count, size and operand the file gives
// is followed; the sanitizers see any read outside the block.
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/match/event.h"
#include "game/present/chore.h"
#include "game/present/chore/chorestate.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void capture(uint8_t *s)
{
    static int32_t frame = 0;
    REPLAY_wr32(s + REPLAY_BALL, ++frame << 16);
}

bool setUp()
{
    PRINT_init();
    PRINT_setchannel(3, 0);
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    EVENT_reset();
    REPLAY_setCaptureSource(capture);
    REPLAY_create(REPLAY_MATCHBYTES);
    for (int32_t i = 0; i < 200; i++)
        REPLAY_record();
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    std::vector<uint8_t> block(data, data + size);
    if (!CHORE_init(block.data(), (uint32_t)block.size(), 0))
        return 0;
    ChoreState &c = *CHORE_state();
    const ChoreData &d = *CHORE_data();
    uint32_t scripts = d.scriptCount[0] + d.scriptCount[1];
    for (uint32_t i = 0; i < scripts && i < 8; i++) {
        if (REPLAY_start(nullptr, -1) <= 0)
            break;
        c.sequenceCount = 1;
        c.stack[0] = {0, 0, 3, 0, SEQ_REPLAY, 8};
        c.cursor = d.scriptAt[i];
        c.scriptEnd = d.scriptAt[i] + d.scriptSize[i];
        c.replaySpeed = CHORE_ONE;
        // Each play is stepped as the replay sequence steps it, to its end.
        for (int32_t plays = 0; plays < 64 && CHORE_runScript(); plays++)
            for (int32_t steps = 0; c.framesLeft >= 0 && steps < 4096; steps++) {
                c.framesLeft -= c.replaySpeed;
                REPLAY_advance(c.replaySpeed);
            }
        REPLAY_stop(-1);
    }
    CHORE_shutdown();
    return 0;
}
