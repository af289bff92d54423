// Texture pages as the match makes them: a ".tpl" layout loaded (at full or
// half size), every entry of the shape files given the first free slot of
// its name, the pages made and drawn, optionally tinted for the season and
// with a texture animation run; the pages side by side in one picture with
// each slot outlined, the slots the animation's targets show in yellow.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

struct TpageLabView {
    int32_t bits = 16;     // the driver mode the pages are made for: 16 (5:6:5) or 32 (8888)
    bool half = false;
    int32_t tint = 0;      // 0 none, 1 strong, 2 light
    std::string animation; // with anim: the block's bytes, the animation's name and the time run
    std::vector<uint8_t> anim;
    int32_t time = 0;
};

// What the animation's targets show at the end: one line "target slot" each.
struct TpageLabResult {
    ImagePicture picture;
    std::vector<std::string> targets;
    int32_t pages = 0, slots = 0, filled = 0;
    int32_t unplaced = 0; // shape file entries no free slot was named for
};

// The engine's heap must be up; the pages are made through refz without a
// window. false and the reason for a damaged layout, shape file or
// animation block, an animation the block does not hold, or a driver that
// does not start.
bool TPAGELAB_draw(const std::string &layout, const std::vector<std::vector<uint8_t>> &shapeFiles,
                   const TpageLabView &view, TpageLabResult *out, std::string *error);
// The same pages bound to a model file's first model (every shape file's
// entries to the model's textures of their names, the animation's targets
// as they stand at its time), drawn lit through refz: the picture is the
// model's.
bool TPAGELAB_drawModel(const std::string &layout, const std::vector<std::vector<uint8_t>> &shapeFiles,
                        const std::vector<uint8_t> &model, const TpageLabView &view, TpageLabResult *out,
                        std::string *error);

// The sample: a player's textures (shirt, shorts, socks, two faces, a
// number) as one shape file and the layout the data builder packs for them.
struct TpageLabSample {
    std::string layout;
    std::vector<uint8_t> shapes;
};
TpageLabSample TPAGELAB_sample();
