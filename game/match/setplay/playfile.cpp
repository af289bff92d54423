// Reading and checking an unpacked set play. Every count, size and offset
// is checked before the runner follows it: a play from a damaged or hostile
// file is refused whole, never half run.
#include "game/match/setplay/playfile.h"

namespace {

// Bytes [at, at + length) lie inside the data.
bool inside(size_t size, uint64_t at, uint64_t length)
{
    // Subtracting instead of adding at and length keeps huge values from wrapping round. With size
    // 100, at 96 and length 8, the test is 8 <= 4 and fails.
    return at <= size && length <= size - at;
}

struct Checker {
    const uint8_t *data;
    size_t size;
    const char *why;

    // Returns false so that a check can record its reason and leave in one statement. Callers stop
    // at the first failure, so the first reason is the one reported.
    bool fail(const char *reason)
    {
        why = reason;
        return false;
    }

    // The chain of path points from base + first: every point inside the
    // track's path data, at most as many links as points fit.
    bool chain(uint32_t variant, const PlayTrackView &t, uint32_t first)
    {
        // The number of whole points that fit bounds the walk: with 72 bytes of path data, a
        // fourth point is refused. That is what ends a chain whose links lead back on themselves.
        uint32_t links = t.pathSize / PLAYFILE_POINT_SIZE;
        // Kept in 64 bits so that a large offset from the data cannot wrap round into the valid
        // range.
        uint64_t at = (uint64_t)variant + first;
        for (uint32_t n = 0;; n++) {
            if (n >= links)
                return fail(links ? "a path-point chain loops" : "a move names a point but the track has no path data");
            if (at < t.pathBase || at + PLAYFILE_POINT_SIZE > (uint64_t)t.pathBase + t.pathSize)
                return fail("a path point lies outside its track's path data");
            // A step is an offset (kind 0) or a distance with a turn: either
            // way a few pitch lengths at most.
            uint32_t kind = PLAYFILE_u16(data, (uint32_t)at);
            // The two values are widened to 64 bits. For kind 0 both are distances; for other
            // kinds the second is a turn, held to the same limit but reported by its own reason
            // below.
            int64_t a = PLAYFILE_i32(data, (uint32_t)at + 12), b = PLAYFILE_i32(data, (uint32_t)at + 16);
            if (a < -PLAYFILE_MAX_STEP || a > PLAYFILE_MAX_STEP || (kind == 0 && (b < -PLAYFILE_MAX_STEP || b > PLAYFILE_MAX_STEP)))
                return fail("a path point steps further than any pitch reaches");
            if (b < -PLAYFILE_MAX_STEP || b > PLAYFILE_MAX_STEP)
                return fail("a path point turns further than a whole turn");
            uint32_t next = PLAYFILE_u32(data, (uint32_t)at + 20);
            // Zero ends the chain, so it can never be used as a link.
            if (next == 0)
                return true;
            at = (uint64_t)variant + next;
        }
    }

    bool commands(uint32_t variant, const PlayTrackView &t)
    {
        uint64_t at = t.commands;
        for (;;) {
            // The fixed eight bytes must fit before the opcode and size are read from them; the
            // arguments are read only after the full size has been checked too.
            if (!inside(size, at, PLAYFILE_COMMAND_SIZE))
                return fail("a command list runs past the play's data without a stop or an end");
            uint32_t opcode = PLAYFILE_u32(data, (uint32_t)at);
            uint32_t length = PLAYFILE_u32(data, (uint32_t)at + 4);
            // A move needs 8 + 12 = 20 bytes, which covers the reads at +10 and +16 below. As the
            // least size is 8, each pass moves forward and the loop must end. An unknown opcode
            // needs no arguments and passes with 8.
            if (length < PLAYFILE_COMMAND_SIZE + PLAYFILE_argumentSize(opcode))
                return fail("a command is shorter than its arguments (a size of 0 would repeat it for ever)");
            if (!inside(size, at, length))
                return fail("a command runs past the play's data");
            if (opcode == PLAYOP_MOVE) {
                int32_t turn = PLAYFILE_i16(data, (uint32_t)at + 10);
                if (turn <= -256 || turn >= 256)
                    return fail("a move turns a quarter turn or more: its arc has no corner in front of him");
                if (!chain(variant, t, PLAYFILE_u32(data, (uint32_t)at + 16)))
                    return false;
            }
            // Whatever follows the first stop or end is not looked at.
            if (opcode == PLAYOP_STOP || opcode == PLAYOP_END)
                return true;
            at += length;
        }
    }

    bool track(uint32_t variant, uint32_t commandsAt, uint32_t pathSize, PlayTrackView *t)
    {
        uint64_t commandStart = (uint64_t)variant + commandsAt;
        // The test commandStart < pathSize comes first, so the subtraction after it cannot wrap.
        // With variant 100, commandsAt 400 and pathSize 48, commands start at 500 and path data at
        // 452, which must not fall before the variant.
        if (pathSize % PLAYFILE_POINT_SIZE || commandStart < pathSize || commandStart - pathSize < variant ||
            !inside(size, commandStart, PLAYFILE_COMMAND_SIZE))
            return fail("a track's commands or path data lie outside the play");
        t->commands = (uint32_t)commandStart;
        t->pathBase = (uint32_t)(commandStart - pathSize);
        t->pathSize = pathSize;
        return commands(variant, *t);
    }

    bool variant(uint32_t at)
    {
        if (!inside(size, at, PLAYFILE_VARIANT_SIZE))
            return fail("a variant lies outside the play");
        uint32_t director = PLAYFILE_u32(data, at), records = PLAYFILE_u32(data, at + 4);
        uint32_t count = PLAYFILE_u32(data, at + 8);
        if (count > (uint32_t)SETPLAY_MAX_TRACKS)
            return fail("a variant has more than seven player tracks");
        uint64_t d = (uint64_t)at + director;
        if (!inside(size, d, PLAYFILE_DIRECTOR_SIZE))
            return fail("a director header lies outside the play");
        PlayTrackView t{};
        // The director's header is found through d, but the offsets inside it count from the
        // variant, as they do for player tracks.
        if (!track(at, PLAYFILE_u32(data, (uint32_t)d), PLAYFILE_u32(data, (uint32_t)d + 4), &t))
            return false;
        uint64_t r = (uint64_t)at + records;
        for (uint32_t k = 0; k < count; k++) {
            if (!inside(size, r, PLAYFILE_TRACK_SIZE))
                return fail("a track record lies outside the play");
            uint32_t length = PLAYFILE_u32(data, (uint32_t)r + 8);
            // A size of at least one record keeps the walk moving forward. The last record's size
            // is not tested because nothing is reached through it.
            if (k + 1 < count && length < PLAYFILE_TRACK_SIZE)
                return fail("a track record's size does not reach the next record");
            if (!track(at, PLAYFILE_u32(data, (uint32_t)r), PLAYFILE_u32(data, (uint32_t)r + 4), &t))
                return false;
            // For selection kind 0 the word at +16 is the first point of a chain, so it is
            // followed as well; for other kinds it is not an offset.
            if (PLAYFILE_u16(data, (uint32_t)r + 12) == 0 &&
                !chain(at, t, PLAYFILE_u32(data, (uint32_t)r + 16)))
                return false;
            r += length;
        }
        return true;
    }
};

} // namespace

uint32_t PLAYFILE_argumentSize(uint32_t opcode)
{
    switch (opcode) {
    case PLAYOP_MOVE:
    case PLAYOP_ANIM_FLAGS:
        return 12;
    case PLAYOP_HOLD_FLAGS:
    case PLAYOP_CALLBACK:
        return 8;
    case PLAYOP_RAISE:
    case PLAYOP_WAIT_EVENTS:
    case PLAYOP_WAIT_DONE:
    case PLAYOP_WAIT_TICKS:
        return 4;
    // Stop, end, done and unknown opcodes need nothing beyond the command header.
    default:
        return 0;
    }
}

uint32_t PLAYFILE_u32(const uint8_t *data, uint32_t at)
{
    // Putting the value together byte by byte works at any alignment and on any host byte order.
    // There is no bounds check, so the caller must know that four bytes are there.
    return (uint32_t)data[at] | (uint32_t)data[at + 1] << 8 | (uint32_t)data[at + 2] << 16 |
           (uint32_t)data[at + 3] << 24;
}

uint16_t PLAYFILE_u16(const uint8_t *data, uint32_t at)
{
    return (uint16_t)(data[at] | data[at + 1] << 8);
}

int32_t PLAYFILE_i32(const uint8_t *data, uint32_t at)
{
    return (int32_t)PLAYFILE_u32(data, at);
}

int16_t PLAYFILE_i16(const uint8_t *data, uint32_t at)
{
    // The cast restores the sign: bytes FF FF read as -1.
    return (int16_t)PLAYFILE_u16(data, at);
}

int32_t PLAYFILE_check(const uint8_t *data, size_t size, uint32_t group, const char **why)
{
    Checker c{data, size, nullptr};
    bool ok = [&] {
        // The null test must come first, since the header is read straight afterwards.
        if (!data || !inside(size, 0, 4))
            return c.fail("the play is shorter than its header");
        uint32_t table = PLAYFILE_u32(data, 0);
        uint32_t variants = PLAYFILE_variantCount(group);
        if (!inside(size, table, 4ull * variants))
            return c.fail("the variant table lies outside the play");
        for (uint32_t v = 0; v < variants; v++)
            if (!c.variant(PLAYFILE_u32(data, table + 4 * v)))
                return false;
        return true;
    }();
    // The reason may be left out by passing null. It points to a string literal, so the caller
    // never frees it.
    if (why)
        *why = ok ? nullptr : c.why;
    return ok ? 1 : 0;
}

PlayTrackView PLAYFILE_track(const uint8_t *data, uint32_t variant, int32_t index)
{
    PlayTrackView t{};
    uint32_t commandsAt, pathSize;
    if (index < 0) {
        uint32_t d = variant + PLAYFILE_u32(data, variant);
        commandsAt = PLAYFILE_u32(data, d);
        pathSize = PLAYFILE_u32(data, d + 4);
    } else {
        uint32_t r = variant + PLAYFILE_u32(data, variant + 4);
        // Records are linked only by their sizes, so reaching track k means stepping over the k
        // before it. Nothing is checked here: index must be below the variant's track count.
        for (int32_t k = 0; k < index; k++)
            r += PLAYFILE_u32(data, r + 8);
        t.record = r;
        commandsAt = PLAYFILE_u32(data, r);
        pathSize = PLAYFILE_u32(data, r + 4);
    }
    t.commands = variant + commandsAt;
    // The same layout as in the check: path data ends where the commands begin.
    t.pathBase = t.commands - pathSize;
    t.pathSize = pathSize;
    return t;
}
