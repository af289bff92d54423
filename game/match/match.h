// The match as the shell runs it: load, play period by period, unload; the
// frame loop with its fixed simulation steps, and the runtime glue that
// joins the steps to the AI module, the replay and the pitch-side props.
#pragma once

#include "game/match/settings.h"

#include <cstdint>

// Frame loop results (exit codes).
enum : uint32_t {
    MATCHEXIT_OVER = 1,
    MATCHEXIT_TIMED_OUT = 2,
    MATCHEXIT_LEAVE = 3,
    MATCHEXIT_QUIT = 4,
    MATCHEXIT_INTERRUPTED = 5,
    MATCHEXIT_RESTART = 7,
};

constexpr uint32_t MATCH_DATA_FILES = 7;

// Copies the front end's settings into the match copy, selects it and loads the match.
void MATCH_prepare();
void MATCH_load();
// 1 once the load has made a match that can be played.
int32_t MATCH_isLoaded();
// Plays the match; 1 when the user quit the program from it.
int32_t MATCH_play();
void MATCH_unload();
// Matches played since start-up.
uint32_t MATCH_playCount();

uint32_t MATCH_runFrames(uint32_t period);
uint32_t MATCH_step();
void MATCH_setupRestart(uint32_t restart);
void MATCH_setFrameRates();
void MATCH_applyFixedSettings(SettingsRecord *settings);
// The loaded data of match data file n (null for any other n); its size.
void *MATCH_getDataFile(uint32_t n);
uint32_t MATCH_getDataSize(uint32_t n);
// The front-end sound object's play hook in the in-match menus.
int32_t MATCH_playFeSound(int32_t n);
// Render interpolation: whether it is on, and the measured ratio.
uint32_t MATCH_getInterpolation();
float MATCH_getInterpolationRatio();
// The frame loop stores each frame's measured ratio here.
void MATCH_setInterpolationRatio(float ratio);
// The ratio from the processor speed and the cycles since the last reading
// (0 counts as 1), at most 800.0.
float MATCH_ratioFromCycles(uint32_t speed, uint32_t cycles);

// The runtime glue.
int32_t MATCH_initAI();
void MATCH_shutdownAI();
void MATCH_resetForKickoff(uint32_t restart);
void MATCH_setupPeriod(uint32_t n);
void MATCH_freezeAI();
void MATCH_unfreezeAI();
uint32_t MATCH_isFrozen();
void MATCH_aiFrame(int32_t step);
int32_t MATCH_aiFramesInterpolated(int32_t step);
uint32_t MATCH_getNetPauseValue();
void MATCH_periodEndAudio();
// The presentation's ball and animation rate (16.16 frames a second).
int32_t MATCH_getBallRate();
// The renderer's fraction of the interpolated stepping (16.16).
int32_t MATCH_getInterpolationFraction();

// Developer seams of the headless runner and the tests (none is set in the
// game): a step that runs right after the fixed settings of the load, one at
// the start of every frame of the frame loop (a virtual clock), one after
// every frame loop with its result, a step size that replaces the AI update
// rate, render interpolation kept off, the period table entry a match
// begins at, and a step right after the kick-off reset has seeded the
// gameplay generator that may put a state of its own in place (the seeded
// value keeps only seven bits, too few to tell a runner's seeds apart).
struct MatchHooks {
    void (*afterFixedSettings)(SettingsRecord *settings);
    void (*frameStart)();
    void (*afterFrameLoop)(uint32_t result);
    uint32_t stepFrames;
    int32_t noInterpolation;
    // No picture is made: no pose snapshot after the steps, no scene
    // description and no drawing (the match itself runs the same).
    int32_t noRender;
    uint32_t firstPeriod;
    void (*afterKickoffSeed)();
};
void MATCH_setHooks(const MatchHooks *hooks);
