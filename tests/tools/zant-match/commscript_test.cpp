// A scripted match heard by the commentary: the event bus and the match
// state driven through a kick-off, substitutions, a restart, a penalty in
// play, a goal, the late windows, added time and a shoot-out, over a speech
// channel that plays each phrase for 100 ticks. Its phrase log is a golden
// text (ZANT_UPDATE_GOLDENS=1 rewrites it); in it no phrase of a repeat
// class above 0 is said twice inside its interval.
#include "tests/tools/zant-match/commscript_fixture.h"

namespace {

TEST_F(ScriptedMatch, ThePhraseLogReadsAsTheMatchWent)
{
    MatchStateBlock *b = AI_getState();
    ShootoutRecord &so = b->shootout;
    // The kick-off: the period restart, then the introduction.
    startPeriod(0, 0);
    MAUD_introCrowd();
    COMM_matchIntroduction();
    run(600);
    // Two of the home side come off together, signalled once.
    raisePlayer(108, home(3));
    raisePlayer(108, home(4));
    raise(16);
    run(300);
    // A throw-in's restart, early in the half.
    raise(54);
    run(300);
    // A penalty in play and its run-up.
    raisePlayer(77, home(9));
    run(60);
    raise(78);
    run(300);
    // A goal for the home side, and its score update a few seconds on.
    STATS_get()->goals[0] = 1;
    COMM_state()->facts.lastScorerSide = 0;
    COMM_scheduleScoreUpdate();
    run(700);
    // Late in the half, 1-0.
    runToMinute(2600);
    // The second half: the away keeper is changed; late on, added time.
    startPeriod(1, 0);
    run(600);
    raisePlayer(108, away(0));
    raise(16);
    runToMinute(2560);
    b->addedTime = 180;
    runToMinute(2700);
    raise(85);
    run(300);
    // The shoot-out: the away side kicks first.
    startPeriod(4, 3);
    b->periodDuration = 0;
    so = ShootoutRecord{};
    so.firstTeam = 1;
    struct Kick { uint32_t pair, team, goals0, goals1, flags; } kicks[] = {
        {0, 1, 0, 0, 0}, {0, 0, 0, 1, 0}, {1, 1, 1, 1, 0}, {1, 0, 1, 2, 0}, {2, 1, 2, 2, 0},
        {2, 0, 2, 2, SHOOTOUT_MUST_SCORE}, {3, 1, 3, 2, 0}, {3, 0, 3, 3, SHOOTOUT_NEXT_WINS},
    };
    for (const Kick &k : kicks) {
        so.pair = k.pair;
        so.flags = k.team | k.flags;
        STATS_get()->shootoutGoals[0] = k.goals0;
        STATS_get()->shootoutGoals[1] = k.goals1;
        raisePlayer(77, k.team ? away(10 - (int)k.pair) : home(10 - (int)k.pair));
        run(240);
    }

    expectGoldenLog("scripted_match.txt");
}

} // namespace
