// The save commentary: the immediate line by save kind, handling and the
// phase before, the follow-up rules, the streak of saves, the competition
// and score lines, saved penalties and blocks.
#include "game/audio/comm/commsave.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/data/db/msetup.h"
#include "game/match/settings.h"
#include "game/match/settings_fixture.h"
#include "tests/game/audio/comm/chance_fixture.h"

namespace {

// The mode the competition line needs; the one test that uses it also sets a stage and asserts
// leagueStage() before relying on it.
constexpr int32_t LEAGUE = 8;

// Who has the ball when the save is reported. This decides whether kinds that need it held, or
// loose, say anything.
enum Owner { NOBODY, KEEPER };

// Most tests make a shot, then call save() and read the phrase queues of the last flush. These are
// indexed from 0: last()[0] is the immediate line, [1] the follow-up, [2] the link phrase, [3] the
// score line and [4] the competition line. Lines spoken outside the queues are read through ids()
// or lines().
class CommSave : public ChanceTest {
public:
    // The goalkeeper code counts the save before it raises the event.
    void save(uint32_t kind, uint32_t handling = 1, uint32_t extra = 0, Owner owner = NOBODY)
    {
        // The ball's owner is set before the event because the routine looks at it. The count goes
        // to index 1 since keeper_ plays for team 1, so this helper cannot stand in for a save by
        // the other keeper.
        MATCH_getBall()->owner = owner == KEEPER ? keeper_ : nullptr;
        STATS_get()->blockedShots[1]++;
        COMM_onKeeperSave((uint32_t)MATCH_playerIndex(keeper_), kind, handling, extra);
    }
    // Tallies go by place in the squad, not by slot on the pitch.
    CommentaryPlayerTally &tally(MatchPlayer *p) { return COMM_state()->teams[p->team->index].tallies[p->squadIndex]; }
};

TEST_F(CommSave, TheImmediateLineBySaveKindHandlingAndThePhaseBefore)
{
    // The lists are compared whole and in order, so an extra candidate phrase fails a row as
    // surely as a missing one. Kind, handling and extra describe the save; the phase before and
    // the kind of kick can replace the plain line with one for a free kick or a header.
    struct Case {
        const char *name;
        uint32_t kind, handling, extra, previous, kickKind;
        Owner owner;
        std::vector<uint16_t> q1;
    } cases[] = {
        {"a dive, the ball loose", 0, 1, 0, 0, 3, NOBODY, {1301, 1299}},
        {"a dive at a free kick", 0, 1, 0, 3, 3, NOBODY, {1261}},
        {"a dive at a header", 0, 1, 0, 0, 4, NOBODY, {1271}},
        {"kind 1, the ball loose", 1, 1, 0, 0, 3, NOBODY, {1293, 1291}},
        {"kind 1 at a free kick", 1, 1, 0, 3, 3, NOBODY, {1260}},
        {"held cleanly", 2, 2, 0, 0, 3, KEEPER, {1273}},
        {"held", 2, 1, 0, 0, 3, KEEPER, {1272}},
        {"held at a free kick", 2, 1, 0, 3, 3, KEEPER, {1257}},
        {"a header held", 2, 1, 0, 0, 4, KEEPER, {1268}},
        {"parried", 2, 0, 0, 0, 3, KEEPER, {1296}},
        {"a free kick parried", 2, 0, 0, 3, 3, KEEPER, {1254}},
        {"kind 7 without hands", 7, 0, 0, 0, 3, KEEPER, {1295}},
        {"kind 7 held", 7, 1, 0, 0, 3, KEEPER, {1272, 1295}},
        {"tipped at full stretch, loose", 3, 1, 1, 0, 3, NOBODY, {1244, 1246, 1242}},
        {"tipped", 3, 1, 0, 0, 3, NOBODY, {1245, 1246, 1242}},
        {"caught at full stretch", 4, 1, 1, 0, 3, KEEPER, {1240, 1239}},
        {"caught", 4, 1, 0, 0, 3, KEEPER, {1241, 1239}},
        {"kind 5", 5, 1, 0, 0, 3, NOBODY, {1275}},
        {"kind 5 at a free kick", 5, 1, 0, 3, 3, NOBODY, {1253}},
        {"kind 5 at a header", 5, 1, 0, 0, 4, NOBODY, {1266}},
        {"punched", 6, 1, 0, 0, 3, NOBODY, {1290}},
        {"at the feet", 8, 1, 0, 0, 3, KEEPER, {1297}},
        {"picked up", 10, 1, 0, 0, 3, KEEPER, {987}},
        {"kind 11 says nothing of its own", 11, 1, 0, 0, 3, NOBODY, {}},
        {"a pass: no shot recorded, the angled branch", 0, 1, 0, 0, 1, NOBODY, {1276}},
        {"the angled branch after a restart", 0, 1, 0, 2, 3, NOBODY, {1294}},
        {"the angled branch, held", 2, 1, 0, 0, 1, KEEPER, {1238}},
        {"the angled branch, held after a restart", 4, 1, 0, 2, 3, KEEPER, {1235}},
    };
    for (const Case &c : cases) {
        freshRow();
        phases(0, c.previous);
        // 800 from the goal line lies beyond the 720 of a close shot and well short of the 1900
        // used for a far one, so neither remark joins the list.
        shootFrom(0, l2_ - 800, c.kickKind);
        save(c.kind, c.handling, c.extra, c.owner);
        // Even the row with no phrases expects one flush. The assertion also stops the test before
        // last() could be asked for a flush that never came.
        ASSERT_EQ(flushes().size(), 1u) << c.name;
        EXPECT_EQ(last()[0], c.q1) << c.name;
    }
}

TEST_F(CommSave, KindsThatNeedTheBallHeldOrLooseSayNothingOtherwise)
{
    // Each kind is given the wrong owner: 0, 1, 3, 5 and 6 need the ball loose, while 2, 4, 8 and
    // 10 need it in the keeper's possession. No flush at all may follow, not merely an empty one.
    struct Case { uint32_t kind; Owner owner; } cases[] = {
        {0, KEEPER}, {1, KEEPER}, {2, NOBODY}, {3, KEEPER}, {4, NOBODY}, {5, KEEPER}, {6, KEEPER}, {8, NOBODY}, {10, NOBODY},
    };
    for (const Case &c : cases) {
        freshRow();
        save(c.kind, 1, 0, c.owner);
        EXPECT_TRUE(flushes().empty()) << "kind " << c.kind;
    }
}

TEST_F(CommSave, AHardShotFarShotsCloseShotsAndTheRunFromOwnHalf)
{
    // A launch speed of 28.0 in 16.16 fixed point. It adds 1274 after the usual line for a held
    // ball rather than replacing it.
    MATCH_getBall()->path.launchVel = {0, 0, 28 << 16};
    save(2, 1, 0, KEEPER);
    EXPECT_EQ(last()[0], (std::vector<uint16_t>{1272, 1274})) << "struck at 28.0";

    freshRow();
    // The speed is cleared by hand so that the hard shot remark does not reach the cases below.
    MATCH_getBall()->path.launchVel = {0, 0, 0};
    shootFrom(0, l2_ - 1900);
    save(2, 1, 0, KEEPER);
    EXPECT_EQ(last()[0], std::vector<uint16_t>{1277});
    EXPECT_EQ(last()[1], std::vector<uint16_t>{486}) << "a far shot's only follow-up";

    freshRow();
    // No new shot is made here: the case relies on the one from 1900 above still being on record.
    // Being loose, the ball brings 1278 where the held one brought 1277.
    save(0, 2, 0, NOBODY);
    EXPECT_EQ(last()[0], std::vector<uint16_t>{1278}) << "far, not a held kind";

    freshRow();
    shootFrom(0, l2_ - 300);
    save(2, 1, 0, KEEPER);
    EXPECT_EQ(last()[0], (std::vector<uint16_t>{1272, 1236})) << "from within 720, held";

    freshRow();
    shootFrom(0, l2_ - 300, 5);
    save(2, 1, 0, KEEPER);
    // Only membership is asked, as a volley from 300 may bring the close shot phrases too.
    EXPECT_TRUE(has(last()[0], 1265)) << "a volley held";

    freshRow();
    shootFrom(0, l2_ - 800);
    COMM_state()->facts.dribbler = shooter_;
    // The shooter is also the dribbler, and his run began 300 on his own side of halfway. 1298 is
    // then queued ahead of the line kind 8 has of its own.
    COMM_state()->facts.runStartZ = -300;
    save(8, 1, 0, KEEPER);
    EXPECT_EQ(last()[0], (std::vector<uint16_t>{1298, 1297}));
}

TEST_F(CommSave, OwnTeamShotsSayTheBackPassLineOnlyWhenItIsOne)
{
    MatchPlayer *mate = MATCH_getTeam(1)->players[3];
    // Kind 0 needs both a kick of kind 2 and the team flag; the second and third rows each take
    // one of them away. Save kind 9 brings the line without either. The line is spoken directly,
    // so the queues must stay unflushed in all four rows.
    struct Case {
        const char *name;
        uint32_t kind, kickKind, teamFlags;
        bool said;
    } cases[] = {
        {"a back pass into the area", 0, 2, 1, true},
        {"a pass but no team flag", 0, 2, 0, false},
        {"a shot of his own team", 0, 3, 1, false},
        {"save kind 9", 9, 3, 0, true},
    };
    for (const Case &c : cases) {
        freshRow();
        MATCH_getBall()->prevOwner = mate;
        COMM_state()->facts.kicker = mate;
        COMM_state()->facts.kickKind = c.kickKind;
        MATCH_getTeam(1)->flags = c.teamFlags;
        save(c.kind);
        EXPECT_EQ(ids(), c.said ? std::vector<uint16_t>{1142} : std::vector<uint16_t>{}) << c.name;
        EXPECT_TRUE(flushes().empty()) << c.name;
    }
    MATCH_getTeam(1)->flags = 0;
}

TEST_F(CommSave, FollowUpsFromHandMadeStatistics)
{
    // Each row changes one circumstance of the baseline set in the loop and names the phrase it
    // should add to queue 2. The clock stands at tick 10000, so a beatMomentTick of 9761 is 239
    // ticks old and a lastInterceptTick of 9701 is 299.
    struct Case {
        const char *name;
        // A plain function pointer, so the lambdas capture nothing and reach the fixture through
        // t.
        void (*set)(CommSave &t);
        uint16_t want;
    } cases[] = {
        {"denied again and again", [](CommSave &t) { t.tally(t.shooter_).savedShots = 3; }, 458},
        {"after a hat-trick", [](CommSave &t) { t.tally(t.shooter_).goals = 3; }, 459},
        {"after six", [](CommSave &t) { t.tally(t.shooter_).goals = 6; }, 462},
        {"their first effort, late in the first period", [](CommSave &) {}, 442},
        {"their first effort, early", [](CommSave &) { AI_getState()->periodSeconds = 700; }, 443},
        {"their first effort, no period length", [](CommSave &) { AI_getState()->periodDuration = 0; }, 442},
        {"their first effort, second period", [](CommSave &) { AI_getState()->periodIndex = 1; }, 444},
        {"his first save, later", [](CommSave &) {}, 446},
        {"his first save, early", [](CommSave &) { AI_getState()->periodSeconds = 700; }, 447},
        {"his first save, second period", [](CommSave &) { AI_getState()->periodIndex = 1; }, 448},
        {"his first save, already beaten", [](CommSave &t) { t.score(1, 0); }, 445},
        {"in the opening seconds", [](CommSave &) { AI_getState()->periodSeconds = 19; }, 484},
        {"the shooter's first, second period", [](CommSave &) { AI_getState()->periodIndex = 1; }, 457},
        {"after beating a man", [](CommSave &) { COMM_state()->facts.beatMomentTick = 9761; }, 449},
        {"after an interception", [](CommSave &) { COMM_state()->facts.lastInterceptTick = 9701; }, 451},
        {"the keeper's side a man down", [](CommSave &) { MATCH_getTeam(1)->onPitch = 10; }, 452},
        {"the keeper's side a man up", [](CommSave &) { MATCH_getTeam(0)->onPitch = 10; }, 453},
        {"the advantage played", [](CommSave &) { COMM_state()->facts.advantageActive = 1; }, 487},
        {"from a tight angle", [](CommSave &t) { t.shootFrom(600, t.l2_ - 100); }, 485},
        {"held", [](CommSave &) {}, 450},
        {"he keeps the score down", [](CommSave &t) { t.score(3, 0); }, 483},
        {"busy but beaten, his side behind", [](CommSave &t) {
             t.score(1, 0);
             // save() adds one more, so the keeper is on his sixth save when the phrase is chosen.
             // The next row has the same six, and only the score decides between 455 and 456.
             STATS_get()->blockedShots[1] = 5;
         }, 455},
        {"busy, his side ahead", [](CommSave &t) {
             t.score(0, 1);
             STATS_get()->blockedShots[1] = 5;
         }, 456},
        {"a clean sheet, second period", [](CommSave &) {
             AI_getState()->periodIndex = 1;
             // Two earlier saves become three once save() has counted its own. This row and the
             // three after it vary only the period and whether his side leads, which gives 437,
             // 439, 438 and 440.
             STATS_get()->blockedShots[1] = 2;
             STATS_get()->blockedShots[0] = 1;
         }, 437},
        {"kept them out, second period", [](CommSave &t) {
             AI_getState()->periodIndex = 1;
             STATS_get()->blockedShots[1] = 2;
             t.score(0, 1);
         }, 439},
        {"nothing going in, first period", [](CommSave &) {
             STATS_get()->blockedShots[1] = 2;
             STATS_get()->blockedShots[0] = 1;
         }, 438},
        {"no way past, first period", [](CommSave &t) {
             STATS_get()->blockedShots[1] = 2;
             t.score(0, 1);
         }, 440},
    };
    for (const Case &c : cases) {
        // The baseline is laid down again for each row, since a row may change the clock, the men
        // on the pitch or the counts. 1200 seconds of 2700 is what the rows call late in the first
        // period and 700 is early.
        freshRow();
        AI_getState()->periodIndex = 0;
        AI_getState()->periodSeconds = 1200;
        AI_getState()->periodDuration = 2700;
        MATCH_getTeam(0)->onPitch = MATCH_getTeam(1)->onPitch = 11;
        COMM_state()->facts.advantageActive = 0;
        STATS_get()->blockedShots[0] = STATS_get()->blockedShots[1] = 0;
        // Emptied so that a tally made by an earlier row, such as three goals for the shooter,
        // does not bring its phrase into this one.
        for (CommentaryTeamRecord &r : COMM_state()->teams)
            r = CommentaryTeamRecord{};
        setGoals(0, 0);
        shootFrom(0, l2_ - 800);
        c.set(*this);
        // A few phrases are taken on a draw: some seed must give it.
        bool seen = false;
        // Seeds 1 to 19 are tried until one gives the phrase. The test shows that it can be said
        // in this case, not how often.
        for (uint32_t seed = 1; seed < 20 && !seen; seed++) {
            RAND_seed(seed);
            // Phrases used under an earlier seed must not count against this attempt.
            COMM_resetPhraseHistory();
            flushes().clear();
            uint32_t saves = STATS_get()->blockedShots[1];
            // save() changes both the commentary state and the save count, so both are copied
            // beforehand and put back afterwards. Otherwise the second seed would meet a second
            // save, and rows about a first save could no longer succeed.
            CommState kept = *COMM_state();
            save(2, 1, 0, KEEPER);
            // The size is tested first so that last() is not read when nothing was flushed.
            seen = flushes().size() == 1 && has(last()[1], c.want);
            *COMM_state() = kept;
            STATS_get()->blockedShots[1] = saves;
            // This flag belongs to the STATS facts, which the copy of CommState does not cover, so
            // it is cleared separately.
            STATS_getFacts()->flagA = 0;
        }
        EXPECT_TRUE(seen) << c.name << ": queue 2 lacks " << c.want;
    }
}

TEST_F(CommSave, AStreakCountsQuickSavesOfOneKeeper)
{
    MatchPlayer *other = MATCH_getTeam(0)->players[0];
    // Does the work of save() for either keeper at a chosen tick. The previous owner comes from
    // the side facing him, since a team mate's kick would be handled as a possible back pass. It
    // returns the streak after the save.
    auto saveAt = [&](uint32_t tick, MatchPlayer *k) {
        AI_getState()->tickCount = tick;
        uint32_t t = k->team->index;
        STATS_get()->blockedShots[t]++;
        MATCH_getBall()->owner = k;
        MATCH_getBall()->prevOwner = t == 1 ? shooter_ : MATCH_getTeam(1)->players[9];
        COMM_state()->facts.kicker = MATCH_getBall()->prevOwner;
        COMM_onKeeperSave((uint32_t)MATCH_playerIndex(k), 2, 1, 0);
        return COMM_state()->facts.saveStreak;
    };
    EXPECT_EQ(saveAt(10000, keeper_), 0u) << "a first save";
    EXPECT_EQ(saveAt(10300, keeper_), 1u);
    // The gap is measured from the save before, not from the start of the run: 10719 - 10300 = 419
    // continues it, while 11420 - 11000 = 420 breaks it. A broken run restarts at 1; 0 is seen
    // only after the very first save.
    EXPECT_EQ(saveAt(10719, keeper_), 2u) << "419 ticks on";
    EXPECT_TRUE(has(last()[1], 488));
    EXPECT_EQ(saveAt(11000, keeper_), 3u);
    EXPECT_TRUE(has(last()[1], 489));
    EXPECT_EQ(saveAt(11420, keeper_), 1u) << "420 ticks on: a new run";
    saveAt(11500, other);
    // Only 180 ticks separate this keeper's own saves at 11420 and 11600, so time alone would have
    // made the streak 2.
    EXPECT_EQ(saveAt(11600, keeper_), 1u) << "the other keeper's save in between breaks the run";
}

TEST_F(CommSave, TheStreakLineNeedsALooseSaveBeforeAndFewerThan300Ticks)
{
    // The state is written as if one save of a run had just been made, with the ball left loose.
    // One call then takes the streak to 2 and the line can be tested without playing the first
    // save.
    COMM_state()->facts.saveStreak = 1;
    COMM_carried()->lastSaveWasLoose = 1;
    STATS_get()->blockedShots[1] = 1;
    COMM_carried()->previousSaveCount = 1;
    // With the clock at 10000 this is 299 ticks ago, the longest gap that still gives the line.
    COMM_state()->facts.lastSaveTick = 9701;
    save(0, 1, 0, NOBODY);
    EXPECT_EQ(COMM_state()->facts.saveStreak, 2u);
    EXPECT_TRUE(has(last()[0], 1233)) << "loose again within 299 ticks";

    freshRow();
    COMM_state()->facts.saveStreak = 1;
    COMM_carried()->lastSaveWasLoose = 1;
    COMM_state()->facts.lastSaveTick = 9701;
    save(4, 1, 0, KEEPER);
    // The same run gives 1234 when the second save is held and 1233 when the ball is loose again.
    EXPECT_TRUE(has(last()[0], 1234)) << "held, the second of the run";

    freshRow();
    COMM_state()->facts.saveStreak = 1;
    COMM_carried()->lastSaveWasLoose = 1;
    // 300 ticks still lies inside the 420 that keep a streak going, so the two limits are
    // separate: the run may go on while this line is already too late.
    COMM_state()->facts.lastSaveTick = 9700;
    save(0, 1, 0, NOBODY);
    EXPECT_FALSE(has(last()[0], 1233)) << "300 ticks on";
}

TEST_F(CommSave, GuardsThatEndTheRoutineBeforeAnyLine)
{
    // A loose dive, kind 0, would normally speak, so the silence in each row comes from the one
    // thing that row sets.
    struct Case {
        const char *name;
        void (*set)(CommSave &t);
    } cases[] = {
        {"after a goal", [](CommSave &) { COMM_state()->facts.scoredSide = 0; }},
        {"the match stopped", [](CommSave &) { AI_getState()->phase = 10; }},
        {"no shooter at all", [](CommSave &) {
             // Both sources of a shooter are emptied, as with either one left the routine could
             // still find a name.
             MATCH_getBall()->prevOwner = nullptr;
             MATCH_getBall()->lastKickerBySide[0] = nullptr;
         }},
        {"a goal still predicted at the far end", [](CommSave &t) { t.predict(1); }},
        {"the phase before was a clearance", [](CommSave &t) { t.phases(0, 7); }},
        {"the dead ball bit", [](CommSave &) { MATCH_getBall()->flags |= BALL_GOAL; }},
    };
    for (const Case &c : cases) {
        freshRow();
        c.set(*this);
        save(0);
        EXPECT_TRUE(flushes().empty()) << c.name;
        EXPECT_TRUE(ids().empty()) << c.name;
        // Everything a row may have changed is put back by hand; a scoredSide of 2 means that
        // neither side has scored. A new guard row that touches another field needs its own line
        // here.
        COMM_state()->facts.scoredSide = 2;
        AI_getState()->phase = 9;
        MATCH_getBall()->prevOwner = shooter_;
        MATCH_getBall()->lastKickerBySide[0] = shooter_;
        MATCH_getBall()->flags = 0;
        predict(-1);
        phases(0, 0);
    }
    // Six rows and six saves: the tally is raised before the guards are reached, so a silent save
    // is still counted.
    EXPECT_EQ(COMM_state()->teams[1].blocksAndSaves, 6u) << "every save counts";
}

TEST_F(CommSave, APenaltySaveByHandlingAndInTheShootOut)
{
    // Handling picks the line, and the woodwork changes it: handling 0 gives 1173 alone and 1169
    // with the woodwork. The cue is 10 only for that plain handling 0 and 8 for the others.
    struct Case { int32_t handling; uint32_t woodwork; uint16_t id; int32_t cue; } cases[] = {
        {0, 0, 1173, 10}, {1, 0, 1174, 8}, {2, 0, 1175, 8}, {0, 1, 1169, 8},
    };
    for (const Case &c : cases) {
        freshRow();
        COMM_onPenaltySave(keeper_, c.handling, c.woodwork);
        EXPECT_EQ(lines(), std::vector<uint16_t>{c.id}) << c.handling << " " << c.woodwork;
        ASSERT_FALSE(slot(2).empty());
        EXPECT_EQ(slot(2).back().args[0], c.cue);
        EXPECT_EQ(COMM_state()->facts.lastSaveTeam, 1u);
    }
    freshRow();
    // The clock is at 10000, so the last save is 59 ticks old and the penalty save is taken as
    // already spoken for.
    COMM_state()->facts.lastSaveTick = 9941;
    COMM_onPenaltySave(keeper_, 0, 0);
    EXPECT_TRUE(ids().empty()) << "59 ticks after a save";

    freshRow();
    AI_getState()->shootout.flags = SHOOTOUT_DECIDED;
    COMM_onPenaltySave(keeper_, 0, 0);
    EXPECT_TRUE(ids().empty());
    // A shoot-out that is already decided silences the line, yet the outcome is still recorded for
    // later use.
    EXPECT_EQ(COMM_state()->facts.lastShotOutcome, 2u);
    AI_getState()->shootout.flags = 0;

    freshRow();
    // With phase 4 before it, an ordinary save takes the penalty path: handling 2 gives 1175, the
    // same line as the direct call above.
    phases(0, 4);
    save(2, 2, 0, KEEPER);
    EXPECT_EQ(lines(), std::vector<uint16_t>{1175}) << "a save from the penalty mark";
}

TEST_F(CommSave, TheCompetitionLineForTheKeepersSideInALeague)
{
    setMode(LEAGUE);
    SETTINGS_setCompetitionStage(SETTINGS_get(), 5);
    ASSERT_TRUE(leagueStage());
    MSETUP_getSide(0)->tableSize = 10;
    // Places count from 0, so in a table of ten 0 is top and 9 is bottom. The score picks which
    // projections matter. Level with three going down, places 7 to 9 are relegated: a defeat leads
    // to 8 and a draw to 4, hence 476. The same figures at two ahead bring no remark.
    struct Case {
        const char *name;
        int32_t projections[6]; // worst win, loss, draw; best win, loss, draw
        uint32_t goals0, goals1, relegated;
        std::vector<uint16_t> q5;
    } cases[] = {
        {"top whatever happens", {0, 0, 0, 0, 0, 0}, 1, 1, 0, {474}},
        {"second whatever happens", {1, 1, 1, 1, 1, 1}, 1, 1, 0, {475}},
        {"bottom whatever happens", {9, 9, 9, 9, 9, 9}, 1, 1, 0, {473}},
        {"top and second at stake, level", {2, 5, 0, 0, 4, 0}, 1, 1, 0, {478, 477, 482}},
        {"one ahead: second at the worst", {1, 5, 3, 2, 6, 3}, 1, 2, 0, {481}},
        {"level, a defeat would relegate", {0, 8, 4, 0, 8, 4}, 1, 1, 3, {476}},
        {"two ahead: no remark", {0, 8, 4, 0, 8, 4}, 1, 3, 3, {}},
    };
    for (const Case &c : cases) {
        freshRow();
        // The number of relegated places is handed over through the fixture flag, so it is set for
        // every row, including those where it is 0.
        SETTINGS_setFixtureFlag(SETTINGS_get(), (int32_t)c.relegated);
        std::copy(c.projections, c.projections + 6, MSETUP_getSide(1)->projections);
        setGoals(c.goals0, c.goals1);
        save(2, 1, 0, KEEPER);
        EXPECT_EQ(last()[4], c.q5) << c.name;
    }
}

TEST_F(CommSave, TheScoreLineNeedsGoalsAndFollowsTheLinkPhrase)
{
    save(2, 1, 0, KEEPER);
    // An empty link queue matters as much as an empty score queue, because the link phrase would
    // otherwise lead into nothing.
    EXPECT_TRUE(last()[2].empty() && last()[3].empty()) << "no goals, no score line";

    // Team 1 is the keeper's side, so 2-1 is one behind for him and 1-3 is two ahead. Five
    // standings, each late and not late, give ten different lines.
    struct Case { uint32_t g0, g1; bool late; uint16_t want; } cases[] = {
        {1, 1, true, 1284}, {2, 1, true, 1280}, {3, 1, true, 1281}, {1, 2, true, 1282}, {1, 3, true, 1283},
        {1, 1, false, 1289}, {2, 1, false, 1286}, {3, 1, false, 1285}, {1, 2, false, 1287}, {1, 3, false, 1288},
    };
    for (const Case &c : cases) {
        bool seen = false;
        for (uint32_t seed = 1; seed < 40 && !seen; seed++) {
            // Called inside the seed loop so that each attempt starts from a fresh row; goals and
            // period are then set again for it.
            freshRow();
            setGoals(c.g0, c.g1);
            AI_getState()->periodIndex = c.late ? 1 : 0;
            // The flag has effect only in the second period, which is why periodIndex is set along
            // with it.
            COMM_state()->facts.lateGameFlag = c.late;
            RAND_seed(seed);
            save(2, 1, 0, KEEPER);
            // The line depends on a draw, so an empty queue means only that the next seed is
            // tried. Once it appears it must be the wanted one, preceded by the link phrase.
            if (!last()[3].empty()) {
                seen = true;
                EXPECT_EQ(last()[3], std::vector<uint16_t>{c.want}) << c.g0 << "-" << c.g1 << (c.late ? " late" : "");
                EXPECT_EQ(last()[2], std::vector<uint16_t>{COMM_LINKPHRASE});
            }
        }
        EXPECT_TRUE(seen) << "some draw gives the score line";
    }
}

TEST_F(CommSave, ABlockSaysItsLineInItsCaseAndReleasesTheKick)
{
    MatchPlayer *wall = defender_;
    // The blocker's place matters to the lines: the deflection row expects 520 because he is 500
    // from the goal line he defends.
    players_->place(wall, 0, l2_ - 500); // his own third
    struct Case {
        const char *name;
        int32_t how;
        uint32_t previous;
        bool inWall;
        std::vector<uint16_t> said;
    } cases[] = {
        {"deflected in his own third", 1, 0, false, {520}},
        {"deflected off the wall", 1, 3, true, {521}},
        {"a body block counts as a save", 2, 0, false, {1275}},
        {"a touch", 0, 0, false, {}},
    };
    for (const Case &c : cases) {
        freshRow();
        shootFrom(0, l2_ - 900);
        phases(0, c.previous);
        STATS_getFacts()->wallListValid = c.inWall;
        // Team 1's rows follow the MATCH_SQUAD rows of team 0. The mark has to fall on the blocker
        // himself, since 521 is for a man who stood in the wall.
        STATS_getFacts()->rows[MATCH_SQUAD + 4].wallMark = c.inWall;
        COMM_onShotBlocked(wall, c.how);
        EXPECT_EQ(ids(), c.said) << c.name;
        // The kick is released in every row, even for the touch that says nothing: the kicker
        // moves to previousKicker and the wall list is dropped, so a later event cannot be
        // credited to this kick.
        EXPECT_EQ(COMM_state()->facts.kicker, nullptr) << c.name;
        EXPECT_EQ(COMM_state()->facts.previousKicker, shooter_) << c.name;
        EXPECT_EQ(STATS_getFacts()->wallListValid, 0u) << c.name;
    }

    freshRow();
    shootFrom(0, l2_ - 900);
    COMM_state()->facts.lastSaveTick = 9941;
    COMM_onShotBlocked(wall, 2);
    EXPECT_TRUE(ids().empty()) << "59 ticks after a save";
    EXPECT_EQ(COMM_state()->facts.kicker, shooter_) << "the kick stays recorded";
    // The second call needs no new shot, because the one refused at 59 ticks left the kicker in
    // place. At exactly 60 ticks the block is accepted.
    COMM_state()->facts.lastSaveTick = 9940;
    COMM_onShotBlocked(wall, 2);
    EXPECT_EQ(ids(), std::vector<uint16_t>{1275}) << "60 ticks after";
}

TEST_F(CommSave, ABlockWithNoPlayerCountsNothingAndGoesOn)
{
    uint32_t before[2] = {COMM_state()->teams[0].blocksAndSaves, COMM_state()->teams[1].blocksAndSaves};
    // With no blocker there is no team to credit, so neither tally moves and lastSaveTeam becomes
    // 2, which is neither side. The line and the release of the kick do not depend on him.
    COMM_onShotBlocked(nullptr, 2);
    EXPECT_EQ(COMM_state()->teams[0].blocksAndSaves, before[0]);
    EXPECT_EQ(COMM_state()->teams[1].blocksAndSaves, before[1]);
    EXPECT_EQ(ids(), std::vector<uint16_t>{1275}) << "the kick was still blocked";
    EXPECT_EQ(COMM_state()->facts.lastSaveTeam, 2u) << "nobody's team";
    EXPECT_EQ(COMM_state()->facts.kicker, nullptr);
}

TEST_F(CommSave, TheEffectsAtTheBallBySaveKind)
{
    // The first effect played at the ball after the call, and how many
    // ticks after it.
    auto first = [&](auto call) {
        // Old calls are dropped and the clock read before the call, so the result is the delay
        // from the call itself. Running 40 ticks covers the longest delay expected, 30. If none of
        // the listed effects is played the answer is -1 with a delay of 0.
        hookCalls().clear();
        uint32_t start = AI_getTickCount();
        call();
        tick(40);
        std::vector<HookCall> played;
        for (const HookCall &h : slot(1))
            if (h.args[0] == 0 && std::set<int32_t>{3, 4, 19, 27, 31, 32, 33}.count(h.args[1])) // not ambience
                played.push_back(h);
        return played.empty() ? std::pair<int32_t, uint32_t>{-1, 0}
                              : std::pair<int32_t, uint32_t>{played[0].args[1], played[0].tick - start};
    };
    uint32_t keeper = (uint32_t)MATCH_playerIndex(keeper_);
    // As the save begins, kinds 3 and 4 sound after 30 ticks, kind 8 after 15 and kind 6 at once.
    // An id of -1 asks for silence, and then there is no delay to compare.
    struct Case { uint32_t kind; int32_t id; uint32_t after; } begins[] = {
        {3, 32, 30}, {4, 32, 30}, {6, 31, 0}, {8, 32, 15}, {10, -1, 0}, {0, -1, 0}, {11, -1, 0},
    };
    for (const Case &c : begins) {
        std::pair<int32_t, uint32_t> got = first([&] { COMM_onKeeperSaveEffect(keeper, c.kind); });
        EXPECT_EQ(got.first, c.id) << "kind " << c.kind << " as the save begins";
        if (c.id >= 0) {
            EXPECT_EQ(got.second, c.after) << "kind " << c.kind;
        }
    }
    Case contacts[] = {{0, 27, 0}, {2, 3, 0}, {4, 3, 0}, {6, 19, 0}, {7, 4, 0}, {9, 33, 0}, {11, 33, 0}};
    for (const Case &c : contacts) {
        freshRow();
        // A side that has scored ends the save routine before any line, as the guard test shows.
        // The contact effect is still played, so it must come ahead of that guard.
        COMM_state()->facts.scoredSide = 0; // only the effect
        std::pair<int32_t, uint32_t> got = first([&] { save(c.kind); });
        EXPECT_EQ(got.first, c.id) << "kind " << c.kind << " at contact";
        EXPECT_EQ(got.second, 0u) << "kind " << c.kind;
    }
    COMM_state()->facts.scoredSide = 2;
}

} // namespace
