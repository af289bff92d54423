// Fuzz entry for face clip binding: any bytes bound as a clip list; whatever
// binds is played on two actors (cut, blended, looped, at a changed rate),
// advanced over every key and mixed; the sanitizers see any read outside the
// input.
#include "engine/mem/heap.h"
#include "game/motion/face.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool setUp()
{
    MEM_defaultflags = 0;
    return MEM_init(4 << 20) > 0 && FACE_createPools(FACE_MAXCHANNELS, 4, 2, 0) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool ready = setUp();
    if (!ready)
        return 0;
    // A copy of exactly the input's size, so a read past it is seen.
    std::vector<uint8_t> list(data, data + size);
    // Each input starts from a fresh clock: one process runs hundreds of
    // thousands of inputs, far more play than any match.
    FACE_resetClock();
    FACE_forgetClips();
    if (FACE_bindClips(list.data(), list.size()) != 0)
        return 0;
    FACE_setEnabled(1);
    int16_t out[FACE_MAXCHANNELS];
    int32_t count = size >= 6 ? (int16_t)(data[4] | data[5] << 8) : 0;
    for (int32_t e = 0; e < count && e < 8; e++) {
        uint32_t id = (uint32_t)(data[12 + 4 * e] | data[13 + 4 * e] << 8);
        FaceRequest cut = {id, 0, FACE_LOOP}, blend = {id, 3, 0}, follow = {id ^ 1, 0, FACE_FOLLOWUP};
        FACE_play(0, &cut);
        FACE_play(0, &follow);
        FACE_play(1, &blend);
        FACE_setRate(1, 40000);
        for (int32_t step = 0; step < 40; step++) {
            FACE_advance(700);
            FACE_mixFrame(0, out);
            FACE_mixFrame(1, out);
        }
    }
    FACE_setEnabled(0);
    FACE_forgetClips();
    return 0;
}
