// The layout language and the building of a layout from its two entries.
#include "game/present/popup/popuplayout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Checks the layout language from the bottom up: one line to a keyword and value, a stream to
// lines, a value to an object's field, and then the two entries to a finished layout. The builder
// tests pass through build(), which hands the texts to POPUP_buildLayout together with an
// allocator and a report callback. What comes back, the layout and the faults reported on the way,
// gathers in a Built, and its destructor releases the layout through the same allocator. Fixture
// texts must pass through crlf() first, because the reader ends a line at CR and not at LF.
void *allocCleared(const char *, size_t size)
{
    // The block is zeroed, so a field that nothing writes reads as 0 or null in the checks. The
    // name argument is not used.
    return std::calloc(1, size);
}

// Building and releasing must use this same pair, since calloc's memory has to go back through
// std::free.
constexpr PopupAllocator HEAP = {allocCleared, std::free};

// Its address is the context that collect() writes through, so it has to stay in place during the
// build. Copying one would release the same layout twice.
struct Built {
    PopupLayout *layout = nullptr;
    std::vector<std::string> reports;
    // Runs also when an ASSERT leaves the test early, so a failing test still releases its layout.
    ~Built() { POPUP_releaseLayout(layout, HEAP); }
};

// Joins the parts as "pugoal.lay:4: object name cut to 7 characters", the form the tests search
// and compare. The cast holds only because build() and the direct calls pass a Built as context.
void collect(void *context, const char *entry, int32_t line, const char *why)
{
    static_cast<Built *>(context)->reports.push_back(std::string(entry) + ":" + std::to_string(line) + ": " + why);
}

// Lines end in CR LF in the archive; the fixtures are written with "\n".
std::string crlf(const std::string &text)
{
    std::string out;
    // Each LF becomes two characters, so "a\n" turns into "a\r\n". Without the CR a whole fixture
    // would be read as one line.
    for (char c : text)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

// The entry name is fixed, so reports name "pugoal" whatever the id. Callers pass temporary
// strings that are gone once the call returns, and read the layout afterwards, so the layout may
// not depend on the texts staying alive.
void build(Built &b, int32_t id, const std::string &lay, const std::string &vis, int32_t w = 640, int32_t h = 480)
{
    b.layout = POPUP_buildLayout(id, "pugoal.lay", lay.data(), (uint32_t)lay.size(), vis.data(), (uint32_t)vis.size(),
                                 w, h, HEAP, collect, &b);
}

// Objects are sorted by z, so their index in the layout is not their number in the entry and they
// have to be found by name. The match is exact, a leading blank included; null means no such
// object.
const PopupObject *named(const PopupLayout *layout, const char *name)
{
    for (int32_t k = 0; k < layout->objectCount; k++)
        if (std::strcmp(layout->objects[k]->name, name) == 0)
            return layout->objects[k];
    return nullptr;
}

// Several keywords begin alike: "colour2" must not be taken for "colour", nor "[object 12]" for a
// selection such as "[TMHM]". Bracket lines give the whole line as value. Blanks before the
// keyword and at the end of the value go, but those right after "=" stay, so "xposition=  12 \t "
// gives "  12".
TEST(PopupParseLine, FindsTheKeywordInTableOrderAndItsValue)
{
    struct Case {
        const char *line;
        int32_t keyword;
        const char *value;
    } cases[] = {
        {"colour2=0xFF00FF00", POPUP_KEY_COLOUR2, "0xFF00FF00"},
        {"colour4=0x1", POPUP_KEY_COLOUR4, "0x1"},
        {"colour=0x2", POPUP_KEY_COLOUR, "0x2"},
        {"[object 12]", POPUP_KEY_OBJECT, "[object 12]"},
        {"[TMHM]", POPUP_KEY_SELECT, "[TMHM]"},
        {"xposition=  12 \t ", POPUP_KEY_X, "  12"},
        {"  width=3", POPUP_KEY_WIDTH, "3"},
        {"objectname= GOAL", POPUP_KEY_NAME, " GOAL"},
        {"PUTrans=2", POPUP_KEY_TRANS, "2"},
        {"; colour=0x2", -1, ""},
        {"colour=0x2 {PSX}", -1, ""},
        {"nothing known here=1", -1, ""},
        {"", -1, ""},
    };
    for (const Case &c : cases) {
        char value[POPUP_LINE_MAX + 1];
        EXPECT_EQ(POPUP_parseLine(c.line, value), c.keyword) << c.line;
        // The value is compared for unknown lines too: on -1 the parser must still leave an empty
        // string in the buffer.
        EXPECT_STREQ(value, c.value) << c.line;
    }
}

TEST(PopupParseLine, AKeyWithoutEqualsIsIgnoredAndFlagged)
{
    char value[POPUP_LINE_MAX + 1];
    // The flag starts at 0 so that the 1 can only come from the call. It tells a known key lacking
    // "=" from a line that is simply not recognised, as both return -1.
    int32_t noValue = 0;
    EXPECT_EQ(POPUP_parseLine("xposition 12", value, &noValue), -1);
    EXPECT_EQ(noValue, 1);
}

TEST(PopupReadLine, SplitsAtCarriageReturnsAndSkipsRunsOfLineEnds)
{
    // After "a=1" the CR ends the line and the whole run up to "b" is skipped, giving no empty
    // lines. The "\xFF" escape stops before "z", which is no hex digit.
    const char data[] = "a=1\r\n\r\n\n\rb=2\nc\r\xFFz=9";
    PopupStream stream;
    // The length leaves out the terminator that the literal adds.
    POPUP_openStream(&stream, data, sizeof data - 1);
    char line[POPUP_LINE_MAX + 1];
    int32_t cut = 0;
    std::vector<std::string> lines;
    while (POPUP_readLine(&stream, line, &cut) > 0)
        lines.push_back(line);
    // A lone LF ends no line; the 0xFF byte ends the entry.
    EXPECT_EQ(lines, (std::vector<std::string>{"a=1", "b=2\nc"}));
}

TEST(PopupReadLine, ALongLineIsCutAndTheRestSkipped)
{
    std::string data = std::string(300, 'x') + "\r\nnext";
    PopupStream stream;
    POPUP_openStream(&stream, data.data(), (uint32_t)data.size());
    char line[POPUP_LINE_MAX + 1];
    int32_t cut = 0;
    // The return value is the length kept, not the 300 characters read. The next call must start
    // at "next", which ends with the data and not with a CR.
    EXPECT_EQ(POPUP_readLine(&stream, line, &cut), POPUP_LINE_MAX);
    EXPECT_EQ(cut, 1);
    EXPECT_EQ(POPUP_readLine(&stream, line, &cut), 4);
    EXPECT_STREQ(line, "next");
}

// Quarter k of the circle is bit k: "180-360" covers the third and fourth quarters, 4 + 8 = 12. A
// range past 360 adds no bits, and text that is no range gives 0.
TEST(PopupCornerMask, SetsOneBitPerQuarterInsideTheRange)
{
    struct Case {
        const char *value;
        int32_t mask;
    } cases[] = {{"0-360", 15}, {"90-180", 2}, {"180-360", 12}, {"0-0", 0}, {"0-720", 15}, {"junk", 0}};
    for (const Case &c : cases)
        EXPECT_EQ(POPUP_cornerMask(c.value), c.mask) << c.value;
}

TEST(PopupSetField, KeysAKindDoesNotTakeChangeNothing)
{
    PopupObject text{};
    text.kind = 1;
    POPUP_setField(&text, POPUP_KEY_COLOUR, "0xFFFFFFFF");
    POPUP_setField(&text, POPUP_KEY_SNAME, "shape");
    POPUP_setField(&text, POPUP_KEY_ANGLE, "0-360");
    PopupObject clean{};
    clean.kind = 1;
    // Comparing the whole object catches a write to a field that no single check would think of.
    EXPECT_EQ(std::memcmp(&text, &clean, sizeof text), 0);

    PopupObject box{};
    box.kind = 12;
    // The order is the point: colour4 sets entry 3 to 4, colour then sets all four to 1, and
    // colour2 sets entry 1 to 2, leaving 1, 2, 1, 1.
    POPUP_setField(&box, POPUP_KEY_COLOUR4, "0x4");
    POPUP_setField(&box, POPUP_KEY_COLOUR, "0x1");
    POPUP_setField(&box, POPUP_KEY_COLOUR2, "0x2");
    POPUP_setField(&box, POPUP_KEY_TEXT, "5");
    EXPECT_EQ(box.box4.colour[0], 1u);
    EXPECT_EQ(box.box4.colour[1], 2u);
    EXPECT_EQ(box.box4.colour[2], 1u);
    EXPECT_EQ(box.box4.colour[3], 1u); // the later "colour" overwrote it
}

TEST(PopupSetField, LineDirectionFollowsItsGeometry)
{
    for (int32_t topLeft : {0, 1}) {
        PopupObject line{};
        line.kind = 26;
        POPUP_setField(&line, POPUP_KEY_X, "10");
        POPUP_setField(&line, POPUP_KEY_Y, "20");
        POPUP_setField(&line, POPUP_KEY_WIDTH, "30");
        POPUP_setField(&line, POPUP_KEY_HEIGHT, "40");
        // Sent after the position and size. The ends span x 10 to 10 + 30 = 40 and y 20 to 20 + 40
        // = 60; the direction only decides which y belongs to the left end.
        POPUP_setField(&line, POPUP_KEY_DIRECTION, topLeft ? "1" : "0");
        EXPECT_EQ(line.line.x0, 10);
        EXPECT_EQ(line.line.x1, 40);
        EXPECT_EQ(line.line.y0, topLeft ? 20 : 60);
        EXPECT_EQ(line.line.y1, topLeft ? 60 : 20);
    }
}

// The z values stand as 5, 1, 3 in the entry, so an unsorted layout is noticed. TMHM lies inside
// BACK, while GOAL lies to the left of it and below.
const char *const GOAL_LAY = "; a goal panel\n"
                             "numobjects=3\n"
                             "[object 0]\n"
                             "objecttype=12\n"
                             "objectname=BACK\n"
                             "xposition=100\n"
                             "yposition=300\n"
                             "width=200\n"
                             "height=40\n"
                             "colour=0x80102030\n"
                             "zposition=5\n"
                             "[object 1]\n"
                             "objecttype=1\n"
                             "objectname=TMHM\n"
                             "xposition=120\n"
                             "yposition=310\n"
                             "width=100\n"
                             "height=20\n"
                             "zposition=1\n"
                             "[object 2]\n"
                             "objecttype=0\n"
                             "objectname= GOAL\n"
                             "sname=shape\n"
                             "xposition=50\n"
                             "yposition=350\n"
                             "zposition=3\n";

TEST(PopupBuildLayout, SortsByZAndPlacesObjectsRelativeToTheirTransition)
{
    Built b;
    // BACK and TMHM share transition 2. The number 9 is beyond the five transitions, 0 to 4, and
    // the object ends up with none.
    build(b, 3, crlf(GOAL_LAY), crlf("[BACK]\nPUTrans=2\n[TMHM]\nPUTrans=2\ntextID=7\n[ GOA]\nPUTrans=9\n"));
    ASSERT_TRUE(b.layout);
    EXPECT_TRUE(b.reports.empty());
    const PopupLayout &l = *b.layout;
    ASSERT_EQ(l.objectCount, 3);
    EXPECT_EQ(l.objects[0]->z, 1);
    EXPECT_EQ(l.objects[1]->z, 3);
    EXPECT_EQ(l.objects[2]->z, 5);
    ASSERT_EQ(l.transitionCount, 5);
    EXPECT_EQ(l.transitions[3].kind, 4);
    uint32_t bits;
    // The bits are copied out with memcpy because reading a float through a uint32_t pointer is
    // undefined. The starts must match exactly, not nearly.
    std::memcpy(&bits, &l.transitions[3].start, 4);
    EXPECT_EQ(bits, 0x3EAA7EFAu);
    std::memcpy(&bits, &l.transitions[4].start, 4);
    EXPECT_EQ(bits, 0x3F2AC083u);
    // The box encloses the objects of the transition: BACK spans 100 to 300 by 300 to 340 and TMHM
    // lies within it, so the box equals BACK's.
    const PopupTransition &t = l.transitions[2];
    EXPECT_EQ(t.boxX, 100);
    EXPECT_EQ(t.boxY, 300);
    EXPECT_EQ(t.boxW, 200);
    EXPECT_EQ(t.boxH, 40);
    const PopupObject *back = named(&l, "BACK");
    const PopupObject *home = named(&l, "TMHM");
    const PopupObject *goal = named(&l, " GOAL");
    ASSERT_TRUE(back && home && goal);
    EXPECT_EQ(back->box4.x, 0);
    EXPECT_EQ(back->box4.y, 0);
    // Positions become offsets from the transition's box: 120 - 100 = 20 and 310 - 300 = 10.
    EXPECT_EQ(home->text.x, 20);
    EXPECT_EQ(home->text.y, 10);
    EXPECT_EQ(home->text.textID, 7);
    EXPECT_EQ(home->fieldCode, 19);
    // A blank after "=" stays in the name, which then names no field.
    EXPECT_EQ(goal->fieldCode, 0);
    EXPECT_EQ(goal->transition, nullptr);
    EXPECT_EQ(goal->shape.x, 50);
    // The origin takes the smallest x and the smallest y separately, from GOAL (50) and BACK
    // (300), so an object without a transition counts too.
    EXPECT_EQ(l.originX, 50);
    EXPECT_EQ(l.originY, 300);
}

// The same text under id 30 keeps BACK at its absolute x of 100, where id 3 makes it 0.
TEST(PopupBuildLayout, ClockLayoutsHaveNoTransitions)
{
    Built b;
    build(b, 30, crlf(GOAL_LAY), crlf("[BACK]\nPUTrans=2\n"));
    EXPECT_EQ(b.layout->transitionCount, 0);
    EXPECT_EQ(named(b.layout, "BACK")->transition, nullptr);
    EXPECT_EQ(named(b.layout, "BACK")->box4.x, 100);
}

TEST(PopupBuildLayout, FaultyEntriesAreCutOrIgnoredAndReported)
{
    struct Case {
        const char *what;
        std::string lay;
        std::string vis;
        const char *report;
    } cases[] = {
        {"object before numobjects", "[object 0]\nobjecttype=12\nnumobjects=1\n", "", "before \"numobjects\""},
        {"more objects than counted", "numobjects=1\n[object 0]\n[object 1]\nobjecttype=12\n", "", "more \"[object \""},
        {"second numobjects", "numobjects=1\nnumobjects=50\n", "", "a second \"numobjects\""},
        {"long object name", "numobjects=1\n[object 0]\nobjectname=ABCDEFGHIJ\n", "", "object name cut"},
        {"long shape name", "numobjects=1\n[object 0]\nobjecttype=0\nsname=ABCDEFGHIJKLMNOPQ\n", "",
         "shape name cut"},
        {"long line", "numobjects=1\n" + std::string(400, ';') + "\n", "", "line cut"},
        {"no equals", "numobjects=1\n[object 0]\nxposition 5\n", "", "without \"=\""},
    };
    // Each fault must give exactly one report and still a layout, so a damaged entry costs only
    // the faulty part.
    for (const Case &c : cases) {
        Built b;
        build(b, 3, crlf(c.lay), crlf(c.vis));
        ASSERT_TRUE(b.layout) << c.what;
        ASSERT_EQ(b.reports.size(), 1u) << c.what;
        EXPECT_NE(b.reports[0].find(c.report), std::string::npos) << b.reports[0];
        EXPECT_NE(b.reports[0].find("pugoal"), std::string::npos) << b.reports[0];
    }
    Built b;
    build(b, 3, crlf("numobjects=1\n[object 0]\nobjecttype=0\nobjectname=ABCDEFGHIJ\nsname=ABCDEFGHIJKLMNOPQ\n"), "");
    EXPECT_STREQ(b.layout->objects[0]->name, "ABCDEFG");
    EXPECT_STREQ(b.layout->objects[0]->shape.shapeName, "ABCDEFGHIJKLM");
    // Lines are counted from 1: the name stands on the fourth line of the entry.
    EXPECT_EQ(b.reports[0], "pugoal.lay:4: object name cut to 7 characters");
}

TEST(PopupBuildLayout, AMissingEntryGivesALayoutOfNoObjects)
{
    // A null pointer marks an entry as missing, not a length of 0: the first round passes a null
    // .lay with a real length and an empty .vis that is not reported. In the second round a good
    // .lay alone still gives no objects.
    for (bool visMissing : {false, true}) {
        Built b;
        std::string lay = crlf(GOAL_LAY);
        b.layout = POPUP_buildLayout(3, "pugoal.lay", visMissing ? lay.data() : nullptr, (uint32_t)lay.size(),
                                     visMissing ? nullptr : "", 0, 640, 480, HEAP, collect, &b);
        ASSERT_TRUE(b.layout);
        EXPECT_EQ(b.layout->objectCount, 0);
        ASSERT_EQ(b.reports.size(), 1u);
        EXPECT_NE(b.reports[0].find(visMissing ? "pugoal.vis" : "pugoal.lay"), std::string::npos);
    }
}

TEST(PopupBuildLayout, ATriangleAndALineMoveWithTheirTransition)
{
    Built b;
    build(b, 3,
          crlf("numobjects=2\n[object 0]\nobjecttype=28\nobjectname=TRI\nxposition=10\nyposition=20\n"
               "vertex1=10,20\nvertex2=30,20\nvertex3=20,40\n[object 1]\nobjecttype=26\nobjectname=LIN\n"
               "xposition=5\nyposition=50\nwidth=10\nheight=10\nstartTopLeft=0\n"),
          crlf("[TRI]\nPUTrans=0\n[LIN]\nPUTrans=0\n"));
    const PopupObject *tri = named(b.layout, "TRI");
    const PopupObject *line = named(b.layout, "LIN");
    // The box starts at the smaller x, 5 from LIN, and the smaller y, 20 from TRI. Vertex 3 at
    // 20,40 therefore moves to 15,20, and the line's ends at y 60 and 50 move to 40 and 30. All
    // vertices and both ends have to be shifted, not only a position.
    EXPECT_EQ(b.layout->transitions[0].boxX, 5);
    EXPECT_EQ(b.layout->transitions[0].boxY, 20);
    EXPECT_EQ(tri->triangle.vx[2], 15);
    EXPECT_EQ(tri->triangle.vy[2], 20);
    EXPECT_EQ(line->line.y0, 40);
    EXPECT_EQ(line->line.y1, 30);
}

TEST(PopupFieldCodes, NamesAndCodesRoundTrip)
{
    struct Case {
        const char *name;
        int32_t code;
    } cases[] = {{"XYZY", 0},   {"NAM1", 1},   {"PER3", 55},  {"ST01", 56},  {"TITL", 72},
                 {"RS01", 78},  {"NU01", 89},  {"PL11", 110}, {"HO01", 111}, {"EX10", 130},
                 {"BA01", 131}, {"PA11", 151}, {"LOGR", 152}, {"LOGS", 153}};
    for (const Case &c : cases) {
        EXPECT_EQ(POPUP_fieldCodeOf(c.name), c.code) << c.name;
        EXPECT_STREQ(POPUP_fieldNameOf(c.code), c.name);
    }
    // The lookup itself answers -1 for an unknown name, whereas a built object with such a name
    // carries code 0.
    EXPECT_EQ(POPUP_fieldCodeOf("NONE"), -1);
}

} // namespace
