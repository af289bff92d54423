// A league match heard by the commentary from kick-off to the final whistle
// through the match's events: the home side scores a header in the first
// half, the half-time whistle brings the score and the review, the second
// half kicks off, the away side equalises late on, and full time brings the
// result, the table's verdict, the score and the sign-off. Its phrase log is
// a golden text (ZANT_UPDATE_GOLDENS=1 rewrites it).
#include "game/data/db/msetup.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "tests/tools/zant-match/commscript_fixture.h"

namespace {

class GoalsAndEnds : public EventScript {
protected:
    void SetUp() override
    {
        EventScript::SetUp();
        STATS_resetFacts();
        setMode(8);
        SETTINGS_setCompetitionStage(SETTINGS_get(), 5);
        MatchTeamSetup *s = MSETUP_getSide(0);
        s->tableSize = 10;
        s->tablePosition = 4;
        s->played = 5;
        s->roundsTotal = 18;
        // Fourth of ten, in the middle of the table whatever happens; the
        // away side a place or two below.
        const int32_t home[6] = {2, 6, 4, 1, 5, 3}, away[6] = {3, 7, 5, 2, 6, 4};
        std::copy(home, home + 6, s->projections);
        std::copy(away, away + 6, MSETUP_getSide(1)->projections);
        MSETUP_getSide(1)->tableSize = 10;
        MATCH_getTeam(0)->userControllers = 1;
        for (uint32_t n = 0; n < 22; n++) {
            MATCH_getPlayer(n)->squadIndex = n % 11;
            MATCH_getPlayer(n)->profile->stamina = 100;
            players_->place(MATCH_getPlayer(n), n < 11 ? -1900 : 1900, -2000 + 150 * (int32_t)(n % 11));
        }
        for (int s = 0; s < 2; s++)
            COMM_state()->teams[s].playersAtStart = 11;
        MATCH_getBall()->path.tickGoal = -1;
    }
    // A shot by the scorer from (x, z), in the net a moment later: the
    // referee counts it, then the event.
    void goal(MatchPlayer *scorer, MatchPlayer *keeper, int32_t x, int32_t z, bool header)
    {
        // The match clock as the referee keeps it: the halves before this one
        // and this one's time.
        AI_getState()->matchSeconds = AI_getState()->periodSeconds + 2700 * AI_getState()->periodIndex;
        players_->place(scorer, x, z);
        MatchBall *b = MATCH_getBall();
        b->pos = {x, 0, z};
        b->owner = nullptr;
        b->lastKicker = b->prevOwner = scorer;
        b->path.launchVel = {14 * 65536, 0, 0};
        STATS_getFacts()->phase = header ? 1 : 0;
        raise(72, {(int32_t)indexOf(scorer), 0, 3});
        run(30);
        int32_t end = z > 0 ? PITCH_get()->halfLength : -PITCH_get()->halfLength;
        b->outPoint = {x / 4, 70, end};
        uint32_t team = scorer->team->index & 1;
        STATS_get()->goals[team]++;
        scorer->profile->goals++;
        raise(105, {(int32_t)indexOf(keeper), (int32_t)indexOf(scorer)});
        run(900);
        raisePlayer(76, keeper); // the kick-off after it
        run(300);
    }
    void whistle() { raise(9); }
};

TEST_F(GoalsAndEnds, ThePhraseLogReadsAsTheMatchWent)
{
    startPeriod(0, 0);
    raise(76);
    run(600);
    runToMinute(900);
    goal(home(9), away(0), 60, 2300, true);
    runToMinute(2700);
    // The half: the home side had more of the ball and the shots.
    StatsTeamBlock *t = STATS_get()->teams;
    t[0].possession[1] = 700, t[1].possession[1] = 300;
    t[0].shotsOnTarget = 4, t[1].shotsOnTarget = 1;
    t[0].shotsOffTarget = 3;
    whistle();
    run(900);
    startPeriod(1, 0);
    raise(76);
    run(600);
    runToMinute(2300);
    goal(away(9), home(0), -120, -2250, false);
    runToMinute(2700);
    whistle();
    run(600);
    raise(109);
    run(400);

    expectGoldenLog("goals_and_ends.txt");
}

} // namespace
