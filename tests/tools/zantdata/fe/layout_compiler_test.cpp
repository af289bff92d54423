// The layout compiler: sources refused with their file and line, and a
// compiled fixture that the game's instantiation reads back as written.
#include "tools/zantdata/fe/layout_command.h"
#include "tests/support/source_tree.h"
#include "tools/zantdata/fe/layout_source.h"
#include "tools/zantdata/fe/layout_writer.h"

#include "game/fe/core/fe.h"
#include "game/fe/core/feobj.h"
#include "game/fe/kinds/checkbox.h"
#include "game/fe/kinds/colourbox.h"
#include "game/fe/kinds/cycler.h"
#include "game/fe/kinds/gauge.h"
#include "game/fe/kinds/picture.h"
#include "game/fe/kinds/shaperow.h"
#include "game/fe/kinds/slider.h"
#include "game/fe/kinds/text.h"
#include "game/fe/core/layout.h"
#include "game/fe/core/screen.h"
#include "game/fe/res/feres.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Takes layout sources through the compiler and reads the outcome back. A source is parsed from a
// text or a file, then checked against texts, shape files and a manifest, or written out as bytes.
// CompiledLayout starts the front end with hooks that find no files, so the game's own
// instantiation can turn those bytes into a Screen, whose objects are compared field by field with
// what the fixtures should give. Each stage needs the one before it to have succeeded, so those
// steps are fatal checks.
std::string fixture(const char *name)
{
    return (sourcetree("tests/data/fe") / name).string();
}

// Turns a name of four characters into its number with the compiler's own function, so the tests
// can spell ids as the sources do. A comparison made through it shows that two ids agree, not how
// the letters are packed.
uint32_t id(const char *text)
{
    uint32_t v = 0;
    LAYOUTS_id(text, &v);
    return v;
}

TEST(LayoutCompiler, BadSourcesAreRefusedWithFileAndLine)
{
    struct Case {
        const char *text;
        const char *error;
    } cases[] = {
        {"object widget AAAA\n", "t.txt:1: unknown kind 'widget'"},
        {"object text AAAA\ncolor 3\n", "t.txt:2: kind text has no field 'color'"},
        {"object text AAAA\nfont 200\n", "t.txt:2: '200' lies outside field font"},
        {"object text AAAA\nalign 1.5\n", "t.txt:2: '1.5' lies outside field align"},
        {"object text AAAA\n\nobject shape AAAA\n", "t.txt:3: id 'AAAA' is given twice"},
        {"object text TOOLONG\n", "t.txt:1: 'TOOLONG' is not an id of four characters"},
        {"object text AAAA\nrect 1 2 three 4\n", "t.txt:2: 'three' is not a number"},
        {"object text AAAA\nsound 300\n", "t.txt:2: '300' lies outside -1..127"},
        {"object text AAAA\non release -> screen 18 1\n", "t.txt:2: an action reads"},
        {"object text AAAA\nanim 1 x linear 1 0\n", "t.txt:2: a linear animator takes two values"},
        {"object text AAAA\nanim 1 w linear 1 0 1\n", "t.txt:2: unknown animated property 'w'"},
        {"object text AAAA\nrole menu\n", "t.txt:2: a role is"},
        {"colour 3\n", "t.txt:1: unknown header line 'colour'"},
        {"group averyveryverylongname\n", "t.txt:1: a group name holds at most 15 characters"},
        {"also foptns\n", "t.txt:1: also names a FOLDER/SCREEN"},
        {"also friendly/\n", "t.txt:1: also names a FOLDER/SCREEN"},
        {"also a/b/c\n", "t.txt:1: also names a FOLDER/SCREEN"},
        {"object pointer AAAA\nfile fecursorfecursor.fsh\n", "t.txt:2: 'fecursorfecursor.fsh' does not fit the 16 bytes"},
        {"object pointer AAAA\nshape cursor\n", "t.txt:2: 'cursor' is not a shape name of four characters"},
    };
    for (const Case &c : cases) {
        // Source and message are new for each case, so nothing one text left behind can reach the
        // next.
        LayoutSource source;
        std::string error;
        EXPECT_FALSE(LAYOUTS_parse(c.text, "t.txt", &source, &error)) << c.text;
        // rfind with position 0 can match only at the very start, so the message must begin with
        // the file and line but may go on after the expected text.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
    }
}

TEST(LayoutCompiler, MoreThanAHundredRelocationsAreRefused)
{
    std::string text = "object text AAAA\n";
    for (int i = 0; i < 101; i++)
        text += "anim " + std::to_string(i) + " x linear 1 0 1\n";
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_parse(text, "t.txt", &source, &error)) << error;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(LAYOUTW_write(source, &bytes, &error));
    EXPECT_EQ(error.rfind("t.txt:1: the animators need more than 100 relocations", 0), 0u) << error;
}

TEST(LayoutCompiler, TextsAndTheManifestAreChecked)
{
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_read(fixture("menu.txt"), &source, &error)) << error;
    // These lists satisfy the fixture. The refused cases leave one text or shape file out of them,
    // or keep them and ask for an object the layout does not have in that form.
    const std::vector<uint16_t> texts = {1000, 1014, 1102};
    // The file is listed in small letters while the layout names FEPANEL.FSH, so the two are
    // matched without regard to case.
    const LayoutTextures textures = {{"fepanel.fsh", {id("back"), id("panl")}}};
    struct Case {
        std::vector<uint16_t> texts;
        LayoutTextures textures;
        // A need holds the layout's name, an object's id, its kind and the line of the manifest it
        // came from. A need of another layout is passed over: the first case is taken although it
        // asks for XXXX in "other".
        std::vector<LayoutNeed> manifest;
        const char *error; // null: taken
    } cases[] = {
        {texts, textures, {{"menu", id("BTN2"), "button", 3}, {"other", id("XXXX"), "text", 4}}, nullptr},
        {{1000, 1014}, textures, {}, "menu.txt:26: text 1102 is no language text"},
        {{1014, 1102}, textures, {}, "menu.txt:9: help text 1000 is no language text"},
        {texts, textures, {{"menu", id("HELP"), "text", 2}},
         "menu.txt: the manifest (line 2) wants HELP of kind text, which is missing"},
        {texts, textures, {{"menu", id("TITL"), "button", 6}}, "which has another kind"},
        {texts, {{"other.fsh", {id("back")}}}, {}, "menu.txt:36: shape file FEPANEL.FSH is in no package"},
        {texts, {{"fepanel.fsh", {id("panl")}}}, {}, "menu.txt:37: shape back is not in the object's shape file"},
    };
    for (const Case &c : cases) {
        // The cases share one string, so it is emptied lest an earlier message pass for a later
        // one.
        error.clear();
        bool taken = LAYOUTC_check(source, "menu", c.texts, c.textures, c.manifest, &error);
        EXPECT_EQ(taken, c.error == nullptr) << error;
        if (c.error) {
            // Searched for anywhere, since one of the expected texts is taken from the middle of
            // its message.
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

// Stands in for the test whether a file exists and answers no to every name.
int32_t noFile(const char *)
{
    return 0;
}

void *noLoad(const char *, int32_t)
{
    return nullptr;
}

// The front end with no files at all: its kinds are what instantiation needs.
class CompiledLayout : public HeapZeroTest {
protected:
    // The heap comes first, from the base class. The hooks are set before FERES_init and FE_init,
    // so the start-up already meets them.
    void SetUp() override
    {
        HeapZeroTest::SetUp();
        FERES_setExistsHook(noFile);
        FERES_setLoadHook(0, noLoad);
        FERES_setLoadHook(1, noLoad);
        FERES_init(0, "", "", "");
        FE_init(0);
    }
    // Undoes SetUp backwards: the screen is freed while the front end still runs, and the heap
    // goes last. The hooks are set back to null so that later tests in the same program do not
    // inherit them.
    void TearDown() override
    {
        LAYOUT_free(&screen);
        FE_shutdown();
        FERES_shutdown();
        FERES_setExistsHook(nullptr);
        FERES_setLoadHook(0, nullptr);
        FERES_setLoadHook(1, nullptr);
        HeapZeroTest::TearDown();
    }
    // Zeroed, because TearDown frees it even when a test stopped before anything was instantiated.
    Screen screen{};
};

TEST_F(CompiledLayout, TheFixtureInstantiatesAsItsSourceSays)
{
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_read(fixture("menu.txt"), &source, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LAYOUTW_write(source, &bytes, &error)) << error;
    ASSERT_EQ(LAYOUT_instantiate(&screen, bytes.data(), (uint32_t)bytes.size()), 1) << LAYOUT_lastError();
    // A zero-ended name starts at byte 24 of the compiled layout; it is read from the bytes
    // themselves, not through the screen.
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(&bytes[24])), "misc");
    EXPECT_EQ(screen.transitionWord, 3u);
    EXPECT_EQ(screen.transitionDurations[0], 0.25f);
    // Fatal, because the lines below follow the chain of objects by its next pointers and would
    // otherwise run into a null.
    ASSERT_EQ(screen.count, 4);
    FrontEndObject *b1 = screen.first, *b2 = b1->next, *title = b2->next;
    ASSERT_NE(title, nullptr);
    FrontEndObject *back = title->next;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->next, nullptr);
    EXPECT_EQ(back->kind, 0);
    // The picture kind reads its record: the file, the frame count and the
    // frames' shape ids as the source gave them.
    ASSERT_EQ(back->kindSize, sizeof(Picture));
    // kindPart carries no type, so the cast rests on the size compared just before it.
    const Picture *picture = static_cast<const Picture *>(back->kindPart);
    EXPECT_STREQ(picture->file, "FEPANEL.FSH");
    EXPECT_EQ(picture->count, 2);
    EXPECT_EQ(picture->frames[0].id, id("back"));
    EXPECT_EQ(picture->frames[1].id, id("panl"));
    EXPECT_EQ(back->shapeFlags, 0x80u) << "drawn blended";
    EXPECT_EQ(picture->flags, 1) << "every shape of the file a frame";
    EXPECT_EQ(b1->id, id("BTN1"));
    EXPECT_EQ(b1->kind, 8);
    EXPECT_EQ(b1->y, 100.0f);
    EXPECT_EQ(b1->height, 40.0f);
    EXPECT_EQ(b1->flags, 1u);
    EXPECT_EQ(b1->sound, 5);
    EXPECT_EQ(b1->muteMask, 0x81);
    ASSERT_EQ(b1->helpCount, 2);
    EXPECT_EQ(b1->help[1], 1014);
    // The button role and a focus move: all four ways, activate and pointer
    // release to the screen, and the release downwards focusing BTN2; then
    // the five keyboard rows.
    EXPECT_EQ(b1->navWord, 0x3C000000u);
    // The source's rows come first and the keyboard's after them, so the indexes 0 to 2 used below
    // do not depend on how many keys are added.
    ASSERT_EQ(b1->actionCount, 3 + 5);
    EXPECT_EQ(b1->actions[0].trigger, 265);
    // Row 0 waits for the activate code 0x40000, row 1 for the pointer's release and row 2 for the
    // code of the downward direction. Target 0 is the screen; row 2 names BTN2 instead.
    EXPECT_EQ(b1->actions[0].triggerValue, 0x40000u);
    EXPECT_EQ(b1->actions[0].target, 0u);
    EXPECT_EQ(b1->actions[0].message, 18);
    EXPECT_EQ(b1->actions[0].value, 1u);
    EXPECT_EQ(b1->actions[1].triggerValue, 0x40000000u);
    EXPECT_EQ(b1->actions[2].triggerValue, 0x8000000u);
    EXPECT_EQ(b1->actions[2].target, id("BTN2"));
    EXPECT_EQ(b1->actions[2].message, 268);
    EXPECT_EQ(b2->navGroup, id("GRP1"));
    // Fatal, since rows 3 and 4 are read by index. Again the five keyboard rows stand behind the
    // source's own.
    ASSERT_EQ(b2->actionCount, 5 + 5);
    EXPECT_EQ(b2->actions[0].message, 16);
    const ActionRow &toggle = b2->actions[3];
    EXPECT_EQ(toggle.trigger, 279);
    EXPECT_EQ(toggle.stateFilter, 1);
    EXPECT_EQ(toggle.message, 22);
    EXPECT_EQ(toggle.value, 7u);
    EXPECT_EQ(toggle.sound, 2);
    const ActionRow &hide = b2->actions[4];
    EXPECT_EQ(hide.target, id("GRP1"));
    EXPECT_EQ(hide.message, 273);
    EXPECT_EQ(hide.argument, 9u);
    EXPECT_EQ(title->flags, 0u);
    EXPECT_EQ(title->kind, 1);
    ASSERT_EQ(title->kindSize, sizeof(StaticText));
    const StaticText *own = static_cast<const StaticText *>(title->kindPart);
    EXPECT_EQ(own->textId, 1102);
    EXPECT_EQ(own->font, 2);
    EXPECT_EQ(own->align, 1);
    EXPECT_EQ(own->colour, 3);
    ASSERT_NE(title->animators, nullptr);
    // The animators hang on the object as a chain that ends in null, here id 4 and then id 5.
    const PropertyAnimator *slide = title->animators;
    EXPECT_EQ(slide->id, 4u);
    EXPECT_EQ(slide->flags, (1u << 8) | (1u << 5) | (1u << 6) | 1u);
    EXPECT_EQ(slide->delay, 0.25f);
    EXPECT_EQ(slide->p[1], -320.0f);
    ASSERT_NE(slide->next, nullptr);
    EXPECT_EQ(slide->next->id, 5u);
    EXPECT_EQ(slide->next->flags, (1u << 11) | (1u << 4));
    EXPECT_EQ(slide->next->next, nullptr);
}

// The keyboard's arrow keys and Return: a direction the object has a row for
// comes back to the object itself, any other goes to the screen, Return as
// the activate code; a key the layout names keeps its own row, a typing
// object and an object nobody works get none.
TEST(LayoutCompiler, WorkedObjectsAnswerTheArrowKeysAndReturn)
{
    // The button has a focus row for down, an activate row, and its own row for 0x4800, the up
    // key. The edit box has directions and still must get no key rows. BTN2 is not declared in
    // this text, and parsing alone does not object to that.
    const char *text = "object button BTN1\nfocus down BTN2\non release activate -> screen 18 1\n"
                       "on release 0x4800 -> screen 14 0x4000000 sound 6\n"
                       "object editbox EDIT\nnav up|down\n"
                       "object text TEXT\n";
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_parse(text, "t.txt", &source, &error)) << error;
    ASSERT_EQ(source.objects.size(), 3u);
    struct Row {
        uint32_t key;
        uint32_t target;
        uint16_t message;
        uint32_t value;
    };
    // The keys are 0x5000 for down, 0x4B00 for left, 0x4D00 for right and 13 for Return. Down has
    // a focus row, so its key goes back to BTN1 as message 265 with the down code 0x8000000, which
    // that row then answers. Left and right have no row, so they go to target 0, the screen, as
    // message 14 with their direction's code. Up is not listed, because the layout's own row takes
    // its place.
    const Row expected[] = {{0x5000, id("BTN1"), 265, 0x8000000},
                            {0x4B00, 0, 14, 0x20000000},
                            {0x4D00, 0, 14, 0x10000000},
                            {13, 0, 14, 0x40000}};
    const std::vector<LayoutActionSource> &rows = source.objects[0].actions;
    // Three rows as written and four added, one fewer than the usual five since the layout names
    // the up key itself.
    ASSERT_EQ(rows.size(), 3u + 4u);
    EXPECT_EQ(rows[2].sound, 6) << "the layout's own up row stays as written";
    for (size_t i = 0; i < 4; i++) {
        // The added rows start at index 3, behind the written ones.
        const LayoutActionSource &a = rows[3 + i];
        EXPECT_EQ(a.trigger, 265) << i;
        EXPECT_EQ(a.triggerValue, expected[i].key) << i;
        EXPECT_EQ(a.target, expected[i].target) << i;
        EXPECT_EQ(a.message, expected[i].message) << i;
        EXPECT_EQ(a.value, expected[i].value) << i;
    }
    EXPECT_TRUE(source.objects[1].actions.empty()) << "an edit box types its keys";
    EXPECT_TRUE(source.objects[2].actions.empty()) << "a caption is worked by nobody";
}

// Every control kind's own fields, as the game's readers take them.
TEST_F(CompiledLayout, TheControlKindsFieldsReachTheirReaders)
{
    LayoutSource source;
    std::string error;
    ASSERT_TRUE(LAYOUTS_read(fixture("controls.txt"), &source, &error)) << error;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(LAYOUTW_write(source, &bytes, &error)) << error;
    ASSERT_EQ(LAYOUT_instantiate(&screen, bytes.data(), (uint32_t)bytes.size()), 1) << LAYOUT_lastError();
    ASSERT_EQ(screen.count, 7);
    // Gathers the chain into a list, so each control can be taken by its place in the fixture.
    std::vector<FrontEndObject *> objects;
    for (FrontEndObject *o = screen.first; o; o = o->next)
        objects.push_back(o);
    ASSERT_EQ(objects.size(), 7u);
    // The kind numbers in the fixture's order: cycler, check box, slider, gauge, text item, shape
    // row, colour box. The casts below depend on this order, since kindPart of another kind would
    // be read with the wrong fields. A control moved in the fixture has to move here too.
    const int kinds[] = {2, 10, 9, 5, 22, 29, 19};
    for (size_t i = 0; i < objects.size(); i++)
        EXPECT_EQ(objects[i]->kind, kinds[i]) << i;

    const auto *cycler = static_cast<const ChoiceCycler *>(objects[0]->kindPart);
    EXPECT_EQ(cycler->locked, 1);
    EXPECT_EQ(cycler->font, 2);
    EXPECT_EQ(cycler->captionId, 1102);
    EXPECT_EQ(cycler->align, 1);
    EXPECT_EQ(cycler->colours[0], 1);
    EXPECT_EQ(cycler->colours[3], 4);
    EXPECT_EQ(cycler->captionX, 6.5f);
    EXPECT_EQ(cycler->captionY, -2.0f);
    EXPECT_EQ(cycler->count, 2);
    EXPECT_EQ(cycler->current, 1);
    EXPECT_EQ(cycler->choices[0].flags, 1);
    EXPECT_STREQ(cycler->choices[0].file, "FECYCLE.FSH");
    EXPECT_EQ(cycler->choices[0].ids[0], id("cyc0"));
    EXPECT_EQ(cycler->choices[1].flags, 0);
    EXPECT_EQ(cycler->choices[1].ids[2], id("cyc1"));
    // Place 0 reads as zero while place 2 of the same choice holds cyc1, so ids keep their places
    // and are not moved up to fill a gap.
    EXPECT_EQ(cycler->choices[1].ids[0], 0u);

    const auto *check = static_cast<const CheckBox *>(objects[1]->kindPart);
    EXPECT_EQ(check->checked, 1);
    EXPECT_STREQ(check->file, "FECHECK.FSH");
    EXPECT_EQ(check->ids[0], id("back"));
    EXPECT_EQ(check->ids[4], id("mkon"));
    EXPECT_EQ(check->ids[5], id("mkof"));

    const auto *slider = static_cast<const Slider *>(objects[2]->kindPart);
    EXPECT_STREQ(slider->file, "FESLIDE.FSH");
    EXPECT_EQ(slider->ids[1], id("bkfo"));
    EXPECT_EQ(slider->ids[4], id("knob"));
    EXPECT_EQ(slider->vertical, 1);
    EXPECT_EQ(slider->trackStart, 8.0f);
    EXPECT_EQ(slider->trackEnd, 192.0f);
    // A minimum below zero shows that the sign survives the writing and the reading; the value 20
    // lies within -5 to 50.
    EXPECT_EQ(slider->minimum, -5);
    EXPECT_EQ(slider->maximum, 50);
    EXPECT_EQ(slider->value, 20);

    const auto *gauge = static_cast<const BarGauge *>(objects[3]->kindPart);
    EXPECT_STREQ(gauge->file, "FEGAUGE.FSH");
    EXPECT_EQ(gauge->barId, id("barr"));
    EXPECT_EQ(gauge->maximum, 80);
    EXPECT_EQ(gauge->value, 14);
    EXPECT_EQ(gauge->direction, 3);

    const auto *item = static_cast<const TextItem *>(objects[4]->kindPart);
    EXPECT_EQ(item->font, 3);
    EXPECT_EQ(item->align, 2);
    EXPECT_EQ(item->length, 40);
    EXPECT_EQ(item->mode, 4);
    EXPECT_EQ(item->lineHeight, 18);

    const auto *row = static_cast<const ShapeRow *>(objects[5]->kindPart);
    EXPECT_STREQ(row->file, "FEROW.FSH");
    EXPECT_EQ(row->count, 3);
    EXPECT_EQ(row->direction, 1);
    EXPECT_EQ(row->groupCounts[0], 2);
    // The groups hold picture numbers, below the row's count of 3. Group 0 has 2 and then 0, so
    // the order given is kept and not sorted, and group 13 has picture 1.
    EXPECT_EQ(row->groups[0][0], 2);
    EXPECT_EQ(row->groups[0][1], 0);
    EXPECT_EQ(row->groupCounts[13], 1);
    EXPECT_EQ(row->groups[13][0], 1);
    EXPECT_EQ(row->pictures[0].id, id("rw00"));
    EXPECT_EQ(row->pictures[2].id, id("rw02"));

    const auto *box = static_cast<const ColourBox *>(objects[6]->kindPart);
    EXPECT_EQ(box->data[0], 7);
    // Looking at index 71 as well as index 0 would show a block that was cut short or shifted. The
    // value 200 also tells how it is read: as a signed byte it would come out as -56.
    EXPECT_EQ(box->data[71], 200);
}

// A choice past the compiler's last and a value past a field's room are refused.
TEST(LayoutCompiler, ControlFieldsAreCheckedAgainstTheirRoom)
{
    // The three lines fail in different ways: a field name the kind does not have, a number
    // outside its field's range, and a text longer than its field.
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"choice16flags 1", "field"},
        {"choices 200", "lies outside field choices"},
        {"choice0file A_NAME_THAT_IS_FAR_TOO_LONG_FOR_THE_SIXTY_FOUR_BYTES_OF_THE_FILE_FIELD.FSH", "does not fit"},
    };
    for (const auto &c : cases) {
        const std::string path = testing::TempDir() + "cycler.txt";
        {
            // LAYOUTS_read takes a path, so the source goes through a real file. Mode "w" empties
            // it each time, so no line of an earlier case stays in it.
            std::FILE *f = std::fopen(path.c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fprintf(f, "group misc\nobject cycler CYCL\nrect 0 0 10 10\n%s\n", c.line);
            // Closed before the read, so that the buffered text has reached the file.
            std::fclose(f);
        }
        LayoutSource source;
        std::string error;
        EXPECT_FALSE(LAYOUTS_read(path, &source, &error)) << c.line;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_NE(error.find("cycler.txt:4"), std::string::npos) << error;
    }
}

} // namespace
