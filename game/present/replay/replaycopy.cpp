// Highlight blocks: the newest snapshot and the newest records, oldest first,
// copied out of the ring into one self-contained block.
#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"

#include <cstring>
#include <vector>

namespace {

int32_t lengthAt(const ReplayState &r, int32_t at)
{
    return (r.base[at] << 8) | r.base[at + 1];
}

} // namespace

void *REPLAY_copyHighlight(int32_t frames, void *destination, int32_t maximum)
{
    const ReplayState &r = *REPLAY_state();
    if (!r.base)
        return nullptr;
    int32_t n = (frames < r.newestFrame + 1 ? frames : r.newestFrame + 1) - 1;
    if (n < 0)
        return nullptr;
    // Every record's offset, oldest first, to take the newest n from the end.
    std::vector<int32_t> at((size_t)r.newestFrame);
    for (int32_t i = 0, p = r.oldest; i < r.newestFrame; i++) {
        at[(size_t)i] = p;
        p += lengthAt(r, p);
        if (p > r.writeLimit)
            p = r.ringStart;
    }
    int32_t bytes = REPLAY_BLOCKHEAD;
    for (int32_t i = 0; i < n; i++)
        bytes += lengthAt(r, at[(size_t)(r.newestFrame - 1 - i)]);
    if (destination) {
        while (n > 0 && bytes > maximum)
            bytes -= lengthAt(r, at[(size_t)(r.newestFrame - n--)]);
        if (bytes > maximum)
            return nullptr;
    }
    uint8_t *block = destination ? static_cast<uint8_t *>(destination)
                                 : static_cast<uint8_t *>(MEM_alloc("REPCOPY", bytes, MEM_HIGH));
    if (!block)
        return nullptr;
    REPLAY_wr32(block, n);
    std::memcpy(block + 4, r.newest, REPLAY_SNAPSHOT);
    uint8_t *out = block + REPLAY_BLOCKHEAD;
    for (int32_t i = r.newestFrame - n; i < r.newestFrame; i++) {
        int32_t length = lengthAt(r, at[(size_t)i]);
        std::memcpy(out, r.base + at[(size_t)i], (size_t)length);
        out += length;
    }
    return block;
}
