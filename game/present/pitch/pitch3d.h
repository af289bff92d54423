// The pitch surface: its file names by stadium, weather and time of day,
// and the ground detail grid that fades in over the grass near the camera.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t PITCH_DETAILROWS = 10, PITCH_DETAILCOLUMNS = 20;

struct GroundDetailGrid {
    float points[PITCH_DETAILROWS * PITCH_DETAILCOLUMNS][3];
    float uv[PITCH_DETAILROWS * PITCH_DETAILCOLUMNS][2];
};

// "pit%02d%c%c" with the weather letter ("chrw") and time letter ("dn");
// a weather or time outside its table takes 'c' or 'd'.
void PITCH_baseName(int32_t stadium, int32_t weather, int32_t timeOfDay, char *out, size_t size);
// The grid over a pitch of width x length and 400 units around it.
void PITCH_buildGroundDetail(float width, float length, GroundDetailGrid *grid);
// The detail's alpha at a view depth for a focal length.
int32_t PITCH_detailAlpha(float focal, float depth);
// Whether a cell is drawn: some corner's colour is not fully transparent.
bool PITCH_cellDrawn(const uint32_t colours[4]);
