// Lens flares of the floodlights: definitions read from text, one light per
// lamp, each drawn after the 3-D layers as a chain of sprites through the
// screen centre, faded by how much of the lamp the depth buffer shows.
// The sideline props create and fill the module; FLARE_drawAll is the
// scene's (sceneobjects.h).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t FLARE_ELEMENTS = 15;
// The longest definition line the parser copies (line feed included).
constexpr size_t FLARE_LINESIZE = 256;

struct FlareElement {
    uint16_t slot;
    float position; // 0 at the light, 1 at its mirror point through the centre
    float scale;
    uint32_t colour; // ARGB
};

struct FlareDefinition {
    float baseSize; // of the view height
    float maxSize;  // of the view width
    int32_t elementCount;
    int32_t spinRate; // degrees per screen diagonal of light position
    FlareElement elements[FLARE_ELEMENTS];
};

struct FlareLight {
    float position[3];
    FlareDefinition *definition; // null: the slot is free
    int32_t sampleWidth, sampleHeight;
};

void FLARE_init(int32_t definitions, int32_t lights);
// The shapes' slots appended to the flare slot list: 1, or 0 at the first
// shape whose name is no slot.
int32_t FLARE_addTextures(void *shapeFile);
// A definition from size bytes of text, or with no text a random one: its
// index, or -1 (a line that does not scan, an element count outside 0..15,
// a line longer than FLARE_LINESIZE or without its line feed, an unknown
// slot name, or no room).
int32_t FLARE_parseDefinition(const char *text, size_t size);
// The light's index, or -1 when the definition is unknown or every light is
// taken (reported once).
int32_t FLARE_addLight(int32_t definition, float x, float y, float z, int32_t sampleWidth, int32_t sampleHeight);
void FLARE_free();

int32_t FLARE_definitionCount();
const FlareDefinition *FLARE_definition(int32_t index);
const FlareLight *FLARE_light(int32_t index);
int32_t FLARE_lightCapacity();
int32_t FLARE_slotCount();
uint16_t FLARE_slot(int32_t index);

// How much of the sample rectangle at screen (x, y) lies in front of a light
// of projected depth z, from the depth buffer (0 when it cannot be read).
float FLARE_occlusion(int32_t x, int32_t y, float z, int32_t sampleWidth, int32_t sampleHeight);
// One sprite of a flare: centre, size s by h, faded colour, rotation, slot.
struct FlareSprite {
    int32_t x, y, width, height;
    uint32_t colour;
    float turns; // 0: axis-aligned
    uint16_t slot;
};
// The sprites FLARE_draw draws on a view of width x height: their count.
int32_t FLARE_sprites(const FlareDefinition *definition, int32_t x, int32_t y, int32_t cx, int32_t cy, float o,
                      int32_t width, int32_t height, FlareSprite out[FLARE_ELEMENTS]);
struct BlinthLockInfo;
// The same over a locked depth surface and the driver's depth mode (1 a
// z-buffer, 2 a w-buffer; any other mode, an unreadable format or none: 0).
float FLARE_depthOcclusion(const BlinthLockInfo *lock, intptr_t depthMode, int32_t x, int32_t y, float z,
                           int32_t sampleWidth, int32_t sampleHeight);
// The definition's sprites for a light at (x, y), the view centre (cx, cy)
// and occlusion o.
void FLARE_draw(const FlareDefinition *definition, int32_t x, int32_t y, int32_t cx, int32_t cy, float o);
