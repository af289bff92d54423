// Rendering a bank through the sound library into a WAV file: the library
// runs on the WAV device's manual clock, turned a library tick at a time,
// and a script's timed lines play and steer the bank's samples.
#pragma once

#include "game/audio/snd/snd.h"

#include <cstdint>
#include <string>
#include <vector>

struct RenderLine {
    enum Op : uint8_t { PLAY, STOP, PAN, VOLUME, FADE, BEND, RELEASE };
    int32_t tick = 0; // library ticks (100 a second) from the start
    Op op = PLAY;
    std::string name; // the sound a line steers; a play names it
    int32_t sample = 0;
    SoundPlayParams params = {};
    int32_t a = 0, b = 0; // pan, volume, bend; fade: ticks and target
};

struct RenderJob {
    std::vector<uint8_t> bank; // empty: none
    // Stream files queued back to back on one stream slot.
    std::vector<std::vector<uint8_t>> streams;
    int32_t reverb = -1; // a reverb preset set for the render (-1: none)
    bool untilplayed = false; // run until the streams have played, then a second
    std::string out; // the WAV file
    int32_t rate = 22050;
    int32_t channels = 2;
    int32_t quality = 0; // resampling: 50 and above cubic
    int32_t voices = 32;
    double seconds = 2.0;
    std::vector<RenderLine> script;
};

// Reads a script: one line per step, "TICK OP ..." ('#' starts a comment):
//   TICK play SAMPLE [as=NAME] [note=K] [velocity=V] [pan=P] [volume=V]
//                    [pitch=M] [bend=B] [send=S] [lowpass=HZ] [highpass=HZ]
//                    [stretch=S] (4.12: 2048 half as long .. 8192 twice)
//   TICK stop|release NAME
//   TICK pan|volume|bend NAME VALUE
//   TICK fade NAME TICKS TARGET
// A play without as= is named by its sample number. False with *error
// "NAME:LINE: why".
bool SNDR_parsescript(const std::string &text, const std::string &name, std::vector<RenderLine> *out,
                      std::string *error);
// Renders the job into its WAV file: false with *error when the library
// does not start, refuses the bank or a stream, or the file cannot be
// written.
bool SNDR_render(const RenderJob &job, std::string *error);
