// Match timing: the due-tick counter the tick timer's thread advances at the
// simulation's tick rate, the input devices' periodic tick at the input rate,
// and the game-time frame clock (60 frames a second) with its 16.16 delta.
#pragma once

#include <cstdint>

using MatchTimeSource = uint32_t (*)();

// Resets the block, chooses the time source and adds MATCH_timerTick to the
// tick timer's callbacks.
void MATCH_initTiming();
// Removes the tick callback.
void MATCH_stopTiming();
// Clears the block (not the time source): due-tick count 1, accumulator B =
// the timer's frequency.
void MATCH_resetTiming();

// The tick callback (timer thread).
void MATCH_timerTick();

// Sampled count := due-tick count; ticks due := the ticks since the previous sample.
void MATCH_sampleTicks();
uint32_t MATCH_getTicksDue();
uint32_t MATCH_getDueCount();
// The timer's periods since the last reset, as the overlays' blink counts
// them: the due-tick count, which the window's inactivity also stops.
uint32_t MATCH_getTimerTicks();
uint32_t MATCH_getInputTicks();
void MATCH_setStepsDone(uint32_t frames);
uint32_t MATCH_getStepsDone();
uint32_t MATCH_getFrameCount();
int32_t MATCH_getFramesStepped();
int32_t MATCH_getFrameDelta();

void MATCH_setTickRate(uint32_t rate);
uint32_t MATCH_getTickRate();
void MATCH_setStepFrames(uint32_t frames);
uint32_t MATCH_getStepFrames();
void MATCH_setInputRate(uint32_t rate);
uint32_t MATCH_getInputRate();

// Once per rendered frame: advances the frame counter by the elapsed time
// (or, during a replay, by the frames simulated).
void MATCH_updateFrameTime();

// The cycle-counter time source: the low 32 bits of the processor's counter.
uint32_t MATCH_readCycleCounter();

// Replaces the time source and its rate (units a second); tests and tools
// drive the frame clock with a clock of their own.
void MATCH_setTimeSource(MatchTimeSource source, uint32_t rate);
