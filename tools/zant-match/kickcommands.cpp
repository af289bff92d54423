// The kick and decision commands of zant-match's scenarios, and the report
// of every kick made once one of them has run.
#include "tools/zant-match/kickcommands.h"

#include "engine/math/fix.h"
#include "game/match/ai.h"
#include "game/match/ball/ball.h"
#include "game/match/ball/ballflight.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/player/decide.h"
#include "game/match/player/kickrequest.h"
#include "game/match/player/kicktarget.h"
#include "game/match/player/movement.h"
#include "game/match/player/playerstate.h"
#include "game/match/team.h"
#include "game/motion/animsteer.h"

#include <cstdio>
#include <cstring>

namespace {

// Runs scenario commands that hand a player the ball, plan kicks, set team fields or show the
// on-ball decision. A command is found by name, KCMD_word turns its word argument into a number,
// KCMD_check tests the arguments, and KCMD_run then indexes them without further tests. KCMD_run
// also registers onKick, so later kicks are printed as their events arrive. An aim is only stored
// in g_kcmd; KCMD_tick watches the team's kick requests and spends it on the first shot it finds.
// KCMD_reset clears that shared state for a new match.
const KickCommand kCommands[] = {
    {"carrier", 2, 2, "carrier T S", -1},
    {"kick", 3, 3, "kick T S KIND", -1},
    {"set", 3, 4, "set T WORD T2 S2 | set T WORD N", 1},
    {"decide", 2, 2, "decide T S", -1},
    {"kickto", 4, 4, "kickto T S X Z", -1},
    {"aim", 3, 3, "aim T X Y", -1},
};

// Team words naming a player, then team values.
const char *const kPlayerWords[] = {"shotTaker", "calledPlayer", "mostAdvanced", "lastDefender", "challenger",
                                    "breakawayRunner", "forcedReceiver", "runner0", "runner1", "runner2"};
// KCMD_word numbers the player words 0 to 9 and carries on with these from 10, so behind is 10 and
// shotMode is 15. The order of both lists has to match the pointer arrays in playerWord and
// valueWord, or a word would write another field.
const char *const kValueWords[] = {"behind", "ahead", "difficulty", "mentality", "style", "shotMode"};
constexpr int32_t kPlayerWordCount = sizeof kPlayerWords / sizeof kPlayerWords[0];
constexpr int32_t kValueWordCount = sizeof kValueWords / sizeof kValueWords[0];

// Lives across commands: listening keeps onKick from being registered twice, and the aim waits
// here until a shot uses it or a later aim command replaces it.
struct KickCommandsState {
    bool listening;
    int32_t aimTeam; // -1: no shot to turn
    int32_t aimX, aimY;
};
KickCommandsState g_kcmd = {false, -1, 0, 0};

MatchPlayer *playerOf(int32_t team, int32_t slot)
{
    // The -1 -1 of "set" comes out as null here, which clears the team's word.
    if (team < 0 || slot < 0)
        return nullptr;
    return MATCH_getTeam((uint32_t)team)->players[slot];
}

// Gives the address of the team's field, not the player in it, so that "set" can replace the
// pointer. The index is not tested here.
MatchPlayer **playerWord(MatchTeam *t, int32_t word)
{
    MatchPlayer **words[kPlayerWordCount] = {&t->shotTaker,   &t->calledPlayer,    &t->mostAdvanced,
                                             &t->lastDefender, &t->challenger,     &t->breakawayRunner,
                                             &t->forcedReceiver, &t->runners[0],   &t->runners[1],
                                             &t->runners[2]};
    return words[word];
}

// The index counts within the value words alone, so the caller takes kPlayerWordCount off first:
// difficulty, number 12, arrives as 2.
uint32_t *valueWord(MatchTeam *t, int32_t word)
{
    uint32_t *words[kValueWordCount] = {&t->playersBehindBall, &t->playersAheadOfBall, &t->difficulty,
                                        &t->mentality, &t->style,           &t->shotMode};
    return words[word];
}

void printSlot(const MatchPlayer *p)
{
    if (p)
        std::printf("team %u slot %u", p->team->index, p->slot);
    else
        std::printf("none");
}

// Where the predicted flight comes nearest the target.
void printArrival(const GamePoint &target)
{
    const MatchBall *ball = MATCH_getBall();
    int32_t best = -1, bestTick = 0;
    GamePoint at = ball->pos;
    for (int32_t t = 1; t <= ball->path.tickCount; t++) {
        GamePoint pt;
        uint32_t flags = 0;
        // The walk ends at the first tick without a position and keeps the nearest point found up
        // to there.
        if (!BALL_positionIn(t, 0, &pt, &flags))
            break;
        // Only x and z count, so a ball passing high over the target still ranks as near. On a tie
        // the earlier tick stays.
        int32_t d = FX_octDistance(pt.x - target.x, pt.z - target.z);
        if (best < 0 || d < best) {
            best = d;
            bestTick = t;
            at = pt;
        }
    }
    if (best < 0)
        std::printf("; no flight predicted\n");
    else
        std::printf("; nearest (%d, %d) at +%d ticks, %d from the target\n", at.x, at.z, bestTick, best);
}

int32_t onKick(uint32_t id, void *payload)
{
    (void)id;
    int32_t words[3];
    // The payload is read as three 32-bit words, so event 72 must carry at least 12 bytes: the
    // first is the number MATCH_getPlayer looks up, the third is printed as the class.
    std::memcpy(words, payload, sizeof words);
    const MatchPlayer *p = MATCH_getPlayer((uint32_t)words[0]);
    if (!p)
        return 0;
    const KickRequest &r = p->kickRequest;
    std::printf("tick %u: event 72, ", AI_getTickCount());
    printSlot(p);
    std::printf(" kicks: class %d, animation %u, style %u, turn %u, target (%d, %d, %d), receiver ", words[2],
                r.animation, r.style, r.turn, r.target.x, r.target.y, r.target.z);
    printSlot(r.receiver);
    printArrival(r.target);
    return 0;
}

void listen()
{
    if (g_kcmd.listening)
        return;
    // A failed registration leaves listening false, so the next command tries again.
    g_kcmd.listening = EVENT_register(72, EVENT_findIdInfo(72)->size, onKick) != 0;
}

void printRequest(const MatchPlayer *p)
{
    const KickRequest &r = p->kickRequest;
    std::printf("  request: animation %u, class %u, style %u, turn %u, operation %u, target (%d, %d, %d), power %d, "
                "kind %d, receiver ",
                r.animation, r.kickClass, r.style, r.turn, r.operation, r.target.x, r.target.y, r.target.z, r.power,
                r.kickKind);
    printSlot(r.receiver);
    std::printf("\n");
}

void printDecision(MatchPlayer *p)
{
    static const char *const outcomes[] = {"none", "shoot", "pass", "cross", "dribble", "away", "skill move"};
    // Takes the last report there is, so this has to follow DECIDE_onBall directly; p must be the
    // player that decision was run for.
    const DecideReport *r = DECIDE_lastReport();
    std::printf("  rule %s: %s", r->rule, outcomes[r->outcome]);
    if (r->outcome == DECIDE_OUT_PASS || r->outcome == DECIDE_OUT_CROSS) {
        std::printf(" to ");
        printSlot(r->receiver);
    } else if (r->outcome == DECIDE_OUT_SKILL) {
        std::printf(" %d", r->skillMove);
    }
    std::printf("\n");
    if (r->passesScored) {
        std::printf("  passes: slot class target x      z  loft safety facing zone bonus total\n");
        for (uint32_t i = 0; i < p->team->onPitch; i++) {
            const PassOption &o = r->passes[i];
            // An option with no total, safety or target is left out; the number printed for the
            // others is still their index in the report.
            if (!o.total && !o.safety && !o.target.x && !o.target.z)
                continue;
            std::printf("  %12u %5d %8d %6d %5d %6d %6d %4d %5d %5d\n", i, o.passClass, o.target.x, o.target.z, o.loft,
                        o.safety, o.facing, o.zone, o.classBonus, o.total);
        }
        const PassBest &b = r->best;
        std::printf("  best %d/%d, forward %d/%d, square or long %d/%d, backward %d/%d\n", b.overall[0],
                    b.overall[1], b.byClass[0][0], b.byClass[0][1], b.byClass[1][0], b.byClass[1][1],
                    b.byClass[2][0], b.byClass[2][1]);
    }
    if (r->shot >= 0 || r->shots[0].aim.z) {
        std::printf("  shots: aim x   y      z  loft lane facing distance angle total\n");
        for (const ShotOption &s : r->shots)
            std::printf("  %12d %3d %6d %5d %4d %6d %8d %5d %5d\n", s.aim.x, s.aim.y, s.aim.z, s.loft, s.lane, s.facing,
                        s.distanceScore, s.angleScore, s.total);
        std::printf("  best shot %d\n", r->shot);
    }
    const Decision &d = r->decision;
    if (r->outcome == DECIDE_OUT_DRIBBLE || r->outcome == DECIDE_OUT_AWAY)
        std::printf("  dribble vector (%d, %d), length %d, heading %d\n", d.vector.dx, d.vector.dz, d.vector.distance,
                    d.vector.heading);
    else if (r->outcome != DECIDE_OUT_SKILL)
        std::printf("  decision: kind %d, style %d, loft %d, vector (%d, %d), length %d\n", d.kind, d.style, d.loft,
                    d.vector.dx, d.vector.dz, d.vector.distance);
    if (p->state == PS_KICK)
        printRequest(p);
}

// Turned to the heading, the ball at his feet just ahead of him.
void giveBall(MatchPlayer *p, int32_t facing)
{
    MatchBall *ball = MATCH_getBall();
    // Another owner has to let go first; when p already has the ball this is skipped and he simply
    // takes it again below.
    if (ball->owner && ball->owner != p)
        BALL_release(ball->owner);
    GamePoint at = *MATCH_getPlayerIntPosition(p);
    if (p->actor) {
        ANIM_setFacing(p->actor, facing);
        ANIM_setTargetHeading(p->actor, facing);
    }
    GamePoint ahead;
    // The ball goes 24 units along his facing and down to the ground, and is placed before
    // BALL_take so that he takes it there.
    FX_offsetPolar(&at, 24, facing, &ahead);
    ahead.y = 0;
    BALL_setPosition(&ahead, 0, 0);
    BALL_take(p, 1);
}

constexpr int32_t kClearanceApex = 200;

// Turned toward the goal his team attacks.
void giveBall(MatchPlayer *p)
{
    giveBall(p, p->team->side == 1 ? 512 : 0);
}

// Turned toward the point with the ball, a lofted kick to it, planned as the
// match plans one; then the kick state carries it out.
void kickTo(MatchPlayer *p, const GamePoint &target)
{
    const GamePoint &at = *MATCH_getPlayerIntPosition(p);
    giveBall(p, FIX_atan2(target.x - at.x, target.z - at.z));
    // giveBall has just moved the ball, so the kick's vector is measured from its new place and
    // not from the player.
    const GamePoint &from = MATCH_getBall()->pos;
    int32_t dx = target.x - from.x, dz = target.z - from.z;
    GameDeltaHeading v = {FX_octDistance(dx, dz), dx, dz, FIX_atan2(dx, dz)};
    // A receiver set for an earlier pass would otherwise stay on the team, though this kick goes
    // to a point.
    p->team->passReceiver = nullptr;
    PLAYER_planKick(p, &v, KICKOP_TOWARD, 1, &target, kClearanceApex, 0, 0, KICKCLASS_LOFTED, KICKSTYLE_LOFTED);
    PLAYER_setState(p, PS_KICK, 0, 1, 0, 0);
}

} // namespace

const KickCommand *KCMD_find(const std::string &name)
{
    for (const KickCommand &c : kCommands)
        if (name == c.name)
            return &c;
    return nullptr;
}

int32_t KCMD_word(const std::string &name, const std::string &word)
{
    if (name != "set")
        return -1;
    for (int32_t i = 0; i < kPlayerWordCount; i++)
        if (word == kPlayerWords[i])
            return i;
    for (int32_t i = 0; i < kValueWordCount; i++)
        if (word == kValueWords[i])
            return kPlayerWordCount + i;
    return -1;
}

// Expects an argument count within the command's least and most, and the word already turned into
// its number, since the arguments are indexed without a size test. The first rule broken gives the
// reason.
const char *KCMD_check(const std::string &name, const std::vector<int32_t> &a)
{
    auto team = [&](size_t i) { return a[i] == 0 || a[i] == 1; };
    auto slot = [&](size_t i) { return a[i] >= 0 && a[i] < MATCH_TEAM_PLAYERS; };
    if (!team(0))
        return "a team is 0 or 1";
    if (name == "aim") {
        if (a[1] < -2000 || a[1] > 2000)
            return "an aim is from -2000 to 2000 across the goal line";
        if (a[2] < 0 || a[2] > 1000)
            return "an aim is from 0 to 1000 high";
        return nullptr;
    }
    if (name == "set") {
        // The word's number decides the shape: {0, 0, 1, 9} makes team 1's slot 9 the shot taker
        // of team 0, while {0, 12, 5} sets team 0's difficulty to 5.
        bool names = a[1] < kPlayerWordCount;
        if (names && a.size() != 4)
            return "a team word naming a player takes T2 S2 (-1 -1 for none)";
        // Only the pair -1 -1 means none; a single -1 is refused.
        if (names && !(a[2] == -1 && a[3] == -1) && !(team(2) && slot(3)))
            return "a player is a team 0 or 1 and a slot from 0 to 10";
        if (!names && (a.size() != 3 || a[2] < 0 || a[2] > 11))
            return "a team value is one number from 0 to 11";
        return nullptr;
    }
    if (!slot(1))
        return "a slot is from 0 to 10";
    if (name == "kickto" && (a[2] < -4000 || a[2] > 4000 || a[3] < -4000 || a[3] > 4000))
        return "a point is from -4000 to 4000 in x and z";
    if (name == "kick" && (a[2] < 1 || a[2] > 26))
        return "a kick kind is from 1 to 26";
    return nullptr;
}

void KCMD_run(const std::string &name, const std::vector<int32_t> &a)
{
    // Registered before the command acts, so that a kick it sets off is reported too.
    listen();
    MatchTeam *team = MATCH_getTeam((uint32_t)a[0]);
    std::printf("tick %u: %s %d", AI_getTickCount(), name.c_str(), a[0]);
    if (name == "aim") {
        std::printf(" %d %d\n", a[1], a[2]);
        g_kcmd.aimTeam = a[0];
        g_kcmd.aimX = a[1];
        g_kcmd.aimY = a[2];
        return;
    }
    if (name == "set") {
        int32_t w = a[1];
        std::printf(" %s", w < kPlayerWordCount ? kPlayerWords[w] : kValueWords[w - kPlayerWordCount]);
        for (size_t i = 2; i < a.size(); i++)
            std::printf(" %d", a[i]);
        std::printf("\n");
        if (w < kPlayerWordCount)
            *playerWord(team, w) = playerOf(a[2], a[3]);
        else
            *valueWord(team, w - kPlayerWordCount) = (uint32_t)a[2];
        return;
    }
    for (size_t i = 1; i < a.size(); i++)
        std::printf(" %d", a[i]);
    std::printf("\n");
    MatchPlayer *p = playerOf(a[0], a[1]);
    PLAYER_clearHook(p);
    if (name == "carrier") {
        giveBall(p);
        PLAYER_setState(p, PS_DRIBBLE, 0, 1, 0, 0);
    } else if (name == "kick") {
        // Unlike carrier and kickto, this leaves the ball where it is and passes on its present
        // height.
        KICK_prepare(p, a[2], MATCH_getBall()->pos.y);
        PLAYER_setState(p, PS_KICK, 0, 1, 0, 0);
        printRequest(p);
    } else if (name == "kickto") {
        kickTo(p, GamePoint{a[2], 0, a[3]});
        printRequest(p);
    } else if (name == "decide") {
        std::printf("  %s\n", DECIDE_onBall(p) ? "leaves the dribble" : "dribbles on");
        printDecision(p);
    }
}

void KCMD_tick()
{
    if (g_kcmd.aimTeam < 0)
        return;
    MatchTeam *team = MATCH_getTeam((uint32_t)g_kcmd.aimTeam);
    for (uint32_t i = 0; i < team->onPitch && i < (uint32_t)MATCH_TEAM_PLAYERS; i++) {
        MatchPlayer *p = team->players[i];
        KickRequest &r = p->kickRequest;
        // The request has to be filled, of the shot class and in this player's own name; anything
        // else must not use up the aim.
        if (!(r.flags & KICKREQ_FILLED) || r.kickClass != KICKCLASS_SHOT || r.player != p)
            continue;
        // A target point is what the contact reads; a deferred choice
        // would aim the shot again there, so none is left.
        // The goal the shot was planned at: a penalty's is the one at the
        // spot, whichever end the team attacks.
        int32_t half = PITCH_get()->halfLength;
        // Without hasTarget, target.z is an offset from the ball, so the ball's z is added before
        // the sign picks the goal. With the ball at 900 and an offset of -100 the sum is 800, the
        // positive end; the offset alone would pick the other one.
        int32_t z = r.hasTarget ? r.target.z : MATCH_getBall()->pos.z + r.target.z;
        r.target = {g_kcmd.aimX, g_kcmd.aimY, z < 0 ? -half : half};
        r.hasTarget = 1;
        r.kickKind = -1;
        r.operation = KICKOP_TOWARD;
        r.power = -1;
        std::printf("tick %u: aim: team %u slot %u's shot turned to (%d, %d, %d)\n", AI_getTickCount(),
                    team->index, p->slot, r.target.x, r.target.y, r.target.z);
        // One aim turns one shot; later shots keep their own targets until another aim command
        // comes.
        g_kcmd.aimTeam = -1;
        return;
    }
}

void KCMD_reset()
{
    // The pending aim goes too, so it cannot turn a shot in the next match. Nothing is
    // unregistered here; the next command registers onKick again.
    g_kcmd = {false, -1, 0, 0};
}
