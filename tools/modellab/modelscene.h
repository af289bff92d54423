// Drawing a model file's first model with the render core into refz (no
// window): the model turned to a three-quarter view and framed by its box,
// optionally lit from the right, bent at its last node or morphed.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct RenderInstance;

struct ModelLabView {
    int32_t bits = 16;     // 16 (5:6:5) or 32 (8888)
    bool light = false;    // a light from the right and above; otherwise the model's own colours
    float bendDegrees = 0; // the last node turned about z
    float morph = -1;      // a key-frame position (1 = key set 1), or below 0 for none
    // When set, the instance's textures are the caller's: called once the
    // driver is open and the instance exists, in place of the checker.
    std::function<void(RenderInstance *instance)> textures;
};

// The bytes of a model file, drawn at 640 x 480. false and the reason when
// the file is damaged, holds no model or the driver does not start.
bool MLAB_draw(const std::vector<uint8_t> &file, const ModelLabView &view, ImagePicture *out, std::string *error);

// The sample models (the golden pictures' subjects), by name.
struct ModelLabSample {
    std::string name;
    std::vector<uint8_t> file;
    ModelLabView view;
};
// cube (lit, textured), bar45 and bar90 (a skinned bar bent), quads (two
// translucent quads crossing), plane (a lit grid morphing at key 1.5).
std::vector<ModelLabSample> MLAB_samples();
