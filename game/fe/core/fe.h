// The front end's core: start-up and shutdown, one frame per FE_update, the
// queue of screen-change requests, the frame clock and the exit code through
// which the front end tells the shell it is done.
#pragma once

#include <cstdint>

struct Screen;
struct SettingsRecord;

using FeAudioHook = void (*)(int32_t category, int32_t level);

// Request commands.
constexpr uint8_t FE_REQ_DONE = 0;
constexpr uint8_t FE_REQ_GO = 1;
constexpr uint8_t FE_REQ_POPUP = 2;
constexpr uint8_t FE_REQ_BACK = 3;
constexpr int FE_MAXREQUESTS = 32;
constexpr int FE_NAMESIZE = 16;

// Exit codes: quit the program, leave the front end for the match.
constexpr int32_t FE_EXIT_QUIT = 1;
constexpr int32_t FE_EXIT_MATCH = 2;

struct ScreenRequest {
    uint8_t command = FE_REQ_DONE;
    uint8_t remember = 0;
    char name[FE_NAMESIZE] = {};
};

// 0 from the shell, 1 from the match load (the in-match menus).
void FE_init(int32_t inmatch);
void FE_registerScreens();
void FE_shutdown();

// One front-end frame.
void FE_update();
// Updates run since start-up (the shell's loop tests count them).
uint32_t FE_updateCount();

// Mode 0 go (the current name is remembered), 2 go without remembering, any
// other mode a popup; a null name goes back, an empty one is ignored. A
// request past the queue's 32 is dropped (and said on the debug channel).
void FE_gotoScreen(const char *name, int32_t mode);
void FE_processRequests();
int32_t FE_requestsPending();
void FE_gotoPrevious();
void FE_getPreviousScreen(char *buffer);
void FE_clearPreviousScreen();
const char *FE_currentScreenName();
void FE_setGotoFlags(uint32_t flags);

// 0 running, 1 quit the program, 2 leave the front end for the match.
void FE_setExitCode(int32_t code);
int32_t FE_exitCode();
int32_t FE_isInMatch();
uint32_t FE_frameTime();
// The frame clock: 3 units a frame since start-up.
uint32_t FE_frameClock();
uint32_t FE_lastRequestTime();
// Marks activity now (input sent to a screen).
void FE_noteActivity();
// Message 8 with the value to the top screen (it draws itself).
void FE_sendTopScreen(uint32_t value);
// Messages sent that way since start-up.
uint32_t FE_topScreenSends();
void FE_inputBits(uint32_t *out);

// The special-key codes every screen passes on from screen message 17.
int32_t FE_commonScreenMessage(Screen *screen, int32_t code);
void FE_leaveNetworkAnswer(int32_t answer);
void FE_quitAnswer(int32_t answer);

void FE_setGameMode(int32_t mode);
// 1 while a competition mode was set (cleared when a network game is left).
uint16_t FE_matchSetupFlag();
void FE_setAudioHook(FeAudioHook hook);
void FE_applyAudioSettings(const SettingsRecord *settings);
void FE_setHomeStadium(SettingsRecord *settings, int32_t team);
// Seeds the gameplay random generator with the front end's start-up seed, 1000.
void FE_seedRandom();
// "ferpref.txt" from the art folder; the reader of its text (the text colour
// slots it sets) for callers that already hold it.
void FE_readPreferences();
void FE_readPreferenceText(const char *text, int32_t size);
