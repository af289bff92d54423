// Matrices, the projection, ground picking and unprojection against
// hand-worked values, and the lights' directions and shadow grids.
#include "game/present/r3d/r3d.h"
#include "tests/game/present/r3d/r3dview_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr float PI = std::numbers::pi_v<float>;

using R3dView = R3dViewFixture;

void expectpoint(const float *got, float x, float y, float z, float tolerance, const char *what)
{
    EXPECT_NEAR(got[0], x, tolerance) << what;
    EXPECT_NEAR(got[1], y, tolerance) << what;
    EXPECT_NEAR(got[2], z, tolerance) << what;
}

TEST_F(R3dView, AHalfTurnAboutYFlipsXAndZ)
{
    // The first nine numbers are three rows, the images of the x, y and z axes, and the last three
    // are the translation. With cos(PI) = -1 the x and z rows change sign and the y row stays.
    Matrix34 m = *R3D_matrixFromAngles(0, PI, 0, 1, 2, 3);
    const float want[12] = {-1, 0, 0, 0, 1, 0, 0, 0, -1, 1, 2, 3};
    for (int i = 0; i < 12; i++)
        EXPECT_NEAR(m.m[i], want[i], 1e-6) << i;
}

TEST_F(R3dView, ProductsApplyTheFirstMatrixFirst)
{
    // Move by (1, 0, 0), then turn a quarter about y: x goes to -z.
    Matrix34 move = *R3D_identity(), turn = *R3D_matrixFromAngles(0, PI / 2, 0, 0, 0, 0);
    move.m[9] = 1;
    // Points are row vectors, so the left matrix acts first: the origin moves to (1, 0, 0) and the
    // turn takes that to (0, 0, -1). In the other order the translation would stay (1, 0, 0).
    const Matrix34 *both = R3D_multiply(&move, &turn);
    expectpoint(&both->m[9], 0, 0, -1, 1e-6, "translation carried through the turn");
    expectpoint(&both->m[0], 0, 0, -1, 1e-6, "x axis");
    // The scratch matrix as an argument.
    const Matrix34 *again = R3D_multiply(both, &turn);
    // The argument is the same storage the result goes to, so the product must not overwrite
    // elements it has yet to read. The quarter turn takes z to x, hence (0, 0, -1) to (-1, 0, 0).
    expectpoint(&again->m[9], -1, 0, 0, 1e-6, "twice");
}

TEST_F(R3dView, ACameraMatrixTakesItsPositionToTheOriginAndLooksDownZ)
{
    const float pitch = 0.3f, yaw = 1.1f, p[3] = {100, 50, -20};
    Matrix34 m = *R3D_cameraMatrix(pitch, yaw, 0.7f, p[0], p[1], p[2]);
    R3D_setViewMatrix(0, &m);
    float out[3];
    R3D_transformPoints(0, 1, p, out);
    expectpoint(out, 0, 0, 0, 1e-4, "its own position");
    // Only the matrix was given to the slot, so the position has to be worked back out of it.
    expectpoint(R3D_cameraPosition(0), p[0], p[1], p[2], 1e-4, "camera position of the slot");
    // Ahead: the view's z axis in world space is the third column of the rotation.
    float ahead[3] = {p[0] + 10 * m.m[2], p[1] + 10 * m.m[5], p[2] + 10 * m.m[8]};
    // A view z is x * m[2] + y * m[5] + z * m[8]. Ten units along that unit column therefore add
    // 10 to the view's z and nothing to its x or y.
    R3D_transformPoints(0, 1, ahead, out);
    expectpoint(out, 0, 0, 10, 1e-4, "a point ahead");
    // Level, facing +z: world +x is the view's -x (the scene is mirrored once per frame).
    Matrix34 level = *R3D_cameraMatrix(0, 0, 0, 0, 0, 0);
    const float right[3] = {1, 0, 5};
    R3D_setViewMatrix(1, &level);
    R3D_transformPoints(1, 1, right, out);
    expectpoint(out, -1, 0, 5, 1e-6, "level");
}

struct CentreCase {
    int32_t x, width;
    float cx;
};

TEST_F(R3dView, TheCentreIsTheIntegerHalfLessHalfAPixel)
{
    // The half is an integer division: 10 + 101 / 2 - 0.5 = 59.5, the same as for width 100. Width
    // 1 gives 0 + 0 - 0.5 = -0.5.
    const CentreCase cases[] = {{0, 640, 319.5f}, {0, 641, 319.5f}, {10, 101, 59.5f}, {10, 100, 59.5f}, {0, 1, -0.5f}};
    for (const CentreCase &c : cases) {
        R3D_setView(c.x, c.x, c.width, c.width, 0.6f, 1.0f);
        EXPECT_EQ(R3D_projection()->cx, c.cx) << c.x << " " << c.width;
        EXPECT_EQ(R3D_projection()->cy, c.cx) << c.x << " " << c.width;
    }
    R3D_setView(0, 0, 640, 480, 0.6f, 4.0f / 3);
    const RenderProjection *p = R3D_projection();
    // The scale spans 639 pixels, from the first pixel's centre to the last one's, while the focal
    // length uses the full 640. That is about 467.0 against 467.7, far more than the tolerance, so
    // the two cannot be swapped.
    EXPECT_NEAR(p->sx, 639 * std::cos(0.6f) / (2 * std::sin(0.6f)), 1e-3);
    EXPECT_NEAR(p->focal, 640 / (2 * std::tan(0.6f)), 1e-3);
}

TEST_F(R3dView, ProjectedDepthRunsFromNearToFar)
{
    R3D_renderFrame(); // the depth range of the default states
    const float in[6] = {0, 0, 0.001f, 10, -5, 65535.0f};
    // R3D_projectPoints writes three floats a point, R3D_projectPointsRhw eight. So rhw[8] is the
    // second point's x and rhw[11] its 1 / z.
    float out[6], rhw[16];
    R3D_projectPoints(2, in, out);
    R3D_projectPointsRhw(2, in, rhw);
    EXPECT_EQ(out[2], 0.0f);
    EXPECT_NEAR(out[5], 1.0f, 1e-6);
    EXPECT_EQ(out[0], 319.5f);
    EXPECT_EQ(rhw[8], out[3]);
    EXPECT_EQ(rhw[11], 1.0f / 65535.0f);
}

// The camera at height h looks down 45 degrees: the screen centre sees the
// ground h ahead.
TEST_F(R3dView, TheGroundIsPickedUnderTheScreenPoint)
{
    const float h = 40;
    Matrix34 down = *R3D_cameraMatrix(PI / 4, 0, 0, 5, h, 7);
    R3D_setViewMatrix(0, &down);
    float x = 0, z = 0;
    // The pick takes 320, 240 as the centre, not the projection's 319.5. Half a pixel would move
    // the point by more than 0.05 at this height, well outside the tolerance. At 45 degrees the
    // ground is 40 ahead, so z = 7 + 40.
    ASSERT_EQ(R3D_pickGround(0, 320, 240, &x, &z), 1);
    EXPECT_NEAR(x, 5, 1e-3);
    EXPECT_NEAR(z, 7 + h, 1e-3);

    struct Case {
        const char *what;
        float pitch, height;
    } cases[] = {
        {"looking up", -PI / 4, h},
        {"level: parallel to the ground", 0, h},
        {"below the ground looking down", PI / 4, -h},
        {"no number", std::numeric_limits<float>::quiet_NaN(), h},
    };
    // In the first three cases the ray meets the ground behind the camera or not at all. With a
    // NaN pitch each comparison is false, so the pick has to end in 0 that way too.
    for (const Case &c : cases) {
        Matrix34 m = *R3D_cameraMatrix(c.pitch, 0, 0, 0, c.height, 0);
        R3D_setViewMatrix(0, &m);
        EXPECT_EQ(R3D_pickGround(0, 320, 240, &x, &z), 0) << c.what;
    }
}

TEST_F(R3dView, UnprojectingAProjectedPointGivesItBack)
{
    Matrix34 m = *R3D_cameraMatrix(0.4f, -2.0f, 0, 30, 80, -200);
    R3D_setViewMatrix(0, &m);
    const float world[3] = {12, 3, 40};
    float view[3], screen[3], back[3];
    R3D_transformPoints(0, 1, world, view);
    R3D_transformProject(0, 1, world, screen);
    // The third input is the depth in view space, not the projected depth between 0 and 1. That is
    // why the point is run through both R3D_transformPoints and R3D_transformProject.
    R3D_unproject(0, screen[0], screen[1], view[2], &back[0], &back[1], &back[2]);
    expectpoint(back, world[0], world[1], world[2], 1e-4, "round trip");
    // Colour and texture coordinates start with recognisable values, because the transform may
    // write only the position fields and must leave these alone.
    BlinthVertex v = {0, 0, 0, 0, 0xABCDEF01u, 7, 0.5f, 0.25f};
    R3D_transformVertices(0, 1, world, &v);
    EXPECT_EQ(v.x, screen[0]);
    EXPECT_EQ(v.w, 1.0f / view[2]);
    EXPECT_EQ(v.colour, 0xABCDEF01u);
    EXPECT_EQ(v.u, 0.5f);
}

TEST_F(R3dView, LightsFollowAnglesAndViewSlotZero)
{
    RenderLight *light = R3D_createLight();
    EXPECT_NEAR(light->direction[1], 1 / std::sqrt(3.0f), 1e-6);
    R3D_setLightAngles(light, -0.8f, -0.7f, -0.3f);
    const float *r2 = &R3D_matrixFromAngles(-0.8f, -0.7f, -0.3f, 0, 0, 0)->m[6];
    expectpoint(light->direction, r2[0], r2[1], r2[2], 1e-6, "the third row");
    R3D_setLightDirection(light, 0, 0, 3);
    expectpoint(light->direction, 0, 0, 1, 0, "normalised");
    Matrix34 turn = *R3D_matrixFromAngles(0, PI / 2, 0, 0, 0, 0);
    R3D_setViewMatrix(0, &turn);
    // The view direction is brought up to date by the frame, from slot 0's matrix. The quarter
    // turn takes the light's (0, 0, 1) to (1, 0, 0).
    R3D_renderFrame();
    expectpoint(light->viewDirection, 1, 0, 0, 1e-6, "in the view");
}

TEST_F(R3dView, AShadowGridIsLookedUpOnlyOncePlaced)
{
    // 4 x 2 cells over (0, 0) .. (40, 20), the light straight overhead.
    static const uint8_t cells[8] = {10, 20, 30, 40, 50, 60, 70, 80};
    RenderLight *light = R3D_createLight();
    R3D_setLightDirection(light, 0, 1, 0);
    R3D_setLightGrid(light, 4, 2, cells);
    const LightGrid *grid = light->grid->grid;
    // Until it is placed the grid has no area to look up, and the answer is 255 whatever the cells
    // hold.
    EXPECT_EQ(R3D_lightGridCell(grid, 15, 0, 5), 255);
    R3D_placeLightGrid(light, 0, 0, 40, 20);
    struct Case {
        float x, y, z;
        uint8_t cell;
    } cases[] = {{15, 0, 5, 20}, {35, 100, 15, 80}, {-50, 0, 5, 10}, {500, 0, -3, 40}, {15, 0, 99, 60}};
    // Each cell is 10 x 10 and rows run along x: (35, 15) is column 3, row 1, cell 7, which holds
    // 80. Height does not matter under an overhead light. Points outside take the nearest edge
    // cell, so x = -50 reads column 0.
    for (const Case &c : cases)
        EXPECT_EQ(R3D_lightGridCell(grid, c.x, c.y, c.z), c.cell) << c.x << "," << c.z;
    // A light from the side: the shadow of a raised point falls along the shear.
    R3D_setLightDirection(light, 1, 1, 0);
    R3D_setLightGrid(light, 4, 2, cells);
    R3D_placeLightGrid(light, 0, 0, 0, 0);
    EXPECT_EQ(R3D_lightGridCell(light->grid->grid, 35, 20, 15), 10) << "no size yet: every point reads the corner";
    R3D_placeLightGrid(light, 0, 0, 40, 20);
    // With direction (1, 1, 0) a point 20 up is moved back by 20 in x: 35 - 20 = 15, column 1, and
    // z = 15 is row 1. That is cell 1 * 4 + 1 = 5, which holds 60.
    EXPECT_EQ(R3D_lightGridCell(light->grid->grid, 35, 20, 15), 60);
    // Parked and back.
    LightGridHolder *holder = light->grid;
    // Disabling moves the holder to parkedGrid and enabling moves the same pointer back, so the
    // grid itself is neither copied nor freed.
    R3D_enableLightGrid(light, 0);
    EXPECT_EQ(light->grid, nullptr);
    EXPECT_EQ(light->parkedGrid, holder);
    R3D_enableLightGrid(light, 1);
    EXPECT_EQ(light->grid, holder);
    EXPECT_EQ(light->parkedGrid, nullptr);
}

} // namespace
