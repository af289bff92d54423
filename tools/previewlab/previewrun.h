// The front end's turning player preview driven alone: a player description
// read from a text file, the engine started over the built install tree
// with the refz driver and no window, frames drawn by the preview's own
// update and draw and read back as pictures.
#pragma once

#include "game/present/preview/preview.h"
#include "tools/imageio/imageio.h"

#include <cstdint>
#include <string>
#include <vector>

// A description with the team marked edited (so that its outfield players
// wear their pattern kit) or not.
struct PreviewLabPlayer {
    PreviewPlayer player{};
    bool edited = false;
};

// A field set to a value before the frame's update.
struct PreviewLabChange {
    std::string field;
    int32_t value = 0;
    int32_t frame = 0;
};

// The description's text: one "field value" a line ("colours" takes eight
// values, "kit" a number or '*'), '#' comments, blank lines. Unnamed fields
// keep their defaults. false with "FILE:LINE: reason" on a bad line.
bool PLAB_parsePlayer(const std::string &text, const std::string &file, PreviewLabPlayer *out, std::string *error);
// "FIELD=VALUE@FRAME"; the fields are those of the file, "colourN" for one
// of the eight colours.
bool PLAB_parseChange(const std::string &text, PreviewLabChange *out, std::string *error);
bool PLAB_setField(PreviewPlayer *player, const std::string &field, int32_t value, std::string *error);

// Starts the engine, the database and the driver (640 x 480, 16 bits) once;
// then creates the preview. false and the reason on failure.
bool PLAB_open(const PreviewLabPlayer &player, int32_t mode, std::string *error);
// Destroys the preview and stops the driver.
void PLAB_close();
// Frame n of the preview: the changes due applied, an update (from frame 1
// on), the drawing over the background, the picture read back.
ImagePicture PLAB_frame(int32_t n, const std::vector<PreviewLabChange> &changes);
