// The interception race: once per loose-ball flight, the tick at which each
// outfield player first gets to the ball at sprint and by how much, sorted
// into who leads; whether the other team is close enough to contest it; and
// for a clear race, which reachable point is best to meet the ball at (a
// ball going out where that costs the team stops the choice).
#include "game/match/race.h"

#include "engine/math/fix.h"
#include "engine/math/fmath.h"
#include "engine/util/sort.h"
#include "game/match/ai.h"
#include "game/match/ball/ballflight.h"
#include "game/match/pitch.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"

#include <cstdlib>

namespace {

constexpr int32_t kFirstTick = 15;
constexpr int32_t kLastTick = 300;
constexpr int32_t kOutGrace = 6;     // ticks looked at past the first slot outside the field
// A sample counts only while the ball is below this height; at 16 or more the tick is skipped for
// both teams, however near a player stands.
constexpr int32_t kGroundHeight = 16;
// Sprint reach must beat the distance by at least this much, so a player who would only just
// arrive is no candidate.
constexpr int32_t kMinMargin = 9;
constexpr int32_t kContested = 81;   // a leader's advantage below this is contested
constexpr int32_t kEndCount = 12;    // more candidates end the search
constexpr int32_t kNoteDelay = 5;
constexpr int32_t kMeetingCone = 57;
constexpr int32_t kOffCone = 48;     // reach lost turning beyond the cone

// The two records are indexed by team index. RACE_CANDIDATES has to cover 12 entries plus one for
// each outfield player, because the count is tested only after a whole sample has been added.
struct RaceState {
    RaceRecord records[2];
    RaceCandidate candidates[RACE_CANDIDATES];
    int32_t count;
} g_race;

void clearRecord(RaceRecord &r)
{
    // Tick -1 stands for an unknown tick. RACE_tickLead tests for a negative value, so a cleared
    // tick of 0 would pass for a real one.
    r = {nullptr, -1, 0, 0};
}

void write(uint32_t team, MatchPlayer *player, int32_t tick, int32_t margin)
{
    // The launch count ties the record to the flight it was made for; the next launch leaves it
    // recognisable as old.
    g_race.records[team & 1] = {player, tick, margin, MATCH_getBall()->launchCount};
}

// An outfield player on the pitch of either team, or null.
MatchPlayer *outfield(uint32_t team, uint32_t i)
{
    MatchTeam *t = MATCH_getTeam(team);
    if (i >= t->onPitch || i >= (uint32_t)MATCH_TEAM_PLAYERS)
        return nullptr;
    MatchPlayer *p = t->players[i];
    if (p->position == 0 || !p->actor || (p->playerFlags & (PLAYERFLAG_EXCLUDED | PLAYERFLAG_OFF_PITCH)))
        return nullptr;
    return p;
}

struct Reach {
    MatchPlayer *player;
    int32_t margin, distance, heading;
};

// Every outfield player's margin to the point in t ticks; the count.
int32_t reachAll(const GamePoint &point, int32_t t, Reach out[MATCH_PLAYERS])
{
    int32_t n = 0;
    for (uint32_t team = 0; team < 2; team++)
        for (uint32_t i = 0; i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
            MatchPlayer *p = outfield(team, i);
            if (!p)
                continue;
            const GamePoint *at = MATCH_getPlayerIntPosition(p);
            int32_t dx = point.x - at->x, dz = point.z - at->z;
            int32_t heading = FIX_atan2(dx, dz);
            // The products are formed in 64 bits so that they cannot overflow; the sum then fits
            // the unsigned 32-bit root for distances below 65536.
            uint32_t squared = (uint32_t)((int64_t)dx * dx + (int64_t)dz * dz);
            int32_t distance = (int32_t)MATH_isqrt(squared);
            int32_t reach = ANIM_reachAtSprint(p->actor, heading, t, 1, 1);
            // With a reach of 230 and a distance of 200 the margin is 30; a negative margin is how
            // far he falls short at tick t.
            out[n++] = {p, reach - distance, distance, heading};
        }
    return n;
}

// The last possessor's team index: owner, previous owner, else last toucher.
int32_t possessorTeam()
{
    const MatchBall *b = MATCH_getBall();
    MatchPlayer *p = b->owner ? b->owner : b->prevOwner ? b->prevOwner : BALL_lastToucher();
    return p ? (int32_t)p->team->index : -1;
}

// These are the low two bits of a hazard code, which RACE_isHazard turns back into a team: 1 for
// team 1, 2 for team 0.
int32_t sideBit(int32_t team)
{
    return team == 1 ? 1 : 2;
}

// The team that defends the goal of the point's half.
int32_t defenderOfHalf(int32_t z)
{
    uint32_t end = z >= 0 ? 1u : 0u;
    const MatchStateBlock *b = AI_getState();
    uint32_t attacking = b->attackingTeam & 1;
    // With attackingTeam 0 and attackingTeamWord 1, a point at z = 100 gives team 0 and one at z =
    // -100 gives team 1.
    return (int32_t)(b->attackingTeamWord == end ? attacking : attacking ^ 1u);
}

int32_t clampTo(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : v > high ? high : v;
}

} // namespace

void RACE_clear()
{
    clearRecord(g_race.records[0]);
    clearRecord(g_race.records[1]);
}

const RaceRecord *RACE_getRecord(uint32_t team)
{
    return &g_race.records[team & 1];
}

MatchPlayer *RACE_getPlayer(uint32_t team)
{
    return g_race.records[team & 1].player;
}

int32_t RACE_getTick(uint32_t team)
{
    const RaceRecord &r = g_race.records[team & 1];
    return r.player ? r.tick : -1;
}

int32_t RACE_getMargin(uint32_t team)
{
    return g_race.records[team & 1].margin;
}

void RACE_set(MatchPlayer *player, int32_t tick, int32_t margin)
{
    if (player)
        write(player->team->index, player, tick, margin);
}

int32_t RACE_tickLead(uint32_t team)
{
    // Positive means this team is there first: ticks 120 against 150 give 30. The own tick is
    // tested first, so when both are unknown each team reads the negative limit.
    int32_t own = g_race.records[team & 1].tick, other = g_race.records[(team & 1) ^ 1].tick;
    if (own < 0)
        return -RACE_LEAD_UNKNOWN;
    if (other < 0)
        return RACE_LEAD_UNKNOWN;
    return other - own;
}

int32_t RACE_hazardCode(const RaceCandidate *c)
{
    if (!(c->slotFlags & BALL_SLOT_OUT))
        return 0;
    int32_t e = possessorTeam();
    const PitchGeometry *pitch = PITCH_get();
    // The side line is tested before the goal line, so a ball beyond both is coded as over the
    // side. Codes 6 and 5 are bit 4 plus the side bit of the last possessor.
    if (std::abs(c->point.x) >= pitch->halfWidth + MATCH_getBall()->radius)
        return e == 0 ? 6 : 5;
    if (c->slotFlags & (BALL_SLOT_BEYOND_GOAL | BALL_SLOT_GOAL))
        return 32 | sideBit(defenderOfHalf(c->point.z));
    // Beside the goal, bit 8 marks a ball leaving over the end the last possessor defends, and bit
    // 16 one leaving at the other end or with no possessor known.
    bool ownHalf = e >= 0 && defenderOfHalf(c->point.z) == e;
    return (ownHalf ? 8 : 16) | sideBit(e);
}

// Bit 3 holds for either team; bits 2, 4 and 5 only for the side the code
// names.
int32_t RACE_isHazard(const RaceCandidate *c, int32_t code)
{
    // Code 5, for example, is bit 4 for team 1: a team 1 player with an advantage of 100 is warned
    // off because 100 is under 160, while a team 0 player is not concerned.
    int32_t side = (code & 1) ? 1 : (code & 2) ? 0 : -1;
    bool concerned = side >= 0 && (int32_t)c->player->team->index == side;
    int32_t a = c->advantage;
    if ((code & 8) && a < 112)
        return 1;
    if (!concerned)
        return 0;
    if ((code & 4) && a < 160)
        return 1;
    if ((code & 16) && a < 720)
        return 1;
    // The sense turns round here: the other bits warn when the advantage is small, this one when
    // it is large enough for the named side to leave the ball alone.
    if ((code & 32) && a > 80)
        return 1;
    return 0;
}

int32_t RACE_score(const RaceCandidate *c)
{
    int32_t code = RACE_hazardCode(c);
    if (code && RACE_isHazard(c, code))
        return -1;
    // Candidates have a margin of at least 9, so from here the total cannot be negative and -1 is
    // left free to mean a hazard. With advantage 100, margin 40 and no rival the parts are 0, 150,
    // 200 and 50, together 400.
    int32_t a = c->advantage;
    int32_t score = a > 320 ? clampTo(400 - c->distance, 0, 300) : 0;
    score += clampTo(a + a / 2, 0, 400);
    int32_t cosine = 0;
    // The cosine compares the rival's line to the point with the player's own. It scales the
    // advantage by 1 when they come from opposite sides and by 3 when they run the same way;
    // without a rival the factor is 2.
    if (c->rival) {
        const GamePoint *r = MATCH_getPlayerIntPosition(c->rival);
        cosine = FIX_cos(FIX_atan2(c->point.x - r->x, c->point.z - r->z) - c->heading);
    }
    score += clampTo((int32_t)(((int64_t)a * (2 * 65536 + cosine)) >> 16), 0, 400);
    int32_t m = c->margin + c->margin / 4;
    return score + (m < 200 ? m : 200);
}

void RACE_analyse()
{
    MatchStateBlock *b = AI_getState();
    // Only the candidates are reset. If no sample yields one, the function returns with the
    // earlier records still standing under their old launch count.
    g_race.count = 0;
    Reach reach[MATCH_PLAYERS];
    int32_t end = kLastTick, step = 2;
    bool outSeen = false;
    RaceCandidate *leader = nullptr;
    for (int32_t t = kFirstTick; t <= end; t += step) {
        GamePoint point;
        uint32_t flags;
        if (!BALL_positionIn(t, 0, &point, &flags))
            break;
        if ((flags & BALL_SLOT_OUT) && !outSeen) {
            outSeen = true;
            // The search is cut to six more ticks, so the current step decides how much is still
            // seen: three more samples at step 2, one at step 4, none at 8 or 16.
            end = t + kOutGrace;
        }
        if (point.y >= kGroundHeight)
            continue;
        int32_t n = reachAll(point, t, reach);
        int32_t first = g_race.count;
        int32_t keys[MATCH_PLAYERS];
        uint32_t order[MATCH_PLAYERS];
        int32_t found = 0;
        for (int32_t i = 0; i < n; i++)
            if (reach[i].margin >= kMinMargin) {
                // Only players who arrive in time are sorted, but the whole reach list is kept,
                // since the best opponent is usually one who falls short.
                keys[found] = reach[i].margin;
                order[found++] = (uint32_t)i;
            }
        if (found == 0)
            continue;
        SORT_shellpairs(found, keys, order);
        for (int32_t k = 0; k < found; k++) {
            const Reach &r = reach[order[k]];
            const Reach *best = nullptr;
            for (int32_t i = 0; i < n; i++)
                if (reach[i].player->team != r.player->team && (!best || reach[i].margin > best->margin))
                    best = &reach[i];
            // The advantage is the best opponent's shortfall, not the gap between the two margins:
            // a rival 100 short of the point gives 100, whatever the player's own margin. Without
            // an opponent it is RACE_CLEAR.
            g_race.candidates[g_race.count++] = {
                r.player, (int32_t)b->tickCount + t, point, flags, r.heading, r.margin, r.distance, 0,
                best ? -best->margin : RACE_CLEAR, best ? best->player : nullptr};
        }
        if (!leader) {
            // The first entry of the first sample with a candidate stays leader for the whole run;
            // the pointer holds because the table is a fixed array that is only appended to.
            leader = &g_race.candidates[first];
            bool otherAtOnce = false;
            for (int32_t k = first + 1; k < g_race.count; k++)
                otherAtOnce |= g_race.candidates[k].player->team != leader->player->team;
            if (leader->advantage < kContested || otherAtOnce) {
                uint32_t team = leader->player->team->index;
                // A contested race is settled here without looking at later points. Both records
                // get the same tick and opposite margins, for example 50 and -50, so RACE_tickLead
                // gives 0 and only the margins separate the teams.
                write(team, leader->player, leader->tick, leader->advantage);
                write(team ^ 1, leader->rival, leader->tick, -leader->advantage);
                b->chaseTick = leader->tick + kNoteDelay;
                return;
            }
        }
        // Sampling is fine until somebody can reach the ball and then coarser as candidates pile
        // up, which spreads the meeting points over the flight.
        step = g_race.count > 8 ? 16 : g_race.count > 4 ? 8 : 4;
        if (g_race.count > kEndCount)
            break;
    }
    if (!leader)
        return;
    uint32_t team = leader->player->team->index;
    // This provisional result is what remains if a hazard stops the choice below. The rival, who
    // may be null, gets tick -1, so the leader's team reads the full RACE_LEAD_UNKNOWN.
    write(team, leader->player, leader->tick, RACE_CLEAR);
    write(team ^ 1, leader->rival, -1, -RACE_CLEAR);
    const RaceCandidate *best = nullptr;
    int32_t bestScore = 0;
    for (int32_t k = 0; k < g_race.count; k++) {
        const RaceCandidate *c = &g_race.candidates[k];
        // One hazardous candidate ends the choice for all of them, even those already scored, and
        // chaseTick is then left unchanged.
        int32_t score = RACE_score(c);
        if (score < 0)
            return;
        // A tie keeps the earlier candidate, and so the earlier meeting, because the table is
        // filled in tick order.
        if (!best || score > bestScore) {
            best = c;
            bestScore = score;
        }
    }
    // The best candidate need not be the leader or even his teammate; the record replaced is that
    // of his own team.
    write(best->player->team->index, best->player, best->tick, best->advantage);
    b->chaseTick = best->tick + kNoteDelay;
}

int32_t RACE_findMeeting(MatchPlayer *p, int32_t hmax, int32_t tmax, int32_t t0, int32_t dt, GamePoint *point,
                         int32_t *ticks)
{
    // A step below 1 would keep the loop from ending. The result is 1 for a meeting inside the
    // cone, 0 for one outside it and -1 for none; point and ticks are written only on success.
    if (!p->actor || dt < 1)
        return -1;
    const GamePoint *at = MATCH_getPlayerIntPosition(p);
    int32_t move = ANIM_getMoveHeading(p->actor);
    for (int32_t t = t0; t <= tmax; t += dt) {
        GamePoint ball;
        uint32_t flags;
        if (!BALL_positionIn(t, 0, &ball, &flags))
            return -1;
        if (ball.y > hmax)
            continue;
        int32_t dx = ball.x - at->x, dz = ball.z - at->z;
        int32_t heading = FIX_atan2(dx, dz);
        bool inCone = std::abs(FX_wrapHeading(heading - move)) <= kMeetingCone;
        int64_t reach = ANIM_reachAtSprint(p->actor, heading, t, 1, 1) - (inCone ? 0 : kOffCone);
        // The sign is tested before squaring: a reach of -60 squares to 3600 and would otherwise
        // beat a distance of 50.
        if (reach > 0 && reach * reach > (int64_t)dx * dx + (int64_t)dz * dz) {
            *point = ball;
            *ticks = t;
            return inCone ? 1 : 0;
        }
    }
    return -1;
}

int32_t RACE_candidates(const RaceCandidate **table)
{
    *table = g_race.candidates;
    return g_race.count;
}

// Shots (3), first-time kicks (4, shots and clearances) and volleys at goal
// (15) forbid it; passes of every kind (1, 2, 5, 6, 9, 14), deflections (0)
// and the rest allow it.
uint32_t RACE_intentForbidsShadow(uint32_t intent)
{
    return intent == 3 || intent == 4 || intent == 15 ? 1u : 0u;
}
