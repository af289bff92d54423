/*
 * Loads small ini files into the ball and AI tuning record and checks where each value lands, what
 * is reported and what replaces a bad number. A test writes its text through load(), then compares
 * the record from AI_getTuning with the expected values and counts the captured print lines. The
 * record is global, so it is cleared before each test, and again between the cases of the range
 * test. The last test checks the table of defaults by itself.
 */
#include "game/match/aituning.h"

#include "game/match/aidefaults.h"

#include "tests/engine/file/file_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class AiTuningTest : public FileSysTest {
protected:
    void SetUp() override
    {
        FileSysTest::SetUp();
        // Starts before any load, so the loader's reports land in the list that reportsWith
        // searches.
        startprintcapture(PRINT_ALERT);
        AI_clearTuning();
    }
    void TearDown() override
    {
        PRINT_shutdown();
        FileSysTest::TearDown();
    }
    // Writes the text to a file in the test's folder and returns the loader's result: 0 for a file
    // that was read, -1 for one that was not.
    int32_t load(const std::string &text)
    {
        std::string path = folder.write("aimain.ini", std::vector<uint8_t>(text.begin(), text.end()));
        return AI_loadTuning(path.c_str());
    }
    // Counts lines, not occurrences: a line that holds the part twice still adds 1.
    int reportsWith(const std::string &part)
    {
        int n = 0;
        for (const std::string &line : capturedprints())
            n += line.find(part) != std::string::npos;
        return n;
    }
};

} // namespace

// Each key with its own value, spelled and spaced in the ways the reader
// accepts: every value must land in its own variable.
TEST_F(AiTuningTest, EveryKeyLandsInItsVariable)
{
    // The lines vary on purpose: a key in lower case, no spaces around the sign, a trailing
    // comment, and a last line without a newline. Nearly every value is different, so a key that
    // reached the wrong variable would show.
    ASSERT_EQ(load("MAX_BALL_VELOCITY_XZ = 20.5\n"
                   "max_ball_velocity_y=12.25\n"
                   "BALL_AIR_RESISTANCE_XZ = 0.02\n"
                   "BALL_AIR_RESISTANCE_Y = 0.03\n"
                   "BALL_GRAVITY = -0.15\n"
                   "BALL_BOUNCE_COEFF_XZ = 0.8\n"
                   "BALL_BOUNCE_COEFF_Y = 0.6\n"
                   "BALL_ROLLING_COEFF = 0.97 // per tick\n"
                   "SMOOTH_BLIP_MULTIPLIER = 2\n"
                   "OFFSIDE_TRAP_CANCEL_DIST = 900\n"
                   "OFFSIDE_TRAP_CANCEL_TIME = 100\n"
                   "OFFSIDE_TRAP_MARGIN = 200\n"
                   "RAINBOW_HEIGHT = 150\n"
                   "RAINBOW_DISTANCE = 470\n"
                   "LOB_PEAK_RATIO = 11\n"
                   "TACKLE_BLIP_MULTIPLIER = 3\n"
                   "CROSS_PEAK_RATIO = 17"),
              0);
    const AiTuning &t = *AI_getTuning();
    // Speeds are stored in 16.16 fixed point: 20.5 is 20 * 65536 plus half of 65536. The other
    // fractional values stay floats.
    EXPECT_EQ(t.maxSpeedXZ, 20 * 65536 + 32768);
    EXPECT_EQ(t.maxSpeedY, 12 * 65536 + 16384);
    EXPECT_FLOAT_EQ(t.airResistanceXZ, 0.02f);
    EXPECT_FLOAT_EQ(t.airResistanceY, 0.03f);
    EXPECT_FLOAT_EQ(t.gravityValue, -0.15f);
    // The bounce and rolling keys fill the clear-weather row only; the rain row must keep its own
    // numbers, as checked below.
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_BOUNCE_XZ], 0.8f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_BOUNCE_Y], 0.6f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_ROLLING], 0.97f);
    EXPECT_EQ(t.smoothBlipMultiplier, 2);
    EXPECT_EQ(t.offsideTrapCancelDist, 900);
    EXPECT_EQ(t.offsideTrapCancelTime, 100);
    EXPECT_EQ(t.offsideTrapMargin, 200);
    EXPECT_EQ(t.rainbowHeight, 150);
    EXPECT_EQ(t.rainbowDistance, 470);
    EXPECT_EQ(t.lobPeakRatio, 11);
    EXPECT_EQ(t.tackleBlipMultiplier, 3);
    EXPECT_EQ(t.crossPeakRatio, 17);
    // The rain row is not the file's.
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_RAIN][AI_BOUNCE_Y], 0.9f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_RAIN][AI_ROLLING], 0.985f);
    // The streamed part is evaluated only when the check fails, so element 0 is not read from an
    // empty list.
    EXPECT_TRUE(capturedprints().empty()) << capturedprints()[0];
}

TEST_F(AiTuningTest, MissingKeysAreReportedAndKeepTheirValues)
{
    // Set by hand before the load, so the 9 found afterwards can only be the old value, not one
    // the loader filled in.
    AI_getTuning()->lobPeakRatio = 9;
    ASSERT_EQ(load("BALL_AIR_RESISTANCE_XZ = 0.02\nBALL_AIR_RESISTANCE_Y = 0.02\nBALL_GRAVITY = -0.1\n"), 0);
    // 17 keys less the 3 given.
    EXPECT_EQ(reportsWith("has no"), 14);
    EXPECT_TRUE(printedline("has no LOB_PEAK_RATIO\n"));
    EXPECT_TRUE(printedline("has no BALL_ROLLING_COEFF\n"));
    EXPECT_FALSE(printedline("has no BALL_GRAVITY"));
    EXPECT_EQ(AI_getTuning()->lobPeakRatio, 9);
    EXPECT_FLOAT_EQ(AI_getTuning()->weather[AI_WEATHER_CLEAR][AI_ROLLING], 0.985f);
    // The absent rolling key does not trip the range check either, because the cleared record
    // already holds 0.985, which is in range.
    EXPECT_EQ(reportsWith("outside its range"), 0);
}

TEST_F(AiTuningTest, OutOfRangeValuesTakeTheBuildersDefaults)
{
    // The limits themselves are refused: air resistance and rolling must lie strictly between 0
    // and 1, and gravity below 0 and finite. "nan" is listed because it compares false with
    // everything, so a test such as "value <= 0 or value >= 1" would let it through.
    const struct {
        const char *key;
        const char *value;
        bool replaced;
    } cases[] = {
        {"BALL_AIR_RESISTANCE_XZ", "0", true},  {"BALL_AIR_RESISTANCE_XZ", "1", true},
        {"BALL_AIR_RESISTANCE_XZ", "-0.1", true}, {"BALL_AIR_RESISTANCE_XZ", "0.5", false},
        {"BALL_AIR_RESISTANCE_Y", "1.5", true}, {"BALL_AIR_RESISTANCE_Y", "nan", true},
        {"BALL_GRAVITY", "0", true},            {"BALL_GRAVITY", "0.2", true},
        {"BALL_GRAVITY", "-inf", true},         {"BALL_GRAVITY", "-3", false},
        {"BALL_ROLLING_COEFF", "1", true},      {"BALL_ROLLING_COEFF", "0", true},
        {"BALL_ROLLING_COEFF", "0.5", false},
    };
    // Gives all four range-checked keys a good value, so that only the key under test can cause a
    // range report.
    const std::string valid = "BALL_AIR_RESISTANCE_XZ = 0.25\nBALL_AIR_RESISTANCE_Y = 0.25\n"
                              "BALL_GRAVITY = -0.25\nBALL_ROLLING_COEFF = 0.25\n";
    for (const auto &c : cases) {
        AI_clearTuning();
        capturedprints().clear();
        // The key now appears twice and the later line has to win: the accepted cases expect 0.5
        // or -3, not the 0.25 or -0.25 from the first lines.
        load(valid + c.key + " = " + c.value + "\n");
        float *field = nullptr;
        AiTuning &t = *AI_getTuning();
        std::string key = c.key;
        if (key == "BALL_AIR_RESISTANCE_XZ")
            field = &t.airResistanceXZ;
        else if (key == "BALL_AIR_RESISTANCE_Y")
            field = &t.airResistanceY;
        else if (key == "BALL_GRAVITY")
            field = &t.gravityValue;
        else
            field = &t.weather[AI_WEATHER_CLEAR][AI_ROLLING];
        if (c.replaced) {
            EXPECT_FLOAT_EQ(*field, (float)AI_findTuningDefault(c.key)->value) << c.key << "=" << c.value;
            // The key followed by " = " picks out the range report, since the "has no" lines do
            // not contain the sign. Exactly one is expected, although the key was read twice.
            EXPECT_EQ(reportsWith(std::string(c.key) + " = "), 1) << c.key << "=" << c.value;
        } else {
            EXPECT_FLOAT_EQ(*field, std::stof(c.value)) << c.key << "=" << c.value;
            EXPECT_EQ(reportsWith("outside its range"), 0) << c.key << "=" << c.value;
        }
    }
}

TEST_F(AiTuningTest, AMissingFileIsReportedAndCorrected)
{
    // The file is never written, so the load fails, yet the range check still runs on the cleared
    // record.
    EXPECT_EQ(AI_loadTuning(folder.file("none.ini").c_str()), -1);
    EXPECT_TRUE(printedline("unable to load"));
    EXPECT_EQ(reportsWith("has no"), 17);
    // The four values the flight formulas divide by are never left at 0.
    const AiTuning &t = *AI_getTuning();
    EXPECT_FLOAT_EQ(t.airResistanceXZ, 0.012f);
    EXPECT_FLOAT_EQ(t.airResistanceY, 0.012f);
    EXPECT_FLOAT_EQ(t.gravityValue, -0.142222f);
    EXPECT_FLOAT_EQ(t.weather[AI_WEATHER_CLEAR][AI_ROLLING], 0.985f); // the cleared record's own
    // A zero speed limit stays 0: this key has no range check, and a missing file does not bring
    // in its default.
    EXPECT_EQ(t.maxSpeedXZ, 0);
    // Both air resistances and gravity are 0 after the clear and get replaced; rolling already
    // holds a valid value.
    EXPECT_EQ(reportsWith("outside its range"), 3);
    EXPECT_TRUE(capturedaborts().empty());
}

TEST(AiTuningDefaults, EveryKeyHasADefaultInItsRange)
{
    EXPECT_EQ(AI_TUNING_KEYS, 17);
    // Comparing addresses also proves the keys distinct: for a repeated key the search could
    // return only one of the two entries.
    for (const AiTuningDefault &entry : AI_TUNING_DEFAULTS)
        EXPECT_EQ(AI_findTuningDefault(entry.key), &entry);
    // Several keys begin with "BALL", so this shows that a key must match in full.
    EXPECT_EQ(AI_findTuningDefault("BALL"), nullptr);
    // A default outside its own range would put back a value the check has just refused.
    EXPECT_GT(AI_findTuningDefault("BALL_AIR_RESISTANCE_Y")->value, 0.0);
    EXPECT_LT(AI_findTuningDefault("BALL_ROLLING_COEFF")->value, 1.0);
    EXPECT_LT(AI_findTuningDefault("BALL_GRAVITY")->value, 0.0);
}
