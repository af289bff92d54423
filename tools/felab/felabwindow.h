// felab run --window: the program's own start-up, window, input path and
// front-end loop, opened on a named screen instead of the intro.
#pragma once

#include "game/app/ctrl.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct Window;

struct FelabWindowRun {
    std::string data;   // the install tree
    std::string screen; // empty: the program's own first screen
    int language = -1;  // -1: English
    int mode = -1;      // -1: the front end's own
    int frames = -1;    // -1: until the program ends (the window closed, the quit answered yes)
    std::vector<std::pair<uint32_t, std::string>> shots;
    // Scripted devices in place of the keyboard and the mouse (null: the
    // real ones); they read the frame from FELABWIN_frame.
    CtrlReader keyboard = nullptr;
    CtrlReader mouse = nullptr;
    // A per-user folder kept after the run, so what the screens saved (the
    // settings, the saved games) is there for the next run of the program;
    // empty: a private folder that goes at exit.
    std::string home;
    std::string saves; // a folder whose ".sav" files the run's own folder starts with
    // The front end's match played when it asks for one (a screen opened
    // directly, "tteam" into the practice), then the program's own loop.
    bool match = false;
};

// Runs the front end in the game window; the process ends inside with 0,
// or 1 after an error it prints (a shot not written, no per-user folder).
[[noreturn]] void FELABWIN_run(const FelabWindowRun &run);

// Frames since the front end's loop began, a frame every two timer ticks as
// in felab's headless runs; any thread may ask.
uint32_t FELABWIN_frame();

// A window's pixels (16 or 32 bits) as an opaque PNG.
bool FELABWIN_writeWindow(const Window *window, const std::string &path, std::string *error);
