// The automatic line-up's position masks: for each of the 36 pitch spots,
// the player positions a slot standing there accepts at stages 0-4, the
// spot's own position first and ever wider after.
#include "game/data/db/kvdb_squadmodel.h"

namespace {

// Builds a table of bit masks, one bit for each position number, that tells which players a pitch
// spot accepts at each stage of the automatic line-up. The constexpr helpers set one bit or a run
// of bits, and the named groups combine them into the rows. The lookup at the end is the way in:
// the line-up code calls it with rising stages and tests a candidate's position against the
// result.
constexpr uint32_t P(int32_t a)
{
    return 1u << a;
}

// Every position from a to b.
constexpr uint32_t R(int32_t a, int32_t b)
{
    // Inclusive at both ends, and an empty range ends the recursion with 0: R(4, 7) sets bits 4,
    // 5, 6 and 7, which is 0xF0.
    return a > b ? 0 : P(a) | R(a + 1, b);
}

// Matches no position, so a stage holding it passes without placing anyone.
constexpr uint32_t NONE = 0;
constexpr uint32_t DEFENCE_WIDE = P(1) | P(2) | R(4, 14);   // "1, 2, 4-14"
// Leaves out 0 and 3: a player of position 3 gets in through spot 6, the STOPPERS group or the
// stage that accepts everyone.
constexpr uint32_t ANY_OUTFIELD = P(1) | P(2) | R(4, 18);   // "1, 2, 4-18"
constexpr uint32_t MIDFIELD = R(8, 14);
constexpr uint32_t ATTACK = R(15, 18);
constexpr uint32_t CENTRAL = P(8) | R(11, 14);              // "8, 11-14"
constexpr uint32_t WIDE = R(8, 11) | P(14);                 // "8-11, 14"
constexpr uint32_t STOPPERS = P(2) | P(3) | P(4) | P(7);    // "2, 3, 4, 7"

// Rows are spots, columns are stages. A later mask need not contain the earlier ones, because
// those were already tried: spot 9 asks for 7, then 8, then 2, 4 or 5.
constexpr uint32_t MASKS[36][5] = {
    /* 0 */ {P(0), NONE, NONE, NONE, NONE},
    /* 1 */ {P(1), P(2) | P(4) | P(5), P(2) | P(6) | P(7), MIDFIELD, ANY_OUTFIELD},
    /* 2 */ {P(4), P(1) | P(2) | P(4) | P(5), P(2) | P(6) | P(7), MIDFIELD, ANY_OUTFIELD},
    /* 3 */ {P(4), R(4, 7), CENTRAL, DEFENCE_WIDE, ANY_OUTFIELD},
    /* 4 */ {P(4), STOPPERS, WIDE, DEFENCE_WIDE, ANY_OUTFIELD},
    /* 5 */ {P(5), R(4, 7), CENTRAL, DEFENCE_WIDE, ANY_OUTFIELD},
    /* 6 */ {P(3), STOPPERS, WIDE, DEFENCE_WIDE, ANY_OUTFIELD},
    /* 7 */ {P(6), P(6) | P(13), R(4, 7), DEFENCE_WIDE, ANY_OUTFIELD},
    /* 8 */ {P(2), P(2) | P(9), STOPPERS, DEFENCE_WIDE, ANY_OUTFIELD},
    /* 9 */ {P(7), P(8), P(2) | P(4) | P(5), ANY_OUTFIELD, NONE},
    /* 10 */ {P(11), R(15, 17), MIDFIELD, ANY_OUTFIELD, NONE},
    /* 11 */ {P(14), MIDFIELD, ATTACK, ANY_OUTFIELD, NONE},
    /* 12 */ {P(8), CENTRAL, R(4, 7), DEFENCE_WIDE, NONE},
    /* 13 */ {P(8), WIDE, STOPPERS, DEFENCE_WIDE, NONE},
    /* 14 */ {P(8), CENTRAL, R(4, 7), DEFENCE_WIDE, NONE},
    /* 15 */ {P(8), WIDE, STOPPERS, DEFENCE_WIDE, NONE},
    /* 16 */ {P(11), CENTRAL, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 17 */ {P(11), WIDE, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 18 */ {P(12), CENTRAL, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 19 */ {P(10), WIDE, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 20 */ {P(14), CENTRAL, MIDFIELD, ATTACK, ANY_OUTFIELD},
    /* 21 */ {P(14), WIDE, MIDFIELD, ATTACK, ANY_OUTFIELD},
    /* 22 */ {P(14), CENTRAL, MIDFIELD, ATTACK, ANY_OUTFIELD},
    /* 23 */ {P(14), WIDE, MIDFIELD, ATTACK, ANY_OUTFIELD},
    /* 24 */ {P(13), P(6) | P(13), CENTRAL, MIDFIELD, ANY_OUTFIELD},
    /* 25 */ {P(9), P(2) | P(9), WIDE, MIDFIELD, ANY_OUTFIELD},
    /* 26 */ {P(18), ATTACK, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 27 */ {P(16), ATTACK, MIDFIELD, ANY_OUTFIELD, NONE},
    /* 28 */ {P(18), P(16) | P(17), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 29 */ {P(18), P(15) | P(16), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 30 */ {P(16), P(16) | P(17), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 31 */ {P(16), P(15) | P(16), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 32 */ {P(17), P(16) | P(17), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 33 */ {P(15), P(15) | P(16), ATTACK, MIDFIELD, ANY_OUTFIELD},
    /* 34 */ {P(13), P(6) | P(13), P(16) | P(17), ATTACK, ANY_OUTFIELD},
    /* 35 */ {P(9), P(2) | P(9), P(15) | P(16), ATTACK, ANY_OUTFIELD},
};
constexpr uint32_t EVERY_POSITION = R(0, 18);

} // namespace

uint32_t SQUAD_positionMask(uint32_t spot, uint32_t stage)
{
    // Tested before the spot, so from stage 5 even a spot outside the table accepts every
    // position; at stages 0-4 such a spot accepts none.
    if (stage >= 5)
        return EVERY_POSITION;
    return spot < 36 ? MASKS[spot][stage] : NONE;
}
