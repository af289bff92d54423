// The motion name hash: multiplicative string hash, power-of-two slots and a
// probe sequence from a fixed table of constants.
#include "game/motion/motion_hash.h"

namespace {

// Probe constants by k for 2^k slots: each makes the sequence visit every slot.
constexpr uint32_t kProbe[16] = {1, 1, 3, 5, 9, 29, 51, 125, 245, 507, 1017, 2025, 4041, 8189, 16359, 32765};

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
}

} // namespace

MotionHashShape MOTION_hashShape(int32_t count)
{
    uint32_t k = 0;
    while (k < 15 && (int64_t(1) << k) < count)
        k++;
    return MotionHashShape{1u << k, kProbe[k]};
}

uint32_t MOTION_hashName(const char *name, uint32_t slots)
{
    uint32_t h = 0;
    for (; *name; name++) {
        uint8_t c = (uint8_t)*name;
        if (c >= 'a' && c <= 'z')
            c = (uint8_t)(c - 'a' + 'A');
        h = h * 33 + c;
    }
    return h & (slots - 1);
}

uint32_t MOTION_nextProbe(uint32_t slot, MotionHashShape shape)
{
    uint32_t j = 2 * slot + 2;
    if (j > shape.slots)
        j = ((j - shape.slots) & (shape.slots - 1)) ^ shape.probe;
    return j - 1;
}

bool MOTION_sameName(const char *a, const char *b)
{
    for (int i = 0; i < 9; i++) {
        if (lower(a[i]) != lower(b[i]))
            return false;
        if (!a[i])
            return true;
    }
    return true;
}
