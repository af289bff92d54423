// felab's drawing mode: a script of draw calls run through the front end's
// 2D layer on its off-screen surface, each frame's end flipping the changed
// zones onto a display of memory, which is the picture taken; or in 3D mode
// through refz, the shown page taken.
#pragma once

#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>

struct FeDrawLabOptions {
    std::string data = "."; // the install folder: fonts in data/feart, files named by the script below it
    int32_t bits = 16;
    int32_t width = 640, height = 480;
    int32_t language = 0;
    bool zones = false; // each flip's merged zones into *log
    bool driver = false; // through refz's pages in 3D mode (640 x 480) instead of off screen
};

// The language's fonts from the install folder's data/feart into the 2D layer.
void FELAB_loadFonts(const std::string &data, int32_t language);

// Runs the script. false and the reason (with the line) for a bad line, a
// missing file or a depth it cannot draw; the engine's heaps must be up.
bool FELAB_draw(const std::string &script, const FeDrawLabOptions &options, ImagePicture *out, std::string *log,
                std::string *error);
