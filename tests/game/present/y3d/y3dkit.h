// Test helpers of the object library: the library's ending replaced by a
// throw that carries the exit code and what was printed, a recording clip
// submission, the stub driver set up for a 640 x 480 display, and small
// objects built with the data builder's writer.
#pragma once

#include "engine/blinth/blinth.h"
#include "engine/clip/clip.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/heap.h"
#include "game/present/y3d/y3d.h"
#include "game/present/y3d/y3dcamera.h"
#include "game/present/y3d/y3derror.h"
#include "game/present/y3d/y3dobject.h"
#include "game/present/y3d/y3drender.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"
#include "tests/support/sdl_inject.h"
#include "tools/zantdata/y3d/y3d_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct Y3dEnded {
    int32_t code;
};

inline void y3dthrow(int32_t code)
{
    throw Y3dEnded{code};
}

// Runs fn expecting the library's fatal end: its exit code and its output.
template <typename Fn> std::string y3dfatal(Fn fn, int32_t *code = nullptr)
{
    Y3dEnd before = Y3D_setEnd(y3dthrow);
    testing::internal::CaptureStdout();
    int32_t ended = -1;
    try {
        fn();
    } catch (const Y3dEnded &e) {
        ended = e.code;
    }
    std::string out = testing::internal::GetCapturedStdout();
    Y3D_setEnd(before);
    if (code)
        *code = ended;
    return ended < 0 ? "(no end) " + out : out;
}

// What the clip pipeline handed on, one line a primitive.
struct ClipRecord {
    std::vector<BlinthVertex> quads; // four corners each
    std::vector<BlinthVertex> tris;  // three corners each
};
inline ClipRecord &cliprecord()
{
    static ClipRecord r;
    return r;
}
inline int32_t recordquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d)
{
    for (const BlinthVertex *v : {a, b, c, d})
        cliprecord().quads.push_back(*v);
    return 1;
}
inline int32_t recordtri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c)
{
    for (const BlinthVertex *v : {a, b, c})
        cliprecord().tris.push_back(*v);
    return 1;
}

// The stub driver, a heap, a 640 x 480 display of bits and the full-screen
// viewport, with the clip pipeline's output recorded.
class Y3dTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sdldummy();
        ASSERT_GT(MEM_init(16 << 20), 0);
        ASSERT_EQ(stub_.open(), 1);
        display(16);
        static const ClipSubmit submit = {recordquad, nullptr, recordtri, nullptr, nullptr};
        CLIP_setsubmit(&submit);
        cliprecord() = {};
        stub_.clearlog();
    }
    void TearDown() override
    {
        for (int32_t n = 1; n < Y3D_SLOTS; n++)
            if (Y3dObject *o = Y3D_object(n)) {
                o->clones = 0;
                Y3D_freeObject(n);
            }
        CLIP_setsubmit(nullptr);
        DISPLAY_setsoftware(0);
        BLINTH_setdriver(nullptr);
        MEM_shutdown();
    }
    void display(int32_t bits)
    {
        DISPLAY_setsize(640, 480, bits);
        DISPLAY_setpages(2);
        Y3D_resetViewport();
    }
    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
};

// A square of two faces in one element on one bone, facing the default
// camera at z 100 (the object's default place): corners (-10,-10)..(10,10).
inline Y3dSource y3dsquare()
{
    Y3dSource s;
    s.name = "square";
    s.bones.push_back({});
    s.normals.push_back({0, 0, -1, 0});
    const float corners[4][2] = {{-10, -10}, {10, -10}, {10, 10}, {-10, 10}};
    for (const auto &c : corners) {
        Y3dSourceVertex v;
        v.red = 100, v.green = 50, v.blue = 20;
        v.base = 0x00010203;
        v.position1[0] = c[0], v.position1[1] = c[1];
        s.vertices.push_back(v);
    }
    Y3dSourceMaterial m;
    m.name = "Paint";
    m.colour = 0x00112233;
    m.flags = 0x80;
    m.textureWidth = 17, m.textureHeight = 9, m.pageWidth = 64, m.pageHeight = 32;
    s.materials.push_back(m);
    Y3dSourceElement e;
    e.name = "Front";
    e.box[0] = -10, e.box[1] = 10, e.box[2] = -10, e.box[3] = 10, e.box[4] = -1, e.box[5] = 1;
    Y3dSourceFace a, b;
    const int32_t fa[3] = {0, 1, 2}, fb[3] = {0, 2, 3};
    for (int k = 0; k < 3; k++) {
        a.vertex[k] = fa[k], b.vertex[k] = fb[k];
        a.u[k] = 16.0f * (float)k, a.v[k] = 8.0f;
        b.u[k] = 4.0f, b.v[k] = 2.0f * (float)k;
    }
    e.faces = {a, b};
    s.elements.push_back(e);
    return s;
}

inline int32_t y3dload(const std::vector<uint8_t> &bytes, const char *filter = nullptr)
{
    return Y3D_loadObject(bytes.data(), (uint32_t)bytes.size(), filter);
}
