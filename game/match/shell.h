// The in-match shell: the shell mode, the exit code and period number the
// frame loop reads, the four-request queue performed between simulation
// steps, the pause menus, the per-step input that concerns the shell, the
// camera choice and the network pause.
#pragma once

#include <cstdint>

// Shell modes: 0 live play, 1 a pause menu is open, 2 replay under a menu, 3 replay.
enum : uint32_t {
    SHELL_LIVE = 0,
    SHELL_MENU = 1,
    SHELL_MENU_REPLAY = 2,
    SHELL_REPLAY = 3,
};

// Request kinds.
enum : uint32_t {
    SHELLREQ_REPLAY = 1,
    SHELLREQ_MENU = 2,
    SHELLREQ_RESUME = 3,
};

constexpr int32_t SHELL_REQUESTS = 4;
constexpr uint32_t MENU_CONTROLLERS = 16;

struct MatchShellRequest {
    uint32_t kind;
    uint32_t menu;
    uint32_t argument;
};

uint32_t MATCH_getShellMode();
void MATCH_setShellMode(uint32_t mode);
int MATCH_isLive();
int MATCH_isMenuActive();
int MATCH_isReplayRunning();
int MATCH_isInReplay();
int MATCH_isBallInPlay();

// 16.16 replay speed.
int32_t MATCH_getReplaySpeed();
void MATCH_setReplaySpeed(int32_t speed);

void MATCH_setExitCode(uint32_t code);
// While a match is loaded the window's close and the system's termination
// signals end it with the quit exit code, so that the program then ends as
// it does from the front end; take after the front end's own set-up, give
// back at unload.
void MATCH_takeQuit();
void MATCH_giveBackQuit();
uint32_t MATCH_hasExitCode();
uint32_t MATCH_getExitCode();
void MATCH_setPeriodNumber(uint32_t n);
uint32_t MATCH_getPeriodNumber();

// The queue: a request beyond four is dropped.
void MATCH_pushRequest(uint32_t kind);
void MATCH_openMenu(uint32_t menu, uint32_t argument);
void MATCH_pushRequest3(uint32_t kind, uint32_t menu, uint32_t argument);
uint32_t MATCH_requestCount();
// Takes the queued requests of a kind back out, keeping the others in order;
// how many were dropped.
uint32_t MATCH_dropRequests(uint32_t kind);
// Performs the queue; 1 when the shell mode changed.
uint32_t MATCH_processRequests();
// Clears the shell state at load: mode, exit code, requests, menus.
void MATCH_resetShell();
void MATCH_clearFirstResume();
// Hides the people until the next resume from a menu (a period's start).
void MATCH_hidePeopleUntilResume();

// Opens the menu's screen (menu 0 closes the menus); ids without a screen
// store the menu and its argument only.
void PAUSE_openMenu(uint32_t menu, uint32_t argument);
// Each step under a menu: runs the front end; once its screens have closed,
// takes a screen's stored exit code and queues the resume.
void PAUSE_update(int32_t step);
// A menu screen's exit code, taken when the menus close.
void PAUSE_storeExitCode(uint32_t code);
void MATCH_hookControllerAssign();
uint32_t MATCH_getOpenMenu();
uint32_t MATCH_getMenuArg();
void MATCH_registerPauseMenus();

// Once per input credit: 0 when no input frame has arrived (or a
// self-running match was interrupted), else 1.
uint32_t MATCH_inputStep();

void MATCH_initCamera();
void MATCH_selectCamera(int32_t id);
int32_t MATCH_cameraFromSettings();
void MATCH_saveCamera();
void MATCH_restoreCamera();
void MATCH_chooseStartCamera();
void MATCH_cameraStep(int32_t step);

void MATCH_clearNetPauseBlock();
// The 70-byte settings block of the peer that paused.
const uint8_t *MATCH_getNetPauseBlock();
void MATCH_initNetPause();
void MATCH_netPausePump();
void MATCH_clearPeerPause();
