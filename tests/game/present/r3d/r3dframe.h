// Test fixture: a render-core scene over the recording stub driver, a 640
// x 480 view through view slot 0 (the identity: world space is view
// space), and helpers to place instances of model files and to draw frames.
#pragma once

#include "engine/clip/clip.h"
#include "game/present/r3d/draw.h"
#include "game/present/r3d/instance.h"
#include "tests/game/present/r3d/r3dmodels.h"
#include "tests/game/present/r3d/r3dtesting.h"
#include "tests/support/env_value.h"
#include "tests/support/refz_driver.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class R3dFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(stub_.open(), 1);
        r3dforget({2, 10});
        stub_.clearlog();
    }
    void TearDown() override
    {
        R3D_endScene();
        *R3D_defaultStates() = RenderStateBlock{};
        const uint32_t defaults[R3D_OPTIONS] = {1, 2, 0, 0, 1, 2};
        for (uint32_t i = 0; i < (uint32_t)R3D_OPTIONS; i++)
            R3D_setOption(i, defaults[i]);
        images_.clear();
        BLINTH_setdriver(nullptr);
        CLIP_setmode(0);
        CLIP_setvertexformat(0);
    }

    // Options are read at R3D_beginScene (layers, slots) or when meshes are made (buffers).
    void scene(uint32_t layers = 1, uint32_t indexMode = 1, uint32_t privateBuffers = 1)
    {
        R3D_setOption(R3D_OPTION_LAYERS, layers);
        R3D_setOption(R3D_OPTION_VIEWSLOTS, 1);
        R3D_setOption(R3D_OPTION_PRIVATEBUFFERS, privateBuffers);
        R3D_setOption(R3D_OPTION_INDEXMODE, indexMode);
        R3D_beginScene();
        R3D_setView(0, 0, 640, 480, 0.5f, 4.0f / 3.0f);
        R3D_setViewMatrix(0, R3D_identity());
        CLIP_setview(0, 0, 640, 480, 1.0f / 0.001f, 1.0f / 65535.0f);
    }

    ModelFile *open(const RavFile &rav)
    {
        images_.push_back(std::make_unique<ModelImage>(rav));
        EXPECT_NE(images_.back()->file(), nullptr) << images_.back()->error();
        return images_.back()->file();
    }

    // An instance of the file's first model with all its meshes, node 0 at (x, y, z).
    RenderInstance *place(ModelFile *file, float x, float y, float z, uint32_t layer = 0, uint32_t copies = 0,
                          uint32_t copyLayer = 0)
    {
        RenderInstance *i = R3D_createInstanceLods(file, "", layer, copyLayer, 1, copies ? 1 : 0, copies, 0);
        EXPECT_NE(i, nullptr);
        if (!i)
            return nullptr;
        R3D_addMeshes(file, "", i, 0, 0);
        if (copies)
            R3D_addMeshes(file, "", i, 0, 1);
        Matrix34 at = *R3D_identity();
        at.m[9] = x;
        at.m[10] = y;
        at.m[11] = z;
        R3D_setNodeMatrix(i, 0, &at);
        return i;
    }

    // One frame; what reached the driver.
    std::string frame()
    {
        stub_.clearlog();
        R3D_renderFrame();
        return stub_.log();
    }

    // The log's lines that start with the text.
    static std::vector<std::string> lines(const std::string &log, const std::string &start)
    {
        std::vector<std::string> out;
        size_t at = 0;
        while (at < log.size()) {
            size_t end = log.find('\n', at);
            std::string line = log.substr(at, end - at);
            if (line.compare(0, start.size(), start) == 0)
                out.push_back(line);
            at = end == std::string::npos ? log.size() : end + 1;
        }
        return out;
    }

    EnvValue drivername_{"BLINTH_DRIVERNAME", nullptr};
    HeldStub stub_;
    std::vector<std::unique_ptr<ModelImage>> images_;
};

// A flat square of side 2 in the xy plane facing -z (toward the camera),
// one group, in a file with one material and one texture name.
inline RavFile squareFile(uint32_t colour = 0xFFFFFFFFu)
{
    RavMesh quad = RAVS_grid("square", 2, 2, 1, 1, 0, 0);
    for (RavVertex &v : quad.vertices) {
        v.position = {v.position[0], v.position[2], 0};
        v.normal = {0, 0, -1};
    }
    for (RavOutput &o : quad.outputs)
        o.colour = colour;
    quad.colours = 2;
    quad.groups[0].texture = 0;
    return oneMeshFile(quad);
}
