// Drawing a Y3D object with the object library into a driver started
// without a window (refz by default): one frame of the object through its
// own camera and light, on the hardware path (lit, depth-tested) or the
// software driver's depth-sorted path; and the library's 2D screen
// primitives as one scene.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

struct Y3dLabView {
    int32_t bits = 16;
    bool software = false;   // the software driver's sorted, unlit path
    float bendDegrees = 0;   // bone 1 turned about z
    float light[3] = {1.0f, 0.0f, 0.0f};
    float camera[6] = {0, 0, 0, 0, 0, 0}; // position and angles
};

// The bytes of a Y3D object file, drawn at 640 x 480. false and the reason
// when the driver does not start or the file is refused.
bool Y3DLAB_draw(const std::vector<uint8_t> &file, const Y3dLabView &view, ImagePicture *out, std::string *error);
// The bar of assets/y3d/bar.txt as file bytes.
std::vector<uint8_t> Y3DLAB_bar(std::string *error);

// Every 2D primitive of the library, on the driver LAB_open started (the
// display globals set to its 640 x 480 mode of bits).
void Y3DLAB_draw2d(int32_t bits);
// Its name among blinthlab's scenes.
constexpr const char *Y3DLAB_SCENE = "y3d2d";
