/*
 * Checks the reading and writing of "name = value" texts at three levels: a single line, a whole
 * text applied to a table of variables, and a file on disk. The table holds the addresses of one
 * global set of variables, so tests put defaults back by assigning to that object in place before
 * they apply anything. Change functions in the table count their calls, which shows when a line
 * reached its variable even if the value did not convert. The file tests write the same table out
 * and read it back, and a byte variable does not survive that trip.
 */
#include "game/data/ini.h"

#include "tests/engine/file/file_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The targets of the table. Several defaults, such as -1 and 7, differ from what the tests apply,
// so a variable left alone can be told from one that was set.
struct Vars {
    int32_t speed = -1;
    char title[16] = "none";
    uint8_t letter = 0;
    int16_t count = 0;
    float ratio = -1.0f;
    int32_t fixed = 0;
    uint32_t mask = 0;
    int32_t hidden = 7;
    int changes = 0;
    int numberchanges = 0; // of ratio, fixed and mask
};

Vars vars;

void changed(void *)
{
    vars.changes++;
}

void numberchanged(void *)
{
    vars.numberchanges++;
}

// Names match without regard to case, and the order here is the order of the lines written. The
// size matters for text, which is cut to fit. No count is passed along, so the INI_END entry must
// stay last.
const IniVar kTable[] = {
    {"speed", INI_INT, &vars.speed, changed, 0},
    {"Title", INI_TEXT, vars.title, nullptr, sizeof vars.title},
    {"letter", INI_BYTE, &vars.letter, nullptr, 0},
    {"count", INI_SHORT, &vars.count, nullptr, 0},
    {"ratio", INI_FLOAT, &vars.ratio, numberchanged, 0},
    {"fixed", INI_FIXED, &vars.fixed, numberchanged, 0},
    {"mask", INI_HEX, &vars.mask, numberchanged, 0},
    {"hidden", INI_NONE, &vars.hidden, nullptr, 0},
    {nullptr, INI_END, nullptr, nullptr, 0},
};

void apply(const std::string &text)
{
    INI_applyText(text.data(), (int32_t)text.size(), kTable);
}

// next is the position at which to go on parsing, or -1 when no further setting was found.
struct Line {
    int32_t next;
    std::string name, value;
};

Line parse(const std::string &text, int32_t position = 0)
{
    // The extra byte is for the terminating zero after a name or value of the greatest length.
    char name[INI_NAMEMAX + 1] = "?", value[INI_VALUEMAX + 1] = "?";
    int32_t next = INI_parseLine(text.data(), (int32_t)text.size(), position, name, value);
    return {next, next < 0 ? "" : name, next < 0 ? "" : value};
}

class IniTest : public ::testing::Test {
protected:
    void SetUp() override { vars = Vars(); }
};

} // namespace

// The position returned lies just past the line feed: "Speed = 12" has ten characters, so the next
// line starts at 11. Without a final line feed it equals the text's length.
TEST_F(IniTest, ParseLines)
{
    const struct {
        std::string text;
        int32_t next;
        std::string name, value;
    } cases[] = {
        {"Speed = 12\n", 11, "Speed", "12"},
        {"SPEED=12", 8, "SPEED", "12"},
        {"  sp eed\t=\t 12  \n", 17, "speed", "12  "},         // trailing blanks stay
        {"name = \"  two\"\n", 15, "name", "  two"},          // the quote keeps the blanks
        {"name =   two\n", 13, "name", "two"},
        {"a = b = c\n", 10, "a", "b = c"},                     // equals sign in the value
        {"path = a/b // comment\nnext=1\n", 22, "path", "a/b "},
        {"// only a comment\n\nx=1\n", 23, "x", "1"},
        {"x=1\r\n\ny=2\n", 6, "x", "1"},                       // CR ignored; two LFs go together
        {"na\nme=3\n", 8, "name", "3"},                        // an unfinished name goes on
        {"/x/=5\n", 6, "x", "5"},                              // slashes outside the value drop
        {"\n\n  \n", -1, "", ""},
        {"", -1, "", ""},
        {"// the end", -1, "", ""},
        {"last=9", 6, "last", "9"},                            // no final LF
    };
    for (const auto &c : cases) {
        Line line = parse(c.text);
        EXPECT_EQ(line.next, c.next) << c.text;
        EXPECT_EQ(line.name, c.name) << c.text;
        EXPECT_EQ(line.value, c.value) << c.text;
    }
    EXPECT_EQ(parse("a=1\nb=2\n", 4).name, "b");
}

// Characters beyond the limits are dropped but still consumed, so the position is 3302, at the
// start of the next line, and the tail of the value is not read as a new setting.
TEST_F(IniTest, OverlongNamesAndValuesAreCut)
{
    std::string name(300, 'n'), value(3000, 'v');
    Line line = parse(name + "=" + value + "\nnext=1\n");
    EXPECT_EQ(line.name, std::string(INI_NAMEMAX, 'n'));
    EXPECT_EQ(line.value, std::string(INI_VALUEMAX, 'v'));
    EXPECT_EQ(line.next, 300 + 1 + 3000 + 1);
}

// The later speed line wins, and both call the change function. The title's opening quote keeps
// its blanks although no quote closes it, and 15 characters fit beside the terminating zero. Fixed
// values are scaled by 65536, so 1.5 becomes 98304.
TEST_F(IniTest, ApplySetsEachTypeAndCallsTheChangeFunction)
{
    apply("// settings\n"
          "SPEED=12\n"
          "\n"
          "title = \"  Big Match, again and again\n"
          "letter = 65\n"
          "count = -300\n"
          "ratio = 0.985\n"
          "fixed = 1.5\n"
          "mask = 0xBEEF\n"
          "hidden = 1\n"
          "unknown = 4\n"
          "speed = 13");
    EXPECT_EQ(vars.speed, 13);
    EXPECT_EQ(vars.changes, 2);
    EXPECT_STREQ(vars.title, "  Big Match, ag"); // cut to the variable's 16 bytes
    EXPECT_EQ(vars.letter, 65);
    EXPECT_EQ(vars.count, -300);
    EXPECT_FLOAT_EQ(vars.ratio, 0.985f);
    EXPECT_EQ(vars.fixed, 98304);
    EXPECT_EQ(vars.mask, 0xBEEFu);
    EXPECT_EQ(vars.hidden, 7);
    EXPECT_EQ(vars.numberchanges, 3);
}

// Two names come twice, first with a value that does not convert and then with one that does:
// -2.75 * 65536 = -180224, and +42abc gives its leading number. The ratio, mask and two fixed
// lines make the four calls.
TEST_F(IniTest, ValuesThatDoNotConvert)
{
    apply("speed = fast\nratio = none\nfixed = x\nmask = 12\nletter = A\nfixed=-2.75\nspeed=+42abc\n");
    EXPECT_EQ(vars.ratio, -1.0f); // "%f" matched nothing: unchanged
    EXPECT_EQ(vars.mask, 0u);     // no "0x": unchanged
    EXPECT_EQ(vars.letter, 0);    // a letter is no number
    EXPECT_EQ(vars.fixed, -180224);
    EXPECT_EQ(vars.speed, 42);
    EXPECT_EQ(vars.numberchanges, 4) << "called after each line, converted or not";
    apply("fixed = 1e30\n");
    EXPECT_EQ(vars.fixed, INT32_MAX); // saturates instead of an undefined conversion
}

class IniFileTest : public FileSysTest {
protected:
    std::string text(const std::string &file)
    {
        std::vector<uint8_t> bytes = folder.read(file);
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST_F(IniFileTest, ReadFile)
{
    // This fixture does not derive from IniTest, so the defaults are put back by hand.
    vars = Vars();
    std::string path = folder.write("tune.ini", {'s', 'p', 'e', 'e', 'd', '=', '5', '\n', 'f', 'i', 'x', 'e', 'd',
                                                 ' ', '=', ' ', '2', '.', '2', '5'});
    EXPECT_EQ(INI_readFile(path.c_str(), kTable), 0);
    EXPECT_EQ(vars.speed, 5);
    EXPECT_EQ(vars.fixed, 2 * 65536 + 16384);
    // A marker showing that a failed read leaves the variables alone.
    vars.speed = 99;
    EXPECT_EQ(INI_readFile(folder.file("missing.ini").c_str(), kTable), -1);
    EXPECT_EQ(vars.speed, 99);
    EXPECT_TRUE(capturedaborts().empty()); // a missing file is quiet
}

TEST_F(IniFileTest, WriteFileAndReadItBack)
{
    vars = Vars();
    vars.speed = -12;
    std::strcpy(vars.title, "Cup");
    vars.letter = 65;
    vars.count = 300;
    vars.ratio = 0.5f;
    vars.fixed = 98304;
    vars.mask = 0xABC;
    // The capture must run before the write, which prints a notice for the hidden variable and
    // leaves it out of the file.
    startprintcapture(PRINT_GENERAL);
    std::string path = folder.file("out.ini");
    ASSERT_EQ(INI_writeFile(path.c_str(), kTable), 1);
    EXPECT_EQ(text("out.ini"), "// Warning this file was generated automatically\n"
                               "// Any manual changes may be lost.\n\n"
                               "speed = -12\n"
                               "Title = Cup\n"
                               "letter = A\n"
                               "count = 300\n"
                               "ratio = 0.500000\n"
                               "fixed = 1.500000\n"
                               "mask = 0xabc\n");
    EXPECT_TRUE(printedline("Unknown INI var type (5) for variable (hidden).  Ignored.\n"));
    PRINT_shutdown();

    // Keeps the values for comparison, since the reset below wipes them so that what is found
    // afterwards must come from the file.
    Vars written = vars;
    vars = Vars();
    ASSERT_EQ(INI_readFile(path.c_str(), kTable), 0);
    EXPECT_EQ(vars.speed, written.speed);
    EXPECT_STREQ(vars.title, "Cup");
    EXPECT_EQ(vars.letter, 0); // written as the character, read back as no number
    EXPECT_EQ(vars.count, 300);
    EXPECT_EQ(vars.ratio, 0.5f);
    EXPECT_EQ(vars.fixed, 98304);
    EXPECT_EQ(vars.mask, 0xABCu);
}

// The writer returns 1 for success and 0 for failure, whereas INI_readFile returns 0 and -1, so
// the two results cannot be tested alike.
TEST_F(IniFileTest, WriteFailsWhenTheFileCannotBeOpened)
{
    EXPECT_EQ(INI_writeFile(folder.file("no/such/folder/out.ini").c_str(), kTable), 0);
}
