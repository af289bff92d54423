// The AI module's set-up and resets: the match-state block, the match load's
// initialisation of every match record, the kick-off reset, the period
// set-up, phase changes, controller binding and the small accessors.
#include "game/match/ai.h"

#include "engine/debug/print.h"
#include "game/audio/maud.h"
#include "game/data/db/msetup.h"
#include "game/match/aiming.h"
#include "game/match/aituning.h"
#include "game/match/ball/ball.h"
#include "game/match/control/context.h"
#include "game/match/controllers.h"
#include "game/match/event.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/paircache.h"
#include "game/match/pitch.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/tackletable.h"
#include "game/match/practice.h"
#include "game/match/race.h"
#include "game/match/referee.h"
#include "game/match/setpiece/takers.h"
#include "game/match/scenes.h"
#include "game/match/settings.h"
#include "game/match/setplay.h"
#include "game/match/setplay/takers.h"
#include "game/match/spine.h"
#include "game/match/stats.h"
#include "game/match/tackle.h"
#include "game/match/teamai.h"
#include "game/motion/anim.h"
#include "game/motion/animate.h"
#include "game/motion/animhooks.h"
#include "game/motion/motion.h"
#include "game/sim/draws.h"

#include <cstddef>
#include <cstring>

namespace {

// Owns the single match-state block and the record of loaded data, and carries a match from load
// to shutdown. AI_init checks the data, clears the records and creates officials and players;
// AI_resetForKickoff then seeds the random numbers and zeroes the clocks, and AI_setupPeriod
// starts a period from the block's period table. AI_setPhase switches between stopped and running
// play and gives both teams new roles. The remaining functions bind controllers or read and flip
// single words of the same block, which other modules reach through AI_stateRecord.
constexpr uint32_t kRandomCountdownOff = 9999;
constexpr uint32_t kKickoffWord = 120;
constexpr uint32_t kShootoutPhase = 6;
constexpr int32_t kPayload50 = 24;

// The setup part keeps the pointers handed to AI_init, not copies of the data, so the callers'
// buffers have to stay alive as long as anything reads them through it.
struct AiState {
    MatchStateBlock block;
    AiSetup setup;
};
AiState g_ai;

int32_t matchType()
{
    return SETTINGS_getMatchType(SETTINGS_get());
}

// The block from the phase on.
void clearTail()
{
    // What is cleared depends on the declaration order in MatchStateBlock: fields before phase
    // survive, and everything from phase to the end of the block is zeroed. Moving a field across
    // phase changes whether it is kept.
    uint8_t *start = reinterpret_cast<uint8_t *>(&g_ai.block.phase);
    uint8_t *end = reinterpret_cast<uint8_t *>(&g_ai.block) + sizeof g_ai.block;
    std::memset(start, 0, (size_t)(end - start));
    g_ai.block.attach = ATTACH_BALL;
}

// Edits the setup in place, so later readers such as AI_resetForKickoff get the limited numbers.
// The order matters: onPitch is capped first, then squadCount is raised to it, so an uncapped
// onPitch cannot inflate the squad.
void clampSetup(MatchTeamSetup *setup)
{
    if (setup->style > 2)
        setup->style = 2;
    if (setup->onPitch > (uint32_t)MATCH_TEAM_PLAYERS)
        setup->onPitch = MATCH_TEAM_PLAYERS;
    if (setup->squadCount < setup->onPitch)
        setup->squadCount = setup->onPitch;
    if (setup->squadCount > (uint32_t)MATCH_SQUAD)
        setup->squadCount = MATCH_SQUAD;
}

// 1 unless a controller record bound to one of the team's players lacks flag 0x20.
uint32_t allControllersFlagged(uint32_t team)
{
    for (int32_t k = 0; k < CTRL_RECORDS; k++) {
        const ControllerRecord *r = CTRL_getRecord(k);
        if (r->player && r->player->team->index == team && !(r->flags & CTRLFLAG_ALL))
            return 0;
    }
    // A team with no controller bound to any of its players also ends here and counts as flagged.
    return 1;
}

// This and the next two are plain functions because ANIM_setCallbacks takes function pointers;
// they give the animation code the block's current counters at each call.
int32_t cbTickFraction()
{
    return (int32_t)g_ai.block.tickFraction;
}

int32_t cbFrameTicks()
{
    return (int32_t)g_ai.block.frameTicks;
}

int32_t cbTickCount()
{
    return (int32_t)g_ai.block.tickCount;
}

void refreshTeam(MatchTeam *team, int32_t full)
{
    FORM_refreshLines(team);
    STATS_initPlayerRows(team->index, full);
    TEAM_refreshWords(team);
}

} // namespace

// The pointer is constant but the block is not: its users read and write the very storage the
// functions here work on, so a reset shows up for them at once.
MatchStateBlock *const AI_stateRecord = &g_ai.block;

const AiSetup *AI_getSetup()
{
    return &g_ai.setup;
}

// Returns 1 when the match can be played, else 0. Only the first check fails before anything is
// touched; a refusal by the formations or the animation set-up comes after the officials and
// players have been created.
int32_t AI_init(const void *motionArchive, size_t motionSize, uint8_t *sequenceTable, size_t sequenceSize,
                const void *setPlayData, size_t setPlaySize, const void *formationData, size_t formationSize,
                int32_t heapflags)
{
    // Without the motions or their table no player can move: the match cannot
    // be played, and nothing is set up.
    if (!motionArchive || !sequenceTable) {
        PRINT_printf(PRINT_ALERT, "AI_init - the %s did not load\n",
                     !motionArchive ? "motion archive \"moai.viv\"" : "animation table \"aiseqs.tbi\"");
        return 0;
    }
    g_ai.setup = {motionArchive, motionSize, sequenceTable, sequenceSize, setPlayData, setPlaySize, formationData,
                  formationSize};
    clampSetup(MSETUP_getSide(0));
    clampSetup(MSETUP_getSide(1));
    PitchGeometry *pitch = PITCH_get();
    std::memset(pitch, 0, sizeof *pitch);
    pitch->entryFlag = 1;
    PITCH_init((uint32_t)SETTINGS_getPitchSize(SETTINGS_get()));
    MATCH_clearRecords();
    BALL_clear();
    // This also zeroes the period table, so its entries must be written after this point and
    // before AI_setupPeriod reads them. With the whole block already zero, clearTail adds only the
    // attach value.
    std::memset(&g_ai.block, 0, sizeof g_ai.block);
    clearTail();
    REF_create();
    LINESMAN_create();
    TEAM_createPlayers(heapflags);
    CUTSCENE_init();
    PRACT_reset();
    AI_clearTuning();
    AI_loadTuning(AI_TUNING_FILE);
    AI_clearQueue();
    // Without the formation blocks no team can take its shape.
    if (!FORM_init(formationData, formationSize))
        return 0;
    int32_t setup = ANIM_setupMatch(motionArchive, motionSize, nullptr, 0, sequenceTable, sequenceSize, heapflags);
    if (setup != ANIMATE_OK) {
        PRINT_printf(PRINT_ALERT, "AI_init - the motions and their table were refused (%d)\n", (int)setup);
        return 0;
    }
    ANIM_setCallbacks(PLAYER_getActionFlags, BALL_followHand, cbTickFraction, cbFrameTicks, PLAYER_isHolderActor,
                      cbTickCount, PLAYER_onContactFrame);
    CTRL_initAll();
    TACKLE_fixAnims();
    TACKLE_initMatch();
    PLAYER_initModule();
    SETPLAY_clearAim();
    SETPIECE_reset();
    SETPLAY_loadScripts(setPlayData, setPlaySize);
    SETPLAY_prepareRunners();
    // The same answer allControllersFlagged gives for a team without bound controllers; the
    // kick-off reset and AI_assignController work it out afresh.
    MATCH_getTeam(0)->allControllersFlagged = 1;
    MATCH_getTeam(1)->allControllersFlagged = 1;
    return 1;
}

// Scenes, set plays and the referee's match are stopped while the officials and players still
// exist; the objects themselves go last. Emptying the setup makes AI_getFormationData return null
// from here on.
void AI_shutdown()
{
    CUTSCENE_stop();
    SETPLAY_stop();
    REF_stopMatch();
    g_ai.setup = {};
    Animate_shutdown();
    LINESMAN_destroy();
    REF_destroy();
    TEAM_destroyPlayers();
}

void AI_resetForKickoff(uint32_t seed)
{
    MatchStateBlock &b = g_ai.block;
    // Seeding precedes the steps of the reset that might draw, so an equal seed starts them from
    // the same random sequence.
    RNG_seed(seed);
    MATCH_runAfterKickoffSeed();
    b.netPauseValue = 0;
    // Type 3 pins the attach point to the centre spot, as AI_getAttachPoint shows; in the other
    // types it follows the ball.
    if (matchType() == 3) {
        b.attach = ATTACH_FIXED;
        EVENT_raise(21, nullptr);
    } else {
        b.attach = ATTACH_BALL;
    }
    b.periodDuration = b.matchSeconds = b.periodSeconds = b.addedTime = b.periodFrames = b.tickCount = 0;
    b.fatigueInterval = b.fatigueCounter = 0;
    b.fatigueWord = 0;
    b.periodFlags &= ~0x7Fu;
    b.aiFlags &= ~(AIFLAG_FROZEN | 0x8000u);
    b.chaseTick = 0;
    MOTION_resetPool();
    STATS_reset();
    for (uint32_t t = 0; t < 2; t++)
        TEAM_init(MATCH_getTeam(t), MSETUP_getSide(t)->onPitch);
    FORM_setCellSize();
    FORM_reset();
    FORM_orientTeams();
    // Runs after both teams are initialised, because it looks at the players the controller
    // records point to.
    for (uint32_t t = 0; t < 2; t++)
        MATCH_getTeam(t)->allControllersFlagged = allControllersFlagged(t);
    REF_resetForKickoff();
    LINESMAN_resetForKickoff();
    SETPIECE_resetTimes();
    BALL_reset();
    PLAYER_resetModule();
    PLAYER_clearPairCache();
    RACE_clear();
    for (uint32_t t = 0; t < 2; t++) {
        STATS_initPlayerRows(t, 1);
        TEAM_refreshWords(MATCH_getTeam(t));
    }
    b.kickoffWord = kKickoffWord;
    STATS_resetFacts();
}

void AI_setupPeriod(uint32_t n)
{
    MatchStateBlock &b = g_ai.block;
    // An index past the table falls back to the last entry instead of reading beyond it.
    if (n >= (uint32_t)AI_PERIODS)
        n = AI_PERIODS - 1;
    // Comes first because it zeroes the phase outside practice; the shootout phase set further
    // down would otherwise be lost.
    AI_resetPeriodState();
    b.aiFlags &= ~(0x40u | 0x80u | 0x100u | 0x400u | 0x2000u | 0x4000u | 0x8000u);
    // Credits the unplayed rest of the previous period, so the match clock moves on by its full
    // length: duration 2700 with 2650 played adds 50. A period that ran over adds nothing. It has
    // to precede the lines that overwrite both values.
    if (b.periodDuration > b.periodSeconds)
        b.matchSeconds += b.periodDuration - b.periodSeconds;
    b.possessionWords[0] = b.possessionWords[1] = b.possessionWords[2] = 0;
    const PeriodEntry &entry = b.periods[n];
    b.periodKind = entry.kind;
    b.periodDuration = entry.duration;
    b.periodIndex = n;
    b.periodSeconds = b.periodFrames = b.addedTime = 0;
    b.tickFraction = b.frameTicks = b.clockFraction = b.clockFrames = 0;
    b.stoppage[0] = b.stoppage[1] = 0;
    b.tickCountdown = b.refereeWords[0] = b.refereeWords[1] = 0;
    b.randomCountdown = kRandomCountdownOff;
    // The division truncates before the factor 5 is applied: a duration of 100 gives 6000 / 45 =
    // 133, then 665, while multiplying first would give 666.
    b.fatigueInterval = (entry.duration * 60 / 45) * 5;
    b.periodFlags &= ~(PERIOD_ADDED_ANNOUNCED | PERIOD_DECIDED | PERIOD_OVER | 0x40u);
    b.periodFlags |= PERIOD_STOPPED | PERIOD_CLOCK_HELD;
    // With the setting on, the countdown starts between 10 and 25; otherwise it keeps the off
    // value set above.
    if (SETTINGS_getRandomStoppage(SETTINGS_get()))
        b.randomCountdown = (RNG_next() & 15) + 10;
    b.kickoffTeam = entry.flagA;
    bool shootout = entry.kind == PERIODKIND_SHOOTOUT;
    // Has to be set before the team set-up below, which is passed the phase.
    if (shootout)
        b.phase = b.savedPhase = kShootoutPhase;
    TEAM_setupPeriod(MATCH_getTeam(0), entry.flagA, b.phase);
    // Normally team 1 gets the opposite flag, so flagA 1 gives the teams 1 and 0; in a shootout
    // both get flagA itself.
    TEAM_setupPeriod(MATCH_getTeam(1), shootout ? entry.flagA : entry.flagA ^ 1u, b.phase);
    // The line-up step: each team's blocks turned for the end it now defends.
    FORM_orientTeams();
    for (uint32_t t = 0; t < 2; t++)
        TEAM_refreshWords(MATCH_getTeam(t));
    BALL_placeForKickoff();
    REF_startPeriod(entry.kind);
    LINESMAN_startPeriod();
    REF_decide(REFDECISION_KICKOFF, entry.flagB);
    uint8_t payload[kPayload50] = {};
    EVENT_raise(50, payload);
}

void AI_resetPeriodState()
{
    MatchStateBlock &b = g_ai.block;
    // Match type 1 in any practice state but 2 keeps its phase and leaves the ball where it lies;
    // everything else here is reset regardless.
    bool practice = matchType() == 1 && PRACT_getState() != 2;
    if (!practice)
        b.phase = b.savedPhase = 0;
    b.aiFlags &= ~(0x1u | 0x4u | 0x10u | 0x20u | 0x40u | 0x80u | 0x100u | 0x200u);
    b.teamOrder = b.alternatingTeam = 0;
    // Teams are numbered 0 and 1, so 2 means neither has possession.
    b.possessionTeam = 2;
    b.possessionTicks = b.slowPossessionTicks = 0;
    b.fastForwardSteps = 0;
    b.lastOwner = nullptr;
    std::memset(b.possessionWords, 0, sizeof b.possessionWords);
    b.attach = ATTACH_BALL;
    const MatchBall *ball = MATCH_getBall();
    // Taken before the ball is moved to the centre spot below, so the cursor starts where the ball
    // lay on entry.
    b.setPieceCursor[0] = ball->pos.x;
    b.setPieceCursor[1] = ball->pos.y;
    b.setPieceCursor[2] = ball->pos.z;
    b.cursorWords[0] = 1;
    for (int32_t i = 1; i < 6; i++)
        b.cursorWords[i] = 0;
    if (!practice)
        BALL_setPosition(&PITCH_get()->centreSpot, 0, 0);
    PLAYER_resetForPeriod();
}

// Each mask bit clears its own flag, so 3 clears both and 0 changes nothing.
void AI_clearDelayFlags(uint32_t mask)
{
    if (mask & 1)
        g_ai.block.aiFlags &= ~AIFLAG_FAST_FORWARD;
    if (mask & 2)
        g_ai.block.aiFlags &= ~AIFLAG_FAST_FORWARD_EVENTS;
}

void AI_setPhase(uint32_t phase, uint32_t team)
{
    MatchStateBlock &b = g_ai.block;
    // Kept because the ball is released further down only when play was running until now, and
    // b.phase is overwritten before that test.
    uint32_t old = b.phase;
    b.previousPhase = old;
    b.phase = phase;
    // A team number of 2 or more falls back to team 0, which keeps the lookup on the next line in
    // range.
    b.attackingTeam = team < 2 ? team : 0;
    b.attackingTeamWord = MATCH_getTeam(b.attackingTeam)->side;
    b.phaseTick = b.tickCount;
    MatchBall *ball = MATCH_getBall();
    if (phase != PHASE_IN_PLAY) {
        TEAMAI_cancelOffsideTrap(MATCH_getTeam(0));
        TEAMAI_cancelOffsideTrap(MATCH_getTeam(1));
        // A change from one stopped phase to another leaves the ball's owner alone.
        if (old == PHASE_IN_PLAY && ball->owner)
            BALL_release(ball->owner);
        if (phase == 1)
            b.lastOwner = nullptr;
    } else {
        // Play has started: nobody is held for the restart any longer.
        for (uint32_t t = 0; t < 2; t++)
            TEAM_setPlayFlag(MATCH_getTeam(t), 0);
        b.aiFlags &= ~AIFLAG_PLAY_START;
    }
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam *side = MATCH_getTeam(t);
        if (side->onPitch == 0)
            continue;
        TEAMAI_assignRoles(side);
        // The receivers named for the last phase's restart are not this one's.
        TEAMAI_clearReceivers(side);
        // Team 0 refreshes lines and then words, team 1 words and then lines; folding the branches
        // together would change the call order for one of them.
        if (t == 0) {
            FORM_refreshLines(side);
            TEAM_refreshWords(side);
        } else {
            TEAM_refreshWords(side);
            FORM_refreshLines(side);
        }
        if (phase != PHASE_IN_PLAY)
            TEAMAI_clearStateFlags(side);
    }
    // Practice is told last, when both teams already have their roles for the new phase.
    if (matchType() == 1)
        PRACT_onPhase(phase);
}

// Rebinds a controller record to the available player of the team nearest the ball. A team of 2 or
// more only unbinds it, though the scheme and button map are still applied.
void AI_assignController(uint32_t controller, uint32_t team, uint32_t unused1, uint32_t unused2, uint32_t scheme)
{
    (void)unused1;
    (void)unused2;
    if (controller >= (uint32_t)CTRL_RECORDS)
        return;
    ControllerRecord *record = CTRL_getRecord((int32_t)controller);
    record->scheme = scheme;
    record->flags |= CTRLFLAG_ACTIVE | CTRLFLAG_B | CTRLFLAG_SHOOTING_AID | CTRLFLAG_E;
    record->flags &= ~(CTRLFLAG_AUTO_KICKS | CTRLFLAG_ALL);
    // Player and record point at each other, so both links are cut together before a new pair is
    // made; the team's count is kept from dropping below zero.
    if (MatchPlayer *had = record->player) {
        if (had->team->userControllers)
            had->team->userControllers--;
        had->controller = nullptr;
        record->player = nullptr;
    }
    if (team < 2) {
        MatchTeam *side = MATCH_getTeam(team);
        MatchPlayer *p = TEAM_nearestAvailable(&MATCH_getBall()->pos, side, TEAM_NO_ID, 0);
        // With nobody available the record stays unbound and the team's count is unchanged.
        if (p) {
            p->controller = record;
            record->player = p;
            side->userControllers++;
        }
        // CTRLFLAG_ALL was cleared above, so a successful binding turns this to 0 for the team.
        side->allControllersFlagged = allControllersFlagged(team);
    }
    g_ai.block.teamWords[0] = g_ai.block.teamWords[1] = 0;
    g_ai.block.aiFlags |= AIFLAG_RECOMPUTE_LINES;
    CTRL_setButtonMap(record, CTX_ON_BALL, scheme);
    CTRL_initButtonTriggers(record->number);
}

void AI_holdPlayers()
{
    g_ai.block.aiFlags |= AIFLAG_PLAYERS_HELD;
}

void AI_releasePlayers()
{
    g_ai.block.aiFlags &= ~AIFLAG_PLAYERS_HELD;
}

// The note is stamped with the ball's launch count and lapses once that changes: a 7 stored at
// count 12 reads as 7 until the count becomes 13, then as 0.
void AI_setBallNote(uint32_t value)
{
    g_ai.block.ballNote = value;
    g_ai.block.ballSerial = MATCH_getBall()->launchCount;
}

uint32_t AI_getBallNote()
{
    return g_ai.block.ballSerial == MATCH_getBall()->launchCount ? g_ai.block.ballNote : 0;
}

void AI_forceCard(uint32_t team, uint32_t slot)
{
    if (slot >= (uint32_t)MATCH_TEAM_PLAYERS)
        return;
    // The slot indexes the team's player array; the statistics calls below ask STATS_slotOf for
    // their own number instead of reusing it.
    MatchPlayer *player = MATCH_getTeam(team)->players[slot];
    REF_recordIncident(0, player, nullptr, nullptr, 0, 0);
    REF_decide(REFDECISION_CARD, team & 1);
    STATS_addCard(team & 1, STATS_slotOf(player), 1, (uint16_t)MATCH_getDisplayClock(nullptr));
    STATS_markCard(team & 1, STATS_slotOf(player), 2);
}

void AI_refreshTeamLines(int32_t full)
{
    refreshTeam(MATCH_getTeam(0), full);
    refreshTeam(MATCH_getTeam(1), full);
}

// The same three stops, in the same order, that begin AI_shutdown, but the players, officials and
// setup remain for the match to go on.
void AI_stopScenes()
{
    CUTSCENE_stop();
    SETPLAY_stop();
    REF_stopMatch();
}

const void *AI_getFormationData()
{
    return g_ai.setup.formationData;
}

// The fixed case is tested before the player lookup, and an attach value that names no player
// falls through to the ball. The point is returned by value, so it does not follow later movement.
GamePoint AI_getAttachPoint()
{
    int32_t attach = g_ai.block.attach;
    if (attach == ATTACH_FIXED)
        return PITCH_get()->centreSpot;
    if (MatchPlayer *p = MATCH_getPlayer((uint32_t)attach))
        return *MATCH_getPlayerIntPosition(p);
    return MATCH_getBall()->pos;
}
