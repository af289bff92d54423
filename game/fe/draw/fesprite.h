// The front end's eight sprite slots: a frame animation kept as a shape
// file, one shape a frame, drawn frame by frame by its owner.
#pragma once

#include <cstdint>

constexpr int32_t FESPRITE_SLOTS = 8;

void FESPRITE_init();
void FESPRITE_shutdown();
// Takes the shape file (a front-end pool block of size bytes, freed when the
// slot closes): the lowest free slot, or -1 for null or damaged data or when
// every slot is in use (the data then stays the caller's).
int32_t FESPRITE_open(void *data, int32_t size, int32_t frames);
void FESPRITE_draw(int32_t slot, float x, float y);
void FESPRITE_close(int32_t slot);
void FESPRITE_setFrame(int32_t slot, int32_t frame);
int32_t FESPRITE_getFrame(int32_t slot);
void FESPRITE_noop();
int32_t FESPRITE_none();
