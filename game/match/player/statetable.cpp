// The player state table: nine groups of rows {handler, row flags}, a state
// being group x 128 + index. A number outside the table is a caller's slip
// and is reported, never called through.
#include "game/match/player/playerstate.h"

#include "engine/debug/abort.h"
#include "game/match/player/keeper.h"
#include "game/match/player/statehandlers.h"
#include "game/match/setplay/takers.h"

namespace {

// Maps a state number to its handler and row flags. The arrays below are joined in kTable, where a
// group's place gives the upper part of the number and a row's place the lower. Lookups go through
// PLAYER_stateRow, which checks the index against the group's own length before it hands out a
// row.
constexpr uint32_t I = PSROW_INTERRUPTIBLE;
constexpr uint32_t C = PSROW_OWN_CONTACT;

// State 2 has no behaviour.
void idle(MatchPlayer *player)
{
    (void)player;
}

// Rows are found by position alone: inserting or moving one renumbers the states after it.
const PlayerStateRow kGroup0[] = {
    {PLAYER_handleStand, I}, {PLAYER_handleFaceBall, I}, {idle, I}, {PLAYER_handleMark, I}, {PLAYER_handlePlay, I},
};
// 128 is never entered: its row only keeps its place.
const PlayerStateRow kGroup1[] = {
    {nullptr, 0},
    {PLAYER_fallenState, 0},
    {PLAYER_knockedAnimState, 0},
    {PLAYER_knockedDownState, 0},
};
const PlayerStateRow kGroup2[] = {{PLAYER_handleChallenge, 0}};
// States 384 to 398. Several share a handler, which receives only the player and so has to tell
// them apart from his own fields.
const PlayerStateRow kGroup3[] = {
    {PLAYER_handleSetPiece, 0}, {PLAYER_handleSetPiece, 0}, {PLAYER_handleSetPiece, 0}, {PLAYER_handleTaker, 0},
    {PLAYER_handleTaker, 0},    {PLAYER_handlePenalty, 0},  {PLAYER_handleGoalKick, 0}, {PLAYER_handlePenalty, 0},
    {PLAYER_handleWalkOff, 0},  {PLAYER_handleTaker, 0},    {PLAYER_handleWall, 0},     {PLAYER_handleStoppage, 0},
    {PLAYER_handleWalkOff, 0},  {PLAYER_handleWalkOff, 0},  {PLAYER_handleGreet, I},
};
// States 512 to 521. 514 and 515, the free kick and the penalty, have handlers of their own among
// the general keeper rows, and only 518 carries the own-contact flag.
const PlayerStateRow kGroup4[] = {
    {PLAYER_handleKeeperPosition, I}, {PLAYER_handleKeeper, 0}, {PLAYER_handleKeeperFreeKick, 0},
    {PLAYER_handleKeeperPenalty, 0},  {PLAYER_handleKeeper, 0}, {PLAYER_handleKeeper, 0},
    {PLAYER_handleKeeper, C},         {PLAYER_handleKeeper, 0}, {PLAYER_handleKeeper, 0},
    {PLAYER_handleKeeper, 0},
};
const PlayerStateRow kGroup5[] = {
    {PLAYER_handleCloseDown, I}, {PLAYER_handleMarkMan, I}, {PLAYER_handlePressShield, I},
};
// States 768 to 778; the dribble is index 5, so 768 + 5 = 773.
const PlayerStateRow kGroup6[] = {
    {PLAYER_handleKick, 0},      {PLAYER_handleVolley, 0}, {PLAYER_handleFirstTime, C},  {PLAYER_handleBodyControl, 0},
    {PLAYER_handleControl, C},   {PLAYER_handleDribble, I}, {PLAYER_handleChase, I},     {PLAYER_handleMeetAerial, 0},
    {PLAYER_handleRunOn, I},     {PLAYER_handleShield, I}, {PLAYER_handleRace, I},
};
const PlayerStateRow kGroup7[] = {
    {PLAYER_handleTrapStep, 0}, {PLAYER_handleTrapPush, 0}, {PLAYER_handleTrapHold, 0}, {PLAYER_handleTrapClose, 0},
};
const PlayerStateRow kGroup8[] = {{PLAYER_handleSkill, 0}, {PLAYER_handleToChase, 0}};

struct Group {
    const PlayerStateRow *rows;
    uint32_t count;
};

// Takes the length from the array type, so a row added to a group is counted without a second
// number to keep in step.
template <uint32_t N>
constexpr Group group(const PlayerStateRow (&rows)[N])
{
    return {rows, N};
}

// The order here is the group number. More entries than PLAYERSTATE_GROUPS would not compile,
// while fewer would leave groups with a count of 0, which the lookup rejects.
const Group kTable[PLAYERSTATE_GROUPS] = {group(kGroup0), group(kGroup1), group(kGroup2),
                                          group(kGroup3), group(kGroup4), group(kGroup5),
                                          group(kGroup6), group(kGroup7), group(kGroup8)};

} // namespace

// An unknown group counts as empty, so one comparison in PLAYER_stateRow catches both a bad group
// and a bad index.
uint32_t PLAYER_stateRowCount(uint32_t g)
{
    return g < PLAYERSTATE_GROUPS ? kTable[g].count : 0;
}

const PlayerStateRow *PLAYER_stateRow(uint32_t state)
{
    // 777 splits into group 6, index 9, the shield row. 261 splits into group 2, index 5, and
    // fails because that group has one row. State 128 passes, but its handler is null.
    uint32_t g = state / 128, index = state % 128;
    if (index >= PLAYER_stateRowCount(g)) {
        DBG_fail(__FILE__, __LINE__, "PLAYER_stateRow - state %u is not in the table\n", state);
        return nullptr;
    }
    return &kTable[g].rows[index];
}
