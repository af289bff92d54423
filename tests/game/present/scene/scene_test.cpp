// The scene description: the build from a fixture match, the person fill,
// the frame update's indicators, the mirror, highlight save and load,
// shadow matrices, colours and the people's hands and pose flags.
#include "game/present/players/pmodel.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenesource.h"
#include "game/present/scene/scenetables.h"
#include "game/present/scene/snapshot.h"
#include "game/present/world.h"

#include "tests/game/present/camera/camfixture.h"
#include "tests/support/printcapture.h"

#include "engine/mem/byteorder.h"
#include "game/match/settings.h"
#include "game/motion/motion_data.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// One in 16.16 fixed point, the scale of the effect values raised below: 3 * kOne is read back as
// 3.0f.
constexpr int32_t kOne = 65536;

// A snapshot source that leaves the person record untouched, so poses in these tests come from
// what a test writes into the buffers itself.
void noPerson(int32_t, SnapshotPerson *) {}

// Gives each test a complete match of known numbers, chosen so that most results show which source
// field they came from. People are numbered through the whole scene: 0 to 10 are the first team,
// 11 to 21 the second, 22 the referee, 23 and 24 the assistants. In either team index 0 is the
// goalkeeper.
class SceneTest : public CameraTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first; the source record is then reset to defaults because it
        // outlives a single test, and kits or modes set by an earlier one would otherwise carry
        // over.
        CameraTest::SetUp();
        WORLD_setSnapshotSource(noPerson);
        SceneSource &s = *SCENE_source();
        s = SceneSource{};
        // In source order: home, away, home goalkeeper, away goalkeeper, referee. The description
        // keeps another order, with the home goalkeeper at 1 and the away kit at 2, so source kit
        // 2 (number 2) is later expected in kitSets[1].
        static const int32_t kKits[5] = {5, 9, 2, 3, 1};
        for (int k = 0; k < 5; k++) {
            s.kits[k].kitNumber = kKits[k];
            for (int c = 0; c < 8; c++)
                s.kits[k].colours[c] = c;
        }
        for (int t = 0; t < 2; t++) {
            SceneTeamSource &team = s.teams[t];
            team.clubNumber = 1300 + t;
            team.playerCount = 11;
            // Selector 1 picks shirtNumbers[0] and selector 2 picks shirtNumbers[1]. The two lists
            // below, 1 to 11 and 40 to 50, do not overlap, so the number a person ends with tells
            // which list was read.
            team.shirtSelector = 1;
            std::u16string name = t ? u"Valley" : u"Harbour";
            std::copy(name.begin(), name.end(), team.name);
            for (int i = 0; i < 11; i++) {
                ScenePlayerSource &p = team.players[i];
                p.playerId = 100 * t + i + 1;
                p.goalkeeper = i == 0;
                p.shirtNumbers[0] = i + 1;
                p.shirtNumbers[1] = 40 + i;
                p.kitStyle = 2;
                p.faceVariant = -1;
            }
        }
        for (int t = 0; t < 2; t++)
            view().teamSize[t] = 11;
        // The view must name the same players as the source. Person 13, for example, is team 13 /
        // 11 = 1 and player 13 % 11 = 2, whose id is 100 + 2 + 1 = 103.
        for (int n = 0; n < 22; n++) {
            view().players[n].playerId = s.teams[n / 11].players[n % 11].playerId;
            view().players[n].role = n % 11 == 0 ? 0 : 5;
        }
        view().live = 1;
    }
    void TearDown() override
    {
        WORLD_setSnapshotSource(nullptr);
        CameraTest::TearDown();
    }
    // Both helpers return the live records and not copies: a write through them is seen by the
    // next build or update, and a reference taken before a rebuild shows the rebuilt values.
    MatchSceneDescription &d() { return *WORLD_sceneDescription(); }
    SceneSource &src() { return *SCENE_source(); }
};

} // namespace

TEST_F(SceneTest, TheBuildTakesKitsPeoplePitchAndLight)
{
    src().kits[0].colours[0] = 3; // colours 0 and 1 of one class: the contrast of colour 0
    src().kits[0].colours[1] = 4;
    // The source's shorts number arrives as shortsChosen, while the kit set's own shortsNumber
    // stays 0. The socks number is carried across under its own name.
    src().kits[0].shortsNumber = 13;
    src().kits[0].socksNumber = 3;
    src().teams[0].patternKit = 1;
    src().teams[1].crest = 1;
    src().kits[1].colours[1] = 3;
    WORLD_buildScene();
    const KitSet &home = d().kitSets[0];
    EXPECT_EQ(home.kitNumber, 5);
    // Colours 3 and 4 share a class, so colour 1 would not stand out and the contrast of colour 0
    // is used instead: WORLD_contrastColour(3, 4) is 22.
    EXPECT_EQ(home.numberStyle, 22);
    EXPECT_EQ(home.shortsNumber, 0);
    EXPECT_EQ(home.shortsChosen, 13);
    EXPECT_EQ(home.socksNumber, 3);
    EXPECT_EQ(home.patternKit, 1);
    EXPECT_EQ(home.crest, 0);
    EXPECT_EQ(home.teamNumber, 1300);
    EXPECT_EQ(d().kitSets[2].numberStyle, 3); // classes differ: colour 1
    EXPECT_EQ(d().kitSets[2].crest, 1);
    EXPECT_EQ(d().kitSets[2].team, 1);
    EXPECT_EQ(d().kitSets[1].kitNumber, 2); // home goalkeeper
    EXPECT_EQ(d().kitSets[3].team, 1);
    // The referee's kit belongs to no club, which is marked by -1.
    EXPECT_EQ(d().kitSets[4].teamNumber, -1);
    // Two teams of 11 and three officials; the officials are group 2.
    EXPECT_EQ(d().personCount, 25);
    EXPECT_EQ(d().groupCount[2], 3);
    EXPECT_EQ(d().crowdSetting, 2);
    EXPECT_EQ(d().adBoardSet, 14);
    EXPECT_EQ(d().faceChannelsRead, 1);
    EXPECT_FLOAT_EQ(d().pitchCorners[0], (float)PITCH_get()->halfWidth);
    EXPECT_FLOAT_EQ(d().penaltySpots[5], (float)(PITCH_get()->halfLength - PITCH_get()->penaltySpotDistance));
    EXPECT_FLOAT_EQ(d().constant7960[1], 48.0f);
    EXPECT_EQ(d().radarColours[0], 0xFFBB1131u);
    // By day there is one shadow source, the sun. The night build further down has four, and its
    // first light stands at x = 1600 instead of -9600.
    EXPECT_EQ(d().shadowSourceCount, 1);
    EXPECT_FLOAT_EQ(scene::shadowLights[0][0], -9600.0f);
    EXPECT_EQ(std::u16string(WORLD_getTeamName(1)), u"Valley");
    EXPECT_EQ(d().teamNameAndScore[0].name, 0u);
    EXPECT_TRUE(WORLD_peopleShown());

    // These source values are translated and not copied: time 2 becomes 1, stadium 1 becomes 8 and
    // weather 1 becomes 2. The practice match has no crowd and no officials, and WORLD_peopleShown
    // turns false.
    src().timeOfDay = 2;
    src().matchType = 1; // practice
    src().stadium = 1;
    src().weather = 1;
    WORLD_buildScene();
    EXPECT_EQ(d().timeOfDay, 1);
    EXPECT_EQ(d().shadowSourceCount, 4);
    EXPECT_FLOAT_EQ(scene::shadowLights[0][0], 1600.0f);
    EXPECT_EQ(d().crowdSetting, 0);
    EXPECT_EQ(d().groupCount[2], 0);
    EXPECT_EQ(d().stadium, 8);
    EXPECT_EQ(d().stadiumCopy, 8);
    EXPECT_EQ(d().weather, 2);
    EXPECT_FALSE(WORLD_peopleShown());
}

// A bad kit number must not stop the build: it is reported once under the kit's name and replaced
// by a usable one. The outfield replacements agree with the number modulo 53, taken as
// non-negative, plus 1: 60 gives 7 + 1 = 8, 54 gives 1 + 1 = 2 and -5 gives 48 + 1 = 49.
TEST_F(SceneTest, KitNumbersOutOfRangeAreReportedAndReplaced)
{
    struct Case {
        int kit;
        int32_t number, expect;
        const char *says;
    } cases[] = {
        {0, 60, 8, "ERROR: invalid home kit ID 60"},
        {0, -5, 49, "ERROR: invalid home kit ID -5"},
        {1, 54, 2, "ERROR: invalid away kit ID 54"},
        {2, 11, 2, "ERROR: invalid home goalie kit ID 11"},
        {3, 0, 1, "ERROR: invalid away goalie kit ID 0"},
        {4, 0, 1, "ERROR: invalid ref goalie kit ID 0"},
        {4, 4, 4, nullptr},
    };
    // From source kit to description kit set: the away kit (1) lands in set 2 and the home
    // goalkeeper's (2) in set 1; the others keep their index.
    static const int kSet[5] = {0, 2, 1, 3, 4};
    startprintcapture(PRINT_ALERT);
    for (const Case &c : cases) {
        capturedprints().clear();
        // The source is saved and put back around each case so that only one kit is ever wrong. A
        // bad number left behind would print again and break the last case, which expects no
        // output at all.
        SceneSource saved = src();
        src().kits[c.kit].kitNumber = c.number;
        WORLD_buildScene();
        EXPECT_EQ(d().kitSets[kSet[c.kit]].kitNumber, c.expect) << c.number;
        if (c.says)
            EXPECT_TRUE(printedline(c.says)) << c.says;
        else
            EXPECT_TRUE(capturedprints().empty());
        src() = saved;
    }
    PRINT_shutdown();
}

// The set depends on both values together: stage 5 gives set 1 under kind 0 but set 2 under kind
// 1. Neighbouring cases expect different sets, so a build that left the old choice standing would
// fail.
TEST_F(SceneTest, TheCompetitionKitSetByKindAndStage)
{
    struct Case {
        int32_t kind, stage, set;
        const char *file;
    } cases[] = {{0, 5, 1, "euro.fsh"}, {1, 5, 2, "copp.fsh"}, {1, 0, 0, "wcup.fsh"},
                 {1, 2, 1, "euro.fsh"}, {0, 3, 3, "utwo.fsh"}};
    for (const Case &c : cases) {
        src().competitionKind = c.kind;
        src().stage = c.stage;
        WORLD_buildScene();
        EXPECT_EQ(d().competitionKitSet, c.set) << c.kind << " " << c.stage;
        EXPECT_STREQ(d().competitionKitFile, c.file);
    }
}

TEST_F(SceneTest, ThePersonFillTakesTheTablesAndLeavesValuesPastThem)
{
    struct Case {
        int32_t face, head, hair, variant, stage;
        int32_t headClass, headNumber, hairModel, colour, colourClass, faceVariant, kitStyle;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 2},
        {10, 15, 2, 1, 2, 2, 7, 15, 2, 1, 8, 4},
        {18, 7, 4, 7, 5, 1, 13, 7, 4, 3, 5, 3},
        {13, 3, 3, 6, 1, 2, 8, 3, 3, 3, 6, 2},
        {19, 16, 5, 9, 0, -1, -1, -1, -1, -1, -1, 2}, // past every table: left as they were
        {-1, -1, -1, -1, 0, -1, -1, -1, -1, -1, -1, 2},
    };
    // Each row gives the source's face, head, hair, variant and season stage, then the expected
    // fields. Indices 18, 15, 4 and 7 are still inside their tables, while 19, 16, 5 and 9 are
    // past them, as is -1. The source's kit style is 2 in all rows; stage 2 turns it into 4 and
    // stage 5 into 3.
    for (const Case &c : cases) {
        ScenePlayerSource &r = src().teams[0].players[4];
        r.face = c.face;
        r.head = c.head;
        r.hair = c.hair;
        r.faceVariant = c.variant;
        src().seasonStage = c.stage;
        ScenePerson &p = d().persons[4];
        p.group = 0;
        p.indexInGroup = 4;
        // No table entry expected here is -1, so a field that still holds -1 after the fill was
        // not written. That is how the last two rows prove that values past the tables are
        // skipped.
        p.headClass = p.headNumber = p.hairModel = p.hairStyle = p.hairColour = p.hairColourClass = -1;
        p.faceVariant = -1;
        WORLD_fillPerson(4);
        EXPECT_EQ(p.headClass, c.headClass) << c.face;
        EXPECT_EQ(p.headNumber, c.headNumber) << c.face;
        EXPECT_EQ(p.hairModel, c.hairModel) << c.head;
        // The fill writes the same number to the hair model and the hair style, hence one expected
        // column for both.
        EXPECT_EQ(p.hairStyle, c.hairModel) << c.head;
        EXPECT_EQ(p.hairColour, c.colour) << c.hair;
        EXPECT_EQ(p.hairColourClass, c.colourClass) << c.hair;
        EXPECT_EQ(p.faceVariant, c.faceVariant) << c.variant;
        EXPECT_EQ(p.kitStyle, c.kitStyle) << c.stage;
        // 13 is bits 1, 4 and 8. They are set even in the rows where no table value was taken.
        EXPECT_EQ(p.dirty, 13u);
        EXPECT_EQ(p.kitSet, 0);
        // Player index 4 under selector 1: shirtNumbers[0] is 4 + 1 = 5, and the text shown on the
        // shirt is made from the same number.
        EXPECT_EQ(p.shirtNumber, 5);
        EXPECT_EQ(std::u16string(p.numberText), u"5");
    }
    src().teams[0].shirtSelector = 2;
    WORLD_fillPerson(0); // the goalkeeper: kit set 1, long sleeves, the second number
    EXPECT_EQ(d().persons[0].kitSet, 1);
    EXPECT_EQ(d().persons[0].longSleeves, 1);
    EXPECT_EQ(d().persons[0].shirtNumber, 40);
    // With nine players the indices 0 to 8 are filled. Person 19 is the last one shown and person
    // 20 the first one hidden, though the source still holds data for him.
    src().teams[1].playerCount = 9;
    WORLD_buildScene();
    EXPECT_EQ(d().persons[11 + 9].visible, 0);
    EXPECT_EQ(d().persons[11 + 8].visible, 1);
    // The referee's random head, which both assistants copy.
    const ScenePerson &referee = d().persons[22];
    // The head is picked at random, so only its range can be checked, and the assistants are
    // compared with the referee instead of with fixed numbers.
    EXPECT_GE(referee.hairModel, 1);
    EXPECT_LE(referee.hairModel, 6);
    for (int n : {23, 24}) {
        EXPECT_EQ(d().persons[n].hairModel, referee.hairModel);
        EXPECT_EQ(d().persons[n].faceVariant, 6);
        EXPECT_EQ(d().persons[n].shirtNumber, -1);
        EXPECT_EQ(d().persons[n].kitSet, 4);
    }
}

TEST_F(SceneTest, SaveLoadSaveGivesTheSameBytes)
{
    WORLD_buildScene();
    // The size is asserted before anything is saved because the buffers have exactly this length;
    // a larger scene would be written past their end.
    ASSERT_EQ(WORLD_getSceneSize(), 8148);
    std::vector<uint8_t> first(8148), second(8148);
    WORLD_saveScene(first.data());
    first[7800] = 0x11; // an address word as another build left it
    first[60 + 452] = 0x22;
    WORLD_loadScene(first.data());
    EXPECT_EQ(d().effectLevel, 1);
    EXPECT_EQ(d().teamNameAndScore[0].name, 0u);
    // This save replaces the planted bytes, so the comparison below is between two saves that each
    // follow a load. The first save after the build is not compared, since a load may settle words
    // that the build left otherwise.
    WORLD_saveScene(first.data());
    WORLD_loadScene(first.data());
    WORLD_saveScene(second.data());
    EXPECT_EQ(first, second);
    // The words at 7816 and 512 are saved as 0, so the bytes of a save do not depend on where
    // things lay in memory.
    EXPECT_EQ(MEM_getle(second.data() + 7816, 4), 0u);
    EXPECT_EQ(MEM_getle(second.data() + 452 + 60, 4), 0u);
}

TEST_F(SceneTest, IndicatorsFromTheControlSlots)
{
    WORLD_buildScene();
    view().toggles[3] = 1;
    view().matchState = 1;
    view().networkGame = 1;
    // Marks port 5 as remote: a slot steered from it is drawn in colour 1, the same colour that
    // the unknown port 9 gets.
    view().remotePorts = 1u << 5;
    // The upper half of a slot word is the port or a special code and bit 0 is set in each word
    // used here. Slots 0 to 3 give indicator A, numbered slot + 1; slots 4 to 6 give B, and 7 and
    // 8 give C. The bits above bit 0 can carry an amount: 0x0801 >> 1 is 1024, shown as 1024 /
    // 1023, so the value may pass 1. 0xC9 >> 1 is 100, shown as 1.0.
    struct Case {
        int slot;
        uint32_t word;
        int aim;
        int32_t a, aColour, b, bColour, c;
        float bValue;
    } cases[] = {
        {0, 0x00000001, 0, 1, 2, 0, 0, 0, 0},
        {2, 0x00030001, 0, 3, 4, 0, 0, 0, 0},
        {1, 0x00050001, 0, 2, 1, 0, 0, 0, 0},   // a remote port
        {3, 0x00090001, 0, 4, 1, 0, 0, 0, 0},   // an unknown port
        {0, 0x00460001, 0, 1, 5, 0, 0, 0, 0},   // special codes 70, 71, 72, 76
        {0, 0x00470001, 0, 1, 2, 0, 0, 0, 0},
        {0, 0x00480001, 0, 1, 6, 0, 0, 0, 0},
        {0, 0x004C0001, 0, 1, 0, 0, 0, 0, 0},
        {4, 0x00010801, 0, 0, 0, 5, 6, 0, 1024.0f / 1023.0f},
        {5, 0x00000003, 1, 0, 0, 8, 7, 0, 0},
        {5, 0x00000003, 0, 0, 0, 0, 0, 0, 0},   // without the aim
        {6, 0x00000007, 0, 0, 0, 11, 2, 0, 0},
        {6, 0x00000009, 0, 0, 0, 10, 2, 0, 0},
        {7, 0x000000C9, 0, 0, 0, 0, 0, 12, 0},
        {8, 0x00000001, 0, 0, 0, 0, 0, 13, 0},
    };
    for (const Case &c : cases) {
        MatchViewPlayer &m = view().players[6];
        // All slots are cleared so that one word alone decides the outcome; a word from the case
        // before could raise a second indicator.
        std::memset(m.slots, 0, sizeof m.slots);
        m.slots[c.slot] = c.word;
        m.activeSlots = 1;
        view().aimActive = c.aim;
        WORLD_updateScene();
        const ScenePerson &p = d().persons[6];
        EXPECT_EQ(p.indicatorA, c.a) << c.slot << " " << std::hex << c.word;
        EXPECT_EQ(p.indicatorAColour, c.aColour) << c.slot << " " << std::hex << c.word;
        EXPECT_EQ(p.indicatorB, c.b) << c.slot << " " << std::hex << c.word;
        // Without an indicator B its colour is not pinned down, so the 0 in the table is only a
        // filler there. The two values below are likewise checked only for the indicators that use
        // them.
        if (c.b) {
            EXPECT_EQ(p.indicatorBColour, c.bColour) << c.slot;
        }
        EXPECT_EQ(p.indicatorC, c.c) << c.slot;
        if (c.b == 5) {
            EXPECT_FLOAT_EQ(p.indicatorBValue, c.bValue);
        }
        if (c.c == 12) {
            EXPECT_FLOAT_EQ(p.indicatorCValue, 1.0f);
        }
    }
    // A player parked beyond twice the pitch length is not drawn.
    WORLD_poseSnapshot()->buffers[0].positions[6][0] = (2 * PITCH_get()->length + 1) << 16;
    // Both buffers get the same position, so the result does not hang on which of them the update
    // reads or on blending between the two.
    WORLD_poseSnapshot()->buffers[1].positions[6][0] = (2 * PITCH_get()->length + 1) << 16;
    WORLD_updateScene();
    EXPECT_EQ(d().persons[6].visible, 0);
    EXPECT_EQ(d().persons[7].visible, 1);
    WORLD_poseSnapshot()->buffers[0].positions[6][0] = 0;
    WORLD_poseSnapshot()->buffers[1].positions[6][0] = 0;
    // The first active slot of 0..3 wins.
    view().players[6].slots[1] = 0x00020001;
    // Slots 1 and 2 are both active, with ports 2 and 1. Indicator A is 2, that is slot 1 + 1, so
    // the order of the slots decides and not the port number.
    view().players[6].slots[2] = 0x00010001;
    WORLD_updateScene();
    EXPECT_EQ(d().persons[6].indicatorA, 2);
    // Switched off, nobody is visible; selector 0 gives the previous value.
    WORLD_setOption(1, 0);
    WORLD_updateScene();
    for (const ScenePerson &p : d().persons)
        EXPECT_EQ(p.visible, 0);
    // Each call returns the value held before it: the second gives back the 7 that the first one
    // stored, and leaves 1 behind.
    EXPECT_EQ(WORLD_setOption(0, 7), 0);
    EXPECT_EQ(WORLD_setOption(0, 1), 7);
}

TEST_F(SceneTest, TheMirrorNegatesXAndReflectsHeadings)
{
    WORLD_buildScene();
    d().cameraPosition[0] = 10;
    d().ballPosition[0] = -3;
    d().arrowPosition[0] = 4;
    d().setPieceCursor[0] = 5;
    // The last of the 25 people, so a loop that stops short of the officials would be noticed.
    d().persons[24].position[0] = 6;
    d().cameraHeading = 1.0f;
    d().arrowAim = 2.0f;
    d().ballPosition[2] = 7;
    WORLD_mirrorScene();
    EXPECT_FLOAT_EQ(d().cameraPosition[0], -10);
    EXPECT_FLOAT_EQ(d().ballPosition[0], 3);
    EXPECT_FLOAT_EQ(d().ballPosition[2], 7);
    EXPECT_FLOAT_EQ(d().arrowPosition[0], -4);
    EXPECT_FLOAT_EQ(d().setPieceCursor[0], -5);
    EXPECT_FLOAT_EQ(d().persons[24].position[0], -6);
    // Headings are reflected as a full turn minus the angle, which keeps them positive: 1.0
    // becomes about 5.283. The z coordinate above stays as it was.
    EXPECT_FLOAT_EQ(d().cameraHeading, 6.2831855f - 1.0f);
    EXPECT_FLOAT_EQ(d().arrowAim, 6.2831855f - 2.0f);
}

// The throw-in cursor is drawn only while a user steers it (cursor aiming)
// and no replay is shown, at its point in whole pitch units.
TEST_F(SceneTest, TheSetPieceCursorShowsOnlyInCursorAiming)
{
    struct Case {
        const char *name;
        int32_t cursorState, replay, shown;
    };
    const Case cases[] = {
        {"cursor aiming", 2, 0, 1},
        {"cursor aiming behind a replay", 2, 1, 0},
        {"receiver aiming", 1, 0, 0},
        {"no aim", 0, 0, 0},
    };
    WORLD_buildScene();
    // The cursor is already in whole pitch units, unlike the ball position, which is 16.16. Its
    // point is expected in the description even in the cases where the cursor is hidden.
    view().cursor[0] = 1800;
    view().cursor[1] = 0;
    view().cursor[2] = -1288;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        view().cursorState = c.cursorState;
        view().replayRunning = c.replay;
        WORLD_updateScene();
        EXPECT_EQ(d().setPieceCursorShown, c.shown);
        EXPECT_FLOAT_EQ(d().setPieceCursor[0], 1800.0f);
        EXPECT_FLOAT_EQ(d().setPieceCursor[2], -1288.0f);
    }
}

TEST_F(SceneTest, ShadowMatricesByDayAndNight)
{
    WORLD_buildScene();
    const float at[3] = {1600, 0, 0};
    const float *m = WORLD_getShadowMatrix(0, at); // the sun: parallel
    // Elements 3 and 5 are the shift in x and z for each unit of height. For the sun they are
    // fixed ratios, 9600 / 12800 = 0.75 and -0.75, wherever the person stands. The ones at 0 and 8
    // keep x and z themselves.
    EXPECT_FLOAT_EQ(m[3], 9600.0f / 12800.0f);
    EXPECT_FLOAT_EQ(m[5], -9600.0f / 12800.0f);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[8], 1.0f);
    EXPECT_FLOAT_EQ(m[9], 0.0f);
    src().timeOfDay = 1;
    // The lights are chosen by the build, so a new time of day has no effect on the matrices until
    // the scene is built again.
    WORLD_buildScene();
    m = WORLD_getShadowMatrix(1, at); // floodlight (1600, 3200, -3200)
    // A floodlight's shift depends on the place: the offset from the light divided by the light's
    // height above the point. In x that is (1600 - 1600) / 3200 = 0, in z (0 + 3200) / 3200 = 1.
    EXPECT_FLOAT_EQ(m[3], 0.0f);
    EXPECT_FLOAT_EQ(m[5], 1.0f);
    const float above[3] = {0, 4000, 0};
    // The point at 4000 is higher than the light at 3200, and a negative height difference would
    // throw the shadow to the wrong side. With 1 in its place the bare offsets, 1600 and -3200,
    // come out.
    m = WORLD_getShadowMatrix(2, above); // above the light: dy counts as 1
    EXPECT_FLOAT_EQ(m[3], 1600.0f);
    EXPECT_FLOAT_EQ(m[5], -3200.0f);
    m = WORLD_getShadowMatrix(9, at); // an unknown source is 0
    EXPECT_FLOAT_EQ(m[5], -3200.0f / 3200.0f);
}

TEST_F(SceneTest, HandsAndPoseFlagsFromTheKeyFlags)
{
    WORLD_buildScene();
    WORLD_writePoseSnapshot();
    struct Case {
        int person;
        uint32_t right, left, card;
        int32_t rightHand, leftHand;
        uint32_t pose;
    } cases[] = {
        {3, 0, 0, 0, 1, 1, 0},
        {3, 1, 1, 0, 0, 0, 0},
        {3, 4, 0, 2, 2, 1, 8},     // a red card in the right hand
        {3, 4, 0, 1, 2, 1, 32},    // yellow
        {3, 0, 4, 2, 1, 2, 4},     // the left hand first
        {3, 4, 4, 1, 2, 2, 16},
        {3, 5, 3, 0, 1, 1, 1},     // other values leave the hands
        {22, 7, 0, 0, 1, 1, 2},    // the trophy
        {23, 1, 6, 0, 0, 3, 0},    // the assistant's flag
        {24, 1, 0, 0, 1, 1, 0},    // assistants keep the right hand closed
    };
    for (const Case &c : cases) {
        ScenePerson &p = d().persons[c.person];
        // Both hands start at 1 and the dirty bits at 0, so a case that expects 1 also proves that
        // the hand was left alone or set to the same value.
        p.rightHand = p.leftHand = 1;
        p.dirty = 0;
        // Each hand has three bits in the key flags, the right one at bit 6 and the left one at
        // bit 3. Right 4 with left 0 is 0x100.
        uint32_t flags = c.right << 6 | c.left << 3;
        // The snapshot holds the unmirrored result.
        WORLD_poseSnapshot()->buffers[0].poseResults[c.person] = MOTION_mirrorKeyFlags(flags);
        // Both buffers hold the same flags, so either may be read. They are stored mirrored
        // because the pose mirrors them again, which brings back the right and left of the table.
        WORLD_poseSnapshot()->buffers[1].poseResults[c.person] = MOTION_mirrorKeyFlags(flags);
        view().cardWord = c.card;
        d().cardShown = d().trophyHeld = 0;
        d().faceChannelsRead = 0; // no face matrices: the count is the bones'
        float matrices[PMODEL_MOST_MATRICES * 16];
        int32_t count = 0;
        uint32_t pose = WORLD_getPersonPose(c.person, matrices, &count);
        EXPECT_EQ(pose, c.pose) << c.person << " " << c.right << " " << c.left;
        EXPECT_EQ(p.rightHand, c.rightHand) << c.person << " " << c.right << " " << c.left;
        EXPECT_EQ(p.leftHand, c.leftHand) << c.person << " " << c.right << " " << c.left;
        // Bit 8 asks for the hands to be refreshed and must appear only when one of them really
        // moved away from 1.
        EXPECT_EQ((p.dirty & 8) != 0, c.rightHand != 1 || c.leftHand != 1);
        // 60 is 4 + 8 + 16 + 32, the four card flags: red in the left or right hand, then yellow
        // in the left or right. Bit 2 is the trophy.
        EXPECT_EQ(d().cardShown, (pose & 60) != 0);
        EXPECT_EQ(d().trophyHeld, (pose & 2) != 0);
        EXPECT_EQ(count, 20);
    }
    // The later cases for the assistants hold no trophy and leave the last holder in place.
    EXPECT_EQ(d().trophyHolder, 22);
}

TEST_F(SceneTest, RenderEffectsAndTheEffectLevel)
{
    WORLD_buildScene();
    uint8_t payload[28] = {};
    // The event carries the effect's name at byte 0, its target at 20 and a 16.16 value at 24. The
    // name's 12 letters are copied without a terminator; the zeroed payload supplies it.
    std::memcpy(payload, "depthoffield", 12);
    int32_t target = 7, value = 3 * kOne;
    std::memcpy(payload + 20, &target, 4);
    std::memcpy(payload + 24, &value, 4);
    EVENT_raise(140, payload);
    EXPECT_FLOAT_EQ(d().persons[7].depthOfField, 3.0f);
    // Target -3 is the camera, while 0 to 24 are people. 25 is therefore the first number past the
    // last person, and the value 9 sent with it must show up nowhere.
    target = -3;
    std::memcpy(payload + 20, &target, 4);
    EVENT_raise(140, payload);
    EXPECT_FLOAT_EQ(d().cameraDepthOfField, 3.0f);
    target = 25;
    value = 9 * kOne;
    std::memcpy(payload + 20, &target, 4);
    std::memcpy(payload + 24, &value, 4);
    EVENT_raise(140, payload); // ignored
    // All 12 bytes are overwritten so that nothing of the longer name remains. The payload still
    // carries 9, so the camera keeping 3 shows that an unknown effect is ignored.
    std::memcpy(payload, "glow\0\0\0\0\0\0\0\0", 12);
    target = -3;
    std::memcpy(payload + 20, &target, 4);
    EVENT_raise(140, payload);
    EXPECT_FLOAT_EQ(d().cameraDepthOfField, 3.0f);
    int32_t level = 7;
    // A level of 7 is brought down to 3.
    EVENT_raise(125, &level);
    EXPECT_EQ(d().effectLevel, 3);
    EXPECT_EQ(WORLD_contrastColour(3, 4), 22);
    // Colours 3 and 7 are of different classes, so the second colour is used as it is.
    EXPECT_EQ(WORLD_contrastColour(3, 7), 7);
    EXPECT_EQ(WORLD_getIndicatorColour(9), 0xFF77A5EBu);
    // Index 9 still has a colour of its own; 10 is past the table and gives opaque black.
    EXPECT_EQ(WORLD_getIndicatorColour(10), 0xFF000000u);
}

TEST_F(SceneTest, GameModeOneSetsTheDisplayAndModeFiveBuildsNothing)
{
    SettingsRecord *settings = SETTINGS_get();
    // Flags C and A start at the opposite of what mode 1 sets, so the checks below cannot pass on
    // values that were already there.
    SETTINGS_setHudFlagC(settings, 1);
    SETTINGS_setHudFlagA(settings, 0);
    src().gameMode = 1;
    WORLD_buildScene();
    EXPECT_EQ(SETTINGS_getChoreoOption(settings), 1);
    EXPECT_EQ(SETTINGS_getHudFlagA(settings), 1);
    EXPECT_EQ(SETTINGS_getHudFlagB(settings), 1);
    EXPECT_EQ(SETTINGS_getHudFlagC(settings), 0);
    EXPECT_EQ(SETTINGS_getHudFlagE(settings), 0);
    EXPECT_EQ(d().personCount, 25);
    // No build gives 77 people, so finding it afterwards proves that mode 5 returned without
    // touching the count.
    d().personCount = 77;
    src().gameMode = 5;
    WORLD_buildScene();
    EXPECT_EQ(d().personCount, 77); // no scene: the description is left
}

TEST_F(SceneTest, TheFrameUpdateConvertsTheBallArrowCameraAndOverlays)
{
    WORLD_buildScene();
    // Two angles are packed in one word, each in 1024ths of a turn: 0x30000 << 12 equals 768 <<
    // 20, and the low part is 768 as well. 768 / 1024 is three quarters of a turn, given as -pi/2.
    view().ballRotation = 0x30000u << 12 | 768; // three quarters of a turn each: -pi/2
    view().ballRadius = 7;
    view().ball[0] = 160 << 16;
    view().ball[1] = 3 << 16;
    WORLD_writePoseSnapshot();
    view().aimActive = 1;
    // The arrow starts at the near edge of the spread: 300 - 60 / 2 = 270. The whole spread is
    // then divided into six equal bends along the arrow. The lift of 256 is a quarter of 1024,
    // which gives pi / 2.
    view().aimCentre = 300;
    view().aimSpread = 60;
    view().aimLift = 256;
    view().aimPower = 5 << 16;
    view().toggles[0] = view().toggles[1] = view().toggles[2] = view().toggles[4] = 1;
    view().inPlay = 0;
    view().secondPhase = 2;
    view().userTeam[1] = 1;
    // Both teams have the same tactic in the view, yet the description shows 3 for the first team
    // and 2 for the second, which is the one with a user.
    view().tactic[0] = view().tactic[1] = 2;
    view().shownSetPlay[0] = -1;
    view().shownSetPlay[1] = 4;
    view().framesStepped = 3;
    view().goals[1] = 2;
    view().powerBar[1] = 9;
    view().owner = 13;
    WORLD_updateScene();
    // The second update is there for the counter: each one adds the 3 stepped frames, so
    // setPlayFrames reaches 6.
    WORLD_updateScene();
    const float pi = 3.1415927f;
    EXPECT_FLOAT_EQ(d().ballPosition[0], 160.0f);
    EXPECT_FLOAT_EQ(d().ballPosition[1], 10.0f); // the radius word added as it is
    EXPECT_NEAR(d().ballRoll, -pi / 2, 1e-5);
    EXPECT_NEAR(d().ballHeading, -pi / 2, 1e-5);
    EXPECT_EQ(d().arrowShown, 1);
    EXPECT_FLOAT_EQ(d().arrowAim, 270.0f);
    EXPECT_FLOAT_EQ(d().arrowLift, pi / 2);
    EXPECT_FLOAT_EQ(d().arrowLength, 5.0f);
    EXPECT_FLOAT_EQ(d().arrowBend[5], 60.0f * 2 * pi / 1024 / 6);
    EXPECT_FLOAT_EQ(d().arrowPosition[0], 160.0f);
    EXPECT_EQ(d().scoreShown, 1);
    EXPECT_EQ(d().clockShown, 1);
    EXPECT_EQ(d().clockHighlight, 1);
    EXPECT_EQ(d().teamTactic[0], 3);
    EXPECT_EQ(d().teamTactic[1], 2);
    EXPECT_EQ(d().setPlayFrames, 6);
    EXPECT_EQ(d().teamNameAndScore[1].goals, 2);
    EXPECT_EQ(d().powerBar, 9);
    EXPECT_EQ(d().indicatorsShown, 0); // the ball is not in play
    EXPECT_EQ(d().persons[13].controlled, 1);
    EXPECT_EQ(d().persons[12].controlled, 0);
    EXPECT_FLOAT_EQ(d().constant60, -0.2f);
    EXPECT_FLOAT_EQ(d().cutSceneHeading, -1.0f);
    view().secondPhase = 1;
    // With the ball in play the indicators come back; they were off above for that reason alone.
    view().inPlay = 1;
    view().matchType = 2;
    WORLD_updateScene();
    EXPECT_EQ(d().powerBar, 0);
    EXPECT_EQ(d().scoreShown, 0);
    EXPECT_EQ(d().captionShown, 1);
    EXPECT_EQ(d().replayLogoShown, 1);
    EXPECT_EQ(d().indicatorsShown, 1);
    // aimActive is still set here, so it is the paused state that hides the arrow. The set play
    // shown for the second team is dropped to -1 and its frame count starts again from 0.
    view().pausedMenu = 1;
    view().live = 0;
    view().pauseMenuOpen = 1;
    WORLD_updateScene();
    EXPECT_EQ(d().arrowShown, 0);
    EXPECT_EQ(d().menuShown, 1);
    EXPECT_EQ(d().shownSetPlay[1], -1);
    EXPECT_EQ(d().setPlayFrames, 0);
}
