// The sideline props: the prop list reader's refusals, what each kind
// builds, the shown shares rolled at load and after a detail change, and
// the camera operators turned to the ball.
#include "game/present/props/props.h"

#include "engine/debug/print.h"
#include "engine/shape/shpdir.h"
#include "engine/sys/rand.h"
#include "game/match/settings.h"
#include "game/present/flare/flare.h"
#include "game/present/r3d/instance.h"
#include "game/present/scene/sceneobjects.h"
#include "tests/game/present/stadium/surroundings.h"
#include "tools/zantdata/props/sideline_list.h"
#include "tools/zantdata/props/sideline_models.h"

#include <cmath>

namespace {

// Encodes the places in the form the prop list reader takes, so tests can damage real bytes
// instead of building them by hand.
std::vector<uint8_t> list(const std::vector<SidelinePlace> &places)
{
    return SLLIST_write(places);
}

// Overwrites four bytes in place, low byte first: 345 becomes 59 01 00 00 in hex. The caller must
// keep at + 4 within the vector.
void putU32(std::vector<uint8_t> &b, size_t at, uint32_t v)
{
    for (int k = 0; k < 4; k++)
        b[at + k] = (uint8_t)(v >> (8 * k));
}

TEST(PropList, RefusesCountsAndRecordsOutsideTheFile)
{
    // Each damaged list is a copy of this one with a single change. The count sits at byte 4 and
    // the start of the records at byte 8.
    std::vector<uint8_t> good = list({{1, 10, 0, 20, 0.5f}, {19, 1, 2, 3, 0}});
    struct Case {
        const char *why;
        std::vector<uint8_t> bytes;
        int32_t count;
        const char *error;
    };
    std::vector<uint8_t> negative = good, many = good, cut = good, shifted = good, empty = list({});
    // Read as a signed number this is -1, which must be refused before it is used as a size.
    putU32(negative, 4, 0xFFFFFFFFu);
    // The bytes still hold just two records, yet the expected message is about the count, so the
    // count is checked before the extent of the records.
    putU32(many, 4, 345);
    // One missing byte is enough: the second record no longer fits whole.
    cut.pop_back();
    putU32(shifted, 8, 1); // the records start a word later and so end past the file
    const Case cases[] = {
        {"two records", good, 2, ""},
        {"no records", empty, 0, ""},
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 11), -1, "shorter than its header"},
        {"count -1", negative, -1, "holds -1 props"},
        {"count 345", many, -1, "holds 345 props"},
        {"last record cut", cut, -1, "past its"},
        {"first record moved", shifted, -1, "past its"},
    };
    for (const Case &c : cases) {
        static PropRecord out[PROPS_MAX];
        char error[128] = "";
        EXPECT_EQ(PROPS_readList(c.bytes.data(), c.bytes.size(), out, error, sizeof error), c.count) << c.why;
        EXPECT_NE(std::string(error).find(c.error), std::string::npos) << c.why << ": " << error;
    }
    static PropRecord out[PROPS_MAX];
    char error[128];
    // Asserted, since the checks below read both records. A place is kind, x, y, z and heading,
    // and the heading arrives in angles[1].
    ASSERT_EQ(PROPS_readList(good.data(), good.size(), out, error, sizeof error), 2);
    EXPECT_EQ(out[0].kind, 1u);
    EXPECT_FLOAT_EQ(out[0].position[0], 10);
    EXPECT_FLOAT_EQ(out[0].position[2], 20);
    EXPECT_FLOAT_EQ(out[0].angles[1], 0.5f);
    EXPECT_EQ(out[1].kind, 19u);
}

TEST(PropKinds, ModelsSettingsAndLamps)
{
    for (int32_t k = 0; k < PROPS_KINDS; k++) {
        const PropKind &kind = PROPS_kinds[k];
        // Kinds 13 to 15 and 18 upwards have no model. Kinds from 19 have a flare instead, which
        // leaves 18 with neither.
        bool noModel = (k >= 13 && k <= 15) || k >= 18;
        EXPECT_EQ(kind.modelEntry < 0, noModel) << k;
        EXPECT_EQ(kind.flareEntry >= 0, k >= 19) << k;
        EXPECT_EQ(kind.turnsToBall, k == 1 || k == 2) << k;
        EXPECT_GE(kind.shownSetting, 29) << k;
        EXPECT_LE(kind.shownSetting, 41) << k;
    }
    EXPECT_EQ(PROPS_kinds[16].modelEntry, 50);
    EXPECT_EQ(PROPS_kinds[17].modelEntry, 50);
    EXPECT_FLOAT_EQ(PROPS_kinds[16].idleBase, 10.0f);
    // The entries do not rise with the kind: 20 takes 58 and 21 takes 57.
    EXPECT_EQ(PROPS_kinds[19].flareEntry, 56);
    EXPECT_EQ(PROPS_kinds[20].flareEntry, 58);
    EXPECT_EQ(PROPS_kinds[21].flareEntry, 57);
}

// Plants the resources that PROPS_load reads, so that each test supplies just a list of places and
// any settings it changes.
class SidelineProps : public Surroundings {
protected:
    void SetUp() override
    {
        Surroundings::SetUp();
        PRINT_init();
        PRINT_setchannel(PRINT_3D, 0);
        // The models take consecutive entries from 37, in the order SLMOD_models returns them.
        int32_t entry = 37;
        for (SidelineModel &m : SLMOD_models())
            plant(entry++, m.model);
        plant(50, SLMOD_flagPole());
        plantShapes(52, 53, SLMOD_layoutShapes());
        // One text serves all three flare entries. It names the shape fglw, which is planted
        // below.
        std::string flare = "1\n0.3 0.3 0\nfglw 0 1 ( 255 255 255 255 )\n";
        plantBytes(56, std::vector<uint8_t>(flare.begin(), flare.end()));
        plantBytes(57, std::vector<uint8_t>(flare.begin(), flare.end()));
        plantBytes(58, std::vector<uint8_t>(flare.begin(), flare.end()));
        plantShapes(55, 54, {SCENEF_shape("fglw", SCENEF_4444, 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFFu))});
        SETTINGS_setGameMode(SETTINGS_get(), 0);
        // Every share starts at 100, so props are shown unless a test lowers a setting.
        for (int32_t n = DETAIL_PROPSFIRST; n <= DETAIL_FLOODLIGHTS; n++)
            WORLD_view().detail[n] = 100;
    }
    void TearDown() override
    {
        PROPS_free();
        // The practice test ends with game mode 4 set, so the mode goes back to 0 for whatever
        // runs next.
        SETTINGS_setGameMode(SETTINGS_get(), 0);
        Surroundings::TearDown();
    }
    // The list must be planted before PROPS_load reads it.
    void load(const std::vector<SidelinePlace> &places)
    {
        plantBytes(51, list(places));
        PROPS_load();
    }
    // Props without a model have a null instance and count as not shown.
    int32_t shown()
    {
        int32_t n = 0;
        for (int32_t i = 0; i < PROPS_count(); i++)
            n += PROPS_get(i)->instance && PROPS_get(i)->instance->visible;
        return n;
    }
};

TEST_F(SidelineProps, KindsWithoutAModelBuildNoInstanceAndLampsGetALight)
{
    std::vector<SidelinePlace> places;
    // The kind doubles as the x position, which lets the lamp check below expect x = 19 for kind
    // 19.
    for (int32_t k = 0; k < PROPS_KINDS; k++)
        places.push_back({k, (float)k, 0, 0, 0});
    places.push_back({22, 0, 0, 0, 0}); // skipped
    load(places);
    // With the unknown kind left out, a prop's index equals its kind, and the loop relies on that.
    ASSERT_EQ(PROPS_count(), PROPS_KINDS);
    for (int32_t k = 0; k < PROPS_KINDS; k++) {
        const Prop *p = PROPS_get(k);
        EXPECT_EQ(p->instance == nullptr, PROPS_kinds[k].modelEntry < 0) << k;
        EXPECT_EQ(p->floodlight >= 0, k >= 19) << k;
    }
    // The three kinds of lamp read their three texts once each.
    EXPECT_EQ(FLARE_definitionCount(), 3);
    const FlareLight *light = FLARE_light(PROPS_get(19)->floodlight);
    EXPECT_FLOAT_EQ(light->position[0], 19); // as stored, not mirrored
    EXPECT_EQ(light->sampleWidth, 16);
    EXPECT_EQ(light->sampleHeight, 16);
}

TEST_F(SidelineProps, ThePracticeMatchHasNoFlagPoles)
{
    for (int32_t practice : {0, 1}) {
        SETTINGS_setGameMode(SETTINGS_get(), practice ? 4 : 0);
        // Checks the premise first: mode 4 must give match type 1 and mode 0 must not.
        ASSERT_EQ(SETTINGS_getMatchType(SETTINGS_get()) == 1, practice == 1);
        load({{16, 0, 0, 0, 0}, {17, 0, 0, 0, 0}, {0, 0, 0, 0, 0}});
        // The poles keep their places in the list and lack just the instance, so the third prop is
        // still at index 2.
        EXPECT_EQ(PROPS_get(0)->instance == nullptr, practice == 1);
        EXPECT_EQ(PROPS_get(1)->instance == nullptr, practice == 1);
        EXPECT_NE(PROPS_get(2)->instance, nullptr);
        PROPS_free();
    }
}

TEST_F(SidelineProps, TheFlagSlotsTakeTheHomeAndTheAwayFlag)
{
    // Both flags are called "flag", so the slots can be told apart by the resource entry alone.
    plantShapes(112, -1, {SCENEF_shape("flag", SCENEF_565, 32, 16, std::vector<uint32_t>(512, 0xFFFF0000u))});
    plantShapes(113, -1, {SCENEF_shape("flag", SCENEF_565, 32, 16, std::vector<uint32_t>(512, 0xFF0000FFu))});
    load({{16, 0, 0, 0, 0}, {17, 0, 0, 0, 0}});
    struct Case {
        const char *slot;
        int32_t entry;
    };
    for (const Case &c : {Case{"flgl", 112}, Case{"flla", 113}}) {
        const TextureSlot *slot = TPAGE_getSlot(TPAGE_findSlot(c.slot));
        ASSERT_NE(slot, nullptr) << c.slot;
        // Compares addresses, not pixels: the slot must point at the shape inside the planted
        // resource.
        EXPECT_EQ(slot->shape, SHPDIR_data(RES_data(c.entry), 0)) << c.slot;
    }
    EXPECT_NE(PROPS_get(0)->instance, nullptr);
    EXPECT_NE(PROPS_get(1)->instance, nullptr);
}

TEST_F(SidelineProps, SharesShowAllNoneOrAboutHalfAndRollAgainOnlyAfterADetailChange)
{
    std::vector<SidelinePlace> places(200, {11, 0, 0, 0, 0});
    struct Case {
        int32_t percent, low, high;
    };
    // Half of 200 is 100, and 70 to 130 is more than four standard deviations either way, so an
    // honest roll stays inside.
    for (const Case &c : {Case{0, 0, 0}, Case{100, 200, 200}, Case{50, 70, 130}}) {
        // Set before loading, because the roll is made during the load. Kind 11 takes its share
        // from setting 37.
        WORLD_view().detail[37] = c.percent;
        load(places);
        EXPECT_GE(shown(), c.low) << c.percent;
        EXPECT_LE(shown(), c.high) << c.percent;
        PROPS_free();
    }
    WORLD_view().detail[37] = 50;
    load(places);
    std::vector<int32_t> before;
    for (int32_t i = 0; i < PROPS_count(); i++)
        before.push_back(PROPS_get(i)->instance->visible);
    // Counts the props whose visibility differs from the snapshot, matched by index.
    auto changed = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < PROPS_count(); i++)
            n += PROPS_get(i)->instance->visible != before[(size_t)i];
        return n;
    };
    PROPS_updatePoles();
    EXPECT_EQ(changed(), 0) << "no detail change, no roll";
    // The percentage stays at 50, so the level alone causes the roll. That 200 even chances all
    // repeat is practically impossible.
    WORLD_view().detailLevel += 1;
    PROPS_updatePoles();
    EXPECT_GT(changed(), 0) << "a new detail level rolls again";
}

TEST_F(SidelineProps, CameraOperatorsTurnToTheBallAndOthersKeepTheirHalfTurn)
{
    const float angle = 0.25f;
    // Same position and same angle, so the kind is the only thing that can make the two headings
    // differ.
    load({{1, 10, 0, 20, angle}, {0, 10, 0, 20, angle}});
    float *ball = WORLD_sceneDescription()->ballPosition;
    // The ball is put at the origin before the update, which works out the heading from it.
    ball[0] = ball[1] = ball[2] = 0;
    PROPS_updatePoles();
    struct Case {
        int32_t prop;
        float heading;
    };
    // The operator's heading is atan2(10, 20) + 0.25, about 0.714. The other prop gets 0.25 plus
    // half a turn, about 3.392. Both are expected at -10 and -20, so x and z are mirrored from the
    // list.
    for (const Case &c : {Case{0, std::atan2(10.0f, 20.0f) + angle}, Case{1, angle + 3.141592f}}) {
        const Matrix34 &m = PROPS_get(c.prop)->instance->local[0];
        const float *expected = R3D_matrixFromAngles(0, c.heading, 0, -10, 0, -20)->m;
        for (int k = 0; k < 12; k++)
            EXPECT_NEAR(m.m[k], expected[k], 1e-5f) << "prop " << c.prop << " word " << k;
    }
}

TEST_F(SidelineProps, ABadListGivesNoProps)
{
    std::vector<uint8_t> bytes = list({{1, 0, 0, 0, 0}});
    // The count is refused, and the load must then leave no props at all, not the one record that
    // is intact.
    putU32(bytes, 4, 400);
    plantBytes(51, bytes);
    PROPS_load();
    EXPECT_EQ(PROPS_count(), 0);
}

} // namespace
