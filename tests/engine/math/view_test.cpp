// The view set-up and the projecting transform: the start values, the
// field-of-view rules, the flag reductions, outcodes plain and through an
// index list, view copies, replication, and the SSE kernel against the
// plain one on the same points.
#include "engine/math/view.h"

#include "drivers/blinthapi.h"
#include "engine/clip/clip.h"
#include "engine/math/xform.h"
#include "engine/sys/sysinfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xmmintrin.h>

namespace {

// The settings are global and hold pointers into the arrays of whichever test set them. Null
// detaches those pointers, and a stride of 0 selects the default.
void clearsettings()
{
    XFORM_setmatrix(nullptr);
    XFORM_setmatrix2(nullptr);
    XFORM_setinstride(0);
    XFORM_setoutstride(0);
    XFORM_setoutcodes(nullptr);
    XFORM_setindexlist(nullptr);
    XFORM_setviewoutput(nullptr);
    XFORM_setrepcounts(nullptr);
    XFORM_setrepoutput(nullptr);
    XFORM_setrepoutcodes(nullptr);
}

// Every case leaves the transform's settings and the view as it found them.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved before the test touches the view; the copy includes the changed mark.
        saved_ = *VIEW_state();
        clearsettings();
    }
    void TearDown() override
    {
        clearsettings();
        *VIEW_state() = saved_;
        // The SIMD kernel works from its own copy of the view and refreshes it when this mark is
        // set. The saved state may carry a 0, so without this line the kernel could go on with the
        // last test's view.
        VIEW_state()->changed = 1;
    }
    ViewState saved_ = {};
};

// Runs in a child process, where the exit code is the only thing that reports back, hence a bool
// instead of expectations. A point on the axis at depth 1 lands on the centre of the screen with a
// reciprocal depth of 1.
bool startvalues()
{
    const float p[3] = {0, 0, 1};
    float out[8] = {};
    bool ok = XFORM_vertices(XFORM_PROJECT, 1, p, out) == XFORM_PROJECT;
    ok = ok && out[0] == 319.5f && out[1] == 239.5f && out[3] == 1.0f;
    // Depth is (z - nearz) * depthscale, linear in z with no division. Depth 1 lies just in front
    // of the near distance 1.0001, so the result is slightly negative.
    ok = ok && out[2] == (1.0f - 1.0001f) * 0.00004f && out[2] < 0;
    const ViewState *v = VIEW_state();
    return ok && v->scalex == 319.5f && v->scaley == 319.5f && v->nearz == 1.0001f && v->changed == 1;
}

// In a fresh process: the view a transform sees before any set-up.
TEST(ViewStart, ProjectsWithTheStartValues)
{
    // The threadsafe style starts the test binary again for the child, so no view set by an
    // earlier test can reach it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(startvalues() ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

TEST_F(ViewTest, FieldOfViewForSquarePixels)
{
    // The angle is a half angle in revolutions: 0.125 is 45 degrees, whose tangent is 1, so the
    // horizontal scale is (640 - 1) / 2 = 319.5.
    VIEW_setfov(0, 0, 640, 480, 1, 1000, 0.125f);
    const ViewState *v = VIEW_state();
    EXPECT_NEAR(v->scalex, 319.5f, 1e-3);
    // The vertical tangent follows the viewport's proportions, 480 / 640 = 0.75, giving 479 / 1.5
    // = 319.33.
    EXPECT_NEAR(v->scaley, 479 * 0.8 / 1.2, 1e-2);
    EXPECT_EQ(v->centrex, 319.5f);
    EXPECT_EQ(v->centrey, 239.5f);
    EXPECT_EQ(v->depthscale, 1.0f / 999);
    EXPECT_EQ(v->changed, 1u);
}

TEST_F(ViewTest, HalfAnglesAreHeldToOneTo89Degrees)
{
    // The limits in revolutions are 1 / 360 = 0.0027778 and 89 / 360 = 0.2472222. The last row is
    // within them and passes through unchanged.
    struct Case {
        float fov, held;
    };
    for (const Case c : {Case{0.3f, 0.24722222f}, Case{0.001f, 0.0027777778f}, Case{-1, 0.0027777778f},
                         Case{0.125f, 0.125f}}) {
        // A size of 101 makes the scale a round 100 / (2 * tan).
        VIEW_set(0, 0, 101, 101, 1, 100, c.fov, c.fov);
        const float t = std::tan(c.held * 6.2831853f);
        // The tolerance grows with the scale, 0.2 percent of it, because the scale runs from below
        // 1 at 89 degrees to over 2800 at 1 degree.
        EXPECT_NEAR(VIEW_state()->scalex, 100 / (2 * t), 1e-3 * 100 / t) << c.fov;
        EXPECT_NEAR(VIEW_state()->scaley, 100 / (2 * t), 1e-3 * 100 / t) << c.fov;
    }
}

// An odd viewport centres by the integer half; a width of 0 counts as 1.
TEST_F(ViewTest, CentreAndAnEmptyViewport)
{
    // 101 / 2 is 50 and 51 / 2 is 25 in integers, so the centres are 59.5 and 44.5.
    VIEW_set(10, 20, 101, 51, 1, 100, 0.125f, 0.125f);
    EXPECT_EQ(VIEW_state()->centrex, 10 + 50 - 0.5f);
    EXPECT_EQ(VIEW_state()->centrey, 20 + 25 - 0.5f);
    VIEW_set(0, 0, 0, 0, 1, 100, 0.125f, 0.125f);
    EXPECT_EQ(VIEW_state()->centrex, -0.5f);
    // A width counted as 1 spans 1 - 1 = 0 pixels, so the scale is 0 as well.
    EXPECT_EQ(VIEW_state()->scalex, 0.0f);
}

TEST_F(ViewTest, ProjectAndUnprojectMeet)
{
    VIEW_setfov(0, 0, 640, 480, 1, 1000, 0.125f);
    const float p[3] = {3, -2, 10};
    float x, y, z, rhw;
    uint8_t code = 0xFF;
    // The point's outcode must go to the argument and not into the array the caller has set, so
    // this byte keeps its value.
    uint8_t mine[1] = {0x77};
    XFORM_setoutcodes(mine);
    VIEW_projectpoint(p, &x, &y, &z, &rhw, &code);
    EXPECT_EQ(code, 0) << "inside";
    EXPECT_EQ(XFORM_setoutcodes(mine), mine) << "the caller's outcodes are put back";
    EXPECT_EQ(mine[0], 0x77);
    EXPECT_FLOAT_EQ(rhw, 0.1f);
    EXPECT_FLOAT_EQ(z, 9.0f / 999);
    float d[3];
    // Unprojecting yields the direction at depth 1, which is the point divided by its depth: 3 /
    // 10 and -2 / 10.
    EXPECT_EQ(VIEW_unproject(x, y, d), d);
    EXPECT_FLOAT_EQ(d[0], 0.3f);
    EXPECT_FLOAT_EQ(d[1], -0.2f);
    EXPECT_EQ(d[2], 1.0f);
    // Each output is optional; null skips it.
    VIEW_projectpoint(p, nullptr, nullptr, nullptr, nullptr, nullptr);
    const float behind[3] = {0, 0, -5};
    VIEW_projectpoint(behind, nullptr, nullptr, nullptr, &rhw, &code);
    EXPECT_LT(rhw, 0);
    EXPECT_TRUE(code & 0x01) << "behind the eye is beyond the near plane";
}

// XFORM_vertices returns the flags it really carried out, so a caller can tell what was dropped.
// The cases below ask for work whose matrix, list or array has not been set and check what
// remains.
TEST_F(ViewTest, MissingSettingsDropTheirFlags)
{
    const float in[3] = {1, 2, 4};
    float out[8] = {};
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX, 1, in, out), 0u) << "no matrix: nothing to do, and nothing returned";
    // Only the projection needs no setting of its own here, so it alone survives.
    EXPECT_EQ(XFORM_vertices(XFORM_MATRIX | XFORM_PROJECT | XFORM_VIEWCOPY, 1, in, out), XFORM_PROJECT);
    EXPECT_EQ(XFORM_vertices(XFORM_INDEXED | XFORM_OUTCODES | XFORM_REPLICATE | XFORM_TRANSLATE, 1, in, out), 0u);
    uint32_t counts[1] = {1};
    float rep[8];
    uint32_t list[1] = {0};
    XFORM_setrepcounts(counts);
    XFORM_setrepoutput(rep);
    XFORM_setindexlist(list);
    EXPECT_EQ(XFORM_vertices(XFORM_INDEXED | XFORM_REPLICATE | XFORM_PROJECT, 1, in, out),
              XFORM_INDEXED | XFORM_PROJECT)
        << "replication works on the plain order only";
    uint8_t codes[1];
    XFORM_setoutcodes(codes);
    EXPECT_EQ(XFORM_vertices(XFORM_REPLICATE | XFORM_OUTCODES | XFORM_PROJECT, 1, in, out),
              XFORM_OUTCODES | XFORM_PROJECT)
        << "outcodes to replicate need their own array";
    // No vertices, or a null input or output, does nothing and reports 0.
    EXPECT_EQ(XFORM_vertices(XFORM_PROJECT, 0, in, out), 0u);
    EXPECT_EQ(XFORM_vertices(XFORM_PROJECT, 1, nullptr, out), 0u);
    EXPECT_EQ(XFORM_vertices(XFORM_PROJECT, 1, in, nullptr), 0u);
}

TEST_F(ViewTest, AWiderOutputStrideLeavesTheRestOfEachRecord)
{
    XFORM_setoutstride(40);
    const float in[6] = {1, 2, 4, -1, 0, 2};
    // A projected record is four floats, x, y, depth and reciprocal depth. Bytes 16 to 39 of each
    // 40-byte record must keep the fill.
    std::vector<uint8_t> out(80, 0xA5);
    XFORM_vertices(XFORM_PROJECT, 2, in, out.data());
    for (int32_t r = 0; r < 2; r++)
        for (int32_t b = 16; b < 40; b++)
            EXPECT_EQ(out[(size_t)(40 * r + b)], 0xA5) << r << " " << b;
    // Copied out with memcpy because the buffer is bytes. The second point has x / z = -1 / 2, so
    // it lies half a scale left of the centre.
    float x1;
    std::memcpy(&x1, out.data() + 40, 4);
    EXPECT_EQ(x1, VIEW_state()->centrex - VIEW_state()->scalex * 0.5f);
    // An input stride skips the rest of each input record too.
    XFORM_setinstride(16);
    // With 16 bytes per input record the 99s are skipped. Were they read as coordinates, the
    // second record's depth would not be 4 and its reciprocal not 0.25.
    const float wide[8] = {0, 0, 2, 99, 0, 0, 4, 99};
    XFORM_vertices(XFORM_PROJECT, 2, wide, out.data());
    float rhw;
    std::memcpy(&rhw, out.data() + 40 + 12, 4);
    EXPECT_EQ(rhw, 0.25f);
}

TEST_F(ViewTest, TheZeroDepthGuardAndViewCopies)
{
    // The first point has depth 0, whose reciprocal is held at 10000 instead of becoming infinite.
    // The second has depth 8 and an ordinary 0.125.
    const float in[6] = {1, 1, 0, 2, 4, 8};
    float out[16] = {}, view[6] = {};
    // A zero shift makes the view-space points equal to the input, so the copy can be compared
    // directly.
    const float t[3] = {0, 0, 0};
    XFORM_setmatrix2(t);
    XFORM_setviewoutput(view);
    ASSERT_EQ(XFORM_vertices(XFORM_TRANSLATE | XFORM_PROJECT | XFORM_VIEWCOPY, 2, in, out),
              XFORM_TRANSLATE | XFORM_PROJECT | XFORM_VIEWCOPY);
    EXPECT_EQ(out[3], 10000.0f);
    EXPECT_EQ(out[8 + 3], 0.125f);
    // The view copies are packed 12 bytes apart, while the projected records are 32 bytes apart.
    for (int32_t i = 0; i < 6; i++)
        EXPECT_EQ(view[i], in[i]) << i;
}

// Outcodes alone of what the output holds, then through an index list
// (vertex k's byte is byte k; the others are not written).
TEST_F(ViewTest, OutcodesInOrderAndThroughAnIndexList)
{
    CLIP_setview(0, 0, 100, 100, 1.0f, 0.001f);
    // One vertex inside, one left of the viewport, one past its lower edge, and one with a
    // reciprocal depth of 2.
    BlinthVertex v[4] = {{50, 50, 0.5f, 0.5f, 0, 0, 0, 0},
                         {-5, 50, 0.5f, 0.5f, 0, 0, 0, 0},
                         {50, 150, 0.5f, 0.5f, 0, 0, 0, 0},
                         {50, 50, 0.5f, 2.0f, 0, 0, 0, 0}};
    uint8_t want[4];
    // CLIP_outcode on single vertices is the reference for the batch results.
    for (int32_t i = 0; i < 4; i++)
        CLIP_outcode(&v[i], &want[i]);
    EXPECT_EQ(want[0], 0);
    EXPECT_NE(want[1], 0);
    // The fill shows which bytes the call wrote; in the indexed run, bytes 0 and 2 must still hold
    // it.
    uint8_t codes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    XFORM_setoutcodes(codes);
    // Without a projection the codes come from what the output already holds, so the vertices are
    // passed as the output too.
    EXPECT_EQ(XFORM_vertices(XFORM_OUTCODES, 4, v, v), XFORM_OUTCODES);
    for (int32_t i = 0; i < 4; i++)
        EXPECT_EQ(codes[i], want[i]) << i;

    const uint32_t list[2] = {3, 1};
    std::memset(codes, 0xEE, sizeof codes);
    XFORM_setindexlist(list);
    // The count is the number of list entries, not of vertices.
    EXPECT_EQ(XFORM_vertices(XFORM_INDEXED | XFORM_OUTCODES, 2, v, v), XFORM_INDEXED | XFORM_OUTCODES);
    EXPECT_EQ(codes[0], 0xEE);
    EXPECT_EQ(codes[1], want[1]);
    EXPECT_EQ(codes[2], 0xEE);
    EXPECT_EQ(codes[3], want[3]);
}

TEST_F(ViewTest, IndexedProjectionWritesOnlyTheNamedRecords)
{
    const float in[9] = {0, 0, 1, 0, 0, 2, 0, 0, 4};
    float out[24];
    for (float &f : out)
        f = -1;
    // The list names vertices 2 and 0. Each result goes to the record with the vertex's own index
    // and not to its place in the list, so record 1 keeps its -1.
    const uint32_t list[2] = {2, 0};
    XFORM_setindexlist(list);
    XFORM_vertices(XFORM_INDEXED | XFORM_PROJECT, 2, in, out);
    EXPECT_EQ(out[3], 1.0f);
    EXPECT_EQ(out[8 + 3], -1.0f);
    EXPECT_EQ(out[16 + 3], 0.25f);
}

// Counts {2, 0, 1}: vertex 0 twice, then vertex 2 once, in three records.
TEST_F(ViewTest, ReplicationCopiesTheHeadOfEachVertex)
{
    CLIP_setview(0, 0, 640, 480, 1.0f, 0.001f);
    const float in[9] = {0, 0, 1, 0, 0, 2, 1000, 0, 4};
    // Three records are expected; the fourth is there to show a write past the end.
    float out[24] = {}, rep[32];
    for (float &f : rep)
        f = -7;
    const uint32_t counts[3] = {2, 0, 1};
    uint8_t codes[3], repcodes[4] = {0xEE, 0xEE, 0xEE, 0xEE};
    XFORM_setrepcounts(counts);
    XFORM_setrepoutput(rep);
    XFORM_setoutcodes(codes);
    XFORM_setrepoutcodes(repcodes);
    ASSERT_EQ(XFORM_vertices(XFORM_PROJECT | XFORM_OUTCODES | XFORM_REPLICATE, 3, in, out),
              XFORM_PROJECT | XFORM_OUTCODES | XFORM_REPLICATE);
    for (int32_t i = 0; i < 4; i++) {
        // Records 0 and 1 repeat vertex 0, and record 2 follows directly with vertex 2, since
        // vertex 1 has a count of 0.
        EXPECT_EQ(rep[i], out[i]) << i;
        EXPECT_EQ(rep[8 + i], out[i]) << i;
        EXPECT_EQ(rep[16 + i], out[16 + i]) << i;
        EXPECT_EQ(rep[24 + i], -7.0f) << i;
    }
    EXPECT_EQ(rep[4], -7.0f) << "only the first 16 bytes are copied";
    EXPECT_EQ(repcodes[0], codes[0]);
    EXPECT_EQ(repcodes[1], codes[0]);
    EXPECT_EQ(repcodes[2], codes[2]);
    EXPECT_NE(codes[2], 0) << "far right";
    EXPECT_EQ(repcodes[3], 0xEE);
}

// The same points through every entry: positions within 1e-5 relative and
// equal outcodes, whichever kernel the CPU flags choose.
bool kernelsagree(bool plainkernel)
{
    // This raises the view's changed mark and the plain reference run leaves it up, so a 0 after
    // the normal run shows that the SIMD kernel has copied the view.
    VIEW_setfov(0, 0, 640, 480, 1, 5000, 0.125f);
    const float m[9] = {0.8f, 0.1f, -0.6f, 0.2f, 0.9f, 0.3f, 0.6f, -0.2f, 0.8f};
    // Coordinates run from 0 to 399.98 and the matrix can lower z by at most 0.6 * 400 = 240, so
    // adding 300 keeps every depth positive and clear of the zero-depth guard.
    const float t[3] = {5, -3, 300};
    std::vector<float> in(3000);
    // A fixed seed gives the same points on each run; the unsigned multiplication wraps by
    // definition.
    uint32_t seed = 12345;
    for (float &f : in) {
        seed = seed * 1664525u + 1013904223u;
        f = (float)((int32_t)(seed >> 8) % 20000) / 50.0f;
    }
    XFORM_setmatrix(m);
    XFORM_setmatrix2(t);
    const uint32_t flags = XFORM_MATRIX | XFORM_TRANSLATE | XFORM_PROJECT | XFORM_OUTCODES;
    std::vector<BlinthVertex> plain(1000), kernel(1000), forced(1000);
    std::vector<uint8_t> plaincodes(1000), kernelcodes(1000), forcedcodes(1000);
    // The plain reference: the view-copy format runs the plain code whatever the CPU.
    std::vector<float> view(3000);
    XFORM_setviewoutput(view.data());
    XFORM_setoutcodes(plaincodes.data());
    if (XFORM_vertices(flags | XFORM_VIEWCOPY, 1000, in.data(), plain.data()) != (flags | XFORM_VIEWCOPY))
        return false;
    XFORM_setoutcodes(kernelcodes.data());
    // The kernel's rounding and exception modes are its own: the caller's come back.
    const uint32_t csr = _mm_getcsr();
    // Turns off flush-to-zero and denormals-are-zero and masks the exceptions. A kernel that left
    // its own modes in the register would then differ from this state.
    _mm_setcsr((csr & ~0x8040u) | 0x1F80u);
    const uint32_t callers = _mm_getcsr();
    XFORM_vertices(flags, 1000, in.data(), kernel.data());
    // The low six bits are sticky exception flags that ordinary arithmetic raises, so they are
    // left out of the comparison.
    const bool restored = (_mm_getcsr() & ~0x3Fu) == (callers & ~0x3Fu);
    // Put back before the early return, so that the rest of the process runs in its usual mode.
    _mm_setcsr(csr);
    if (!restored)
        return false;
    // The SIMD kernel takes its copy of the view and says so; the plain code keeps none.
    if (VIEW_state()->changed != (plainkernel ? 1u : 0u))
        return false;
    XFORM_setoutcodes(forcedcodes.data());
    XFORM_vertices(flags | XFORM_FORCEX87, 1000, in.data(), forced.data());
    bool ok = true;
    // Relative above 1 and absolute below it: 0.01 is allowed at 1000, and 1e-5 near zero, where a
    // purely relative bound would be too strict.
    auto close = [](float a, float b) { return std::fabs(a - b) <= 1e-5f * std::max(1.0f, std::fabs(b)); };
    for (int32_t i = 0; i < 1000 && ok; i++) {
        // The vertex starts with x, y, depth and reciprocal depth as consecutive floats, so one
        // index covers all four.
        const float *p = &plain[i].x, *k = &kernel[i].x, *f = &forced[i].x;
        // Screen positions compare as offsets from the view axis: the centre
        // added afterwards would hide or inflate the kernel's difference.
        const float centre[4] = {VIEW_state()->centrex, VIEW_state()->centrey, 0, 0};
        // The normal entry has to be close to the reference, while the forced run has to equal it.
        // Where the plain code was expected, the normal entry must equal the forced run as well.
        for (int32_t c = 0; c < 4; c++)
            ok = ok && close(k[c] - centre[c], p[c] - centre[c]) && f[c] == p[c] && (!plainkernel || k[c] == f[c]);
        // Outcodes are bit sets, so no tolerance applies to them.
        ok = ok && kernelcodes[i] == plaincodes[i] && forcedcodes[i] == plaincodes[i];
        if (!ok)
            std::fprintf(stderr, "vertex %d: plain %g %g %g %g (%d), kernel %g %g %g %g (%d), forced %g %g %g %g (%d)\n", i,
                         p[0], p[1], p[2], p[3], plaincodes[i], k[0], k[1], k[2], k[3], kernelcodes[i], f[0], f[1],
                         f[2], f[3], forcedcodes[i]);
    }
    // A matrix rewritten in place and set again reaches the kernel's copy.
    float moved[9];
    std::memcpy(moved, m, sizeof moved);
    XFORM_setmatrix(moved);
    // One vertex is enough to make the kernel take its copy of the matrix, with 0.8 in the first
    // element.
    XFORM_vertices(flags, 1, in.data(), kernel.data());
    moved[0] = 2;
    // The pointer is the same as before, so a kernel that looked for a new address would miss the
    // change and go on using 0.8. The forced run reads the matrix as it stands now and shows the
    // difference.
    XFORM_setmatrix(moved);
    XFORM_vertices(flags, 1, in.data(), kernel.data());
    XFORM_vertices(flags | XFORM_FORCEX87, 1, in.data(), forced.data());
    ok = ok && close(kernel[0].x, forced[0].x);
    return ok;
}

// Without SSE, or with 3DNow! (whose slot takes the plain routine), the
// kernel entries are the plain code to the bit.
bool withflags(const char *iskni, const char *isk3d)
{
    // The variables have to be set before SYS_cpuinfo, which fills the description checked below.
    setenv("ISKNI", iskni, 1);
    setenv("ISK3D", isk3d, 1);
    setenv("ZANT_CPU_MHZ", "1000", 1);
    SYS_cpuinfo();
    const CpuDescription *cpu = SYS_cpudescription();
    // The comparison runs only if both flags took effect; otherwise the case fails instead of
    // testing the wrong kernel. The plain code is expected in every combination but SSE without
    // 3DNow!.
    return cpu->sse == std::atoi(iskni) && cpu->k3d == std::atoi(isk3d) && kernelsagree(!cpu->sse || cpu->k3d);
}

// The flags are strings because they go into the environment; the name becomes part of the test's
// name.
struct Flags {
    const char *name;
    const char *iskni, *isk3d;
};

// Needs no saving or restoring as ViewTest does, because each case does its work in a child
// process.
class KernelTest : public ::testing::TestWithParam<Flags> {};

TEST_P(KernelTest, EveryEntryAgreesWithThePlainCode)
{
    // A fresh process keeps the environment and the CPU description of one case from reaching the
    // next.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(withflags(GetParam().iskni, GetParam().isk3d) ? 0 : 1), ::testing::ExitedWithCode(0), "");
}

// The last argument names each case. Google Test accepts only letters, digits and underscores
// there, hence ThreeDNow in words.
INSTANTIATE_TEST_SUITE_P(Cpu, KernelTest,
                         ::testing::Values(Flags{"Sse", "1", "0"}, Flags{"NoSse", "0", "0"},
                                           Flags{"ThreeDNowBeforeSse", "1", "1"}),
                         [](const ::testing::TestParamInfo<Flags> &p) { return std::string(p.param.name); });

} // namespace
