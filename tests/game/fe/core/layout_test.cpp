// Layout instantiation: hand-made ".lbi" files that must be refused whole,
// and good ones whose records, links, action rows and animators come out as
// their bytes say.
#include "game/fe/core/layout.h"

#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "tests/game/fe/core/fe_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;
using Bytes = std::vector<uint8_t>;

// The fixture works on a Screen of its own that is never pushed on the stack, so a test sees
// exactly what LAYOUT_instantiate did to it. The name and the tracing handler are filled in by
// hand because the tests look for them in the trace.
class Layout : public FrontEnd {
protected:
    void SetUp() override
    {
        FrontEnd::SetUp();
        start();
        std::snprintf(screen.name, sizeof screen.name, "test");
        screen.handler = fetest::traceScreen;
    }
    void TearDown() override
    {
        // This runs after refused layouts too, so LAYOUT_free must accept a screen that holds no
        // objects. The objects go before the front end they were made under is torn down.
        LAYOUT_free(&screen);
        FrontEnd::TearDown();
    }
    // Two objects, the first with two action rows and two animators.
    static lbi::Built twoObjects()
    {
        lbi::Object a = object("AAAA", 1, 2, 30, 40);
        // The two rows differ in every field but the zero argument, so a reader that mixes up rows
        // or offsets shows in the checks.
        a.actions = {lbi::Action{-1, 4, 265, 0x40000, lbi::id("BBBB"), 268, 0, 7},
                     lbi::Action{1, -1, 279, 0, 0, 18, 0, 99}};
        // The file ties these two together with two relocations: one from the object to animator
        // 5, one from animator 5 to animator 6.
        a.animators = {lbi::Animator{5, 0x111, 1.0f, 0.0f, {0, 100, 0, 0}},
                       lbi::Animator{6, 0x211, 2.0f, 0.5f, {10, 20, 0, 0}}};
        a.help = {11, 12};
        // The tests' own kind has no reader: its fields stay the file's bytes.
        lbi::Object b = object("BBBB", 50, 60);
        // Eight bytes past the common 184 make this a 192-byte record, from which the loader must
        // work out a kind size of 8.
        b.kindBytes = {1, 2, 3, 4, 5, 6, 7, 8};
        return lbi::build({lbi::id("BBBB"), 9, {0.25f, 0.5f}}, {a, b});
    }
    Screen screen{};
};

TEST_F(Layout, AGoodLayoutBecomesLinkedRecords)
{
    lbi::Built built = twoObjects();
    // An assert and not an expect, because the lines below follow pointers that a refused layout
    // leaves null.
    ASSERT_EQ(LAYOUT_instantiate(&screen, built.bytes.data(), (uint32_t)built.bytes.size()), 1) << LAYOUT_lastError();
    ASSERT_EQ(screen.count, 2);
    FrontEndObject *a = screen.first;
    FrontEndObject *b = a->next;
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->next, nullptr);
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(a->prev, nullptr);
    EXPECT_EQ(a->owner, &screen);
    EXPECT_EQ(fetest::idText(a->id), "AAAA");
    EXPECT_EQ(a->x, 1.0f);
    EXPECT_EQ(a->height, 40.0f);
    EXPECT_EQ(a->helpCount, 2);
    EXPECT_EQ(a->help[1], 12);
    EXPECT_EQ(screen.transitionWord, 9u);
    EXPECT_EQ(screen.transitionDurations[1], 0.5f);
    EXPECT_EQ(screen.defaultFocus, lbi::id("BBBB"));
    // Only the last trace line counts, since the front end's start may have logged before it: the
    // screen's handler hears 28 once the records are in place.
    EXPECT_EQ(fetest::trace().back(), "S test 28");
    ASSERT_EQ(a->actionCount, 2);
    EXPECT_EQ(a->actions[0].sound, 4);
    EXPECT_EQ(a->actions[0].trigger, 265);
    EXPECT_EQ(a->actions[0].triggerValue, 0x40000u);
    EXPECT_EQ(a->actions[0].target, lbi::id("BBBB"));
    EXPECT_EQ(a->actions[1].stateFilter, 1);
    EXPECT_EQ(a->actions[1].value, 99u);
    ASSERT_NE(a->animators, nullptr);
    EXPECT_EQ(a->animators->id, 5u);
    ASSERT_NE(a->animators->next, nullptr);
    EXPECT_EQ(a->animators->next->id, 6u);
    EXPECT_EQ(a->animators->next->delay, 0.5f);
    EXPECT_EQ(a->animators->next->next, nullptr);
    EXPECT_EQ(b->actionCount, 0);
    EXPECT_EQ(b->animators, nullptr);
    // The size is 192 - 184 = 8, and the last byte is read to show that the whole tail was kept.
    ASSERT_EQ(b->kindSize, 8u);
    EXPECT_EQ(static_cast<const uint8_t *>(b->kindPart)[7], 8);
    // A new object's handler starts out as the one its kind supplies.
    EXPECT_EQ(a->handler, a->kindHandler);
    EXPECT_EQ(a->handler, fetest::traceKind);
}

TEST_F(Layout, TheLastRecordsNextLinkIsNullWhateverTheFileHolds)
{
    lbi::Built built = lbi::build({}, {object("ONLY")});
    // With a single record the builder leaves the next link at zero, so junk is planted there. The
    // loader must end the list by the record count; a link that is followed, as in the two-object
    // file, is checked instead and can get the file refused.
    lbi::put32(built.bytes, lbi::HEADER + 4, 0xDEADBEEF);
    ASSERT_EQ(LAYOUT_instantiate(&screen, built.bytes.data(), (uint32_t)built.bytes.size()), 1);
    EXPECT_EQ(screen.first->next, nullptr);
}

// Each case breaks one thing of a good file; the whole layout is refused.
TEST_F(Layout, ADamagedFileIsRefusedWhole)
{
    // The first record starts right behind the header, so first + 4 is its next link, first + 16
    // its kind, first + 109 its action count and first + 112 the offset of its action rows.
    const uint32_t first = lbi::HEADER;
    // Offsets in the file count from the end of the header, so the file's full size is already
    // past the object area. Several cases start inside the area and end outside: action rows 16
    // bytes before the end need 32 each, and an animator 20 bytes before it needs 48. The loop
    // case gives the second relocation the first one's target, so animator 5 becomes its own
    // successor.
    struct Case {
        const char *what;
        std::function<void(Bytes &, const lbi::Built &)> damage;
        const char *reason;
    } cases[] = {
        {"cut inside the header", [](Bytes &b, const lbi::Built &) { b.resize(400); }, "header"},
        {"cut inside the first record", [](Bytes &b, const lbi::Built &) { b.resize(lbi::HEADER + 100); },
         "object area"},
        {"count past the area", [](Bytes &b, const lbi::Built &) { lbi::put32(b, 0, 1000); }, "records"},
        {"negative count", [](Bytes &b, const lbi::Built &) { lbi::put32(b, 0, 0xFFFFFFFF); }, "records"},
        {"record shorter than its common part", [=](Bytes &b, const lbi::Built &) { lbi::put16(b, first, 100); },
         "size"},
        {"record size past the area", [=](Bytes &b, const lbi::Built &) { lbi::put16(b, first, 60000); }, "size"},
        {"next link backwards", [=](Bytes &b, const lbi::Built &) { lbi::put32(b, first + 4, 0); }, "next link"},
        {"next link past the area", [=](Bytes &b, const lbi::Built &) { lbi::put32(b, first + 4, 1u << 30); },
         "past"},
        {"kind without a row", [=](Bytes &b, const lbi::Built &) { b[first + 16] = 16; }, "kind"},
        {"action rows past the area",
         [=](Bytes &b, const lbi::Built &) { lbi::put32(b, first + 112, (uint32_t)b.size() - lbi::HEADER - 16); },
         "action"},
        {"too many action rows", [=](Bytes &b, const lbi::Built &) { b[first + 109] = 200; }, "action"},
        {"101 relocations", [](Bytes &b, const lbi::Built &) { lbi::put32(b, 840, 101); }, "relocations"},
        {"relocation offset past the area",
         [](Bytes &b, const lbi::Built &) { lbi::put32(b, 40, (uint32_t)b.size()); }, "relocation"},
        {"relocation target past the area",
         [](Bytes &b, const lbi::Built &) { lbi::put32(b, 44, (uint32_t)b.size()); }, "relocation"},
        {"relocation into no pointer slot", [](Bytes &b, const lbi::Built &) { lbi::put32(b, 48, 20); }, "slot"},
        {"animator past the area",
         [](Bytes &b, const lbi::Built &) { lbi::put32(b, 44, (uint32_t)b.size() - lbi::HEADER - 20); }, "animator"},
        {"animator chain in a loop",
         [](Bytes &b, const lbi::Built &) { lbi::put32(b, 52, lbi::get32(b, 44)); }, "animator"},
    };
    for (const Case &c : cases) {
        // Every case starts from a fresh good file, so that only its own damage can be the cause
        // of the refusal.
        lbi::Built built = twoObjects();
        Bytes bytes = built.bytes;
        c.damage(bytes, built);
        fetest::trace().clear();
        EXPECT_EQ(LAYOUT_instantiate(&screen, bytes.data(), (uint32_t)bytes.size()), 0) << c.what;
        // Matching the reason keeps a case from passing because some other check refused the file
        // first.
        EXPECT_NE(std::string(LAYOUT_lastError()).find(c.reason), std::string::npos)
            << c.what << ": " << LAYOUT_lastError();
        EXPECT_EQ(screen.first, nullptr) << c.what;
        EXPECT_EQ(screen.count, 0) << c.what;
        // An empty trace means that no handler heard of the screen, so message 28 may go out only
        // after the whole file has been accepted.
        EXPECT_TRUE(fetest::trace().empty()) << c.what;
    }
}

TEST_F(Layout, ARefusedLayoutLeavesItsScreenEmptyButOpen)
{
    SCREEN_register("broken", fetest::traceScreen, 25);
    Bytes bytes = twoObjects().bytes;
    // The header has room for 100 relocation pairs, so a count of 150 gets the layout refused.
    lbi::put32(bytes, 840, 150);
    fetest::files()["broken.lbi"] = bytes;
    FE_gotoScreen("broken", 0);
    FE_update();
    EXPECT_EQ(SCREEN_depth(), 2);
    // SCREEN_top gives null for a screen without objects although the stack is two deep, so the
    // name has to be read by index.
    EXPECT_EQ(SCREEN_top(), nullptr);
    EXPECT_STREQ(SCREEN_at(1)->name, "broken");
}

TEST_F(Layout, ObjectsAreFoundByIdThroughTheSortedTable)
{
    // The ids are out of order in the file, so a search that relied on file order would miss some
    // of them.
    lbi::Built built = lbi::build({}, {object("ZZZZ"), object("AAAA"), object("MMMM")});
    ASSERT_EQ(LAYOUT_instantiate(&screen, built.bytes.data(), (uint32_t)built.bytes.size()), 1);
    EXPECT_EQ(FEOBJ_findChild(&screen, lbi::id("MMMM")), nullptr); // no table yet
    SCREEN_sortIds(&screen);
    for (const char *id : {"ZZZZ", "AAAA", "MMMM"}) {
        FrontEndObject *o = FEOBJ_findChild(&screen, lbi::id(id));
        ASSERT_NE(o, nullptr) << id;
        EXPECT_EQ(fetest::idText(o->id), id);
        EXPECT_EQ(SCREEN_findObject(&screen, lbi::id(id)), o);
    }
    // One absent id falls between AAAA and MMMM, the other just past the largest, which tries the
    // search inside the table and at its end.
    EXPECT_EQ(FEOBJ_findChild(&screen, lbi::id("BBBB")), nullptr);
    EXPECT_EQ(FEOBJ_findChild(&screen, lbi::id("ZZZZ") + 1), nullptr);
    SCREEN_freeIds(&screen);
}

} // namespace
