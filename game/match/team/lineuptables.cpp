// The line-up's tables, as the game has them.
#include "game/match/team/lineuptables.h"

namespace {

// Bits lo..hi of a set.
constexpr uint64_t span(int lo, int hi)
{
    // Both ends are included: span(1, 4) sets bits 1, 2, 3 and 4. With lo above hi the result is
    // empty, and hi must stay below 64.
    uint64_t bits = 0;
    for (int n = lo; n <= hi; n++)
        bits |= (uint64_t)1 << n;
    return bits;
}

// The cast comes before the shift because position ids reach 35, too far for a 32-bit value.
constexpr uint64_t bit(int n)
{
    return (uint64_t)1 << n;
}

// Position classes.
constexpr uint32_t C(uint64_t bits)
{
    // Classes end at 18, so nothing is lost in the narrowing. Masks of position ids must not pass
    // through here.
    return (uint32_t)bits;
}

// The sets that recur: "1, 2, 4-18" and "1, 2, 4-14".
constexpr uint64_t kAllOutfield = bit(1) | bit(2) | span(4, 18);
// The set above without 15 to 18. Neither holds class 0 or 3, so those players reach a lane only
// through a mask that names them or in the pass for anyone.
constexpr uint64_t kNoForwards = bit(1) | bit(2) | span(4, 14);
constexpr uint64_t kMid8_11_14 = bit(8) | span(11, 14); // 8, 11-14
constexpr uint64_t kMid8_11_14b = span(8, 11) | bit(14); // 8-11, 14
constexpr uint64_t kBack2_4_7 = span(2, 4) | bit(7);     // 2-4, 7

// Refit sets of the position ids.
constexpr uint64_t kS1 = span(1, 4) | span(9, 13) | bit(16) | bit(17) | bit(20) | bit(21) | span(27, 30);
// Used by the even ids from 12 to 24. From 12 up it holds the even ids to 34 and also 27.
constexpr uint64_t kS2 = span(1, 3) | bit(5) | bit(7) | span(9, 12) | bit(14) | bit(16) | bit(18) | bit(20) |
                         bit(22) | bit(24) | span(26, 28) | bit(30) | bit(32) | bit(34);
// The counterpart for the odd ids from 13 to 25. From 12 up it holds the odd ids to 35 and also
// 26.
constexpr uint64_t kS3 = bit(1) | bit(2) | bit(4) | bit(6) | span(8, 11) | bit(13) | bit(15) | bit(17) | bit(19) |
                         bit(21) | bit(23) | span(25, 27) | bit(29) | bit(31) | bit(33) | bit(35);

// The first list holds the class masks for substitutes, the second the id masks for a refit, both
// by pass. The refit widens from the own id to 1-8, then 9-25, then 1-35; the closing 0 adds
// nobody.
constexpr PositionPreference back(int own, uint64_t s1, uint64_t s2, uint64_t s3, uint64_t s4, uint64_t s5)
{
    return {{C(s1), C(s2), C(s3), C(s4), C(s5)}, {bit(own), span(1, 8), span(9, 25), span(1, 35), 0}};
}

// The refit repeats 1-8, and as players are only used up during a fit, the repeat finds nobody
// new. Its effect is that these lanes reach for 9-25 one pass later than those of back.
constexpr PositionPreference wingBack(int own, uint64_t s1, uint64_t s2, uint64_t s3)
{
    return {{C(s1), C(s2), C(s3), C(kNoForwards), C(kAllOutfield)}, {bit(own), span(1, 8), span(1, 8), span(9, 25), 0}};
}

// The refit masks are empty for passes 0 to 2, so these lanes wait while others choose. Position
// 12 takes a player of id 12 in pass 3 and one from kS2 in pass 4.
constexpr PositionPreference mid(int own, uint64_t refit, uint64_t s1, uint64_t s2, uint64_t s3, uint64_t s4,
                                 uint64_t s5)
{
    return {{C(s1), C(s2), C(s3), C(s4), C(s5)}, {0, 0, 0, bit(own), refit}};
}

// The refit tries the own id, then 26-33, then 9-23, and then any id but 0.
constexpr PositionPreference forward(int own, uint64_t s1, uint64_t s2, uint64_t s3, uint64_t s4, uint64_t s5)
{
    return {{C(s1), C(s2), C(s3), C(s4), C(s5)}, {bit(own), span(26, 33), span(9, 23), span(1, 35), 0}};
}

// Repeats 26-33 to hold back one pass before 9-23. There is no 1-35 step, so the remaining ids
// come in only with the pass for anyone.
constexpr PositionPreference wideForward(int own, uint64_t s1, uint64_t s2, uint64_t s3)
{
    return {{C(s1), C(s2), C(s3), C(span(15, 18)), C(kAllOutfield)}, {bit(own), span(26, 33), span(26, 33), span(9, 23), 0}};
}

} // namespace

// Indexed by position id, so each row must stand at the index it passes as its own id. No row but
// the first names class 0 or id 0, which keeps those players off other lanes until the pass for
// anyone.
const PositionPreference LINEUP_preferences[LINEUP_POSITIONS] = {
    {{C(bit(0)), 0, 0, 0, 0}, {bit(0), 0, 0, 0, 0}},
    back(1, bit(1), bit(2) | bit(4) | bit(5), bit(2) | bit(6) | bit(7), span(8, 14), kAllOutfield),
    back(2, bit(4), bit(1) | bit(2) | bit(4) | bit(5), bit(2) | bit(6) | bit(7), span(8, 14), kAllOutfield),
    back(3, bit(4), span(4, 7), kMid8_11_14, kNoForwards, kAllOutfield),
    back(4, bit(4), kBack2_4_7, kMid8_11_14b, kNoForwards, kAllOutfield),
    back(5, bit(5), span(4, 7), kMid8_11_14, kNoForwards, kAllOutfield),
    back(6, bit(3), kBack2_4_7, kMid8_11_14b, kNoForwards, kAllOutfield),
    wingBack(7, bit(6), bit(6) | bit(13), span(4, 7)),
    wingBack(8, bit(2), bit(2) | bit(9), kBack2_4_7),
    mid(9, kS1, bit(7), bit(8), bit(2) | bit(4) | bit(5), kAllOutfield, 0),
    mid(10, kS1, bit(11), span(15, 17), span(8, 14), kAllOutfield, 0),
    mid(11, kS1, bit(14), span(8, 14), span(15, 18), kAllOutfield, 0),
    mid(12, kS2, bit(8), kMid8_11_14, span(4, 7), kNoForwards, 0),
    mid(13, kS3, bit(8), kMid8_11_14b, kBack2_4_7, kNoForwards, 0),
    mid(14, kS2, bit(8), kMid8_11_14, span(4, 7), kNoForwards, 0),
    mid(15, kS3, bit(8), kMid8_11_14b, kBack2_4_7, kNoForwards, 0),
    mid(16, kS2, bit(11), kMid8_11_14, span(8, 14), kAllOutfield, 0),
    mid(17, kS3, bit(11), kMid8_11_14b, span(8, 14), kAllOutfield, 0),
    mid(18, kS2, bit(12), kMid8_11_14, span(8, 14), kAllOutfield, 0),
    mid(19, kS3, bit(10), kMid8_11_14b, span(8, 14), kAllOutfield, 0),
    mid(20, kS2, bit(14), kMid8_11_14, span(8, 14), span(15, 18), kAllOutfield),
    mid(21, kS3, bit(14), kMid8_11_14b, span(8, 14), span(15, 18), kAllOutfield),
    mid(22, kS2, bit(14), kMid8_11_14, span(8, 14), span(15, 18), kAllOutfield),
    mid(23, kS3, bit(14), kMid8_11_14b, span(8, 14), span(15, 18), kAllOutfield),
    mid(24, kS2, bit(13), bit(6) | bit(13), kMid8_11_14, span(8, 14), kAllOutfield),
    mid(25, kS3, bit(9), bit(2) | bit(9), kMid8_11_14b, span(8, 14), kAllOutfield),
    forward(26, bit(18), span(15, 18), span(8, 14), kAllOutfield, 0),
    forward(27, bit(16), span(15, 18), span(8, 14), kAllOutfield, 0),
    forward(28, bit(18), bit(16) | bit(17), span(15, 18), span(8, 14), kAllOutfield),
    forward(29, bit(18), bit(15) | bit(16), span(15, 18), span(8, 14), kAllOutfield),
    forward(30, bit(16), bit(16) | bit(17), span(15, 18), span(8, 14), kAllOutfield),
    forward(31, bit(16), bit(15) | bit(16), span(15, 18), span(8, 14), kAllOutfield),
    forward(32, bit(17), bit(16) | bit(17), span(15, 18), span(8, 14), kAllOutfield),
    forward(33, bit(15), bit(15) | bit(16), span(15, 18), span(8, 14), kAllOutfield),
    wideForward(34, bit(13), bit(6) | bit(13), bit(16) | bit(17)),
    wideForward(35, bit(9), bit(2) | bit(9), bit(15) | bit(16)),
};

// Holds each id from 0 to 35 once: 0, then 1-8, 9-25 and 26-35 as groups.
const uint8_t LINEUP_positionOrder[LINEUP_POSITIONS] = {0,  8,  6,  4,  2,  1,  3,  5,  7,  25, 15, 19,
                                                        23, 13, 17, 21, 9,  10, 11, 20, 16, 12, 22, 18,
                                                        14, 24, 35, 33, 29, 31, 27, 26, 30, 28, 32, 34};
// Holds every lane once, lane 0 first, then 1-5, 6-10 and 11-15, each group starting from its
// middle. Within a pass, earlier lanes choose first.
const uint8_t LINEUP_fillOrder[16] = {0, 3, 2, 4, 5, 1, 8, 9, 7, 6, 10, 13, 14, 12, 11, 15};
// The groups run from 11-15 down to 1-5, so lane 0's player ends the team's list.
const uint8_t LINEUP_forwardFirstOrder[16] = {13, 12, 14, 11, 15, 8, 7, 9, 6, 10, 5, 1, 4, 2, 3, 0};
// Every lane is listed, so the search for a used lane covers the whole set, with lane 0 as the
// last resort.
const uint8_t LINEUP_cornerListA[16] = {15, 10, 9, 5, 4, 14, 13, 8, 3, 12, 7, 2, 11, 6, 1, 0};
// List A with each group of five lanes mirrored: 15 becomes 11, 10 becomes 6, 9 becomes 7, and the
// middle lanes 13, 8 and 3 stay.
const uint8_t LINEUP_cornerListB[16] = {11, 6, 7, 1, 2, 12, 13, 8, 3, 14, 9, 4, 15, 10, 5, 0};

// Indexed by table, own lane and partner place, with -1 for a place left empty. Lanes 0 to 5 have
// the same rows in all three tables, and lanes 6 to 10 the same in the last two.
const int8_t LINEUP_partnerTables[3][16][4] = {
    {{-1, 5, 1, -1}, {7, 2, 6, -1}, {7, 3, 1, -1}, {8, 4, 2, -1}, {9, 5, 3, -1}, {9, 10, 4, -1},
     {7, 2, 1, 3}, {8, 3, 1, 2}, {13, 4, 2, 3}, {8, 5, 3, 4}, {9, 5, 4, 3},
     {-1, 7, 6, 8}, {-1, 8, 6, 7}, {-1, 9, 7, 8}, {-1, 10, 8, 9}, {-1, 10, 9, 8}},
    {{-1, 5, 1, -1}, {7, 2, 6, -1}, {7, 3, 1, -1}, {8, 4, 2, -1}, {9, 5, 3, -1}, {9, 10, 4, -1},
     {12, 7, 11, 2}, {12, 8, 6, 2}, {13, 9, 7, 3}, {14, 10, 8, 4}, {14, 15, 9, 4},
     {12, 7, 6, 8}, {13, 8, 6, 7}, {-1, 9, 7, 8}, {13, 10, 8, 9}, {14, 10, 9, 8}},
    {{-1, 5, 1, -1}, {7, 2, 6, -1}, {7, 3, 1, -1}, {8, 4, 2, -1}, {9, 5, 3, -1}, {9, 10, 4, -1},
     {12, 7, 11, 2}, {12, 8, 6, 2}, {13, 9, 7, 3}, {14, 10, 8, 4}, {14, 15, 9, 4},
     {-1, 12, 6, 7}, {-1, 13, 11, 7}, {-1, 14, 12, 8}, {-1, 15, 13, 9}, {-1, 10, 14, 9}},
};

#define END -1
// Indexed by the first choice's lane and the partner place. A reader must stop at END, since the
// unwritten entries after it are 0 and would read as lane 0; a list of eight has no END and is
// bounded by its length. Lane 0 is in no list and is no first choice, so its player is never a
// partner.
const int8_t LINEUP_partnerFallbacks[16][4][8] = {
    {{END}, {END}, {END}, {END}},
    {{2, 6, 7, END}, {2, 3, 6, 7, 8, END}, {2, 6, 7, END}, {2, 3, 6, 7, END}},
    {{3, 1, 7, 8, 6, END}, {3, 4, 7, 8, 9, END}, {1, 7, 6, END}, {3, 1, 7, 8, 6, END}},
    {{4, 2, 8, 9, 7, END}, {4, 5, 8, 9, 10, END}, {2, 1, 8, 7, 6, END}, {4, 2, 8, 9, 7, END}},
    {{3, 5, 9, 8, 10, END}, {5, 9, 10, END}, {3, 2, 9, 8, 7, END}, {3, 5, 9, 8, 10, END}},
    {{4, 10, 9, END}, {4, 10, 9, END}, {4, 3, 10, 9, 8, END}, {4, 3, 10, 9, END}},
    {{7, 11, 12, END}, {7, 8, 11, 12, 13, 1, 2, 3}, {7, 11, 12, 1, 2, END}, {1, 2, 7, END}},
    {{8, 6, 12, 13, 11, END}, {8, 9, 12, 13, 14, 2, 3, 4}, {6, 12, 11, 2, 1, END}, {2, 3, 1, 8, 6, END}},
    {{9, 7, 13, 14, 12, END}, {9, 10, 13, 14, 15, 3, 4, 5}, {7, 6, 13, 12, 11, 3, 2, 1}, {3, 4, 2, 9, 7, END}},
    {{8, 10, 14, 13, 15, END}, {10, 14, 15, 4, 5, END}, {8, 7, 14, 13, 12, 4, 3, 2}, {4, 3, 5, 8, 10, END}},
    {{9, 15, 14, END}, {9, 15, 14, 5, 4, END}, {9, 8, 15, 14, 13, 5, 4, 3}, {5, 4, 9, END}},
    {{12, 6, 7, 13, END}, {12, 13, 6, 7, 8, END}, {12, 6, 7, END}, {6, 7, 12, END}},
    {{13, 11, 8, END}, {13, 14, 7, 8, 9, END}, {11, 7, 6, END}, {7, 8, 6, 13, 11, END}},
    {{14, 12, 9, 7, END}, {14, 15, 8, 9, 10, END}, {12, 11, 8, 7, 6, END}, {8, 9, 7, 14, 12, END}},
    {{13, 11, 8, END}, {15, 9, 10, END}, {13, 12, 9, 8, 7, END}, {9, 8, 10, 13, 15, END}},
    {{14, 10, 9, END}, {14, 8, 9, END}, {14, 13, 10, 9, 8, END}, {10, 9, 14, END}},
};
#undef END
