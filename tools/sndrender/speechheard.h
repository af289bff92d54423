// Whether a match's sound says what its phrase log says. The match is played
// twice: once whole, once with the speech level at 1, which keeps every draw
// and so every line the same, and ducks the match under the commentator as
// the whole mix does, but speaks 40 dB down. What the whole mix holds beyond
// the quiet one is the commentator alone, and outside him nothing at all.
// Each accepted phrase is looked for in it from its tick on, against the
// recording the install's speech files hold for its id and variant; any
// speech left over must begin where the cue log has the speech cue of a
// name call (the names are not in the phrase log).
#pragma once

#include "tools/zantdata/wav_file.h"

#include <cstdint>
#include <string>
#include <vector>

struct HeardPhrase {
    uint32_t tick = 0;
    uint16_t id = 0;
    uint8_t variant = 0;
    std::string text;
    int64_t start = -1;  // the frame it begins at in the mix; -1 not found
    int64_t late = 0;    // frames after its tick, or after what was spoken before it ended
    bool afterName = false; // queued behind a name call, whose recording runs on silent a while
    bool afterEnd = false; // taken by the speech layer too late for the sound
    int32_t frames = 0;  // the recording's length
    double match = 0;    // the samples' normalised correlation with its own recording there
    double envelope = 0; // the 10 ms loudness envelopes' correlation with it
    uint16_t rivalId = 0; // the other recording of the log the samples there are nearest
    uint8_t rivalVariant = 0;
    double rival = 0;
};

struct HeardName {
    int64_t from, to;     // frames of speech no phrase explains
    int64_t cueTick;      // the speech cue it follows, -1 none
};

struct HeardReport {
    std::vector<HeardPhrase> phrases;
    std::vector<HeardName> names;
    int64_t speechTicks = 0;    // ticks with the commentator heard
    int64_t explainedTicks = 0; // of them, inside a phrase found or a name call
    bool ok = false;
    std::string why; // the first failure
};

struct HeardLimits {
    double threshold = 100;   // rms of a tick's difference that counts as speech
    double least = 0.95;      // a phrase's samples' correlation with its own recording
    double margin = 0.5;      // over the best other recording's
    double latency = 0.5;     // seconds from a free speech stream to the phrase
    double nameLongest = 2.5; // seconds of a name call
    uint32_t tickRate = 60;
};

// The phrase log's lines (of zant-match --commentary-log), the cue log's
// (--cue-log), and the install folder whose speech files the match spoke
// from: false with *error when a file cannot be read or the two mixes are
// not of one match.
bool HEARD_check(const WavSound &mix, const WavSound &quiet, const std::string &phraseLog,
                 const std::string &cueLog, const std::string &installDir, const HeardLimits &limits,
                 HeardReport *report, std::string *error);

// A line a phrase, then the name calls and the totals.
std::string HEARD_describe(const HeardReport &report, int32_t rate);
