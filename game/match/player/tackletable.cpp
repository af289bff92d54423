// The tackle table and the tackler's relation to his victim.
#include "game/match/player/tackletable.h"

#include "game/match/paircache.h"
#include "game/match/team.h"
#include "game/motion/animate.h"
#include "game/motion/animsteer.h"
#include "game/sim/geometry.h"

#include <cstdlib>

namespace {

// Kind-major, relation-minor.
constexpr TackleRow kRows[TACKLE_ROWS] = {
    {{205, 206, 205, 206, 256, 257}, 0, 0, {}, 0, {4, 4, 4}, 0},
    {{203, 204, 203, 204, 256, 257}, 0, 1, {}, 0, {4, 4, 4}, 0},
    {{205, 206, 205, 206, 256, 257}, 0, 2, {}, 0, {4, 4, 4}, 0},
    {{205, 206, 205, 206, 256, 257}, 0, 3, {}, 0, {4, 4, 4}, 0},
    {{79, 80, 198, 199, 258, 259}, 1, 0, {}, 1, {0, 1, 2}, 1},
    {{207, 207, 207, 207, 258, 259}, 1, 1, {}, 1, {0, 0, 2}, 0},
    {{78, 78, 78, 78, 258, 259}, 1, 2, {}, 1, {0, 0, 2}, 1},
    {{209, 210, 198, 199, 258, 259}, 1, 3, {}, 1, {0, 1, 2}, 1},
    {{59, 60, 59, 60, 260, 261}, 2, 0, {}, 1, {3, 3, 2}, 0},
    {{202, 202, 202, 202, 260, 261}, 2, 1, {}, 1, {2, 2, 2}, 0},
    {{208, 208, 208, 208, 260, 261}, 2, 2, {}, 1, {0, 0, 2}, 0},
    {{208, 208, 208, 208, 260, 261}, 2, 3, {}, 1, {0, 0, 2}, 0},
};

// Folded headings: a victim's back within this of the tackler is "behind",
// his front within the next of it "in front"; a tackler turned within the
// last of his victim faces him.
constexpr int32_t kBehind = 356;
// From 128 to 356 inclusive the tackler counts as beside the victim; both limits are tested
// strictly in TACKLE_relation.
constexpr int32_t kInFront = 128;
constexpr int32_t kFacing = 128;

// Working copy of kRows whose animation ids are resolved; fixed tells whether rows has been filled
// yet.
struct TackleTableState {
    TackleRow rows[TACKLE_ROWS];
    bool fixed;
};
TackleTableState g_table;

// Drops the sign of the wrapped difference, so left and right are measured alike.
int32_t fold(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

} // namespace

// Until TACKLE_fixAnims has run this hands out the constant rows with unresolved ids. A pointer
// kept from before that call goes on showing those ids.
const TackleRow *TACKLE_row(uint32_t index)
{
    if (index >= TACKLE_ROWS)
        return nullptr;
    return g_table.fixed ? &g_table.rows[index] : &kRows[index];
}

// Searches kRows even after fixing, since kind and relation are the same in both tables and the
// index suits TACKLE_row. Kind 2 with relation 1 gives 9.
int32_t TACKLE_findRow(uint32_t kind, uint32_t relation)
{
    for (uint32_t i = 0; i < TACKLE_ROWS; i++)
        if (kRows[i].kind == kind && kRows[i].relation == relation)
            return (int32_t)i;
    return -1;
}

void TACKLE_fixAnims()
{
    for (uint32_t i = 0; i < TACKLE_ROWS; i++) {
        // Copied afresh on each run, because resolving an id that was already resolved would look
        // up the wrong one.
        g_table.rows[i] = kRows[i];
        for (int32_t &id : g_table.rows[i].anims)
            id = Animate_getIndex(id);
    }
    g_table.fixed = true;
}

uint32_t TACKLE_relation(MatchPlayer *tackler, MatchPlayer *victim)
{
    if (!victim || !victim->actor || !tackler->actor)
        return TACKLE_IN_FRONT;
    // Zero when the tackler is straight ahead of the victim, growing as he moves round toward the
    // back. A value of 200 is neither behind nor in front, so the tackler's own facing then
    // decides between the two side relations.
    int32_t back = fold(PLAYER_headingTo(victim, tackler) - ANIM_getFacing(victim->actor));
    if (back > kBehind)
        return TACKLE_BEHIND;
    if (back < kInFront)
        return TACKLE_IN_FRONT;
    if (fold(ANIM_getFacing(tackler->actor) - PLAYER_headingTo(tackler, victim)) <= kFacing)
        return TACKLE_SIDE_FACING;
    return TACKLE_SIDE;
}
