// balllab: the match ball alone on the pitch (no players), kicked by a
// script of placings, kick operations and settings and played tick by tick,
// with every flight event printed as it plays: the test bed of the ball.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

struct BalllabOptions {
    std::string aimain;  // the tuning file; the install tree's by default
    bool trace = false;   // each tick's position and velocity
    bool predict = false; // the predicted ring and its lists after each launch
    uint32_t seed = 5;
};

// Sets up the match context. false with the reason.
bool BALLLAB_open(const BalllabOptions &options, std::string *error);
// Runs the script's text; false with "line N: ..." at the first bad line
// (the lines before it have run).
bool BALLLAB_run(const std::string &script, FILE *out, std::string *error);
void BALLLAB_close();
