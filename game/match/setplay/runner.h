// The set plays' run executor: one runner at a time interprets one variant
// of an unpacked play, a director track and up to seven player tracks, each
// a list of commands, against the match.
#pragma once

#include "game/match/setplay/playfile.h"
#include "game/sim/geometry.h"

#include <cstdint>

struct MatchPlayer;
struct MatchTeam;

// Track flags.
enum : uint32_t {
    TRACK_KEEP = 0x1,          // kept while on the ball or user-controlled
    TRACK_INTERRUPTIBLE = 0x2,
    TRACK_TAKEOVER = 0x4,      // the movement hook is still to be installed
    TRACK_SUSPENDED = 0x8,
    TRACK_HOOKED = 0x10,
    TRACK_DONE = 0x20,
    TRACK_RESUMED = 0x40,
};

struct SetPlayTrack {
    int32_t index; // -1 the director
    MatchPlayer *player;
    uint32_t animFlags;
    int32_t savedSpeed, walkSpeed;
    uint32_t flags;
    uint32_t step;    // commands run
    uint32_t command; // offset of the present command
    GamePoint target;
    int32_t run;      // a move under way
    ArcStepper arc;
    int32_t arcActive;
    int32_t waiting;  // ticks or event bits still awaited
    PlayTrackView view;
};

using SetPlayTrackCallback = void (*)(MatchPlayer *player, const uint32_t *arguments);
using SetPlayFinishCallback = void (*)(int32_t handle, MatchTeam *team);

struct SetPlayRunner {
    int32_t active;
    int32_t id;
    int32_t handle;
    uint32_t trackCount;
    MatchTeam *team;
    uint32_t variant; // offset of the variant in the play
    SetPlayTrack director;
    SetPlayTrack tracks[SETPLAY_MAX_TRACKS];
    uint32_t events, nextEvents;
    uint32_t doneMask;
    SetPlayTrackCallback trackCallback;
    SetPlayFinishCallback finishCallback;
    uint32_t mirror; // bit 0 along z, bit 1 across x
};

void RUNNER_init();
// The one handle for a checked play's variant: 0, or -1 while in use.
int32_t RUNNER_newHandle(const uint8_t *play, uint32_t variant);
// 1 while runners use it (unless forced: they are stopped), else freed: 2.
int32_t RUNNER_freeHandle(int32_t handle, int32_t force);
// The runner's id, or -1 (no free runner, or a track finds no player).
int32_t RUNNER_start(MatchTeam *team, SetPlayTrackCallback trackCallback, SetPlayFinishCallback finishCallback,
                     int32_t handle);
void RUNNER_tick();
void RUNNER_stop(int32_t id);
void RUNNER_stopAll();
const SetPlayRunner *RUNNER_get();
// The match's set-play masks: bit per player slot of the players the
// running play holds, by team.
uint32_t RUNNER_teamMask(uint32_t team);

// The point of a reference code for the team (mirror bit 1 flips the x
// side); 0 when the code names no point (the point is left as it was).
int32_t RUNNER_referencePoint(uint32_t code, const MatchTeam *team, uint32_t mirror, GamePoint *point);
// The end point of the chain of path points at first (offset from the
// variant), built from start.
void RUNNER_buildPath(const uint8_t *play, uint32_t variant, uint32_t first, uint32_t moveFlags,
                      const MatchTeam *team, uint32_t mirror, const GamePoint *start, GamePoint *out);
