// A scripted match heard by the commentary: the event bus and the match
// state driven through a kick-off, substitutions, a restart, a penalty in
// play, a goal, the late windows, added time and a shoot-out, over a speech
// channel that plays each phrase for 100 ticks. Its phrase log is a golden
// text (ZANT_UPDATE_GOLDENS=1 rewrites it); in it no phrase of a repeat
// class above 0 is said twice inside its interval.
#include "game/audio/comm/commphrases.h"
#include "game/audio/comm/commtimed.h"
#include "game/audio/commentary.h"
#include "game/match/ball/ball.h"
#include "game/match/pitch.h"
#include "tests/game/audio/comm/chance_fixture.h"
#include "tests/game/audio/comm/comm_fixture.h"
#include "tools/zant-match/commlog.h"
#include "tests/tools/zant-match/commscript_fixture.h"

#include <deque>
#include <fstream>
#include <sstream>

namespace {

// The scripted match of the commentary over its events (the shared fixture).
class ScriptedMatch : public EventScript {};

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

    std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / "scripted_match.txt";
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(golden.parent_path());
        std::ofstream(golden, std::ios::binary) << g_log;
    }
    std::ifstream in(golden, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(g_log, want.str());

    std::map<uint16_t, uint32_t> last;
    for (const Said &s : g_channel.said) {
        const PhraseInfo &info = COMM_phraseInfo(s.id);
        auto seen = last.find(s.id);
        if (info.repeatClass > 0 && seen != last.end()) {
            EXPECT_NE(info.repeatClass, COMM_ONCEAMATCH) << s.id << " said twice in the match";
            EXPECT_GE(s.tick - seen->second, COMM_repeatInterval(info.repeatClass)) << s.id << " at " << s.tick;
        }
        last[s.id] = s.tick;
    }
}

} // namespace

namespace {

// Chances that do not go in, heard through the listeners: three quick saves
// by one keeper, a parried shot, a long shot, a block in the wall, a post
// hit that stays out and a bar hit still going in, three misses in a row, a
// penalty over the bar, a clearance out for a corner and a shoot-out kick
// wide. The kick record is written as the kick commentary leaves it. Its
// log is the golden text "chances.txt".
class ScriptedChances : public ScriptedMatch {
protected:
    void shotBy(MatchPlayer *p, int32_t x, int32_t z, uint32_t kind = 3)
    {
        CHANCE_recordKick(players_, p, x, z, kind);
        MatchBall *b = MATCH_getBall();
        b->prevOwner = p;
        b->lastKickerBySide[p->team->index] = p;
        b->owner = nullptr;
        STATS_getFacts()->flagA = 0;
    }
    void save(MatchPlayer *keeper, uint32_t kind, uint32_t handling, bool held)
    {
        MATCH_getBall()->owner = held ? keeper : nullptr;
        STATS_get()->blockedShots[keeper->team->index]++;
        raise(73, {(int32_t)indexOf(keeper), 0, 0, (int32_t)kind, (int32_t)handling, 0});
    }
    void crossing(int32_t cx, int32_t cy, int32_t z)
    {
        MatchBall *b = MATCH_getBall();
        b->outPoint = {cx, cy, z};
        b->pos = {cx, cy, z + (z > 0 ? 20 : -20)};
        b->speed = 10 << 16;
    }
};

TEST_F(ScriptedChances, ThePhraseLogOfChancesThatDidNotGoIn)
{
    int32_t l2 = PITCH_get()->halfLength;
    for (uint32_t n = 0; n < 22; n++) {
        MATCH_getPlayer(n)->squadIndex = n % 11;
        MATCH_getPlayer(n)->profile->stamina = 100;
    }
    for (int n = 1; n < 11; n++) {
        players_->place(home(n), -600, 0);
        players_->place(away(n), 600, 0);
    }
    players_->place(away(0), 0, l2 - 40);
    players_->place(home(0), 0, -l2 + 40);
    STATS_resetFacts();
    CHANCE_predictGoal(-1);
    startPeriod(0, 0);
    run(600);
    // Three saves by the away keeper inside 420 ticks of each other.
    shotBy(home(9), 100, l2 - 800);
    save(away(0), 2, 1, true);
    run(250);
    shotBy(home(10), -200, l2 - 900);
    save(away(0), 0, 1, false);
    run(250);
    shotBy(home(9), 300, l2 - 700);
    save(away(0), 4, 1, true);
    run(600);
    // A parried shot, then one from beyond 1824.
    shotBy(home(8), 0, l2 - 800);
    save(away(0), 2, 0, true);
    run(600);
    shotBy(home(6), 0, l2 - 2000);
    save(away(0), 2, 1, true);
    run(600);
    // A free kick into the wall.
    STATS_getFacts()->previousPhase = 3;
    shotBy(home(7), 0, l2 - 1000);
    players_->place(away(4), 0, l2 - 700);
    STATS_getFacts()->wallListValid = 1;
    STATS_getFacts()->rows[MATCH_SQUAD + 4].wallMark = 1;
    raisePlayer(111, away(4));
    STATS_getFacts()->previousPhase = 0;
    run(600);
    // The home side hits the post and it stays out; later the away side
    // hits the bar and it is still going in.
    shotBy(home(9), 200, l2 - 600);
    MATCH_getBall()->pos = {201, 40, l2};
    raise(56, {12 << 16});
    run(600);
    shotBy(away(9), -150, -l2 + 700);
    MATCH_getBall()->pos = {0, 134, -l2};
    CHANCE_predictGoal(0);
    raise(57, {14 << 16});
    CHANCE_predictGoal(-1);
    run(600);
    // The home side misses three times running.
    STATS_get()->goals[0] = 1;
    for (int n = 0; n < 3; n++) {
        shotBy(home(9 - n), 400 - 300 * n, l2 - 1100);
        crossing(201 + 60 + 60 * n, 40 + 60 * n, l2);
        raise(55);
        run(500);
    }
    // A penalty in play over the bar.
    STATS_getFacts()->phase = 4;
    shotBy(away(10), 0, -l2 + 576);
    crossing(60, 170, -l2);
    raise(55);
    STATS_getFacts()->phase = 0;
    run(600);
    // An away defender clears it out for a corner, nobody near him.
    players_->place(away(4), 0, l2 - 300);
    MatchBall *b = MATCH_getBall();
    b->owner = nullptr;
    b->prevOwner = away(4);
    b->lastKicker = away(4);
    COMM_state()->facts.kicker = nullptr;
    crossing(1400, 0, l2);
    raise(53);
    run(600);
    // A shoot-out kick wide with the shoot-out undecided.
    startPeriod(4, 3);
    AI_getState()->periodDuration = 0;
    AI_getState()->shootout = ShootoutRecord{};
    shotBy(home(9), 0, l2 - 576);
    crossing(320, 40, l2);
    raise(55);
    run(300);

    std::filesystem::path golden = std::filesystem::path(ZANT_GOLDEN_DIR) / "commentary" / "chances.txt";
    const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
    if (update && std::string(update) == "1")
        std::ofstream(golden, std::ios::binary) << g_log;
    std::ifstream in(golden, std::ios::binary);
    std::stringstream want;
    want << in.rdbuf();
    EXPECT_EQ(g_log, want.str());
}

} // namespace
