// What the files of the match audio cues share: the cue blocks, the hook
// calls, the timer records, the crowd mood, chant and ambience state, the
// player-call state and the variant permutation.
#pragma once

#include "game/audio/maud.h"
#include "game/audio/maud/maudparams.h"

#include <cstdint>

constexpr int32_t MAUD_TIMERS = 10;
constexpr int32_t MAUD_PERMUTATION = 127;
constexpr int32_t MAUD_PHRASES = 1472;

struct CueTimer {
    CueTimer *next;
    CueTimer *previous;
    uint32_t start;
    uint32_t delay;
    CueRoutine routine;
};

// A delayed effect cue: its effect and, for the net cue, its position.
struct DelayedCue {
    uint8_t used;
    uint8_t net; // the net cue, at its own position
    uint16_t id;
    int32_t x, y, z;
};
constexpr int32_t MAUD_DELAYED = MAUD_TIMERS;

struct MaudState {
    // The cue blocks: present from the load to the free.
    uint8_t *sfxTable;
    uint8_t *crowdTable;
    CueTimer *timerList;
    CueTimer **freeList; // word 0 the bottom, then up to ten records
    int32_t freeTop;
    CueTimer *activeHead;
    uint32_t clears; // counts MAUD_clearTimers, for the visit in progress
    int32_t soundBank;
    int32_t switches;
    uint8_t maxVariants;
    uint8_t permutation[MAUD_PERMUTATION];
    uint8_t variantCursor[MAUD_PHRASES];

    // Crowd mood, 16.16.
    int32_t mood, moodTarget, moodStep, moodSent;
    uint8_t crowdScript;
    // Chant timing.
    uint16_t chantState, chantKind;
    uint32_t chantDue, chantExtra;
    // Ambience.
    uint32_t distantDue, distantLast;
    int32_t distantRecent[2];
    uint16_t burstEffect, burstVolume, burstPan, burstCount;
    uint32_t burstLast, burstInterval, repeatLast, repeatInterval;
    int32_t burstRecent[2];
    uint32_t thunderLast, thunderInterval;
    uint32_t bounceHeight;
    uint32_t crowdCue13Tick;
    bool crowdCue13Played;
    // Player call.
    MatchPlayer *lastNamed, *lastCalled;
    uint8_t callKind;
    uint32_t lastNameCallTick;
    MatchPlayer *failedPlayer;
    int32_t failedKind;
    // The owner the tick saw last.
    MatchPlayer *lastOwner;
    DelayedCue delayed[MAUD_DELAYED];
};

MaudState &MAUD_state();

// The hook slots, each call logged when a cue log is set.
void MAUD_hookEffect(uint16_t id, uint16_t volume);
void MAUD_hookSample(int32_t kind, int32_t sample, int32_t pan, int32_t volume);
void MAUD_hookCrowdEvent(uint16_t kind, uint16_t level);
void MAUD_hookCrowdStart(uint16_t level);
void MAUD_hookIntensity(uint16_t level);
void MAUD_hookChant(int32_t kind, int32_t fadeIn, int32_t fadeOut, int32_t hold, int32_t volume);
void MAUD_hookFadeChants(int32_t time);
void MAUD_hookDuck(int32_t attack, int32_t duck, int32_t boost, int32_t release);

// 1 when scheduled, 0 when dropped (no blocks, no routine, all busy).
int32_t MAUD_scheduleTimer(CueRoutine routine, uint32_t delay);
// The timer list's step, once a tick.
void MAUD_runTimers();
// The ambient step: bounce height, script, mood, chants, distant crowd,
// murmur bursts and thunder.
void MAUD_ambientStep();
// The mood routines' move: toward target over n ticks; and the step.
void MAUD_moveMood(int32_t target, int32_t n);
void MAUD_stepMood();
void MAUD_runMoodRoutine();
// Script changes by phase within a period.
void MAUD_followPhase();
void MAUD_runChantRoutine();
// The positional cue's distance volume and pan of a point heard from a
// camera (whole units, yaw 65536 a turn).
void MAUD_place(const int32_t camera[3], int32_t yaw, const GamePoint *at, int32_t *volume, int32_t *pan);
// Drops every delayed effect cue.
void MAUD_clearDelayedCues();

// What the match gives the cues.
uint32_t MAUD_matchType();
int32_t MAUD_inRain();
// A whole-unit point of the ball; the ball's apex (larger of the flight
// height word and the current height).
GamePoint MAUD_ballPoint();
int32_t MAUD_ballApex();
