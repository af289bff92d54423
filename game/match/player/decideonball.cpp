// The carrier's choice every dribbling step: the terms (thresholds, places,
// the challenger, the forward cone, the shot and, when first needed, the
// passes), then the rules in their fixed order down to a shot, a pass, a
// cross, a dribble vector or a move past the challenger.
#include "game/match/player/decide.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/player/decideterms.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/player/search.h"
#include "game/match/tackle.h"
#include "game/sim/draws.h"

#include <algorithm>
#include <cstdlib>

using namespace decide;

namespace {

// The distance stored when there is no challenger or no released goalkeeper. It lies far above the
// near limits tested below, such as 448 for the keeper or 384 for a challenger, so those tests
// fail without a separate null check.
constexpr int32_t kNoChallenger = 2400;
constexpr int32_t kDribbleStep = 24;
constexpr int32_t kEdgeMargin = 288;
// A bit in the carrier's own team flags. It is set when he is wide in the attacking third with
// opponents in his cone, or when he starts a wing run, and a breakaway clears it again.
constexpr uint32_t kFlagWingRun = 0x400;
constexpr uint32_t kFlagKeeperOffLine = 0x1;
// Both tables are indexed by the octant of the challenger relative to the carrier's travel: 0 is
// straight ahead, 4 straight behind, 1 and 7 the two front diagonals. kThreat decides whether the
// challenger matters at all, kClose whether he is near enough to force a pass.
constexpr int32_t kThreat[8] = {288, 240, 192, 192, 192, 192, 192, 240};
constexpr int32_t kClose[8] = {192, 192, 144, 104, 96, 104, 144, 192};
constexpr int32_t kSkillFlick = 84;

// Shared by both entry points and nearly all the rules. Besides reporting, it holds the scored
// passes and shots that the rules index into, so it must be reset before each decision and must
// not be cleared halfway through one.
DecideReport g_report;

// What a rule hands back to its caller. Done means the kick has already been executed. Shoot,
// Pass, Dribble and Away are carried out later by DECIDE_onBall, using the passIndex or vector
// left in the Carrier.
enum class Next { Done, Rule4, Rule5, Rule54, Rule6, Shoot, Pass, Dribble, Away };

// The working state of one decision. setTerms fills the measurements, the entry point adds
// outnumbered, and the rules write passIndex, vector and rule just before they return a Next
// value.
struct Carrier {
    MatchPlayer *p;
    MatchTeam *t, *o;
    GamePoint pos, ball;
    int32_t good, acceptable, minimum, shotMin, shotGood;
    bool userCalled;
    int32_t keeperDistance, keeperNear;
    MatchPlayer *challenger;
    // Distance and heading to the challenger, both measured from the ball and not from the
    // carrier's body.
    int32_t cd, ch;
    bool frontOfBox, ownThird, ballInOwnBox, attackingThird, oppHalf, inBox, nearGoal;
    int32_t cone, coneTotal;
    OpponentHeadings toOpponents;
    // An index into g_report.shots, or -1 when no shot is on. shotTotal is 0 in that case, so code
    // that goes on to use the shot must test the index itself.
    int32_t shot, shotTotal;
    bool outnumbered;
    int32_t passIndex; // the option of Next::Pass
    GameDeltaHeading vector; // of Next::Dribble
    const char *rule;
};

int32_t total(const Carrier &, int32_t i)
{
    // A missing option scores -1, so callers can compare it with a threshold without first
    // checking the index.
    return i >= 0 ? g_report.passes[i].total : -1;
}

void needPasses(Carrier &c)
{
    // Passes are scored at most once per decision, on first demand. Resetting g_report at the
    // start of a decision is what allows the next scoring.
    if (g_report.passesScored)
        return;
    DECIDE_evaluatePasses(c.p, g_report.passes, &g_report.best, c.ownThird ? 2 : 3, &c.toOpponents);
    g_report.passesScored = 1;
}

int32_t best(Carrier &c, int32_t passClass, int32_t valuable)
{
    needPasses(c);
    return passClass < 0 ? g_report.best.overall[valuable] : g_report.best.byClass[passClass][valuable];
}

// The best valuable option, or the best when that scores below good.
int32_t preferred(Carrier &c)
{
    int32_t v = best(c, -1, 1);
    return total(c, v) < c.good ? best(c, -1, 0) : v;
}

void vectorTo(const GamePoint &from, const GamePoint &to, GameDeltaHeading *out)
{
    FX_deltaOctHeading(&from, &to, out);
}

void polar(int32_t length, int32_t heading, GameDeltaHeading *out)
{
    FX_polarToVector(length, FX_wrapHeading(heading), out);
}

MatchPlayer *mateAt(const MatchTeam *t, int32_t i)
{
    return i >= 0 && (uint32_t)i < t->onPitch ? t->players[i] : nullptr;
}

// Pass options are numbered like the team's player list, so the position found here can be used
// directly as an index into g_report.passes.
int32_t optionOf(const MatchTeam *t, const MatchPlayer *mate)
{
    for (uint32_t i = 0; i < t->onPitch; i++)
        if (t->players[i] == mate)
            return (int32_t)i;
    return -1;
}

// Measures the situation for one decision, but also changes shared state: it drops the player's
// pending skill move and the team's receiver and breakaway runner. It must run after g_report is
// reset, because the shot scores are written there.
void setTerms(Carrier &c, MatchPlayer *p)
{
    c.p = p;
    c.t = p->team;
    c.o = c.t->opponent;
    c.pos = at(p);
    c.ball = MATCH_getBall()->pos;
    uint32_t m = (uint32_t)index5(c.t->mentality), d = (uint32_t)index3(c.t->difficulty);
    c.good = goodThreshold(c.t);
    c.acceptable = acceptableThreshold(c.t);
    c.minimum = minimumThreshold(c.t);
    // Difficulty moves the lowest shot score from 16 under the base at level 0 to the base itself
    // at level 2. A good shot needs 60 more than that.
    c.shotMin = kShotBase[m] - 16 + 8 * (int32_t)d;
    c.shotGood = c.shotMin + 60;
    p->skillMove = PLAYER_NO_SKILL_MOVE;
    c.t->passReceiver = nullptr;
    c.t->breakawayRunner = nullptr;
    c.userCalled = c.t->calledPlayer && c.t->calledPlayer->controller;
    // The goalkeeper counts as a threat only once he is released. Otherwise his distance becomes
    // 2400, beyond the near limit of 224 or, with the flag set, 448.
    MatchPlayer *keeper = c.o->keeperReleased ? c.o->goalkeeper : nullptr;
    c.keeperDistance = keeper ? octTo(at(keeper), c.ball) : kNoChallenger;
    c.keeperNear = 224 + ((c.o->flags & kFlagKeeperOffLine) ? 224 : 0);
    c.challenger = c.o->challenger;
    c.cd = c.challenger ? octTo(at(c.challenger), c.ball) : kNoChallenger;
    c.ch = c.challenger ? headingTo(c.ball, at(c.challenger)) : (c.t->side == 0 ? 512 : 0);
    const PitchGeometry &g = pitch();
    c.frontOfBox = !inOwnHalf(c.t, c.ball.z) && std::abs(c.ball.z) >= g.penaltyLine - 96 &&
                   std::abs(c.pos.x) < kPenaltyHalfWidth + 144;
    c.ownThird = inOwnThird(c.t, c.pos.z);
    c.ballInOwnBox = inOwnBox(c.t, c.ball);
    c.attackingThird = inAttackingThird(c.t, c.pos.z);
    c.oppHalf = !inOwnHalf(c.t, c.pos.z);
    c.inBox = inAttackedBox(c.t, c.pos);
    c.nearGoal = c.inBox && FX_octDistance(std::abs(c.pos.x), g.halfLength - std::abs(c.pos.z)) < 720;
    GameDeltaHeading coneVector;
    c.toOpponents = OpponentHeadings{};
    c.cone = DECIDE_forwardCone(p, &coneVector, &c.coneTotal, &c.toOpponents);
    // Shots are scored only in the attacking third. Elsewhere the index stays -1, which switches
    // off each shooting branch in the rules below.
    c.shot = c.attackingThird ? DECIDE_evaluateShot(p, g_report.shots) : -1;
    c.shotTotal = c.shot >= 0 ? g_report.shots[c.shot].total : 0;
    // A team without user controllers forgets its called player once he is the one on the ball.
    // Otherwise he would be told to dribble or pass towards himself.
    if (c.t->userControllers == 0 && c.t->calledPlayer == p)
        c.t->calledPlayer = nullptr;
}

// Compares the opponents behind the ball with the carrier's teammates ahead of it, and blurs the
// answer with chance. With 1 ahead and 4 behind, the surplus is 3 and the first test says yes 15
// times in 16.
bool outnumberedNow(Carrier &c)
{
    if (c.ballInOwnBox)
        return false;
    int32_t a = (int32_t)c.t->playersAheadOfBall;
    int32_t d = (int32_t)c.o->playersBehindBall - a;
    if (a < 2 && ((d == 2 && RNG_chance(3, 4)) || (d == 3 && RNG_chance(15, 16)) || (d > 3 && RNG_chance(127, 128))))
        return true;
    if (a == 2 && d > 4 && RNG_coinFlip())
        return true;
    // A failed draw above still ends up here, so in his own half the carrier gets a second chance
    // to count as outnumbered. With 11 on the pitch this applies to 0 to 4 players ahead.
    return !c.oppHalf && a < (int32_t)c.t->onPitch / 2 && RNG_chance(15, 16);
}

void shoot(Carrier &c)
{
    // Callers must have checked that c.shot is not negative, since it is used as an index without
    // a test.
    const ShotOption &s = g_report.shots[c.shot];
    Decision d = {};
    d.kind = 3;
    d.style = 2;
    d.loft = s.loft;
    d.shotPoint = s.aim;
    vectorTo(c.pos, s.aim, &d.vector);
    g_report.outcome = DECIDE_OUT_SHOOT;
    g_report.decision = d;
    DECIDE_execute(c.p, &d);
}

// False when the pass is not on and he takes the challenger on instead.
bool pass(Carrier &c, int32_t i, bool attackingEnd)
{
    MatchTeam *t = c.t;
    // For a team without user controllers, a called teammate whose pass has safety above 50
    // replaces whatever option the rules chose.
    if (t->userControllers == 0 && t->calledPlayer) {
        int32_t called = optionOf(t, t->calledPlayer);
        needPasses(c);
        if (called >= 0 && g_report.passes[called].safety > 50)
            i = called;
    }
    Decision d = {};
    d.attackingEnd = attackingEnd;
    d.style = 0;
    MatchPlayer *receiver = nullptr;
    // With no challenger, any existing option is accepted. Under challenge it needs a positive
    // total, and one below the minimum is still played 15 times in 16.
    bool accepted = i >= 0 && (!c.challenger || (g_report.passes[i].total > 0 &&
                                                  (g_report.passes[i].total >= c.minimum || RNG_chance(15, 16))));
    if (accepted) {
        vectorTo(c.pos, g_report.passes[i].target, &d.vector);
        d.loft = g_report.passes[i].loft;
        receiver = mateAt(t, i);
    } else {
        // The option was refused. With fewer than two opponents behind the ball, or a ball below
        // 49 outside his own third, he keeps it, and the caller turns the false result into a move
        // past the challenger.
        if (c.o->playersBehindBall < 2 || (!c.ownThird && c.ball.y < 49))
            return false;
        if (c.ball.y < 96) {
            GamePoint to = (c.p == t->mostAdvanced || !t->mostAdvanced) && i >= 0 ? g_report.passes[i].target
                           : t->mostAdvanced                                ? at(t->mostAdvanced)
                                                                            : attackedGoalCentre(t);
            vectorTo(c.pos, to, &d.vector);
            // A long ball is lifted and a shorter one stays on the ground: 1800 gives a loft of
            // 300, while 1680 gives 0.
            d.loft = d.vector.distance > 1680 ? d.vector.distance / 6 : 0;
        } else {
            // At height 96 or more the ball is cleared straight forward without aiming at anyone.
            // The receiver is then looked up from the point where the vector ends.
            polar(2880, forwardHeading(t), &d.vector);
            d.loft = 288;
            d.style = 6;
        }
        GamePoint end = {c.pos.x + d.vector.dx, 0, c.pos.z + d.vector.dz};
        receiver = TEAM_nearestWithDistance(&end, t, c.p->id, nullptr);
    }
    t->passReceiver = receiver;
    // The kind follows from the loft, so this must come after both branches have settled it: 1 for
    // a lifted ball, 2 for one along the ground.
    d.kind = d.loft != 0 ? 1 : 2;
    g_report.outcome = DECIDE_OUT_PASS;
    g_report.receiver = receiver;
    g_report.decision = d;
    DECIDE_execute(c.p, &d);
    return true;
}

void dribble(Carrier &c, int32_t length, int32_t heading)
{
    polar(length, heading, &c.vector);
}

void setRunSpeed(MatchPlayer *p)
{
    if (p->actor)
        PLAYER_setRunSpeed(p, ANIM_getRunSpeed(p->actor));
}

// Rule 3: the chances of the attacking end, unless a user has called.
Next attackingChances(Carrier &c)
{
    const PitchGeometry &g = pitch();
    // The depth from which he may cross varies from step to step. It is at least 144 short of the
    // goal line, and the max keeps the random range from being zero on a narrow pitch.
    int32_t r = g.halfLength - 144 - 16 * (int32_t)RNG_randomOf((uint32_t)std::max(g.width / 16, 1));
    if (c.attackingThird && std::abs(c.pos.x) > (g.halfWidth + kPenaltyHalfWidth) / 2 && c.coneTotal > 0)
        c.t->flags |= kFlagWingRun;
    int32_t c0 = best(c, 0, 0);
    if (total(c, c0) > 0 && std::abs(c.pos.z) > r && std::abs(c.pos.x) > kPenaltyHalfWidth &&
        PITCH_inPenaltyArea(&g_report.passes[c0].target)) {
        const PassOption &o = g_report.passes[c0];
        int32_t loft;
        // A well-scored cross keeps its own loft, except that a low lift of 1 to 191 is raised to
        // 192. Zero stays a ground ball. A weaker cross is lifted by distance, so 960 gives 60 +
        // 120 = 180.
        if (o.total > c.acceptable) {
            loft = o.loft >= 1 && o.loft <= 191 ? 192 : o.loft;
        } else {
            // Both results are dropped, but the calls still advance the random sequence, so
            // removing them would change the draws that follow.
            RNG_next();
            RNG_next();
            loft = octTo(c.pos, o.target) / 16 + 120;
        }
        Decision d = {};
        d.kind = loft != 0 ? 1 : 2;
        d.style = loft != 0 ? 7 : 0;
        d.loft = loft;
        vectorTo(c.pos, o.target, &d.vector);
        c.t->passReceiver = mateAt(c.t, c0);
        c.rule = "3.2";
        g_report.outcome = DECIDE_OUT_CROSS;
        g_report.receiver = c.t->passReceiver;
        g_report.decision = d;
        DECIDE_execute(c.p, &d);
        return Next::Done;
    }
    GameDeltaHeading run;
    if (DECIDE_breakaway(c.p, &run)) {
        c.t->breakawayRunner = c.p;
        c.t->flags &= ~kFlagWingRun;
        const GamePoint &spot = g.penaltySpots[c.t->side == 1 ? 0 : 1];
        c.rule = "3.3";
        bool chance = c.inBox && RNG_chance(1, 8) && c.shot > 0 && c.shotTotal >= c.shotGood;
        if (chance || c.keeperDistance <= c.keeperNear) {
            // Within 432 of the penalty spot he holds back only if both draws fail, about 1 time
            // in 512. Farther out it is 1 in 16. When he holds back, control falls through to the
            // later rules.
            if (c.shot >= 0 &&
                ((octTo(c.pos, spot) < 432 && RNG_chance(31, 32)) || RNG_chance(15, 16)))
                return Next::Shoot;
        } else {
            // Inside the box he takes touches of 6 instead of 24, so each step moves the ball much
            // less and the choice is soon made again.
            dribble(c, c.inBox ? 6 : kDribbleStep, headingTo(c.pos, spot));
            setRunSpeed(c.p);
            return Next::Dribble;
        }
    }
    if (c.shot >= 0 && c.keeperDistance < c.keeperNear) {
        c.rule = "3.4";
        return Next::Shoot;
    }
    // In the first 30 ticks of possession a called teammate takes priority over good shots and
    // passes. planDribble then steers towards him under rule 4.3.
    if (c.t->userControllers == 0 && c.t->calledPlayer && AI_getState()->possessionTicks < 30)
        return Next::Rule4;
    if (c.shot >= 0 && c.shotTotal >= c.shotGood) {
        c.rule = "3.6";
        return Next::Shoot;
    }
    c.rule = "3.7";
    int32_t c0v = best(c, 0, 1);
    if (total(c, c0v) >= c.good) {
        c.passIndex = c0v;
        return Next::Pass;
    }
    if (total(c, c0) >= c.good) {
        c.passIndex = c0;
        return Next::Pass;
    }
    // A ball below 96 can still be dribbled, so control goes to planDribble. A higher one is
    // passed on even when no option reached the good threshold.
    if (c.ball.y < 96)
        return Next::Rule4;
    c.passIndex = preferred(c);
    return Next::Pass;
}

// The patience limit for holding the ball, compared both with possession ticks and with the
// dribble step counter. For example, difficulty 1 in his own half with style 1 and an empty cone
// gives 3000 / 2 * 16 = 24000.
int32_t dribbleLimit(Carrier &c)
{
    int32_t limit = c.t->difficulty == 0 ? 6000 : 3000;
    if (c.attackingThird)
        limit += (int32_t)RNG_randomOf(32);
    else if (c.oppHalf)
        limit += (int32_t)RNG_randomOf(16);
    if (c.t->style == 1)
        limit /= 2;
    if (c.cone == 0)
        limit *= 16;
    return limit;
}

// Rule 5: holding play outside the attacking third.
Next holdingPlay(Carrier &c, int32_t limit, int32_t close, Next entry)
{
    DribbleState *ds = PLAYER_getDribbleState();
    int32_t possession = (int32_t)AI_getState()->possessionTicks;
    if (entry == Next::Rule5) {
        if (c.ballInOwnBox) {
            c.rule = "5";
            c.passIndex = preferred(c);
            return Next::Pass;
        }
        if ((c.ownThird || c.p == c.t->lastDefender) && c.cd < 384) {
            c.rule = "5.1";
            c.passIndex = preferred(c);
            return Next::Pass;
        }
        if (possession > limit + 30) {
            c.rule = "5.3";
            GamePoint ownGoal = {0, 0, pitch().goalLines[c.t->side & 1]};
            if (fold(facing(c.p) - headingTo(c.pos, ownGoal)) < 85) {
                c.passIndex = preferred(c);
                return Next::Pass;
            }
            // The number of random bits that must all be zero before he feels pressed from behind:
            // 6 at difficulty 0, or 1 time in 64; 2 at difficulty 1, or 1 in 4; none from
            // difficulty 2, so the draw then succeeds each time.
            int32_t bits = std::max(6 - 4 * (int32_t)c.t->difficulty, 0);
            // Requires the challenger within 114 heading units, about 40 degrees, of straight
            // behind. The draw stands last, so no random number is used up unless the other two
            // conditions hold.
            bool pressed = fold(c.ch - travel(c.p) - 512) < 114 &&
                           !(c.challenger && PLAYER_isBallMovingAway(c.challenger)) &&
                           (RNG_next() & ((1u << bits) - 1)) == 0;
            if (possession >= 91 || pressed) {
                int32_t c0 = best(c, 0, 0), c1 = best(c, 1, 0);
                if (total(c, c0) >= c.acceptable) {
                    c.passIndex = c0;
                    return Next::Pass;
                }
                // When pressed he asks for the class 1 pass even below the acceptable score.
                // pass() still applies its own test and may refuse it.
                if (pressed || total(c, c1) >= c.acceptable) {
                    c.passIndex = c1;
                    return Next::Pass;
                }
            }
        }
    }
    c.rule = "5.4";
    // Either a close challenger or a used-up step limit makes him look for a way to release the
    // ball. If nothing qualifies he tries to move past the challenger.
    if (c.cd <= close || ds->counters[0] >= limit) {
        if (!c.inBox) {
            int32_t c1v = best(c, 1, 1), c1 = best(c, 1, 0), c2 = best(c, 2, 0);
            if (total(c, c1v) >= c.acceptable) {
                c.passIndex = c1v;
                return Next::Pass;
            }
            if (total(c, c1) >= c.acceptable) {
                c.passIndex = c1;
                return Next::Pass;
            }
            // The class 2 pass must reach the higher good threshold, and is considered only while
            // the step limit has not run out.
            if (ds->counters[0] < limit && total(c, c2) >= c.good) {
                c.passIndex = c2;
                return Next::Pass;
            }
        } else if (c.shot >= 0 && std::abs(c.pos.z) > 384 + 16 * (int32_t)RNG_randomOf(16)) {
            // The attacking third gets here too, because attackingPressure ends by calling this
            // method. That is how a carrier in the box can have a scored shot at this point.
            return Next::Shoot;
        }
    }
    return Next::Away;
}

// Rule 6: the attacking third under pressure.
Next attackingPressure(Carrier &c, int32_t limit, int32_t close)
{
    c.rule = "6.1";
    if (c.coneTotal > 2 && c.frontOfBox) {
        // A shot at or below the minimum is still taken now and then: 1 time in 3 at difficulty 0,
        // 1 in 5 at difficulty 1, 1 in 7 at difficulty 2. The draw comes before the shot test, so
        // it is used up even without a shot.
        bool drawn = RNG_next() % (uint32_t)(2 * c.t->difficulty + 3) == 0;
        if (c.shot >= 0 && (c.shotTotal > c.shotMin || drawn))
            return Next::Shoot;
        int32_t c0 = best(c, 0, 0), c1 = best(c, 1, 0);
        if (total(c, c0) >= c.acceptable) {
            c.passIndex = c0;
            return Next::Pass;
        }
        if (total(c, c1) >= c.acceptable) {
            c.passIndex = c1;
            return Next::Pass;
        }
        if (c.shot >= 0 && c.challenger && c.cd <= 288 &&
            depth(c.t, at(c.challenger).z) < depth(c.t, c.pos.z) - 128)
            return Next::Shoot;
    }
    GameDeltaHeading run;
    if (c.challenger && !c.inBox && c.coneTotal >= 2 && DECIDE_wingRun(c.p, &run)) {
        c.rule = "6.2";
        c.t->flags |= kFlagWingRun;
        c.t->breakawayRunner = nullptr;
        // With the challenger at least 240 away there is room to run. Nearer than that he first
        // tries a class 0 pass, the valuable one before the plain one.
        if (c.cd >= 240) {
            dribble(c, kDribbleStep, run.heading);
            setRunSpeed(c.p);
            return Next::Dribble;
        }
        int32_t c0v = best(c, 0, 1), c0 = best(c, 0, 0);
        if (total(c, c0v) >= c.acceptable) {
            c.passIndex = c0v;
            return Next::Pass;
        }
        if (total(c, c0) >= c.acceptable) {
            c.passIndex = c0;
            return Next::Pass;
        }
        return Next::Away;
    }
    // Nothing above applied, so the holding rules decide. They overwrite c.rule with a label
    // starting with 5, which also changes the attackingEnd value DECIDE_onBall passes on.
    return holdingPlay(c, limit, close, Next::Rule5);
}

// Rule 4: planning the dribble.
Next planDribble(Carrier &c)
{
    MatchTeam *t = c.t;
    DribbleState *ds = PLAYER_getDribbleState();
    int32_t limit = dribbleLimit(c);
    // Rounds the angle between travel and challenger to one of eight sectors of 128 units, a full
    // turn being 1024. Differences from -64 to 63 give 0, 256 gives 2, and -128 gives 7 through
    // the mask.
    int32_t octant = ((FX_wrapHeading(c.ch - travel(c.p)) + 64) >> 7) & 7;
    int32_t threat = kThreat[octant];
    // At difficulty 0 he reacts later: straight ahead the distance drops from 288 to 216. In his
    // own box half the table value is added back on top, giving 216 + 144 = 360.
    if (t->difficulty == 0)
        threat -= threat / 4;
    if (c.ballInOwnBox)
        threat += kThreat[octant] / 2;
    // When the ball is running away from him, the speed gap widens the threat distance: a gap of
    // 65536 adds 64. The product is formed in 64 bits so it cannot overflow before the shift.
    if (PLAYER_isBallMovingAway(c.p))
        threat += (int32_t)(((int64_t)MATCH_getBall()->speed - moveSpeed(c.p)) * 64 >> 16);
    int32_t close = kClose[octant];
    int32_t possession = (int32_t)AI_getState()->possessionTicks;
    int32_t forward = forwardHeading(t);

    if (t->userControllers == 0 && t->calledPlayer) {
        c.rule = "4.3";
        if (possession < 30) {
            int32_t toCalled = headingTo(c.pos, at(t->calledPlayer));
            // He keeps his line if the called teammate is within 128 units, an eighth of a turn,
            // of his travel. Otherwise he turns towards him.
            dribble(c, kDribbleStep, fold(toCalled - travel(c.p)) <= 128 ? travel(c.p) : toCalled);
            return Next::Dribble;
        }
        if (possession > 180)
            t->calledPlayer = nullptr;
    }
    // This exit must stay ahead of the rules below, which pass c.challenger to other calls and
    // rely on its being set.
    if (!c.challenger) {
        c.rule = "4.4";
        dribble(c, kDribbleStep, forward);
        return Next::Dribble;
    }
    if (c.cd >= threat || c.userCalled) {
        c.rule = "4.5";
        if (c.cd < 336 || (c.cd < 432 && octant == 0))
            return Next::Away;
        // With the challenger in one of the front sectors, the touch grows with the free space:
        // 2048 gives 32, while 1536 or less stays at 24.
        int32_t length = (octant == 0 || octant == 1 || octant == 7) ? std::clamp(c.cd / 64, 24, 48) : kDribbleStep;
        int32_t heading = c.attackingThird ? headingTo(c.pos, attackedGoalCentre(t)) : forward;
        dribble(c, length, heading);
        if (!c.outnumbered)
            setRunSpeed(c.p);
        // finish() adds one when the dribble goes ahead, so this subtraction cancels it and steps
        // made in free space do not count towards the limit.
        ds->counters[0]--;
        return Next::Dribble;
    }
    // Under real pressure the called player is forgotten, so that pass() no longer swaps him in
    // for the option chosen below.
    if (t->userControllers == 0 && t->calledPlayer && c.cd < 385)
        t->calledPlayer = nullptr;
    GamePoint ownGoal = {0, 0, pitch().goalLines[t->side & 1]};
    // He is heading within about 40 degrees of his own goal with a close challenger behind him, so
    // he releases the ball. Octants 3 to 5 are the rear sectors.
    if (fold(travel(c.p) - headingTo(c.pos, ownGoal)) <= 114 && c.cd < close && octant >= 3 && octant <= 5) {
        c.rule = "4.6.2";
        MatchPlayer *prev = MATCH_getBall()->prevOwner;
        MatchPlayer *lastPasser = prev && prev->team == t ? prev : nullptr;
        int32_t cls = c.outnumbered && !c.ownThird ? 2 : 1;
        int32_t j = best(c, cls, 0);
        // Returning the ball to the teammate who just gave it is avoided 15 times in 16. The other
        // class is tried next, under the same restraint, and the preferred option is the last
        // resort.
        bool avoid = (lastPasser && mateAt(t, j) == lastPasser && !RNG_chance(1, 16)) || total(c, j) < c.acceptable;
        if (avoid) {
            int32_t k = best(c, cls == 1 ? 2 : 1, 0);
            bool mayTake = !(lastPasser && mateAt(t, k) == lastPasser) || RNG_chance(1, 16);
            j = mayTake && total(c, k) >= c.acceptable ? k : preferred(c);
        }
        c.passIndex = j;
        return Next::Pass;
    }
    if (TACKLE_isChallengeKind0(c.challenger) || TACKLE_isChallengeKind1Pending(c.challenger)) {
        c.rule = "4.6.3";
        int32_t x = std::abs(c.pos.x) - kGoalHalfWidth;
        // The shot needs a usable angle: either he is between the posts, or he is less far outside
        // the post than from the goal line. At 200 outside, 300 from the line qualifies and 150
        // does not.
        if (c.shot >= 0 && c.nearGoal && (x < 0 || x < pitch().halfLength - std::abs(c.pos.z)))
            return Next::Shoot;
        int32_t c1 = best(c, 1, 0);
        if (total(c, c1) > c.acceptable && RNG_coinFlip()) {
            c.passIndex = c1;
            return Next::Pass;
        }
        if (!c.ballInOwnBox && (t->userControllers || !t->calledPlayer) && !c.ownThird) {
            int32_t c0 = best(c, 0, 0);
            if (t->difficulty >= 1 && c.cd < 192 && total(c, c0) >= c.minimum) {
                c.passIndex = c0;
                return Next::Pass;
            }
            return Next::Away;
        }
        c.passIndex = preferred(c);
        return Next::Pass;
    }
    if (c.shot >= 0 && c.inBox && c.coneTotal > 1) {
        c.rule = "4.6.4";
        return Next::Shoot;
    }
    if (!c.attackingThird)
        return holdingPlay(c, limit, close, Next::Rule5);
    // What gets past this test is a carrier in front of the box, still outside it, with a forward
    // cone of 0. He shoots unless the ball is moving away from the challenger.
    if (c.inBox || !c.frontOfBox || c.cone != 0)
        return attackingPressure(c, limit, close);
    c.rule = "4.6.7";
    if (!PLAYER_isBallMovingAway(c.challenger)) {
        if (c.shot >= 0)
            return Next::Shoot;
        return attackingPressure(c, limit, close);
    }
    return Next::Away;
}

// After a dribble or a move past the challenger: a special move, or the
// vector kept off the lines.
int32_t finish(Carrier &c, Next how)
{
    MatchPlayer *p = c.p;
    DribbleState *ds = PLAYER_getDribbleState();
    // For a plain dribble c.vector has already been set by the rule. Here DECIDE_dribbleAway is
    // handed the vector to fill in.
    if (how == Next::Away) {
        g_report.outcome = DECIDE_OUT_AWAY;
        DECIDE_dribbleAway(p, c.challenger, c.cd, c.ch, c.outnumbered, &c.vector);
    } else {
        g_report.outcome = DECIDE_OUT_DRIBBLE;
    }
    setRunSpeed(p);
    // setTerms cleared this field, so a value found here was chosen during this decision. A skill
    // move replaces the dribble vector altogether and is reported as an action with 1.
    if (p->skillMove != PLAYER_NO_SKILL_MOVE) {
        g_report.outcome = DECIDE_OUT_SKILL;
        g_report.skillMove = p->skillMove;
        ds->counters[0]++;
        if (p->skillMove == kSkillFlick)
            DECIDE_flick(p);
        else
            PLAYER_setState(p, PS_SKILL, 0, 0, 0, 0);
        return 1;
    }
    const PitchGeometry &g = pitch();
    GameDeltaHeading &v = c.vector;
    int32_t ex = c.pos.x + v.dx, ez = c.pos.z + v.dz;
    // The step would end within 288 of a goal line. A good shot comes first, then, 3 times in 4, a
    // pass in the opponents' half. If pass() refuses, he goes on to the turn below.
    if (std::abs(ez) > g.halfLength - kEdgeMargin) {
        if (c.shot >= 0 && c.shotTotal >= c.shotGood) {
            shoot(c);
            return 1;
        }
        if (!c.userCalled && c.oppHalf && RNG_chance(3, 4)) {
            int32_t pIndex = preferred(c);
            if (total(c, pIndex) > c.minimum && pass(c, pIndex, false))
                return 1;
        }
        // He is turned only when the step really leads towards the near goal line. A step back
        // into the field keeps its direction.
        if (c.oppHalf && (ez > 0) == (v.dz > 0) && v.dz != 0) {
            int32_t along = v.dx >= 0 ? 256 : -256;
            // In the corner the touchline's turn below would send him
            // straight back over the goal line: along it means inward there.
            int32_t sideways = along > 0 ? v.distance : -v.distance;
            // For example, 300 from the touchline with an outward step of 24 he would end 276 from
            // it, under the margin of 288, so the turn goes inward.
            if (std::abs(c.pos.x + sideways) > g.halfWidth - kEdgeMargin && (c.pos.x > 0) == (along > 0))
                along = -along;
            polar(v.distance, along, &v);
        }
    }
    // Measured again because the goal line turn may have changed the vector. The touchline turn
    // comes second and so has the last word.
    ex = c.pos.x + v.dx;
    if (std::abs(ex) > g.halfWidth - kEdgeMargin && (ex > 0) == (v.dx > 0) && v.dx != 0)
        polar(v.distance, forwardHeading(c.t), &v);
    c.t->passReceiver = nullptr;
    ds->counters[0]++;
    ds->length = v.distance;
    ds->dx = v.dx;
    ds->dz = v.dz;
    ds->heading = v.heading;
    g_report.decision.vector = v;
    return 0;
}

} // namespace

// Points to the one static report, which the next call of DECIDE_onBall or DECIDE_oneTouch
// overwrites. Callers who need it longer must copy it.
const DecideReport *DECIDE_lastReport()
{
    return &g_report;
}

// Returns 1 when a shot, pass, cross or skill move has been started. It returns 0 when he goes on
// dribbling, with the step left in the shared DribbleState.
int32_t DECIDE_onBall(MatchPlayer *player)
{
    g_report = DecideReport{};
    g_report.shot = -1;
    g_report.skillMove = -1;
    Carrier c = {};
    c.passIndex = -1;
    c.rule = "";
    setTerms(c, player);
    g_report.shot = c.shot;

    Next next;
    if (player == c.t->shotTaker && c.shot >= 0) {
        c.rule = "1";
        next = Next::Shoot;
    } else {
        c.outnumbered = outnumberedNow(c);
        // This runs wherever he is on the pitch. Outside the attacking third c.shot is -1, so its
        // shooting branches are closed there while a good class 0 pass can still be played.
        next = c.userCalled ? Next::Rule4 : attackingChances(c);
        if (next == Next::Rule4)
            next = planDribble(c);
    }
    g_report.rule = c.rule;
    switch (next) {
    case Next::Done:
        return 1;
    case Next::Shoot:
        shoot(c);
        return 1;
    case Next::Pass:
        // The first character of the rule label steers the pass here, so the labels are more than
        // report text: renaming one that starts with 6 would change attackingEnd.
        if (pass(c, c.passIndex, c.rule[0] == '6' && c.frontOfBox))
            return 1;
        return finish(c, Next::Away);
    default:
        return finish(c, next);
    }
}

// Decides whether to play the ball first time. It returns 0 when he should not, and 1 once a kick
// is stored in the player's kickRequest. Unlike DECIDE_onBall it aims from the ball and bypasses
// DECIDE_execute.
int32_t DECIDE_oneTouch(MatchPlayer *player, int32_t ballHeight)
{
    g_report = DecideReport{};
    Carrier c = {};
    c.passIndex = -1;
    c.rule = "";
    setTerms(c, player);
    MatchTeam *t = c.t;
    uint32_t m = (uint32_t)index5(t->mentality);
    // Replaces the minimum from setTerms, pulling the base halfway towards 60 for a first-time
    // shot. A base of 40, for instance, would count as 50 before the difficulty term.
    c.shotMin = (kShotBase[m] + 60) / 2 - 16 + 8 * (int32_t)index3(t->difficulty);
    const PitchGeometry &g = pitch();

    Decision d = {};
    bool isShot = false, groundPass = false;
    MatchPlayer *receiver = nullptr;
    int32_t choice = -1;
    if (player == t->shotTaker && c.shot >= 0) {
        isShot = true;
    } else {
        c.outnumbered = outnumberedNow(c);
        int32_t bestIndex = best(c, -1, 0);
        bool crossed = false;
        if (c.attackingThird && !c.inBox && total(c, bestIndex) >= 1) {
            // The random depth lies at least 240 short of the goal line. He holds off the cross
            // when he is no deeper than both this and 432 beyond the penalty line.
            int32_t r2 = g.halfLength - 16 * ((int32_t)RNG_randomOf(54) + 15);
            bool holdOff = std::abs(c.pos.z) <= r2 && std::abs(c.pos.z) <= 432 + g.penaltyLine;
            if (!holdOff) {
                const GamePoint &bt = g_report.passes[bestIndex].target;
                holdOff = !PITCH_inPenaltyArea(&bt) && RNG_coinFlip();
            }
            if (!holdOff) {
                GamePoint target = g_report.passes[bestIndex].target;
                // The aim is moved 192 towards the attacked goal line, so the ball arrives ahead
                // of the teammate and not at his feet.
                target.z += attackedLine(t) > 0 ? 192 : -192;
                vectorTo(c.ball, target, &d.vector);
                receiver = mateAt(t, bestIndex);
                d.loft = g_report.passes[bestIndex].loft;
                // Too short for a cross, so it is aimed afresh at the teammate nearest the penalty
                // spot, or given up if none is within 960. The new loft follows the distance: 960
                // gives 120 + 96 = 216.
                if (d.vector.distance < 720) {
                    const GamePoint &spot = g.penaltySpots[t->side == 1 ? 0 : 1];
                    int32_t near = 0;
                    MatchPlayer *m2 = TEAM_nearestWithDistance(&spot, t, player->id, &near);
                    if (!m2 || near > 960)
                        return 0;
                    receiver = m2;
                    target = at(m2);
                    target.z += attackedLine(t) > 0 ? 192 : -192;
                    vectorTo(c.ball, target, &d.vector);
                    d.loft = d.vector.distance / 8 + 96;
                }
                d.loft = std::max(d.loft, 192);
                crossed = true;
            }
        }
        if (!crossed) {
            if (c.userCalled || (t->userControllers == 0 && t->calledPlayer))
                return 0;
            // Inside the box any scored shot is taken. Outside it the shot must reach the
            // first-time minimum set above.
            if (c.shot >= 0 && (c.inBox || c.shotTotal >= c.shotMin)) {
                isShot = true;
            } else {
                int32_t c0v = best(c, 0, 1), c0 = best(c, 0, 0), c1v = best(c, 1, 1), c1 = best(c, 1, 0);
                // The order matters: class 0 at the good score, then class 0 at the acceptable
                // score if he is outnumbered with a challenger within 287, then class 1. Within
                // each step the valuable option goes first.
                if (total(c, c0v) >= c.good)
                    choice = c0v;
                else if (total(c, c0) >= c.good)
                    choice = c0;
                else if (c.outnumbered && c.cd <= 287 && total(c, c0v) >= c.acceptable)
                    choice = c0v;
                else if (c.outnumbered && c.cd <= 287 && total(c, c0) >= c.acceptable)
                    choice = c0;
                else if (total(c, c1v) >= c.acceptable)
                    choice = c1v;
                else if (total(c, c1) >= c.acceptable)
                    choice = c1;
                if (choice < 0)
                    return 0;
                // After the return above, a called player left here has no controller of his own
                // but belongs to a team with user controllers. He still replaces the choice if his
                // pass is safe enough.
                int32_t called = t->calledPlayer ? optionOf(t, t->calledPlayer) : -1;
                if (called >= 0 && g_report.passes[called].safety > 50)
                    choice = called;
                // The swap to a called player can bring in a low total, so the minimum is tested
                // afterwards. Below it the ball is cleared half a pitch width towards goal,
                // without a receiver, or left alone.
                if (g_report.passes[choice].total < c.minimum) {
                    if (c.o->playersBehindBall < 2 || (!c.ownThird && c.ball.y < 97))
                        return 0;
                    int32_t heading = headingTo(c.ball, attackedGoalCentre(t));
                    if (c.challenger && c.cd <= 240) {
                        int32_t turn = RNG_coinFlip() ? std::min(FIX_asinratio(64, c.cd / 2), 171)
                                                      : FIX_asinratio(128, c.cd / 2);
                        // Turns the clearance away from the challenger: if he is on the positive
                        // side of the line to goal, the angle is subtracted, otherwise added.
                        heading += FX_wrapHeading(c.ch - heading) > 0 ? -turn : turn;
                    }
                    polar(g.width / 2, heading, &d.vector);
                    d.loft = 288;
                } else {
                    const PassOption &o = g_report.passes[choice];
                    receiver = mateAt(t, choice);
                    vectorTo(c.ball, o.target, &d.vector);
                    d.loft = o.loft;
                }
            }
        }
    }
    t->passReceiver = isShot ? nullptr : receiver;
    KickRequest *r = &player->kickRequest;
    if (isShot) {
        const ShotOption &s = g_report.shots[c.shot];
        vectorTo(c.ball, s.aim, &d.vector);
        KickClassEntry e = DECIDE_kickClass(facing(player), 0, ballHeight, player->position == 0, 64, d.vector.dx,
                                            d.vector.dz);
        PLAYER_requestKick(r, &d.vector, &s.aim, s.loft, s.aim.y, 0, e.kickClass, e.style);
        return 1;
    }
    groundPass = d.loft == 0;
    // groundPass must be noted first, because a ground ball also gets a small loft here and could
    // not be told apart later. A distance of 640 gives 5 + 20 = 25.
    if (d.loft == 0)
        d.loft = d.vector.distance / 128 + d.vector.distance / 32;
    KickClassEntry e = DECIDE_kickClass(facing(player), 0, ballHeight, player->position == 0, groundPass ? 32 : 16,
                                        d.vector.dx, d.vector.dz);
    PLAYER_requestKick(r, &d.vector, nullptr, std::clamp(d.loft, 0, 1600), 0, 0, e.kickClass, e.style);
    // After a short ground pass in the opponents' half, the passer makes himself the called
    // player. The next carrier's rules then steer towards him, and pass() prefers him, which sets
    // up a return ball.
    if (t->userControllers == 0 && groundPass && c.oppHalf && d.vector.distance < 240 && player->lineRole == 6)
        t->calledPlayer = player;
    return 1;
}
