// What the overlays over the match share: a screen quad with or without a
// texture-page slot, and the pure sums the tests check.
#pragma once

#include <cstdint>

constexpr uint16_t OVERLAY_NOSLOT = 0xFFFF;

// x, y, width, height in pixels; the slot's whole image when it has one.
void OVERLAY_quad(uint16_t slot, float x, float y, float w, float h, uint32_t colour);
// Puts a render layer's pre-draw hook and the overlay states (blended, or
// alpha-tested with the software driver; no culling; no depth writes).
void OVERLAY_hookLayer(uint32_t layer, void (*hook)(uint32_t));

// The radar dot of a point on the pitch, in the radar rectangle.
void RADAR_dotAt(float x, float z, float halfWidth, float halfLength, const float rect[4], float *dotX, float *dotY);
// The far end of the segment from the display centre toward (x, y) once
// clipped to the margin's four half-planes.
void ICON_clipToMargin(float width, float height, float margin, float *x, float *y);
// The turn of a kind 5 marker: -(value + 0.25) turns brought into [0, 1).
float ICON_markerTurn(float value);
struct ScenePerson;
// One indicator of a person (or none) at (x, z): kind 0..14, colour index,
// value; a kind outside 1..14 draws nothing.
void ICON_drawIndicator(const ScenePerson *person, float x, float z, int32_t kind, int32_t colourIndex, float value);
// The remap of an indicator colour (0..9) that ICON_buildRemaps made on an
// 8-bit display; none before it or on a display of more bits.
const uint8_t *ICON_remapTable(int32_t colourIndex);
// The gauge's state for one frame: the bar's fraction and colour choice.
struct GaugeState {
    int32_t latched; // 16.16, 1.0 full
    float hold;      // frames left showing the latched value
};
// 1 when the bar is drawn this frame, with its fraction and whether it is full.
int32_t GAUGE_step(GaugeState *state, int32_t powerBar, int32_t framesStepped, float *fraction, int32_t *full);
