// The headless match: one match from the install folder's data, stepped by a
// virtual clock that does the timer thread's work in line (one due tick and
// one input tick a frame), so it plays as fast as the machine allows and the
// same seed and step give the same bits.
#pragma once

#include "tools/zant-match/audiorun.h"
#include "tools/zant-match/inputscript.h"
#include "tools/zant-match/replayrun.h"
#include "tools/zant-match/scenario.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

struct RunOptions {
    // Every bit of it reaches the gameplay generator (RUN_seedWords).
    uint32_t seed = 1000;
    int64_t ticks = -1;       // stop (the quit path) once this many ticks are played
    int32_t halves = -1;      // minutes a half, -1 the fixed settings' length
    int32_t home = 11;        // the database's team ids of the two sides
    int32_t away = 1;
    // The two sides and the front end's settings record are prepared already
    // (a competition's match): the runner neither rebuilds nor resets them,
    // reads no home and away, and takes the rules not given from the record.
    bool preparedSides = false;
    uint32_t step = 0;        // frames a step, 0 the AI update rate
    int32_t gameMode = -1;
    bool printEvents = false;
    bool printChore = false; // the director's log
    bool printKits = false;
    // The scenes option: scripted scenes around the kick-offs and goals.
    bool scenes = false;
    // A practice scenario (type 0..4, -1 none) with the outfield players of
    // the attacking and the defending side.
    int32_t practice = -1;
    int32_t attackers = 10;
    int32_t defenders = 10;
    int64_t hashEvery = 0;
    // 0 or 1 in place of the demo's fixed settings, -1 the value a fresh
    // settings record starts with (what the options screens first show).
    int32_t offside = -1;
    int32_t injuries = -1;
    int32_t fatigue = -1;
    int32_t bookings = -1;
    int32_t randomFall = -1; // the random stoppage countdown (mode bit 1)
    // The referee's strictness option 0..10 and the clock rule, -1 a fresh
    // record's; the tie type (0 unless said: a level match is drawn after
    // its halves; -1 the record's).
    int32_t strictness = -1;
    int32_t clockRule = -1;
    int32_t tieType = 0;
    uint32_t startPeriod = 0; // the period table entry the match begins at
    // Players (team, slot) traced every tick from the start.
    std::vector<std::pair<uint32_t, uint32_t>> traces;
    // Time every frame in processor time (the slowest one is reported).
    bool timeFrames = false;
    // The frame of this tick written as a PNG (the render runs on; play goes on).
    std::string renderPath;
    int64_t renderAt = -1;
    int64_t renderFramesAfter = 0; // frames after renderAt's tick has come
    // The display the match is drawn on (16 or 32 bits), its detail level
    // (-1 the settings'), time of day (0 day, 1 night) and weather (0 clear,
    // 1 rain) in place of the drawn ones (-1), and a camera held throughout
    // (-1 the match's own choice).
    int32_t bits = 16;
    int32_t width = 640, height = 480;
    // The driver the match is drawn through: blinth/<driver>z.so of the
    // install tree; one whose name holds "soft" is the software renderer,
    // whose display has 8 bits.
    std::string driver = "ref";
    int32_t detail = -1;
    int32_t timeOfDay = -1;
    int32_t weather = -1;
    int32_t camera = -1;
    // The display page's five overlay toggles A..E (score, clock, radar, every
    // indicator kind, name labels; -1 each: the settings' own).
    int32_t hud[5] = {-1, -1, -1, -1, -1};
    // Every frame drawn and shown in the game window, paced to the tick rate.
    bool window = false;
    AudioRunOptions audio; // the sound of the match, when asked for
    // Run in turn; the match stops after the last (unless ticks says when).
    std::vector<ScenarioLine> scenario;
    // What the users hold, tick by tick, as the eight port records of each
    // fetch; each user's pad put on a team through the controller screen's
    // assigning (a port's slots are taken in order).
    std::vector<InputLine> input;
    struct User {
        int32_t team, port, slot;
    };
    std::vector<User> users;
    // A match between processes: the tick timer runs at its own pace, the
    // session is made after the engine starts (sessionStart may change the
    // options to the host's), and sessionFrame runs at every frame's start.
    bool network = false;
    bool (*sessionStart)(std::string *error) = nullptr;
    void (*sessionFrame)() = nullptr;
    // A playback started at a tick, highlight files saved and played.
    ReplayRun replay;
};

// The rules a match was played under: the options given, the others as a
// fresh settings record has them.
struct RunRules {
    int32_t halves; // minutes
    int32_t offside, injuries, fatigue, bookings, randomFall;
    int32_t strictness, clockRule, tieType;
};

struct RunPeriod {
    uint32_t index;
    uint32_t kind;
    uint32_t duration;
    uint32_t endTick;
    uint32_t clock;
    uint32_t score[2];
};

struct RunSide {
    uint32_t goals;
    uint32_t possessionTicks;
    uint32_t possessionThirds[3]; // the pitch's third at -z, the middle, the third at +z
    uint32_t fouls;
    uint32_t cards;
    uint32_t passesTried;
    uint32_t passesCompleted; // his team kept the ball
    uint32_t passesReceived;  // the receiver it was meant for took it
    uint32_t shots;
    uint32_t onTarget; // the statistics' shots on target: goals and saved shots
    uint32_t corners;
    uint32_t setPlays; // set plays started
    uint32_t possessionChanges;
    uint32_t saves;         // shots its goalkeeper stopped
    uint32_t keeperHolds, keeperReleases, keeperKicks;
    int32_t rating; // the database's overall rating of the team, -1 unknown
    int32_t team;   // the database's id of the team that played, -1 unknown
};

struct RunResult {
    RunRules rules = {};
    std::string renderError; // why the picture asked for was not written
    std::string replayError; // why a highlight was not saved, loaded or played
    std::string menuError;   // an in-match menu nobody closed
    std::vector<RunPeriod> periods;
    uint32_t score[2] = {0, 0};
    RunSide sides[2] = {};
    uint64_t hash = 0;
    uint32_t ticks = 0;
    // The match's result: the phase that followed it and the winner (2 none),
    // and the shoot-out's goals.
    uint32_t nextPhase = 0, winner = 2;
    uint32_t shootoutGoals[2] = {0, 0};
    int32_t farthestOutside = 0; // outside the lines after each period's walk-on
    uint32_t restartsTimedOut = 0; // restarts released only when the wait for their players ran out
    int32_t quit = 0;
    double wallSeconds = 0;
    // With timeFrames: the longest frame and the tick it ended on.
    double slowestFrameSeconds = 0;
    uint32_t slowestFrameTick = 0;
};

// Whether a window can be shown: SDL is given a video driver or a display.
bool RUN_hasDisplay();
// The minutes a half may last: 2, 4, 6, 8, 10, 20 or 45.
bool RUN_validHalves(int32_t minutes);
// The gameplay generator's six words the runner's seed gives, in place of
// the game's own seeding (which keeps seven bits of its value): each word 16
// bits, the first two a one-to-one mix of all 32 bits of the seed, so no two
// seeds give one state.
void RUN_seedWords(uint32_t seed, uint32_t words[6]);
// Plays the match; false with the reason when it could not be set up.
bool RUN_match(const RunOptions &options, RunResult *result, std::string *error);

// The pieces of RUN_match for a program that drives the loaded match itself
// (the benchmarks): the engine and a per-user folder naming the built
// install tree; the install's database loaded and the two sides built
// from its teams;
// and the per-user folder removed.
bool RUN_start(std::string *error);
bool RUN_buildSides(int32_t home, int32_t away, std::string *error);
void RUN_finish();
