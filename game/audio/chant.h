// The crowd's chants: one bank at a time cut out of "chant.cat" in the
// background and played through the shared chant sequence, faded in, held,
// faded out, ducked under speech and held back by the pause menu.
#pragma once

#include <cstdint>

constexpr int32_t CHANT_BANKBYTES = 102400;

void CHANT_load();
void CHANT_free();
int32_t CHANT_isloaded();
// Times in 1/60 s; the kind is not used: every chant is the next generic one.
void CHANT_start(uint16_t kind, int32_t fadeIn, int32_t fadeOut, int32_t hold, uint16_t volume);
void CHANT_fadeout(int32_t time);
void CHANT_update();
// Stops the chant; with hold, chants that arrive are thrown away until the
// release.
void CHANT_stop(int32_t hold);
void CHANT_release();
void CHANT_duck(int32_t ticks);
void CHANT_unduck(int32_t ticks);
void CHANT_applyvolume();

// 1 when a "chant.inf" of this size holds the flags it announces.
int32_t CHANT_checkinfo(const uint8_t *inf, int32_t size);
// The record's state (0 free, 1 loading, 2 playing, 3 fading out) and its
// sequence handle, for the lifecycle's checks.
int32_t CHANT_state();
int32_t CHANT_sequence();
// The chant last drawn from the generic list, -1 before the first.
int32_t CHANT_drawn();
