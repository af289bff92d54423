// Reading "camera.dat": the four shot lists, the 17 setups and, after them,
// each setup's tables in setup order. The block is never written (its pointer
// words mean nothing here); the walk gives offsets, checked against the
// block's size in 64 bits before anything is read.
#include "game/present/camera/camerarec.h"

#include "engine/debug/print.h"
#include "engine/mem/byteorder.h"

namespace {

constexpr int kChannel = 16; // "camera"

// These readers do not check bounds; the caller must already know that the bytes at the offset lie
// inside the block.
uint32_t u32(const uint8_t *p, uint32_t at)
{
    return MEM_getle(p + at, 4);
}

uint16_t u16(const uint8_t *p, uint32_t at)
{
    return (uint16_t)MEM_getle(p + at, 2);
}

int16_t s16(const uint8_t *p, uint32_t at)
{
    return (int16_t)u16(p, at);
}

int32_t s32(const uint8_t *p, uint32_t at)
{
    return (int32_t)u32(p, at);
}

// Offsets count from the start of the setup's record, which the caller has checked to be wholly
// inside the block. Bytes 108 to 121 are passed over. The table offsets and the path count are not
// set here but by the walk in CAM_readData.
void readSetup(const uint8_t *p, CameraSetup *s)
{
    s->quadrant = u16(p, 2);
    s->flags = u32(p, 4);
    s->target = u32(p, 8);
    s->baseFov = s32(p, 12);
    for (int32_t i = 0; i < CAM_ADJUST; i++)
        s->adjust[i] = s32(p, 16 + 4 * (uint32_t)i);
    s->refX = s32(p, 44);
    s->refY = s32(p, 48);
    s->refZ = s32(p, 52);
    s->offsetX = s32(p, 56);
    s->height = s32(p, 60);
    s->offsetZ = s32(p, 64);
    s->widthX = u16(p, 68);
    s->widthZ = u16(p, 70);
    s->followDivisor = u16(p, 72);
    s->heightDivisor = s16(p, 74);
    s->highBallHeight = s32(p, 76);
    s->highPitchThreshold = u16(p, 80);
    s->highPitchLow = u16(p, 82);
    s->highPitchHigh = u16(p, 84);
    s->highPitchRate = u16(p, 86);
    s->ballRaise = s16(p, 88);
    s->looseThreshold = u16(p, 90);
    s->looseRelease = u16(p, 92);
    s->looseLow = u16(p, 94);
    s->looseHigh = u16(p, 96);
    s->looseRate = u16(p, 98);
    s->countA = u16(p, 100);
    s->countB = u16(p, 102);
    s->headingRate = s16(p, 104);
    s->pitchRate = s16(p, 106);
    for (uint32_t i = 0; i < 5; i++) {
        s->zones[i] = s16(p, 122 + 2 * i);
        s->zoneOffsets[i] = s16(p, 132 + 2 * i);
    }
}

// Serves signed and unsigned fields alike. A zero is reported and replaced by 1, so the file still
// loads.
template <typename T> void nonZero(T *word, int32_t setup, const char *name)
{
    if (*word == 0) {
        PRINT_printf(kChannel, "CAM_init - setup %d: %s 0 counts as 1\n", (int)setup, name);
        *word = 1;
    }
}

// The rates and divisors the updates divide by.
void mendDivisors(CameraSetup *s, int32_t n)
{
    nonZero(&s->followDivisor, n, "follow divisor");
    // Checked only for path cameras; in other setups a zero height divisor is left as it is.
    if (s->flags & CAM_PATH)
        nonZero(&s->heightDivisor, n, "height divisor");
    nonZero(&s->highPitchRate, n, "high-ball pitch rate");
    nonZero(&s->looseRelease, n, "aim divisor");
    nonZero(&s->looseRate, n, "loose-ball heading rate");
    nonZero(&s->headingRate, n, "heading rate");
    nonZero(&s->pitchRate, n, "pitch rate");
    // A grid needs at least two entries each way to enclose a cell. Only the grid bit is dropped;
    // the other target bits stay.
    if ((s->target & CAM_GRID) && (s->countA < 2 || s->countB < 2)) {
        PRINT_printf(kChannel, "CAM_init - setup %d: a grid of %u x %u cells is not used\n", (int)n,
                     (unsigned)s->countA, (unsigned)s->countB);
        s->target &= ~CAM_GRID;
    }
}

int32_t refuse(const char *why)
{
    PRINT_printf(kChannel, "CAM_init - damaged camera data: %s\n", why);
    return 0;
}

} // namespace

// Cells lie between neighbouring entries, so 5 x 4 entries give 4 x 3 = 12 cells. A count of 0 is
// caught before the subtraction, which would otherwise wrap to a huge number.
uint64_t CAM_gridCells(uint32_t countA, uint32_t countB)
{
    uint64_t a = countA > 0 ? countA - 1 : 0;
    uint64_t b = countB > 0 ? countB - 1 : 0;
    return a * b;
}

// Walks the block once with a running offset and checks each part's end against size before
// reading on. A refusal can leave data partly filled, but its block stays null, since block and
// size are set only on success.
int32_t CAM_readData(const void *block, uint32_t size, CameraData *data)
{
    const uint8_t *p = (const uint8_t *)block;
    *data = {};
    if (size < (uint32_t)CAM_LISTSTART)
        return refuse("shorter than its header");
    uint64_t at = CAM_LISTSTART;
    for (int32_t i = 0; i < CAM_SHOTLISTS; i++) {
        data->shotCount[i] = u32(p, 8 + 8 * (uint32_t)i);
        data->shotList[i] = (uint32_t)(at < size ? at : size);
        // The product is taken in 64 bits because a large count from the file could wrap in 32 and
        // pass the check below.
        at += (uint64_t)data->shotCount[i] * CAM_SHOTBYTES;
        if (at > size)
            return refuse("shorter than its shot lists");
    }
    data->setupStart = (uint32_t)at;
    at += (uint64_t)CAM_SETUPS * CAM_SETUPBYTES;
    if (at > size)
        return refuse("shorter than its setups");
    for (int32_t n = 0; n < CAM_SETUPS; n++) {
        CameraSetup *s = &data->setups[n];
        readSetup(p + data->setupStart + (uint32_t)n * CAM_SETUPBYTES, s);
        s->tableA = (uint32_t)at;
        at += 4ull * s->countA;
        // The offset may already be past the end here, as table A has not been checked yet.
        // Clamping keeps the narrowed value in range until the check below refuses the block.
        s->tableB = (uint32_t)(at < size ? at : size);
        at += 4ull * s->countB;
        s->grid = (uint32_t)(at < size ? at : size);
        at += 8 * CAM_gridCells(s->countA, s->countB);
        // One check covers both tables and the grid, because nothing is read from them in between.
        // Counts of 5 and 4 take 20 + 16 + 96 = 132 bytes.
        if (at > size)
            return refuse("shorter than its tables");
        if (s->flags & CAM_PATH) {
            // The eight bytes ahead of the path must be present before its count can be read from
            // the first four. Entries take 12 bytes, so a path of 3 moves the walk on by 44.
            if (at + 8 > size)
                return refuse("shorter than its tables");
            s->pathCount = u32(p, (uint32_t)at);
            s->path = (uint32_t)(at + 8);
            at += 8 + 12ull * s->pathCount;
            if (at > size)
                return refuse("shorter than its tables");
            if (s->pathCount < 2)
                return refuse("a path of fewer than 2 entries");
        }
        // Changes neither the counts nor the path flag, so the offsets found by the walk stay
        // right.
        mendDivisors(s, n);
    }
    // The block is kept by pointer, not copied, so it has to outlive the data that refers to it.
    data->block = p;
    data->size = size;
    return 1;
}
