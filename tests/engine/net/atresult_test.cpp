// The modem's answers as the response reader sees them, byte by byte.
#include "engine/net/atresult.h"
#include "engine/net/atmodem.h"
#include "engine/net/serial.h"
#include "platform/serial/comdev.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Feeds text and answers the first result, or AT_MORE when none came.
int32_t answer(const std::string &text, bool numericseen = false, AtReader *out = nullptr)
{
    AtReader reader;
    reader.numericseen = numericseen;
    AT_readerstart(&reader);
    for (char c : text) {
        int32_t code = AT_readerfeed(&reader, (uint8_t)c);
        if (code != AT_MORE) {
            if (out)
                *out = reader;
            return code;
        }
    }
    if (out)
        *out = reader;
    return AT_MORE;
}

struct ResponseCase {
    const char *text;
    bool numericseen;
    int32_t code;
};

TEST(AtResponse, ResultTableVerboseAndNumeric)
{
    const ResponseCase cases[] = {
        {"\r\nOK\r\n", false, 0},
        {"\r\nCONNECT 9600/ARQ\r\n", false, 17},
        {"\r\nCONNECT 14400/ARQ/HST\r\n", false, 36},
        {"\r\nCONNECT 9600\r\n", false, 13},
        {"\r\nCONNECT 57600\r\n", false, 1},
        {"\r\nNO DIAL TONE\r\n", false, 6},
        {"\r\nNO DIALTONE\r\n", false, 6},
        {"\r\nNO CARRIER\r\n", false, 3},
        {"\r\nBUSY\r\n", false, 7},
        {"\r\nNO ANSWER\r\n", false, 8},
        {"\r107\r", false, 107},
        {"\r17\r", false, 17},
        // Any control character stands for '_'.
        {"\x01" "7\x1b", false, 7},
        {"\x7f" "36\x02", false, 36},
        // A number the table has no row for counts once the numeric mode
        // was seen: 10 or more is a connect.
        {"\r12\r", true, 1},
        {"\r9\r", true, 9},
        {"12\r", true, 1},
    };
    for (const ResponseCase &c : cases)
        EXPECT_EQ(answer(c.text, c.numericseen), c.code) << c.text;
}

TEST(AtResponse, NoAnswerBeforeTheLineEnds)
{
    // "CONNECT" is the start of every CONNECT text: no answer until the
    // line is complete, then the longest row.
    AtReader reader;
    EXPECT_EQ(answer("\r\nCONNECT 9600/AR", false, &reader), AT_MORE);
    EXPECT_EQ(answer("\r\nCONNECT", false), AT_MORE);
    // A number before the numeric mode was seen is no answer.
    EXPECT_EQ(answer("\r12\r", false), AT_MORE);
}

TEST(AtResponse, NumericFormMarksTheNumericMode)
{
    AtReader reader;
    ASSERT_EQ(answer("\r0\r", false, &reader), 0);
    EXPECT_TRUE(reader.numericseen);
    EXPECT_STREQ(reader.matched, "OK");
    ASSERT_EQ(answer("\r\nOK\r\n", false, &reader), 0);
    EXPECT_FALSE(reader.numericseen);
}

TEST(AtResponse, FortyOneCharactersWithoutMatchFail)
{
    std::string forty(40, 'x');
    EXPECT_EQ(answer(forty), AT_MORE);
    EXPECT_EQ(answer(forty + "x"), AT_NOMATCH);
    EXPECT_EQ(answer(forty + "\r"), AT_NOMATCH);
}

TEST(SerialLine, SpeedIndexesAndRates)
{
    const int32_t rates[16] = {300, 600, 1200, 1800, 2000, 2400, 3600, 4800,
                               7200, 9600, 14400, 19200, 28800, 57600, 115200, 230400};
    for (int32_t speed = 0; speed < 16; speed++)
        EXPECT_EQ(COMDEV_baud(speed), rates[speed]) << speed;
    EXPECT_EQ(COMDEV_baud(16), 16);
    EXPECT_EQ(COMDEV_baud(57600), 57600);
}

TEST(AtDial, CommandHoldsAtMostFortyNineCharacters)
{
    SerialLink link;
    SERIAL_defaults(&link, 0);
    char command[SERIAL_STRINGMAX + 1];
    struct {
        const char *prefix;
        bool tone;
        size_t digits;
        bool fits;
    } cases[] = {
        {"", true, 45, true},   // "ATDT" and 45 digits: 49
        {"", true, 46, false},  // 50
        {"", false, 45, true},  // "ATDP"
        {"ATX3D", true, 43, true},
        {"ATX3D", true, 44, false},
        {"", true, 60, false},
    };
    for (const auto &c : cases) {
        std::snprintf(link.prefix, sizeof link.prefix, "%s", c.prefix);
        link.tonedial = c.tone;
        std::snprintf(link.number, sizeof link.number, "%s", std::string(c.digits, '5').c_str());
        EXPECT_EQ(AT_dialcommand(&link, command, sizeof command) != 0, c.fits) << c.prefix << " " << c.digits;
        if (c.fits) {
            std::string expected = std::string(c.prefix[0] ? c.prefix : "ATD") + (c.tone ? "T" : "P") + link.number;
            EXPECT_EQ(command, expected);
        }
    }
}

} // namespace
