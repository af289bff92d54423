// The picture (kind 0): up to 96 frames of a shape file, chosen by shape
// id, by file index or by the text language; frames can take textures put
// in at run time.
#pragma once

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr int32_t PICTURE_FRAMES = 96;
// Picture flags.
constexpr uint8_t PICTURE_ALLSHAPES = 1u << 0;
constexpr uint8_t PICTURE_MARKED = 1u << 1;
constexpr uint8_t PICTURE_DRAWN = 1u << 2;
constexpr uint8_t PICTURE_BYLANGUAGE = 1u << 3;
constexpr uint8_t PICTURE_MOVEPENDING = 1u << 4;
constexpr uint8_t PICTURE_OWNTEXTURE = 1u << 5;

struct PictureFrame {
    uint32_t id;
    int16_t index; // in the shape file, -1 not yet known
    TextureEntry *texture;
    void *own;
};

struct Picture {
    char file[64];
    int16_t count;
    int16_t current;
    PictureFrame frames[PICTURE_FRAMES];
    uint8_t flags;
    void *block;
    float pending[3];
};

int32_t WIDGET_pictureHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
const FeKindLayout *WIDGET_pictureLayout();
// Frame 0 takes a texture of the picture's own for a shape in memory.
void WIDGET_pictureOwnTexture(FrontEndObject *picture, void *shape);
// The frame a language shows on a picture chosen by language (0..7), else -1.
int32_t WIDGET_languageFrame(int32_t language);
