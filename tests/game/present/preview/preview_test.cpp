// The preview's kit files and its reactions to a changed description.
#include "game/present/preview/preview.h"

#include "game/app/resmanifest.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Baseline description that both the kit-name and the reaction tests start from. Its values come
// back in the expected names: team 1234 in jh01234.fsh, shorts 3 in sh003.fsh, socks 4 in
// sk004.fsh.
PreviewPlayer player()
{
    PreviewPlayer p{};
    p.team = 1234;
    p.kit = '*';
    p.shorts = 3, p.socks = 4;
    for (int i = 0; i < 8; i++)
        p.colours[i] = (uint8_t)(10 + i);
    p.number = 9;
    return p;
}

class PreviewKit : public HeapZeroTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, then the resource table, because the kit names are written
        // to and read from its records.
        HeapZeroTest::SetUp();
        RES_init();
    }
    std::string name(int32_t n) { return RES_record(n)->name; }
};

TEST_F(PreviewKit, KitNamesForKeepersPatternKitsAndTeamKits)
{
    // The number in a keeper's file name is not simply the kit: 0 gives 1 and 14 gives 5, while 7
    // stays 7. The third row also sets away and still expects a gk name, so keeper is decided
    // ahead of the strip.
    struct Case {
        const char *what;
        int32_t keeper, away, pattern, kit;
        const char *kitName, *shorts, *socks;
    } cases[] = {
        {"keeper kit 0", 1, 0, 0, 0, "gk00001.fsh", "", ""},
        {"keeper kit 14", 1, 0, 0, 14, "gk00005.fsh", "", ""},
        {"keeper kit 7", 1, 1, 0, 7, "gk00007.fsh", "", ""},
        {"pattern kit", 0, 0, 1, 21, "pk021.fsh", "sh003.fsh", "sk004.fsh"},
        {"home strip", 0, 0, 0, '*', "jh01234.fsh", "", ""},
        {"away strip", 0, 1, 0, '*', "ja01234.fsh", "", ""},
    };
    for (const Case &c : cases) {
        PreviewPlayer p = player();
        p.keeper = c.keeper, p.away = c.away, p.kit = (uint8_t)c.kit;
        // A name that no case expects, so a call that leaves the shorts record untouched fails the
        // comparison below.
        RES_setname(MODEL_SHORTSRECORD, "stale.fsh");
        MODEL_setKitNames(&p, c.pattern);
        EXPECT_EQ(name(MODEL_KITRECORD), c.kitName) << c.what;
        EXPECT_EQ(name(MODEL_SHORTSRECORD), c.shorts) << c.what;
        EXPECT_EQ(name(MODEL_SOCKSRECORD), c.socks) << c.what;
    }
}

TEST(PreviewReaction, ChangesAndTheMotionPlaying)
{
    // A want of -1 means no reaction. The rows show which fields count: colours 0 to 2 act as the
    // shirt, 3 and 4 as the shorts, 6 and 7 as the socks, and 5 as nothing. A reaction already
    // playing is not started again by the same sort of change.
    struct Case {
        const char *what;
        void (*change)(PreviewPlayer *);
        int32_t current;
        int32_t want; // -2: 6 or 7, -3: 3 or 4
    } cases[] = {
        {"team", [](PreviewPlayer *p) { p->team++; }, 1, -2},
        {"shirt colour", [](PreviewPlayer *p) { p->colours[1]++; }, 1, -2},
        {"shirt colour during 6", [](PreviewPlayer *p) { p->colours[0]++; }, 6, -1},
        {"shirt colour during 7", [](PreviewPlayer *p) { p->colours[2]++; }, 7, -1},
        {"shorts colour", [](PreviewPlayer *p) { p->colours[3]++; }, 1, 2},
        {"shorts colour during 2", [](PreviewPlayer *p) { p->colours[4]++; }, 2, -1},
        {"socks colour", [](PreviewPlayer *p) { p->colours[6]++; }, 1, -3},
        {"socks number", [](PreviewPlayer *p) { p->socks++; }, 5, -3},
        {"socks during 4", [](PreviewPlayer *p) { p->colours[7]++; }, 4, -1},
        {"shirt number", [](PreviewPlayer *p) { p->number++; }, 1, 5},
        {"shirt number and the compared value", [](PreviewPlayer *p) { p->number++, p->compare++; }, 1, -1},
        {"shirt number during 5", [](PreviewPlayer *p) { p->number++; }, 5, -1},
        {"hair style", [](PreviewPlayer *p) { p->hairStyle++; }, 1, -1},
        {"colour 5, skin, head, face", [](PreviewPlayer *p) { p->colours[5]++, p->skin++, p->head++, p->face++; }, 1, -1},
        {"shirt wins over number", [](PreviewPlayer *p) { p->colours[0]++, p->number++; }, 5, -2},
    };
    for (const Case &c : cases) {
        // Both descriptions start equal, so the row's lambda makes the only difference.
        PreviewPlayer kept = player(), changed = kept;
        c.change(&changed);
        int32_t got = MODEL_reaction(&kept, &changed, c.current);
        if (c.want == -2)
            EXPECT_TRUE(got == 6 || got == 7) << c.what << ": " << got;
        else if (c.want == -3)
            EXPECT_TRUE(got == 3 || got == 4) << c.what << ": " << got;
        else
            EXPECT_EQ(got, c.want) << c.what;
    }
}

TEST(PreviewReaction, TheRarerVariantComesUpSometimes)
{
    // A fixed seed makes the counted sequence repeatable from run to run.
    MODEL_seed(12345);
    PreviewPlayer kept = player(), changed = kept;
    changed.team++;
    int32_t rare = 0;
    for (int i = 0; i < 1000; i++)
        rare += MODEL_reaction(&kept, &changed, 1) == 7;
    // Above 80 of 0..99: about one in five.
    EXPECT_GT(rare, 120);
    // Values 81 to 99 are 19 of 100, so about 190 of 1000 calls should give 7; the bounds leave
    // wide room on both sides.
    EXPECT_LT(rare, 280);
}

TEST(PreviewReaction, BackToIdleWhenLessThanTheFadeRemains)
{
    // The fade is 0x3C00 long: exactly that much left is not yet back, one less is. Motion 1 never
    // goes back, even at its end, and a motion of 0x2000 is shorter than the fade and so goes back
    // from time 0.
    struct Case {
        int32_t current, length, time;
        bool back;
    } cases[] = {{6, 0x10000, 0x10000 - 0x3C00, false}, {6, 0x10000, 0x10000 - 0x3BFF, true},
                 {3, 0x8000, 0x8000, true},              {1, 0x8000, 0x8000, false},
                 {5, 0x2000, 0, true}};
    for (const Case &c : cases)
        EXPECT_EQ(MODEL_backToIdle(c.current, c.length, c.time), c.back) << c.current << " " << c.time;
}

} // namespace
