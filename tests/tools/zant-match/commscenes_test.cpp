// Open play heard by the commentary, scene by scene through the match's
// events: a through ball met in the box, a cross met in and just outside the
// goal area, a run past two defenders into a one on one, a keeper's long kick
// cut out, a foul played on with advantage and then whistled, a foul in the
// box given as a penalty and a caution, and a second caution. Its phrase log
// is a golden text (ZANT_UPDATE_GOLDENS=1 rewrites it).
#include "game/match/ball/ball.h"
#include "game/match/referee.h"
#include "game/match/stats.h"
#include "tests/tools/zant-match/commscript_fixture.h"

namespace {

class OpenPlay : public EventScript {
protected:
    void SetUp() override
    {
        EventScript::SetUp();
        STATS_resetFacts();
        MATCH_getBall()->path.tickGoal = -1;
        // Everybody out of the way until a scene places him: team 0 attacks +z.
        for (uint32_t n = 0; n < 22; n++)
            place(MATCH_getPlayer(n), n < 11 ? -1900 : 1900, -2000 + 150 * (int32_t)(n % 11));
        startPeriod(0, 0);
        run(600);
    }
    void place(MatchPlayer *p, int32_t x, int32_t z) { players_->place(p, x, z); }
    void ball(int32_t x, int32_t z, int32_t speed)
    {
        MatchBall *b = MATCH_getBall();
        b->pos = {x, 0, z};
        b->speed = speed << 8;
        b->velocity = {0, 0, speed << 8};
    }
    // The kick as the match raises it; the ball left loose by the kicker.
    void kick(MatchPlayer *p, int32_t kind)
    {
        GamePoint at = *MATCH_getPlayerIntPosition(p);
        ball(at.x, at.z, 0);
        MatchBall *b = MATCH_getBall();
        b->owner = nullptr;
        b->lastKicker = p;
        STATS_getFacts()->owner = nullptr;
        b->prevOwner = p;
        raise(72, {(int32_t)indexOf(p), 0, kind});
    }
    // The ball arriving at a player and his taking it.
    void arrive(MatchPlayer *p, int32_t speed)
    {
        GamePoint at = *MATCH_getPlayerIntPosition(p);
        ball(at.x, at.z, speed);
        raisePlayer(68, p);
        raisePlayer(70, p);
    }
    // A challenge as the listener hears it.
    void challenge(MatchPlayer *offender, MatchPlayer *victim, int32_t kind, int32_t severity, bool behind,
                   int32_t outcome)
    {
        int32_t o = (int32_t)indexOf(offender), v = (int32_t)indexOf(victim);
        raise(95, {o, v});
        raise(96, {0, 0, 0, kind});
        raise(97, {0, v, 0, 0, severity});
        if (behind)
            raise(98);
        raise(99, {o, v, 0, 0, 0, 0, outcome});
    }
    void decision(uint32_t d, bool penalty, int32_t x, int32_t z)
    {
        REF_getIncident()->inOwnBox = penalty;
        REF_getIncident()->place = {x, 0, z};
        raise(89, {0, 0, 0, 0, 0, 0, 0, (int32_t)d});
    }
    // The run of an owner along +z, step units a tick.
    void carry(MatchPlayer *p, int32_t x, int32_t fromZ, int32_t toZ, int32_t step)
    {
        MatchBall *b = MATCH_getBall();
        MatchFacts *f = STATS_getFacts();
        b->owner = p;
        f->owner = p;
        f->ownerTicks = 0;
        p->actor->velocityZ = p->actor->moveSpeed = step << 16;
        for (int32_t z = fromZ; z < toZ; z += step) {
            place(p, x, z);
            ball(x, z, step * 256);
            f->ownerTicks++;
            run(1);
        }
        b->owner = nullptr;
        f->owner = nullptr;
        p->actor->velocityZ = p->actor->moveSpeed = 0;
    }
};

TEST_F(OpenPlay, ThePhraseLogReadsAsThePlayWent)
{
    // A through ball from midfield met in the box.
    place(home(6), 0, -100);
    kick(home(6), 2);
    place(home(9), 200, 2100);
    run(40);
    arrive(home(9), 600);
    run(400);
    // A cross from the right met in the goal area: the crosser is credited,
    // nothing said; then one met just outside it.
    place(home(7), 1400, 1500);
    kick(home(7), 1);
    place(home(9), 100, 2650);
    run(40);
    arrive(home(9), 600);
    run(400);
    kick(home(7), 1);
    place(home(9), 100, 2400);
    run(40);
    arrive(home(9), 600);
    run(400);
    // A run past two defenders, with only the keeper left.
    place(away(4), 0, 900);
    place(away(3), 0, 1600);
    place(away(0), 0, 2600);
    carry(home(8), 0, 200, 2200, 6);
    place(away(4), 1900, -1400);
    place(away(3), 1900, -1550);
    run(300);
    // The home keeper's long kick, cut out high up by an opponent.
    place(home(0), 0, -2500);
    kick(home(0), 10);
    place(away(5), 100, -1200);
    run(60);
    arrive(away(5), 900);
    run(400);
    // A trip played on with advantage, whistled four seconds later.
    place(home(4), 0, -200);
    place(away(9), 0, -300);
    challenge(home(4), away(9), 0, 1, false, 3);
    raise(92);
    run(240);
    decision(1, false, 0, -300);
    run(400);
    // From behind in the box: a penalty and a caution, then its card scene.
    place(home(2), 100, -2150);
    place(away(9), 100, -2200);
    AI_getState()->periodSeconds = 1500;
    challenge(home(2), away(9), 4, 2, true, 3);
    decision(2, true, 100, -2200);
    run(200);
    COMM_onCardScene();
    run(400);
    // The second half, level late on: a second caution and its card scene.
    startPeriod(1, 0);
    STATS_get()->goals[0] = STATS_get()->goals[1] = 1;
    runToMinute(2200);
    place(home(3), 500, 300);
    place(away(8), 500, 200);
    challenge(home(3), away(8), 4, 1, false, 4);
    decision(3, false, 500, 200);
    run(200);
    COMM_onCardScene();
    run(400);

    expectGoldenLog("open_play.txt");
}

} // namespace
