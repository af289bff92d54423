// The defending team's marking while the shape is stable: the opponents
// that threaten its goal, where each is marked, the defender who presses
// the ball, and each defender's value against each threat; the assignment
// of defenders to threats is formsearch.cpp's.
#include "game/match/team/formshape.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/search.h"
#include "game/match/pitch.h"
#include "game/match/team.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kOne = 0x10000;
constexpr uint32_t kMarkInterval = 61;
constexpr int32_t kThreatTop = 58982; // 0.9
constexpr int32_t kMarkingShares[3] = {19661, 16384, 9830}; // 0.3, 0.25, 0.15 of the distance to the ball
constexpr int32_t kGoalShare = 19661;                       // 0.3
constexpr int32_t kSetPieceGoalShare = 13107;               // 0.2
constexpr int32_t kTurnShare = 22938;                       // 0.35
constexpr uint32_t kSetPieceStyle = 3;

struct Threat {
    MatchPlayer *player;
    int32_t threat;        // 16.16
    GamePoint markPoint; // in the defenders' style
};


MatchStateBlock &B()
{
    return *AI_getState();
}

int32_t clampTo(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

int32_t foldAngle(int32_t a)
{
    return std::abs(FX_wrapHeading(a));
}

// The goal line the team defends.
int32_t ownGoalLine(const MatchTeam *team)
{
    return team->side == 1 ? PITCH_get()->halfLength : -PITCH_get()->halfLength;
}

// 0.9 at the point, falling to 0 at 4096 away.
int32_t threatAbout(int64_t dx, int64_t dz)
{
    int64_t q = (dx * dx + dz * dz) / 256;
    int64_t t = kThreatTop - ((int64_t)kThreatTop * q) / 65536;
    return t < 0 ? 0 : t > kOne ? kOne : (int32_t)t;
}

int32_t threatOf(const GamePoint &p, uint32_t style, int32_t goal, const GamePoint &reference)
{
    int32_t byGoal = 0;
    if (std::abs(goal - p.z) <= (std::abs(goal - reference.z) + PITCH_get()->halfLength) / 2)
        byGoal = threatAbout(p.x, goal - p.z);
    int32_t byBall = threatAbout(p.x - reference.x / 2, reference.z - p.z);
    if (style == 2)
        return byBall;
    if (style == 1)
        return (byGoal + byBall) / 2;
    return byGoal;
}

int32_t scoreOf(MatchPlayer *defender, const Threat &threat, uint32_t phase, int32_t halfWidth)
{
    const GamePoint *at = MATCH_getPlayerIntPosition(defender);
    if (phase == 1 || phase == 2 || phase == 5) {
        int32_t d = FX_octDistance(threat.markPoint.x - at->x, threat.markPoint.z - at->z);
        int64_t near = (int64_t)16 * d;
        return kOne - (int32_t)(near > kOne ? kOne : near);
    }
    int64_t dx = threat.markPoint.x - at->x, dz = threat.markPoint.z - at->z;
    int64_t width = std::abs((int64_t)FORM_slotTarget(defender).x) + 3 * (int64_t)halfWidth;
    // Past 32 bits for a defender near his man: the whole product in 64.
    int64_t score = ((512 - (dz * dz + dx * dx) / 2048) * 128 * width * 8) / 65536;
    return score < 0 ? 0 : score > kOne ? kOne : (int32_t)score;
}


} // namespace

// Where a defender marks an opponent in a style: out from the opponent in
// the direction from the goal to him, turned toward the ball.
GamePoint MARK_point(MatchPlayer *opponent, uint32_t style, int32_t goal)
{
    GamePoint at = *MATCH_getPlayerIntPosition(opponent);
    int32_t toGoal = FX_octDistance(at.x, at.z - goal);
    int32_t distance;
    if (style == kSetPieceStyle) {
        distance = clampTo(FX_mul(toGoal, kSetPieceGoalShare), 64, 256);
    } else {
        int32_t byBall = clampTo(FX_mul(PLAYER_distanceToBall(opponent), kMarkingShares[style]), 256, 960);
        int32_t byGoal = clampTo(FX_mul(toGoal, kGoalShare), 160, 960);
        distance = byBall < byGoal ? byBall : byGoal;
    }
    int32_t heading = FIX_atan2(at.x, at.z - goal);
    int32_t turn = FX_wrapHeading(PLAYER_headingToBall(opponent) - heading);
    if (turn > 256)
        turn = 512 - turn;
    else if (turn < -256)
        turn = -512 - turn;
    GamePoint out = at;
    FX_offsetPolar(&at, distance, heading + FX_mul(turn, kTurnShare), &out);
    out.y = 0;
    return out;
}

void FORM_markPass(uint32_t d, uint32_t phase)
{
    FormShapeState &shape = *FORM_getState();
    const MatchBall *ball = MATCH_getBall();
    MatchTeam *team = MATCH_getTeam(d), *opponents = team->opponent;
    if (shape.lastMarkedTeam == (int32_t)d && shape.markReferencePlayer == shape.referencePlayer &&
        B().tickCount - shape.markTick < kMarkInterval)
        return;
    if (phase != PHASE_IN_PLAY &&
        (!ball->owner || ball->owner->team != opponents || !(phase == 1 || phase == 2 || phase == 5)))
        return;
    shape.markTick = B().tickCount;
    shape.markReferencePlayer = shape.referencePlayer;
    shape.lastMarkedTeam = (int32_t)d;

    const uint8_t *set = team->sheet + SHEET_SETS + shape.teams[d].activeSet * SHEET_SET_BYTES;
    bool setPiece = phase == 1 || phase == 2 || phase == 5;
    uint32_t style = setPiece ? kSetPieceStyle : (set[SET_MARKING] & 3);
    int32_t goal = ownGoalLine(team);
    const GamePoint &reference = shape.reference[d];

    Threat threats[MATCH_TEAM_PLAYERS];
    int32_t n = 0;
    for (uint32_t i = 0; i < opponents->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = opponents->players[i];
        if (p->position == 0 || p == ball->owner)
            continue;
        threats[n++] = {p, threatOf(*MATCH_getPlayerIntPosition(p), style, goal, reference), {}};
    }
    for (int32_t i = 1; i < n; i++) {
        Threat t = threats[i];
        int32_t j = i;
        for (; j > 0 && threats[j - 1].threat < t.threat; j--)
            threats[j] = threats[j - 1];
        threats[j] = t;
    }
    int32_t threatCount = 0;
    while (threatCount < n && threatCount < FORM_MAX_THREATS && threats[threatCount].threat > 0)
        threatCount++;

    MatchPlayer *defenders[MATCH_TEAM_PLAYERS];
    int32_t count = 0;
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        if (p->position != 0 && !(phase == 5 && (p->playerFlags & PLAYERFLAG_IN_WALL)))
            defenders[count++] = p;
    }
    MatchPlayer *presser = nullptr;
    if (phase == PHASE_IN_PLAY && ball->owner && count > 0) {
        int32_t toBall = FIX_atan2(ball->pos.x, ball->pos.z - goal);
        int64_t best = 0;
        int32_t at = -1;
        for (int32_t i = 0; i < count; i++) {
            int32_t angle = foldAngle(toBall - PLAYER_headingToBall(defenders[i]));
            int64_t cost = (int64_t)TEAM_angleWeight(angle) * PLAYER_distanceToBall(defenders[i]);
            if (at < 0 || cost < best) {
                best = cost;
                at = i;
            }
        }
        presser = defenders[at];
        for (int32_t i = at; i + 1 < count; i++)
            defenders[i] = defenders[i + 1];
        count--;
    }
    // No threat is a complete answer with nobody marked (the search's first
    // assignment has no column to clash): the presser is still sent. Threats
    // with no defender left to take them are no answer at all.
    if (threatCount > 0 && count == 0)
        return;

    int32_t values[FORM_MAX_THREATS][MATCH_TEAM_PLAYERS];
    int32_t halfWidth = PITCH_get()->halfWidth;
    for (int32_t a = 0; a < threatCount; a++) {
        Threat &t = threats[a];
        // At set pieces the style is 3 already, the one their score reads.
        t.markPoint = MARK_point(t.player, style, goal);
        for (int32_t k = 0; k < count; k++)
            values[a][k] = FX_mul(t.threat, scoreOf(defenders[k], t, phase, halfWidth));
    }
    uint8_t chosen[FORM_MAX_THREATS];
    if (threatCount > 0 && !FORM_bestAssignment(threatCount, count, values, chosen, nullptr))
        return;
    std::memset(shape.markWeights, 0, sizeof shape.markWeights);
    std::memset(shape.marked, 0, sizeof shape.marked);
    for (int32_t a = 0; a < threatCount; a++) {
        MatchPlayer *defender = defenders[chosen[a]];
        shape.markWeights[defender->slot] = values[a][chosen[a]];
        shape.marked[defender->slot] = threats[a].player;
        defender->markingLink = threats[a].player;
    }
    shape.presser = presser;
    if (presser)
        shape.markWeights[presser->slot] = kOne;
}
