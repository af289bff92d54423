// Fuzz entry for highlight blocks and files: any bytes as a highlight block,
// checked and, when taken, played from its newest frame back to frame 1 and
// forward to the end again by uneven steps; the same bytes as the highlight
// area of a file sealed with a matching CRC, through the file's checks. The
// sanitizers see any read past the block.
#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/match/event.h"
#include "game/present/hilite.h"
#include "game/present/replay.h"
#include "game/present/replay/replayint.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

bool setUp()
{
    MEM_resetheaps();
    MEM_defaultflags = 0;
    if (MEM_init(8 << 20) <= 0)
        return false;
    EVENT_reset();
    REPLAY_create(REPLAY_MATCHBYTES);
    return REPLAY_getFrameCount() == 0;
}

void play(std::vector<uint8_t> &block)
{
    int32_t frames = REPLAY_start(block.data(), -1, (int32_t)block.size());
    require(frames == (REPLAY_checkBlock(block.data(), (int32_t)block.size()) ? REPLAY_rd32(block.data()) + 1 : 0));
    if (!frames)
        return;
    const int32_t steps[] = {0x8000, 0x10000, 0x28000, 0x3000};
    REPLAY_targetObject(-2);
    for (int32_t i = 0; REPLAY_rewind(steps[i % 4]) == 0; i++)
        require(REPLAY_getPosition() >= 1);
    int32_t ball[3];
    ReplayScene scene{};
    for (int32_t i = 0; REPLAY_advance(steps[(i + 1) % 4]) <= 0; i++) {
        REPLAY_getBallPosition(ball);
        REPLAY_readScene(&scene, 1, nullptr, nullptr, 0);
        require(REPLAY_getPosition() <= frames - 1);
    }
    REPLAY_stop(-1);
}

void file(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> f((size_t)HILITE_fileSize(), 0);
    std::memcpy(f.data() + HILITE_BODY, data, size < (size_t)REPLAY_MATCHBYTES ? size : (size_t)REPLAY_MATCHBYTES);
    REPLAY_wr32(f.data() + HILITE_TAG, (int32_t)HILITE_TITLETAG);
    REPLAY_wr32(f.data() + HILITE_CRC, (int32_t)(CRC_calc16(f.data() + HILITE_BODY, HILITE_bodySize()) & 0xFFFF));
    int32_t verdict = HILITE_verify(f.data(), (int32_t)f.size());
    require(verdict == (REPLAY_checkBlock(f.data() + HILITE_BODY, REPLAY_MATCHBYTES) ? 1 : -2));
    // The raw bytes are far too short for a file.
    require(HILITE_verify(data, (int32_t)size) == -2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = setUp();
    if (!ready || size > (size_t)REPLAY_MATCHBYTES)
        return 0;
    std::vector<uint8_t> block(data, data + size);
    play(block);
    file(data, size);
    return 0;
}
