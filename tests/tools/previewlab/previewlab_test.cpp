// The turning player preview over the install tree: its frames against
// their goldens, its life twice over, the kit it dresses in, and its
// reactions as motions that wait for the idle loop and hand back to it.
#include "tools/previewlab/previewrun.h"

#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapeheader.h"
#include "game/app/resmanifest.h"
#include "game/data/db/kvdb_table.h"
#include "game/fe/draw/fedraw.h"
#include "game/motion/motion.h"
#include "game/present/players/kitpalette.h"
#include "game/present/preview/previewstate.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/tpage/tpage.h"
#include "tools/toolfile/toolfile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Runs the player preview through PLAB_open, PLAB_frame and PLAB_close and checks what it leaves
// in the model state, the scene description, the kit records and the pictures. The preview tests
// start from the player read here and change a copy, either before the open or through
// MODEL_setPlayer; MODEL_update then moves the motions on. The tests share that state, so each
// open needs its close before the next. A reaction goes from requested to current once idle plays,
// and gives way to idle near its end.
PreviewLabPlayer fixture()
{
    std::string path = std::string(ZANT_GOLDEN_DIR) + "/../tools/previewlab/player.txt", text, error;
    PreviewLabPlayer p;
    EXPECT_TRUE(TOOLFILE_readtext(path, &text, &error)) << error;
    EXPECT_TRUE(PLAB_parsePlayer(text, path, &p, &error)) << error;
    return p;
}

// MODEL_setPlayer renames these records, so the name tells which kit file was chosen last.
std::string kitName(int32_t record)
{
    return RES_record(record)->name;
}

// Updates until the motion playing is not the one given (at most n).
void playOut(int32_t motion, int32_t n = 2000)
{
    // The limit keeps a motion that never ends from hanging the test; callers check the current
    // motion afterwards.
    while (MODEL_state().current == motion && n-- > 0)
        MODEL_update();
}

TEST(PreviewLab, FramesZeroAndThirtyInBothViews)
{
    for (int32_t mode : {0, 1}) {
        std::string error;
        ASSERT_TRUE(PLAB_open(fixture(), mode, &error)) << error;
        // Frames 1 to 29 are drawn but not compared, so frame 30 is reached step by step as in a
        // running preview.
        for (int32_t n = 0; n <= 30; n++) {
            ImagePicture picture = PLAB_frame(n, {});
            if (n != 0 && n != 30)
                continue;
            char name[64];
            std::snprintf(name, sizeof name, "previewlab_mode%d_%03d", mode, n);
            std::string report;
            EXPECT_TRUE(IMAGEIO_golden(name, picture, 1, 0, &report)) << report;
        }
        PLAB_close();
    }
}

TEST(PreviewLab, CreatedAndDestroyedTwiceFreesAndReloads)
{
    ImagePicture first;
    // Free heap is compared between the two closes, not with the start, so what the first open
    // loads once and keeps does not count as lost.
    int32_t freeAfter[2] = {0, 0};
    for (int round = 0; round < 2; round++) {
        std::string error;
        ASSERT_TRUE(PLAB_open(fixture(), 0, &error)) << error;
        EXPECT_TRUE(FEDRAW_modelDrawing()) << "attached";
        ImagePicture picture = PLAB_frame(0, {});
        if (round == 0)
            first = picture;
        else
            EXPECT_EQ(picture.argb, first.argb) << "the second preview draws as the first";
        PLAB_close();
        EXPECT_FALSE(MODEL_state().active);
        EXPECT_FALSE(MODEL_state().resourcesLoaded);
        EXPECT_FALSE(FEDRAW_modelDrawing()) << "detached";
        EXPECT_EQ(MOTION_getStateCount(), 0) << "the motion pool is freed";
        freeAfter[round] = MEM_totalfree();
    }
    EXPECT_EQ(freeAfter[1], freeAfter[0]) << "nothing kept from the first preview";
    EXPECT_NE(MEM_checkall(), 0) << "the heap is whole";
}

// The kit files and the pattern-kit decision, at creation and when the
// strip changes; an edited team's outfield players wear its pattern kit.
TEST(PreviewLab, KitFilesForEditedTeamsKeepersAndStrips)
{
    // A pattern kit needs an edited team, an outfield player and a kit number together; a row that
    // lacks one of them has pattern 0. The kit '*' stands for no number, and empty names mean the
    // shorts and socks have no file of their own.
    struct Case {
        const char *what;
        bool edited;
        int32_t keeper, kit, away;
        const char *kit101, *shorts, *socks;
        int32_t pattern;
    } cases[] = {
        {"team strip", false, 0, '*', 0, "jh00011.fsh", "", "", 0},
        {"away strip", false, 0, '*', 1, "ja00011.fsh", "", "", 0},
        {"unedited team with a kit number", false, 0, 5, 0, "jh00011.fsh", "", "", 0},
        {"edited team", true, 0, 5, 0, "pk005.fsh", "sh001.fsh", "sk001.fsh", 1},
        {"edited team without a kit", true, 0, '*', 0, "jh00011.fsh", "", "", 0},
        {"edited team's keeper", true, 1, 14, 0, "gk00005.fsh", "", "", 0},
        {"keeper kit 0", false, 1, 0, 0, "gk00001.fsh", "", "", 0},
    };
    for (const Case &c : cases) {
        // Created plain, then changed: the kit list is renamed and reloaded.
        PreviewLabPlayer lab = fixture();
        lab.edited = c.edited;
        std::string error;
        ASSERT_TRUE(PLAB_open(lab, 0, &error)) << error;
        PreviewPlayer p = lab.player;
        p.keeper = c.keeper, p.kit = (uint8_t)c.kit, p.away = c.away;
        MODEL_setPlayer(&p);
        EXPECT_EQ(kitName(MODEL_KITRECORD), c.kit101) << c.what;
        EXPECT_EQ(kitName(MODEL_SHORTSRECORD), c.shorts) << c.what;
        EXPECT_EQ(kitName(MODEL_SOCKSRECORD), c.socks) << c.what;
        EXPECT_NE(RES_data(MODEL_KITRECORD), nullptr) << c.what << ": loaded";
        EXPECT_EQ(WORLD_sceneDescription()->kitSets[0].patternKit, c.pattern) << c.what;
        if (c.pattern) {
            EXPECT_EQ(WORLD_sceneDescription()->kitSets[0].crest, 0) << c.what << ": no crest on a pattern kit";
        }
        PLAB_close();
    }
}

TEST(PreviewLab, ACrestShownByTheTeamRecordAndNeverOnAPatternKit)
{
    std::string error;
    PreviewLabPlayer lab = fixture();
    // Opened for its database: the teams are searched while it is open, and the cases below open
    // it again for themselves.
    ASSERT_TRUE(PLAB_open(lab, 0, &error)) << error;
    // A team whose record shows the crest, one whose does not.
    const KvdbTable *teams = KVDB_table(KVDB_TEAMS);
    int32_t shown = -1, plain = -1;
    for (uint32_t i = 0; i < teams->count; i++) {
        // The flag is bit 0x200 of the little-endian 32-bit value at byte 8 of the record. Later
        // teams overwrite earlier ones, so each variable ends with the last team of its kind, or
        // -1 if there is none.
        bool flag = MEM_getle(KVDB_record(teams, (int32_t)i) + 8, 4) & 0x200;
        (flag ? shown : plain) = (int32_t)KVDB_key(teams, (int32_t)i);
    }
    PLAB_close();
    if (shown < 0 || plain < 0)
        GTEST_SKIP() << "the database has no team of each kind";
    struct Case {
        int32_t team;
        bool edited;
        uint8_t crest;
    } cases[] = {{shown, false, 1}, {plain, false, 0}, {shown, true, 0}};
    for (const Case &c : cases) {
        // Kit 3 makes the edited case a pattern kit, so the team that shows its crest loses it
        // there; unedited, the number has no such effect.
        lab.player.team = c.team, lab.player.kit = 3, lab.edited = c.edited;
        ASSERT_TRUE(PLAB_open(lab, 0, &error)) << error;
        EXPECT_EQ(WORLD_sceneDescription()->kitSets[0].crest, c.crest) << c.team << (c.edited ? " edited" : "");
        PLAB_close();
    }
}

// The editors ask for a head before and while the preview shows; the
// question loads what it needs, and the preview's end gives it back.
TEST(PreviewLab, AHeadExistsWhenItsFileIsInTheHeadArchive)
{
    std::string error;
    ASSERT_TRUE(PLAB_open(fixture(), 0, &error)) << error;
    PLAB_close();
    // 0x10003 has 3 in its low 16 bits and is answered yes like head 3, though it is far above 32,
    // which is answered no.
    struct Case {
        int32_t head;
        bool exists;
    } cases[] = {{1, true}, {32, false}, {3, true}, {0x10003, true}, {999, false}};
    for (const Case &c : cases)
        EXPECT_EQ(MODEL_headExists(c.head), c.exists) << c.head << " before a preview";
    // Every head number the database gives a player (0..31), and so every
    // head the player editor's 19 head rows offer, has its model.
    for (int32_t head = 0; head < 32; head++)
        EXPECT_TRUE(MODEL_headExists(head)) << head;
    // The questions loaded the resources themselves, and these stay loaded until MODEL_destroy,
    // which therefore has to work without a preview.
    EXPECT_TRUE(MODEL_state().resourcesLoaded);
    MODEL_destroy();
    EXPECT_FALSE(MODEL_state().resourcesLoaded) << "given back without a preview too";
    ASSERT_TRUE(PLAB_open(fixture(), 0, &error)) << error;
    for (const Case &c : cases)
        EXPECT_EQ(MODEL_headExists(c.head), c.exists) << c.head << " while it shows";
    PLAB_close();
}

// The colours of a garment's palette the model's kit texture is drawn
// with (the slot's table), at the front's high detail.
std::vector<uint32_t> garmentPalette(const char *slot)
{
    std::vector<uint32_t> out;
    // 0xFFFF is the answer for a slot that was not found. That, or a slot without a palette, gives
    // an empty list, which the caller's check for 256 entries turns into a failure.
    uint16_t at = TPAGE_findSlot(slot);
    const TextureSlot *s = at != 0xFFFF ? TPAGE_getSlot(at) : nullptr;
    if (!s || !s->paletteShape)
        return out;
    const uint8_t *pixels = SHAPE_pixels(s->paletteShape);
    for (int32_t i = 0; i < 256; i++)
        out.push_back(MEM_getle(pixels + 4 * i, 4));
    return out;
}

// Each of the team editor's colours, given to each of the eight colour
// places of a recoloured kit, shows in its own garment's region as the
// swatch's colour, and the other garments keep theirs.
TEST(PreviewLab, EverySwatchColoursItsOwnGarmentRegionAndNoOther)
{
    PreviewLabPlayer lab = fixture();
    // An edited team with a kit number wears the pattern kit, the one whose palettes follow the
    // eight colours.
    lab.edited = true;
    lab.player.kit = 5;
    std::string error;
    ASSERT_TRUE(PLAB_open(lab, 0, &error)) << error;
    ASSERT_EQ(WORLD_sceneDescription()->kitSets[0].patternKit, 1);
    const char *const garments[3] = {"hjfr", "hsht", "hsck"};
    // Places 0 to 2 colour the first garment, 3 to 5 the second, 6 and 7 the third: place 4 is
    // region 1 of hsht.
    const struct {
        int32_t garment, region;
    } places[8] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}};
    // Kept across both loops, so a place stays at its last swatch while later ones are tried, and
    // each call changes at most one colour.
    PreviewPlayer p = lab.player;
    for (int32_t place = 0; place < 8; place++)
        for (int32_t colour = 0; colour < KIT_PALETTE_COLOURS; colour++) {
            std::vector<uint32_t> before[3];
            for (int32_t g = 0; g < 3; g++)
                before[g] = garmentPalette(garments[g]);
            p.colours[place] = (uint8_t)colour;
            MODEL_setPlayer(&p);
            const int32_t g = places[place].garment;
            std::vector<uint32_t> now = garmentPalette(garments[g]);
            ASSERT_EQ(now.size(), 256u) << garments[g];
            // A region has 32 entries, so region 2 starts at entry 64, and KIT_RAMP_TRUE is the
            // offset in it that holds the swatch's own colour. The mask leaves the top byte out of
            // the comparison.
            EXPECT_EQ(now[(size_t)(32 * places[place].region + KIT_RAMP_TRUE)] & 0xFFFFFFu,
                      KIT_PALETTE[colour] & 0xFFFFFFu)
                << "colour place " << place << ", swatch " << colour;
            for (int32_t other = 0; other < 3; other++) {
                if (other == g)
                    continue;
                EXPECT_EQ(garmentPalette(garments[other]), before[other])
                    << "colour place " << place << ", swatch " << colour << " changed " << garments[other];
            }
        }
    PLAB_close();
}

// Opens the preview for each test and keeps player_, the player as last sent. change() edits that
// copy and sends it whole, so edits add up and the newest is the one difference the model sees;
// starting from the fixture each time would also undo the earlier edits.
class PreviewMotions : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        player_ = fixture().player;
        ASSERT_TRUE(PLAB_open(fixture(), 0, &error)) << error;
    }
    void TearDown() override { PLAB_close(); }
    void change(const std::function<void(PreviewPlayer *)> &edit)
    {
        edit(&player_);
        MODEL_setPlayer(&player_);
    }
    PreviewPlayer player_{};
};

TEST_F(PreviewMotions, IdleAtFirstAndLookChangesWithoutAReaction)
{
    PreviewState &s = MODEL_state();
    EXPECT_EQ(s.current, MODEL_IDLE);
    EXPECT_EQ(s.requested, -1);
    // field points to a member of ScenePerson, so one loop can check four of them; the names
    // differ from the player's, as skin lands in skinTone.
    struct Case {
        const char *what;
        std::function<void(PreviewPlayer *)> edit;
        int32_t ScenePerson::*field;
        int32_t want;
    } cases[] = {
        {"hair style", [](PreviewPlayer *p) { p->hairStyle = 5; }, &ScenePerson::hairStyle, 5},
        {"skin", [](PreviewPlayer *p) { p->skin = 2; }, &ScenePerson::skinTone, 2},
        {"face", [](PreviewPlayer *p) { p->face = 4; }, &ScenePerson::faceVariant, 4},
        {"head", [](PreviewPlayer *p) { p->head = 5; }, &ScenePerson::headNumber, 5},
    };
    for (const Case &c : cases) {
        change(c.edit);
        EXPECT_EQ(WORLD_sceneDescription()->persons[0].*c.field, c.want) << c.what << ": the model changes";
        EXPECT_EQ(s.requested, -1) << c.what;
        // An update would start a waiting reaction from idle, so staying idle shows that none was
        // asked for.
        MODEL_update();
        EXPECT_EQ(s.current, MODEL_IDLE) << c.what;
    }
}

TEST_F(PreviewMotions, AReactionWaitsForTheIdleLoopAndASecondShirtChangeAsksNothing)
{
    PreviewState &s = MODEL_state();
    change([](PreviewPlayer *p) { p->colours[0] = 7; });
    // Either of two motions may answer a shirt change, so the one that starts is kept in shirt for
    // the later checks.
    ASSERT_TRUE(s.requested == 6 || s.requested == 7) << s.requested;
    MODEL_update();
    int32_t shirt = s.current;
    ASSERT_TRUE(shirt == 6 || shirt == 7) << shirt;
    EXPECT_EQ(s.requested, -1);
    change([](PreviewPlayer *p) { p->colours[1] = 9; });
    EXPECT_EQ(s.requested, -1) << "the shirt reaction is playing";
    change([](PreviewPlayer *p) { p->colours[3] = 9; });
    EXPECT_EQ(s.requested, 2) << "the shorts reaction";
    // A waiting request is neither started nor dropped by updates during another reaction.
    for (int i = 0; i < 5; i++)
        MODEL_update();
    EXPECT_EQ(s.current, shirt) << "not while the shirt reaction plays";
    EXPECT_EQ(s.requested, 2);
    playOut(shirt);
    EXPECT_EQ(s.current, MODEL_IDLE);
    // The return to idle and the start of the waiting motion take separate updates, so one more is
    // needed.
    MODEL_update();
    EXPECT_EQ(s.current, 2) << "started once the idle loop played";
    EXPECT_EQ(s.requested, -1);
}

TEST_F(PreviewMotions, EveryReactionHandsBackToIdleWithLessThanTheFadeLeft)
{
    PreviewState &s = MODEL_state();
    for (int32_t motion = 2; motion < MODEL_MOTIONS; motion++) {
        // Set directly, which reaches each motion without the player change that would ask for it.
        s.requested = motion;
        MODEL_update();
        ASSERT_EQ(s.current, motion);
        int32_t left = 0, updates = 0;
        while (s.current == motion && updates++ < 2000) {
            // Read before the update, so at the end left is what remained one update before the
            // handover. That must still be at least MODEL_FADE, and what remains after it must be
            // less, which pins the handover to the first update inside the fade.
            left = s.motion->length - s.motion->time;
            MODEL_update();
        }
        ASSERT_EQ(s.current, MODEL_IDLE) << motion;
        ASSERT_NE(s.motion->older, nullptr) << motion << ": faded out, not cut";
        EXPECT_GE(left, MODEL_FADE) << motion << ": not before";
        // The reaction stays linked as older while it fades, so its time can still be read here.
        const MotionState *reaction = s.motion->older;
        EXPECT_LT(reaction->length - reaction->time, MODEL_FADE) << motion;
        EXPECT_GT(updates, 1) << motion << ": the reaction played";
        for (int i = 0; i < 40; i++) // the fade's end
            MODEL_update();
    }
}

TEST(PreviewLabText, DescriptionsAndChangesRefusedWithTheirReason)
{
    // The whole message is compared: path, line, then reason. The first case has its fault on the
    // second line, which shows that lines are counted.
    struct Case {
        const char *text;
        const char *says;
    } cases[] = {
        {"team 11\ncolours 1 2 3\n", "p.txt:2: colours takes 8 values"},
        {"skin x\n", "p.txt:1: bad value 'x' for skin"},
        {"shirt 3\n", "p.txt:1: no field 'shirt'"},
        {"away 2\n", "p.txt:1: away must be 0-1"},
        {"edited 3\n", "p.txt:1: edited must be 0 or 1"},
        {"number 300\n", "p.txt:1: number must be 0-255"},
    };
    for (const Case &c : cases) {
        PreviewLabPlayer p;
        std::string error;
        EXPECT_FALSE(PLAB_parsePlayer(c.text, "p.txt", &p, &error)) << c.text;
        EXPECT_EQ(error, c.says);
    }
    // A change reads name=value@frame, and * is stored as its character code. Refused are a colour
    // place past 7, a missing frame, a missing value and a negative frame.
    struct Change {
        const char *text;
        bool ok;
        int32_t value, frame;
    } changes[] = {{"colour3=7@12", true, 7, 12}, {"kit=*@0", true, '*', 0},   {"colour8=1@1", false, 0, 0},
                   {"number=5", false, 0, 0},     {"number=@4", false, 0, 0}, {"number=5@-1", false, 0, 0}};
    for (const Change &c : changes) {
        PreviewLabChange out;
        std::string error;
        EXPECT_EQ(PLAB_parseChange(c.text, &out, &error), c.ok) << c.text << ": " << error;
        if (c.ok)
            EXPECT_TRUE(out.value == c.value && out.frame == c.frame) << c.text;
        else
            EXPECT_FALSE(error.empty()) << c.text;
    }
}

} // namespace
