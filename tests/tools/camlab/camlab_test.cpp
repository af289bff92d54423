// camlab on the scripted attack for cameras 0, 2 and 8 against their
// goldens (picture within 1 per channel, view words exactly), with what a
// viewer would notice checked on the run itself.
#include "tools/camlab/camlab.h"

#include "tests/support/source_tree.h"
#include "tools/zantdata/camera_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Feeds the default camera data and the attack script to CAMLAB_run, then checks the resulting
// ticks in two ways: against limits on position, turning and the ball's place in view, and against
// a stored picture and CSV. Headings are angles on a circle of 65536 steps, so their differences
// go through wrapped before they are compared. The last test gives the runner bad input and looks
// at the error text.
std::filesystem::path root()
{
    return sourcetree("");
}

std::string readText(const std::filesystem::path &path)
{
    // A file that cannot be opened reads as an empty string, so a missing CSV golden shows up as a
    // mismatch.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> cameraData()
{
    CameraSource source;
    std::string error;
    EXPECT_TRUE(CAMW_readDefault(&source, &error)) << error;
    return CAMW_bytes(source);
}

int32_t wrapped(int32_t d)
{
    // The mask also brings negative differences into range: -100 becomes 65436, which folds back
    // to 100. The result is at most 32768, half a turn.
    d &= 0xFFFF;
    return d > 32768 ? 65536 - d : d;
}

// The largest angle between the view's centre and the ball, seen from above.
int32_t worstBallOffset(const CamlabRun &run)
{
    int32_t worst = 0;
    for (const CamlabTick &t : run.ticks) {
        double dx = (t.position[0] - t.ball[0]) / 65536.0, dz = (t.position[2] - t.ball[2]) / 65536.0;
        // A camera on the ball's +x side has atan2 = pi/2, so the heading to the ball is 32768 -
        // 16384 = 16384.
        int32_t toBall = (int32_t)std::lround(32768.0 - std::atan2(dx, dz) / (2 * M_PI) * 65535.0);
        int32_t off = wrapped(toBall - t.heading);
        if (off > worst)
            worst = off;
    }
    return worst;
}

} // namespace

TEST(Camlab, TheScriptedAttackMatchesItsGoldens)
{
    std::vector<uint8_t> data = cameraData();
    std::string script = readText(root() / "tools" / "camlab" / "attack.txt");
    struct Case {
        int32_t camera;
        int32_t xLow, xHigh;    // the setup's box across the pitch
        int32_t headingStep;    // the most it turns in a tick
        int32_t ballOffset;     // the ball stays this close to the view's centre
    } cases[] = {{0, 3100, 3500, 200, 4500}, {2, -1200, 1200, 400, 4500}, {8, 2600, 3400, 65536, 65536}};
    for (const Case &c : cases) {
        CamlabRun run;
        std::string error;
        ASSERT_TRUE(CAMLAB_run(data, script, c.camera, &run, &error)) << error;
        ASSERT_EQ(run.ticks.size(), 360u);
        int32_t step = 0;
        for (size_t i = 0; i < run.ticks.size(); i++) {
            const CamlabTick &t = run.ticks[i];
            EXPECT_GE(t.position[0] >> 16, c.xLow) << c.camera << " tick " << i;
            EXPECT_LE(t.position[0] >> 16, c.xHigh) << c.camera << " tick " << i;
            if (i > 0)
                step = std::max(step, wrapped(t.heading - run.ticks[i - 1].heading));
        }
        // Wrapped differences stop at 32768, so camera 8's limits of 65536 leave its heading
        // unchecked.
        EXPECT_LE(step, c.headingStep) << c.camera;
        EXPECT_LE(worstBallOffset(run), c.ballOffset) << c.camera;

        std::string name = "camlab_attack_cam" + std::to_string(c.camera);
        std::string report;
        EXPECT_TRUE(IMAGEIO_golden(name, CAMLAB_draw(run), 1, 307, &report)) << report;
        std::filesystem::path csv = root() / "tests" / "golden" / (name + ".csv");
        const char *update = std::getenv("ZANT_UPDATE_GOLDENS");
        // The CSV is rewritten first when asked for; the temporary stream closes at the end of its
        // statement, so the comparison below reads the new contents.
        if (update && std::string(update) == "1")
            std::ofstream(csv, std::ios::binary) << CAMLAB_csv(run);
        EXPECT_EQ(CAMLAB_csv(run), readText(csv)) << name;
    }
}

TEST(Camlab, CamerasTwoTurnsThroughHeadingZero)
{
    CamlabRun run;
    std::string error;
    ASSERT_TRUE(CAMLAB_run(cameraData(), readText(root() / "tools" / "camlab" / "attack.txt"), 2, &run, &error));
    bool low = false, high = false;
    for (const CamlabTick &t : run.ticks) {
        // Seeing both bands, just above zero and just below 65536, is what makes the wrapped
        // differences matter for this camera.
        low |= t.heading < 2000;
        high |= t.heading > 63536;
    }
    EXPECT_TRUE(low && high);
}

TEST(Camlab, ABadLineIsRefusedWithItsNumber)
{
    CamlabRun run;
    std::string error;
    EXPECT_FALSE(CAMLAB_run(cameraData(), "phase 9\nmove 1 2\n", 0, &run, &error));
    EXPECT_EQ(error, "line 2: cannot read \"move\" with 2 values");
    EXPECT_FALSE(CAMLAB_run(cameraData(), "", 25, &run, &error));
    std::vector<uint8_t> cut = cameraData();
    cut.resize(100);
    EXPECT_FALSE(CAMLAB_run(cut, "wait 1\n", 0, &run, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos);
}
