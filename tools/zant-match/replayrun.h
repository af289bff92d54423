// The runner's replays: a playback of the ring's last frames started at a
// tick through the match's replay control, highlight files saved at the end
// and loaded and played at the start.
#pragma once

#include <cstdint>
#include <string>

struct ReplayRun {
    int64_t at = -1;        // the tick the playback starts at, -1 none
    int32_t frames = 0;
    int32_t speed = 0x10000; // 16.16 frames a frame
    int32_t saveSlot = -1;   // written at the end
    int32_t loadSlot = -1;   // loaded and played at the start
};

// "TICK:FRAMES[:SPEED]" with SPEED a decimal number of frames a frame.
bool RREPLAY_parse(const std::string &text, ReplayRun *out);
// Once a frame: starts what is due. False when a highlight could not be
// loaded or played (the reason in error).
bool RREPLAY_frame(const ReplayRun &run, std::string *error);
// Frames the started playback has been shown (0 before it starts).
int32_t RREPLAY_framesShown();
// Whether the runner's playback runs.
bool RREPLAY_showing();
// At the end: the highlight file of the slot; false with the reason.
bool RREPLAY_finish(const ReplayRun &run, std::string *error);
void RREPLAY_reset();
// The folder highlight files are kept in between runs (the caller's per-user
// folder).
void RREPLAY_setHome(const std::string &folder);
