// The painted lines of the pitch, built at load from the pitch's own sizes
// as polylines of one centre line and two edges, and drawn before layer 4:
// near segments as ground quads, far ones as screen strips at least a pixel
// wide whose width follows the perspective.
#pragma once

#include <cstdint>

constexpr int32_t LINES_POINTS = 97;
constexpr int32_t LINES_RUNS = 15;

struct LineRun {
    int32_t first, count; // points of the centre line; count - 1 segments
};

struct PitchLines {
    float centre[LINES_POINTS][3];
    float inner[LINES_POINTS][3];
    float outer[LINES_POINTS][3];
    float segmentLength[LINES_POINTS];
    float lineWidth;
    float minHalfWidth;
    float tileLength;
    float nearLimit;
    int32_t groundQuads;
    uint16_t lineSlot;
    float colourA[3], colourB[3];
    uint8_t paletteColour;
    int32_t coloursDirty;
};

// The runs in drawing order: the arcs, then the straight runs.
const LineRun *LINES_runs();
// The lines for a pitch of these sizes (width, length, penalty-area width
// and depth, goal-area width and depth, centre-circle radius) and the
// corner arcs' radius, with edges 0.3 x width either side.
void LINES_build(const float pitchSize[7], float cornerRadius, float width, PitchLines *out);
const PitchLines *LINES_get();
// Layer 4's pre-draw step.
void WORLD_drawLines(uint32_t layer);
// Event 129: the first word of the payload is the new width (negative: 15).
int32_t WORLD_setLineWidth(uint32_t event, void *payload);
