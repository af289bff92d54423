// The team and player records: the two teams and their 22 players, their
// creation with one actor each, the kick-off initialisation from the team
// set-ups, the period set-up, assistance, mentality, condition and the
// goal spots the team AI aims at.
#include "game/match/team.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/msetup.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/curves.h"
#include "game/match/team/formation.h"
#include "game/match/team/lineup.h"
#include "game/match/pitch.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerflags.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/stamina.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/motion/animactor.h"
#include "game/motion/anim.h"
#include "game/motion/animsteer.h"
#include "game/sim/rng.h"

#include <cstring>

namespace {

// The attributes (a1 is 0) behind skill row entries 0..11.
constexpr int32_t kSkillSource[TEAM_SKILLS] = {6, 7, 5, 3, 2, 0, 1, 8, 4, 11, 10, 9};
// Higher attribute values are cut to this when TEAM_init fills the skill rows.
constexpr uint8_t kMaxSkill = 6;
// Also the value TEAM_setMentality falls back to when given one outside 0 to kMaxMentality.
constexpr uint32_t kNormalMentality = 2;
constexpr uint32_t kMaxMentality = 4;
// Twenty minutes on the period's clock.
constexpr int32_t kLateSeconds = 1200;

// Teams and players point at one another inside this block, so zeroing it cuts those links and
// link() must follow.
struct TeamRecords {
    MatchTeam teams[2];
    MatchPlayer players[MATCH_PLAYERS];
    uint32_t sharedNetInput;
    // Each player's row until he is seated: his own, so nothing written to
    // one player's attributes reaches another's.
    uint8_t unseatedSkills[MATCH_PLAYERS][TEAM_SKILLS];
};
TeamRecords g_records;

// Only on zeroed records: at first use and after MATCH_clearRecords.
void link()
{
    for (uint32_t t = 0; t < 2; t++) {
        MatchTeam &team = g_records.teams[t];
        team.index = t;
        team.opponent = &g_records.teams[t ^ 1];
        // Players lie team by team: with eleven to a team, player 14 is slot 3 of team 1.
        // MATCH_getPlayer's numbers follow the same order.
        for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++)
            team.players[s] = &g_records.players[t * MATCH_TEAM_PLAYERS + s];
    }
    for (int32_t i = 0; i < MATCH_PLAYERS; i++) {
        MatchPlayer &p = g_records.players[i];
        p.team = &g_records.teams[i / MATCH_TEAM_PLAYERS];
        p.slot = (uint32_t)(i % MATCH_TEAM_PLAYERS);
        // A valid row of zeros, so code reading attributes before the line-up is seated does not
        // meet a null pointer.
        p.attributes = g_records.unseatedSkills[i];
        // The zero left by clearing would name the squad's first player, so an explicit no-id
        // value is needed.
        p.squadIndex = TEAM_NO_ID;
        p.pendingCommand = -1;
        PLAYER_initKickRequest(&p.kickRequest, &p);
    }
}

// Relies on x, y and z lying next to each other in GamePoint as int32_t, since the animation code
// takes a plain array.
const int32_t *asArray(const GamePoint *p)
{
    return &p->x;
}

const GamePoint *entryPoint(const MatchTeam *team)
{
    return &PITCH_get()->entryPoints[team->side & 1];
}

uint32_t goalsOf(uint32_t team)
{
    return STATS_get()->goals[team & 1];
}

} // namespace

// The address is fixed at start-up, but the records behind it are unlinked until link() has run,
// through MATCH_linkRecords, MATCH_clearRecords or a first MATCH_getPlayer.
MatchPlayer *const MATCH_playerRecords = g_records.players;

MatchTeam *const MATCH_teamRecords = g_records.teams;

void MATCH_linkRecords()
{
    link();
}

MatchPlayer *MATCH_getPlayer(uint32_t number)
{
    // A null opponent marks records not yet linked. Testing it keeps link() from running again
    // over live records, where it would reset squad indices and attribute rows.
    if (!g_records.teams[0].opponent)
        link();
    return number < (uint32_t)MATCH_PLAYERS ? &g_records.players[number] : nullptr;
}

void MATCH_clearRecords()
{
    // The actors are allocated separately and outlive the clearing; without this copy their
    // pointers would be lost and they could not be freed.
    AnimActor *actors[MATCH_PLAYERS];
    for (int32_t i = 0; i < MATCH_PLAYERS; i++)
        actors[i] = g_records.players[i].actor;
    std::memset(&g_records, 0, sizeof g_records);
    for (int32_t i = 0; i < MATCH_PLAYERS; i++)
        g_records.players[i].actor = actors[i];
    link();
}

GamePoint MATCH_getPlayerActivePoint(MatchPlayer *player)
{
    // Without an actor the result is the origin, which a caller cannot tell from a real point
    // there.
    if (!player->actor)
        return {0, 0, 0};
    const int32_t *p = ANIM_getActivePoint(player->actor);
    return {p[0], p[1], p[2]};
}

int32_t TEAM_createPlayers(int32_t heapflags)
{
    // Destroying comes first: MATCH_clearRecords carries actor pointers over, and after this call
    // they are null.
    TEAM_destroyPlayers();
    MATCH_clearRecords();
    for (MatchPlayer &p : g_records.players) {
        // Reset (and given motions) at the kick-off reset, once the motion
        // pool the match sets up exists.
        p.actor = ANIM_allocActor(heapflags);
        // Actors allocated before the failure stay in their records; TEAM_destroyPlayers, or
        // another creation, releases them.
        if (!p.actor)
            return 0;
    }
    return 1;
}

void TEAM_destroyPlayers()
{
    for (MatchPlayer &p : g_records.players) {
        ANIM_freeActor(p.actor);
        // Nulled so that a repeated call does not hand over an actor already freed.
        p.actor = nullptr;
    }
}

void TEAM_init(MatchTeam *team, uint32_t onPitch)
{
    const MatchTeamSetup *setup = MSETUP_getSide(team->index);
    team->opponent = &g_records.teams[team->index ^ 1];
    team->onPitch = onPitch;
    std::memset(team->counters, 0, sizeof team->counters);
    std::memset(team->words, 0, sizeof team->words);
    team->controllerTurn = 0;
    if (setup->sheet) {
        // The team works on its own copy, so changes to it during the match do not reach the
        // set-up's sheet.
        std::memcpy(team->sheet, setup->sheet, TEAM_SHEET_BYTES);
        // The sheet comes from the database and the user's edits: its rows,
        // positions and classes index the formation's tables.
        LINEUP_checkSheet(team->sheet, "TEAM_init");
    } else {
        std::memset(team->sheet, 0, TEAM_SHEET_BYTES);
    }
    const GamePoint *entry = entryPoint(team);
    // Covers the full line-up, not just the first onPitch players, so the later slots are placed
    // and given a state too.
    for (int32_t s = 0; s < MATCH_TEAM_PLAYERS; s++) {
        MatchPlayer *p = team->players[s];
        p->slot = (uint32_t)s;
        p->team = team;
        // The kick-off reset has emptied the motion pool: the actor starts
        // a fresh chain.
        if (p->actor)
            ANIM_resetActor(p->actor, 1, asArray(entry));
        PLAYER_place(p, entry, PLACE_ENTRY);
        PLAYER_setState(p, PS_PLAY, 0, 0, 0, 0);
    }
    uint32_t code = setup->teamRecord ? setup->teamRecord->formationFamily : 0;
    team->formationCode = LINEUP_formationCode(code);
    team->sheet[SHEET_ACTIVE_SET] = 0;
    // The sheet's mentality is set 0's, the sheet's 33rd word.
    int32_t sheetMentality = (int32_t)MEM_getle(team->sheet + SHEET_SETS + SET_MENTALITY, 4);
    // The sheet's word is not range-checked here; a 9 becomes the normal mentality inside
    // TEAM_setMentality.
    if ((uint32_t)sheetMentality != team->mentality)
        TEAM_setMentality(team, sheetMentality);
    // The whole squad is filled, substitutes included. A slot without a record gets zeros, which
    // also removes the skills of an earlier line-up.
    for (uint32_t k = 0; k < (uint32_t)MATCH_SQUAD; k++) {
        const KvdbPlayerRecord *record = k < setup->squadCount ? setup->squadPlayers[k] : nullptr;
        for (int32_t i = 0; i < TEAM_SKILLS; i++) {
            // Entry 0 is read from attribute 6, entry 1 from attribute 7 and so on through
            // kSkillSource; a stored 9 ends up as 6.
            uint8_t v = record ? record->attributes[kSkillSource[i]] : 0;
            team->skills[k][i] = v > kMaxSkill ? kMaxSkill : v;
        }
    }
    // Runs last, once the sheet, formation code, mentality and skills are in place.
    LINEUP_initTeam(team);
}

void TEAM_setupPeriod(MatchTeam *team, uint32_t end, uint32_t phase)
{
    (void)phase;
    const MatchStateBlock *block = AI_getState();
    team->flags &= ~TEAMFLAG_PERIOD_CLEARED;
    // Must be set before the mentality, the goal spots and the entry point below, all of which
    // read the side.
    team->side = end;
    MatchPlayer *first = team->players[0];
    // The first player stands in for these roles, so they are not null before the team's play
    // picks real ones. The pointers cleared below may be null instead.
    team->chaser = first;
    team->ballPlayer = team->challenger = team->interceptor = first;
    team->periodWord = 0;
    team->calledPlayer = nullptr;
    team->reserved = nullptr;
    team->periodWord4 = 0;
    std::memset(team->periodExtra, 0, sizeof team->periodExtra);
    for (MatchPlayer *&rp : team->rolePlayers)
        rp = nullptr;
    team->passReceiver = nullptr;
    std::memset(team->periodBlock, 0, sizeof team->periodBlock);
    team->periodLast = 0;
    team->lineWords[0] = team->lineWords[1] = PITCH_get()->halfLength;
    // Runs after the hold-line inputs have been reset, as it reads the team's flags and
    // periodWord4.
    TEAM_updateMentality(team);
    TEAM_placeGoalSpots(team);
    int32_t matchType = SETTINGS_getMatchType(SETTINGS_get());
    // Match type 1 leaves the players where they are.
    if (matchType != 1) {
        // Players come in from the entry point for the first period, and for period index 1 if
        // that is an ordinary half; other periods place them with PLACE_HOLD. Match type 3
        // overrides this with its scene placing.
        bool entry = block->periodIndex == 0 ||
                     (block->periodIndex == 1 && (block->periodKind == PERIODKIND_FIRST_HALF ||
                                                  block->periodKind == PERIODKIND_SECOND_HALF));
        for (MatchPlayer *p : team->players) {
            if (matchType == 3)
                PLAYER_place(p, nullptr, PLACE_SCENE);
            else if (entry)
                PLAYER_place(p, entryPoint(team), PLACE_ENTRY);
            else
                PLAYER_place(p, nullptr, PLACE_HOLD);
        }
    }
    // One word serves both teams, so setting up either of them clears it.
    g_records.sharedNetInput = 0;
    team->netInput = 0;
}

void TEAM_setAssistance(MatchTeam *team)
{
    int32_t control = SETTINGS_getControlType(SETTINGS_get());
    // The tables mirror each other: control type 0 gives difficulty 2 to a team with a user and 0
    // to one without, while type 1 gives 1 to both. A type outside 0 to 2 keeps the present
    // difficulty.
    static const uint32_t kWithUser[3] = {2, 1, 0};
    static const uint32_t kWithoutUser[3] = {0, 1, 2};
    if (control >= 0 && control <= 2)
        team->difficulty = team->userControllers ? kWithUser[control] : kWithoutUser[control];
    // Done after the difficulty is settled, and even if it did not change. The second bound
    // protects the players array should onPitch be too large.
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        PLAYER_initAnimSpeeds(team->players[i]);
}

void TEAM_setMentality(MatchTeam *team, int32_t mentality)
{
    // Spares rebuilding the partners when nothing changes. The raw value is compared, so a 7 given
    // to a team already at 2 passes, becomes 2 and rebuilds them anyway.
    if ((uint32_t)mentality == team->mentality)
        return;
    team->mentality = mentality < 0 || mentality > (int32_t)kMaxMentality ? kNormalMentality : (uint32_t)mentality;
    // The partners follow the mentality.
    LINEUP_buildPartners(team);
}

void TEAM_updateMentality(MatchTeam *team)
{
    // A team with user controllers keeps its mentality unless allControllersFlagged is set.
    if (team->userControllers && team->allControllersFlagged == 0)
        return;
    const MatchStateBlock *block = AI_getState();
    const PitchGeometry *pitch = PITCH_get();
    const MatchBall *ball = MATCH_getBall();
    int32_t d = (int32_t)goalsOf(team->index) - (int32_t)goalsOf(team->index ^ 1);
    bool second = block->periodKind == PERIODKIND_SECOND_HALF;
    // Signed, so a period running past its duration gives a negative value and still counts as
    // late. Late applies to the second half alone, not to extra time.
    int32_t left = (int32_t)block->periodDuration - (int32_t)block->periodSeconds;
    bool late = second && left < kLateSeconds;
    int32_t z = ball->pos.z;
    uint32_t e = team->side & 1;
    // For either side, a means the ball is in the team's own half, b in its own third, and c that
    // it is not yet in the third the team attacks. Side 1 defends positive z: there z = 100 makes
    // a true, and for side 0 false.
    bool a = e == (uint32_t)(z >= 0);
    bool b = e == (uint32_t)(z - pitch->thirdLines[e] >= 0);
    bool c = e == (uint32_t)(z - pitch->thirdLines[1 - e] >= 0);
    bool opponentOnBall = ball->owner && ball->owner->team != team;
    int32_t m = (int32_t)kNormalMentality;
    // Late on, a losing team takes 0 at once. Otherwise, one or two behind, it takes 3 with the
    // ball in its own half and 1 with it in the attacked third in the second half; three or more
    // behind gives 4 in its own half.
    if (d < 0) {
        if (late) {
            m = 0;
        } else if (d >= -2) {
            if (a)
                m = 3;
            if (second && !c)
                m = 1;
        } else if (a) {
            m = 4;
        } else if (second) {
            m = 1;
        }
    } else if (d == 0) {
        if (opponentOnBall) {
            // At a level score the team takes 1 unless the opponent has the ball. It stays at 2
            // only with the ball in its own third, the hold-line flag clear and periodWord4 at 0.
            if (b)
                m = 3;
        } else if (!(b && !(team->flags & TEAMFLAG_HOLD_LINE) && team->periodWord4 == 0)) {
            m = 1;
        }
    } else if (d == 1) {
        if (late)
            m = 4;
    } else if (late) {
        m = 3;
    } else if (!second && !a) {
        m = 1;
    }
    // Applied over the score rules: even a team at 0 while losing late goes to 3 when an opponent
    // has the ball in the third it attacks.
    if (opponentOnBall && m <= 2 && !c)
        m = 3;
    TEAM_setMentality(team, m);
}

void TEAM_updateCondition(MatchTeam *team)
{
    if (AI_getState()->phase != PHASE_IN_PLAY)
        return;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // A scripted run holds the player: his condition waits.
        if (p->flags & PFLAG_HOOK_MODE)
            continue;
        // The follow-up runs only when the update reports a change.
        if (PLAYER_updateCondition(p))
            PLAYER_conditionChanged(p);
    }
}

void TEAM_setRestartState(MatchTeam *team, int32_t skipKeepers, MatchPlayer *except)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // A null except spares nobody. Position 0 is the goalkeeper.
        if (p == except || (skipKeepers && p->position == 0))
            continue;
        // Each player gets his own fall time, so the team need not leave the state together.
        PLAYER_setState(p, PS_KNOCKED_DOWN, 0, 0, (uint32_t)PLAYER_getFallTime(p), 0);
    }
}

int32_t TEAM_anyPlayFlag(MatchTeam *team)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++)
        if (team->players[i]->flags & PFLAG_HELD)
            return 1;
    return 0;
}

void TEAM_setPlayFlag(MatchTeam *team, int32_t on)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // Players past onPitch are not visited, so they keep whatever flag they had.
        p->flags = on ? p->flags | PFLAG_HELD : p->flags & ~PFLAG_HELD;
    }
}

void TEAM_placeGoalSpots(MatchTeam *team)
{
    const PitchGeometry *pitch = PITCH_get();
    static const int32_t kX[5] = {-768, 768, 0, -384, 384};
    int32_t g = pitch->halfLength - 288;
    // With a penalty area 1584 deep and a goal area 528 deep, d is (1584 - 528 - 144) / 2 = 456.
    int32_t d = (pitch->penaltyAreaDepth - pitch->goalAreaDepth - 144) / 2;
    if (team->side == 1) {
        g = -g;
        d = -d;
    }
    int32_t h = d >> 1;
    // The modulo needs a positive divisor although d is negative for side 1. A zero span skips the
    // random draw, which would otherwise divide by zero.
    uint32_t span = (uint32_t)(d < 0 ? -d : d);
    for (int32_t i = 0; i < 5; i++) {
        int32_t r = span ? (int32_t)(RNG_next() % span) : 0;
        // For side 0 with halfLength 5000 and d 456, g is 4712 and h 228, so z runs from 4028 to
        // 4483 as r goes from 0 to 455.
        team->goalSpots[0][i] = {kX[i], 0, r - h + g - d};
    }
    // The second row is measured from the first spot of the first row, random offset included, so
    // the first row must be filled before this.
    int32_t rowB = team->goalSpots[0][0].z + d;
    for (int32_t i = 0; i < 5; i++) {
        int32_t r = span ? (int32_t)(RNG_next() % span) : 0;
        team->goalSpots[1][i] = {kX[i], 0, r - h + rowB};
    }
    // Takes no random offset: with g 4712 and d 456 it lies at z 3800.
    team->goalSpotDeep = {0, 0, g - 2 * d};
}

int32_t TEAM_attacksPositive(uint32_t team)
{
    uint32_t end = g_records.teams[0].side;
    // Team 1's direction is derived from team 0's side, so the answer is right only once team 0
    // has its side for the period.
    return team == 0 ? end != 1 : end != 0;
}

void TEAM_setStateExcept(MatchTeam *team, uint32_t state, uint32_t exceptState, uint32_t exceptId)
{
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        // Either match is enough to be spared, and a spared player also keeps his kick request.
        if (p->state == exceptState || p->id == exceptId)
            continue;
        // The request is dropped before the state changes, so a kick asked for in the old state
        // does not carry into the new one.
        if (PLAYER_hasKickRequest(p))
            PLAYER_clearKickRequest(&p->kickRequest);
        PLAYER_setState(p, state, 0, 0, 0, 0);
    }
}
