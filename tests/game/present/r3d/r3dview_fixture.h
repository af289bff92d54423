// Test fixture: a render scene with no layers and a 640 x 480 view of half
// angle 0.6 at 4:3, for tests of view transforms and ground picks.
#pragma once

#include "game/present/r3d/r3d.h"

#include <gtest/gtest.h>

class R3dViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        R3D_setOption(R3D_OPTION_LAYERS, 0);
        *R3D_defaultStates() = RenderStateBlock{};
        R3D_beginScene();
        R3D_setView(0, 0, 640, 480, 0.6f, 4.0f / 3);
    }
    void TearDown() override
    {
        R3D_endScene();
        R3D_setOption(R3D_OPTION_LAYERS, 1);
    }
};
