// The user cameras' custom set-ups as the camera menus show them: two
// adjustable words between their bounds, each as a slider percentage, and
// the order the set-up list shows the cameras in.
#pragma once

#include <cstdint>

// Words of a set-up: 1 and 2 the values, 3..4 and 5..6 their bounds.
constexpr int32_t CAMSETUP_WORDS = 7;

// Value A (word 1) runs from 100 at its lower bound to 0 at its upper;
// value B (word 2) from 0 at its lower bound to 100 at its upper. A set-up
// whose bounds are equal shows 0.
int32_t PAUSE_percentA(const int32_t words[CAMSETUP_WORDS]);
int32_t PAUSE_percentB(const int32_t words[CAMSETUP_WORDS]);
int32_t PAUSE_valueA(const int32_t words[CAMSETUP_WORDS], int32_t percent);
int32_t PAUSE_valueB(const int32_t words[CAMSETUP_WORDS], int32_t percent);

// The list's row of a user camera and back; any other camera is row 0.
int32_t PAUSE_cameraOfRow(int32_t row);
int32_t PAUSE_rowOfCamera(int32_t camera);
// The settings' camera view of a user camera (0 for any other).
int32_t PAUSE_viewOfCamera(int32_t camera);

// The sound a slider arrow of the custom set-ups plays through itself, by
// the sliders' percentages after its move: 4 while its slider can go on
// that way, 6 at the end; -1 for any other object.
int32_t PAUSE_arrowSound(uint32_t arrow, int32_t no01, int32_t no02);
