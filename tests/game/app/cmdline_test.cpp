/*
 * Checks how command line arguments are matched against a registered parameter table. Parsing
 * marks a parameter present and keeps the text after its name as its value, which the readers then
 * return as text or number. The fixture registers the program's table before each test and resets
 * it afterwards, since the parser keeps its state between calls. Arguments that end the program
 * are run as exit tests, which check the exit code and the error output.
 */
#include "game/app/cmdline.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CmdLine : public ::testing::Test {
protected:
    void SetUp() override { CMDLINE_register(CMDLINE_programtable(), CMDLINE_PROGRAMCOUNT); }
    void TearDown() override { CMDLINE_reset(); }
};

struct ArgCase {
    const char *argument;
    int32_t index;
    const char *value;
};

TEST_F(CmdLine, PrefixesCaseAndValues)
{
    const ArgCase cases[] = {
        {"-audio", CMDLINE_AUDIO, ""},      {"/AUDIO", CMDLINE_AUDIO, ""},  {"-AudioLow", CMDLINE_AUDIO, "Low"},
        {"-MVERxyz", CMDLINE_MVER, "xyz"}, {"/ds3d", CMDLINE_DS3D, ""},
    };
    for (const ArgCase &c : cases) {
        SCOPED_TRACE(c.argument);
        // Registering again drops the previous case's marks; otherwise the loop below would find
        // two parameters present.
        CMDLINE_register(CMDLINE_programtable(), CMDLINE_PROGRAMCOUNT);
        CMDLINE_parsearg(c.argument);
        for (int32_t i = 0; i < CMDLINE_PROGRAMCOUNT; i++)
            EXPECT_EQ(i == c.index ? 1 : 0, CMDLINE_present(i));
        // A null value means absent and an empty one means given without text, so the two are told
        // apart first.
        ASSERT_NE(nullptr, CMDLINE_value(c.index));
        EXPECT_STREQ(c.value, CMDLINE_value(c.index));
    }
}

TEST_F(CmdLine, ParseSkipsTheProgramNameAndAnswersQuestions)
{
    char name[] = "zant2001", audio[] = "-audio", mver[] = "-MVER42";
    char *argv[] = {name, audio, mver};
    CMDLINE_parse(3, argv);
    EXPECT_EQ(1, CMDLINE_present(CMDLINE_AUDIO));
    EXPECT_EQ(0, CMDLINE_present(CMDLINE_DS3D));
    EXPECT_EQ(nullptr, CMDLINE_value(CMDLINE_DS3D));
    int32_t number = 0;
    EXPECT_EQ(1, CMDLINE_intvalue(CMDLINE_MVER, &number));
    EXPECT_EQ(42, number);
    float real = 0;
    EXPECT_EQ(1, CMDLINE_floatvalue(CMDLINE_MVER, &real));
    EXPECT_EQ(0, CMDLINE_intvalue(CMDLINE_AUDIO, &number)) << "an empty value is no number";
    EXPECT_EQ(0, CMDLINE_present(7));
    EXPECT_EQ(0, CMDLINE_present(-1));
    CMDLINE_reset();
    EXPECT_EQ(0, CMDLINE_present(CMDLINE_AUDIO));
}

TEST_F(CmdLine, TheLongestNameWinsAndNamesAreUpperCased)
{
    CmdLineParam table[] = {{"a", "short", "", 1}, {"ab", "long", "", 1}};
    CMDLINE_register(table, 2);
    EXPECT_STREQ("AB", table[1].name);
    EXPECT_EQ(0, table[0].present);
    // Both names begin this argument. AB is longer and leaves "c"; a match on A would have left
    // "bc" at index 0.
    CMDLINE_parsearg("-abc");
    EXPECT_EQ(0, CMDLINE_present(0));
    EXPECT_STREQ("c", CMDLINE_value(1));
}

TEST_F(CmdLine, ValuesUpTo99CharactersAreKept)
{
    // 99 is the longest value accepted; the exit test below shows that 100 ends the program.
    std::string argument = "-AUDIO" + std::string(99, 'x');
    CMDLINE_parsearg(argument.c_str());
    EXPECT_EQ(std::string(99, 'x'), CMDLINE_value(CMDLINE_AUDIO));
}

using CmdLineDeath = CmdLine;

TEST_F(CmdLineDeath, QuestionMarkListsDescribedParametersAndEndsCleanly)
{
    // The closing $ ties the match to the end of the output, so nothing may be listed after
    // -AUDIO.
    EXPECT_EXIT(CMDLINE_parsearg("-?"), ::testing::ExitedWithCode(0),
                "Command Line Parameters : \n \t-DS3D\t: Disable Direct3D Sound            \n"
                " \t-AUDIO\t: Disable Audio            \n$");
}

TEST_F(CmdLineDeath, MalformedArgumentsEndWithTheirReason)
{
    // Asking for the list exits with 0, while a bad argument exits with 1 after its reason.
    EXPECT_EXIT(CMDLINE_parsearg("audio"), ::testing::ExitedWithCode(1),
                "Command line parameters must be prefixed by '-' \n\nCommand Line Parameters");
    EXPECT_EXIT(CMDLINE_parsearg("-sound"), ::testing::ExitedWithCode(1), "ERROR: Invalid command line parameter");
    std::string argument = "-AUDIO" + std::string(100, 'x');
    EXPECT_EXIT(CMDLINE_parsearg(argument.c_str()), ::testing::ExitedWithCode(1),
                "ERROR: Command line parameters too long");
}

TEST_F(CmdLineDeath, TheUsageListNeverShowsMVER)
{
    EXPECT_EXIT(CMDLINE_usage(nullptr), ::testing::ExitedWithCode(0), "^ZANT 2001 Demo\nCommand Line Parameters : \n \t-DS3D");
}

} // namespace
