// The headless match: the engine started as far as a match needs (no timer
// thread, no sound, SDL's dummy video), the two sides from the database,
// the seed in the gameplay generator, then the spine's prepare, play and
// unload with the runner's hooks in the frame loop.
#include "tools/zant-match/runner.h"

#include "tools/zant-match/kickcommands.h"
#include "tools/zant-match/playercommands.h"
#include "tools/zant-match/refereeevents.h"
#include "tools/zant-match/playlog.h"
#include "tools/zant-match/practicerun.h"
#include "tools/zant-match/usercommands.h"

#include "engine/debug/abort.h"
#include "game/match/setplay.h"
#include "engine/blinth/blinth.h"
#include "engine/debug/print.h"
#include "engine/file/filesys.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "game/app/app.h"
#include "game/app/appfile.h"
#include "game/app/install.h"
#include "game/comm/netgame.h"
#include "game/comm/netloop.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/fetrace.h"
#include "game/fe/core/feobj.h"
#include "game/fe/core/screen.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/controller.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/kvdb_team.h"
#include "game/data/db/msetup.h"
#include "game/fe/res/feres.h"
#include "game/fe/text/lang.h"
#include "game/match/ai.h"
#include "game/match/matchtime.h"
#include "game/present/cam.h"
#include "game/present/chore.h"
#include "game/app/ctrl.h"
#include "game/match/event.h"
#include "game/match/kit.h"
#include "game/match/match.h"
#include "game/match/matchhash.h"
#include "game/match/referee.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/match/stats.h"
#include "game/motion/face.h"
#include "game/sim/rng.h"
#include "platform/registry/registry.h"
#include "tools/imageio/imageio.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>
#include <time.h>

namespace {

constexpr int32_t kHeapBytes = 48 << 20;
constexpr int32_t kPlayerListCapacity = 7000; // the match load's
constexpr int32_t kHalfMinutes[] = {2, 4, 6, 8, 10, 20, 45};
constexpr int32_t kPracticeGameMode = 4; // match type 1
constexpr int64_t kRenderLead = 100;      // ticks drawn before a picture's own
// Steps of a pictured playback before its frame is taken.
constexpr int32_t kReplayPictureFrames = 3;
// The menus wait for their user: a script that never closes one would run
// for ever, so a menu open this many frames in a row ends the run.
constexpr uint32_t kMenuFramesLimit = 36000;

struct Runner {
    const RunOptions *options;
    RunResult *result;
    uint32_t nextHash;
    uint32_t lastHashed;
    size_t nextScenarioLine;
    std::string userFolder;
    double frameStarted; // the thread's processor seconds when the last frame began
    bool timing; // a frame has started since the match began
    uint32_t menuFrames; // frames spent under an in-match menu
    uint32_t menuRun;    // of them, in a row until now
    uint32_t screensShown;
    std::vector<std::string> screens; // every screen entered, from the front end's message trace
    int32_t faces; // the face animation's switch as last printed
    bool practiceStarted;
    bool captured; // the frame asked for is written
    bool tickReached; // the picture's tick has come, at frame reachedFrame
    uint64_t reachedFrame;
    bool drawing;  // the frame under way draws its picture
    MatchHooks hooks;
    std::chrono::steady_clock::time_point due; // with a window: when the next tick is due
    uint64_t frames; // frames begun: the virtual clock's reading
};
Runner g_run;

// A bijective 32-bit finaliser: each seed bit moves about half the output bits.
uint32_t mix32(uint32_t h)
{
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return h;
}

// The runner's seed stands in for the generator's state before the load and
// again after the kick-off reset's own seeding.
void seedGenerator()
{
    uint32_t words[6];
    RUN_seedWords(g_run.options->seed, words);
    RNG_setState(words);
}

// A given option, or the value the record has before the fixed settings.
int32_t ruleOr(int32_t given, int32_t fresh)
{
    return given >= 0 ? given : fresh;
}

// The options' rules, the rest from the fresh record (filled with defaults).
RunRules resolveRules(const RunOptions &o, const SettingsRecord *fresh)
{
    RunRules r;
    int32_t option = SETTINGS_getHalfLength(fresh);
    r.halves = o.halves >= 0 ? o.halves : option >= 0 && option < 7 ? kHalfMinutes[option] : kHalfMinutes[1];
    r.offside = ruleOr(o.offside, SETTINGS_getOffside(fresh) != 0);
    r.injuries = ruleOr(o.injuries, SETTINGS_getInjuries(fresh) != 0);
    r.fatigue = ruleOr(o.fatigue, SETTINGS_getFatigue(fresh) != 0);
    r.bookings = ruleOr(o.bookings, SETTINGS_getBookings(fresh) != 0);
    r.randomFall = ruleOr(o.randomFall, SETTINGS_getRandomStoppage(fresh) != 0);
    r.strictness = ruleOr(o.strictness, SETTINGS_getRefereeStrictness(fresh));
    r.clockRule = ruleOr(o.clockRule, SETTINGS_getClockRule(fresh));
    r.tieType = ruleOr(o.tieType, SETTINGS_getTieType(fresh));
    return r;
}

// The frame clock the presentation's animations step by (the cloth, the
// crowd, the flags): one tick's time a frame, so a drawn frame is the same
// whatever the machine; a window runs on the real clock instead.
constexpr uint32_t kVirtualRate = 65536;
uint32_t virtualClock()
{
    uint32_t rate = MATCH_getTickRate();
    return (uint32_t)(g_run.frames * kVirtualRate / (rate ? rate : 60));
}

void printChoreLine(const char *line)
{
    std::printf("tick %u chore %s\n", AI_getTickCount(), line);
}

void afterFixedSettings(SettingsRecord *settings)
{
    const RunOptions &o = *g_run.options;
    const RunRules &r = g_run.result->rules;
    for (int32_t option = 0; option < (int32_t)(sizeof kHalfMinutes / sizeof kHalfMinutes[0]); option++)
        if (kHalfMinutes[option] == r.halves)
            SETTINGS_setHalfLength(settings, option);
    SETTINGS_setOffside(settings, r.offside);
    SETTINGS_setInjuries(settings, r.injuries);
    SETTINGS_setFatigue(settings, r.fatigue);
    SETTINGS_setBookings(settings, r.bookings);
    SETTINGS_setRandomStoppage(settings, r.randomFall);
    SETTINGS_setRefereeStrictness(settings, r.strictness);
    SETTINGS_setRefereeRandom(settings, 0); // the value follows the option
    SETTINGS_setClockRule(settings, r.clockRule);
    SETTINGS_setTieType(settings, r.tieType);
    if (o.detail >= 0)
        SETTINGS_setDetailLevel(settings, o.detail);
    // The drawn values, not the options: the draw still takes its numbers.
    if (o.timeOfDay >= 0)
        SETTINGS_setMatchTimeOfDay(settings, o.timeOfDay);
    if (o.weather >= 0)
        SETTINGS_setMatchWeather(settings, o.weather);
    SETTINGS_setScenesOption(settings, o.scenes ? 1 : 0);
    void (*const hud[5])(SettingsRecord *, int32_t) = {SETTINGS_setHudFlagA, SETTINGS_setHudFlagB, SETTINGS_setHudFlagC,
                                                       SETTINGS_setHudFlagD, SETTINGS_setHudFlagE};
    for (int32_t k = 0; k < 5; k++)
        if (o.hud[k] >= 0)
            hud[k](settings, o.hud[k]);
}

// Once the ticks have reached the next multiple of N (a step may pass over
// one), and once more at the end.
void printHashes(bool atEnd)
{
    uint32_t every = (uint32_t)g_run.options->hashEvery;
    if (every == 0)
        return;
    uint32_t ticks = AI_getTickCount();
    if (ticks < g_run.nextHash && !(atEnd && ticks != g_run.lastHashed))
        return;
    std::printf("tick %u hash %016llx\n", ticks, (unsigned long long)MATCH_stateHash());
    g_run.lastHashed = ticks;
    g_run.nextHash = (ticks / every + 1) * every;
}

// The timer thread's work for one frame, done in line: one due tick and
// one input tick (the timer stands still, so each simulated tick is both).
// The processor time since the last frame began, when it is the longest
// yet (the thread's own time: another program's turn on a shared machine
// does not count).
void timeFrame()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    double now = (double)ts.tv_sec + (double)ts.tv_nsec * 1e-9;
    if (g_run.timing) {
        double seconds = now - g_run.frameStarted;
        if (seconds > g_run.result->slowestFrameSeconds) {
            g_run.result->slowestFrameSeconds = seconds;
            g_run.result->slowestFrameTick = AI_getTickCount();
        }
    }
    g_run.frameStarted = now;
    g_run.timing = true;
}

bool replayPictured(const RunOptions &o)
{
    return (o.replay.at >= 0 && o.replay.at == o.renderAt) || (o.replay.loadSlot >= 0 && o.renderAt <= 0);
}

// The frame the last render drew (the driver's back page), once its tick
// has come; play goes on.
void captureFrame()
{
    const RunOptions &o = *g_run.options;
    if (g_run.captured || o.renderPath.empty() || !g_run.drawing || (int64_t)AI_getTickCount() < o.renderAt)
        return;
    if (!g_run.tickReached) {
        g_run.tickReached = true;
        g_run.reachedFrame = g_run.frames;
    }
    if ((int64_t)(g_run.frames - g_run.reachedFrame) < o.renderFramesAfter)
        return;
    // A playback started at the picture's tick is pictured while it runs: a
    // few steps in, so that a slow one shows frames between their records.
    if (replayPictured(o) && RREPLAY_framesShown() < kReplayPictureFrames)
        return;
    g_run.captured = true;
    BLINTH_window(2);
    BlinthLockInfo *lock = BLINTH_lockwindow();
    if (!lock) {
        g_run.result->renderError = "no frame to write (the driver gave no page)";
        return;
    }
    // An 8-bit page is pictured through the palette the scene sent.
    const auto *palette = reinterpret_cast<const uint32_t *>(BLINTH_getstate(BLINTH_STATE_PALETTE));
    ImageFormat format = lock->format == 6 ? IMAGEIO_ARGB8888 : lock->format == 2 ? IMAGEIO_INDEX8 : IMAGEIO_RGB565;
    if (format == IMAGEIO_INDEX8 && !palette) {
        BLINTH_unlockwindow(lock);
        g_run.result->renderError = "no frame to write (an 8-bit page without a palette)";
        return;
    }
    ImagePixels px = {lock->pixels, lock->width, lock->height, lock->pitch, format, palette};
    ImagePicture picture = IMAGEIO_picture(px);
    BLINTH_unlockwindow(lock);
    std::string error;
    if (!IMAGEIO_writepicture(o.renderPath, picture, &error))
        g_run.result->renderError = error;
}

// Whether the coming frame draws: always in a window; for a picture only
// from a few ticks before its tick (the poses it blends are written on the
// way) until it is taken, so a late picture costs no more than the match.
void chooseDrawing()
{
    const RunOptions &o = *g_run.options;
    bool drawing = o.window ||
                   (!o.renderPath.empty() && !g_run.captured && (int64_t)AI_getTickCount() + kRenderLead >= o.renderAt);
    g_run.drawing = drawing;
    if (g_run.hooks.noRender != !drawing) {
        g_run.hooks.noRender = drawing ? 0 : 1;
        MATCH_setHooks(&g_run.hooks);
    }
}

void noteScreen(const Screen *screen, const FrontEndObject *object, int32_t message, intptr_t, intptr_t)
{
    if (screen && !object && message == SMSG_ENTER)
        g_run.screens.push_back(screen->name);
}

// The controllers menu of each kick-off and the end-of-match menu have
// nobody to choose: each is closed as its user would close it, the
// controllers with the activate code from the menu's owner, the end-of-match
// menu with its resume button (play resumes on the turntable, which ends
// the match). A level match's decision keeps the draw, or plays on when the
// referee ruled that another period follows. A --practice run
// closes the practice chooser too.
void closeControllers()
{
    constexpr intptr_t CODE_ACTIVATE = 0x40000;
    Screen *top = SCREEN_top() ? SCREEN_top() : (SCREEN_depth() ? SCREEN_at(SCREEN_depth() - 1) : nullptr);
    if (!MATCH_isMenuActive() || !top)
        return;
    if (std::strcmp(top->name, "pmcontr") == 0) {
        SCREEN_send(top, SMSG_RELEASE, 0, CODE_ACTIVATE);
    } else if (std::strcmp(top->name, "pmpostg") == 0 && MATCH_requestCount() == 0) {
        MATCH_pushRequest(SHELLREQ_RESUME); // what its resume button does
    } else if (std::strcmp(top->name, "pmendg") == 0 && MATCH_requestCount() == 0) {
        // What the referee ruled: play on when another period follows.
        uint32_t choice = AI_getState()->phase == PHASE_NEXT_PERIOD ? FEID("GOLD") : FEID("DRAW");
        FrontEndObject fallback{};
        fallback.id = choice;
        FrontEndObject *button = FEOBJ_findChild(top, choice);
        SCREEN_send(top, SMSG_NAVBUTTON, (intptr_t)(button ? button : &fallback), 0);
    } else if (std::strcmp(top->name, "pmscene") == 0 && g_run.options->practice >= 0 && MATCH_requestCount() == 0) {
        MATCH_pushRequest(SHELLREQ_RESUME); // --practice sets its practice up itself
    }
}

// The users put their pads on their sides as the controller screen takes
// them: each one's push on its port, left for the home side, right for the
// away side; a port's slots are taken in order.
void placeUsers(const std::vector<RunOptions::User> &users)
{
    constexpr uint16_t EVENT = 1, LEFT = 1u << 15, RIGHT = 1u << 14;
    for (const RunOptions::User &user : users) {
        if (user.team != 0 && user.team != 1)
            continue;
        uint8_t table[CTRL_PORTS * CTRL_PORTBYTES] = {};
        int32_t type = user.slot == 0 ? 1 : 3;
        uint16_t word = (uint16_t)(EVENT | type << 1 | user.slot << 5 | (user.team == 0 ? LEFT : RIGHT));
        table[user.port * CTRL_PORTBYTES + 7] = (uint8_t)word;
        table[user.port * CTRL_PORTBYTES + 8] = (uint8_t)(word >> 8);
        CONTROLLER_assign(nullptr, table);
    }
}

void frameStart()
{
    ARUN_frame();
    g_run.frames++;
    std::string replayError;
    if (!RREPLAY_frame(g_run.options->replay, &replayError)) {
        g_run.result->replayError = replayError;
        APP_setmode(APP_MODE_QUIT);
        return;
    }
    captureFrame();
    chooseDrawing();
    if (g_run.options->practice >= 0 && !g_run.practiceStarted) {
        g_run.practiceStarted = true;
        PRUN_start(g_run.options->practice, g_run.options->attackers, g_run.options->defenders);
    }
    // The controllers menu of each period start and the end-of-match menu
    // close at once: not counted.
    closeControllers();
    if (MATCH_isMenuActive() && !g_run.screens.empty() && g_run.screens.back() != "pmcontr" &&
        g_run.screens.back() != "pmpostg")
        g_run.menuFrames++;
    g_run.menuRun = MATCH_isMenuActive() ? g_run.menuRun + 1 : 0;
    if (g_run.menuRun > kMenuFramesLimit && g_run.result->menuError.empty()) {
        g_run.result->menuError = "the menu " + (g_run.screens.empty() ? std::string("?") : g_run.screens.back()) +
                                  " stayed open " + std::to_string(kMenuFramesLimit) + " frames at tick " +
                                  std::to_string(AI_getTickCount());
        APP_setmode(APP_MODE_QUIT);
        return;
    }
    for (; g_run.screensShown < g_run.screens.size(); g_run.screensShown++) {
        if (g_run.options->printEvents)
            std::printf("tick %u screen %s\n", AI_getTickCount(), g_run.screens[g_run.screensShown].c_str());
    }
    if (g_run.options->printEvents && FACE_isEnabled() != g_run.faces) {
        g_run.faces = FACE_isEnabled();
        std::printf("tick %u faces %s\n", AI_getTickCount(), g_run.faces ? "on" : "off");
    }
    if (g_run.options->timeFrames)
        timeFrame();
    // The shell chooses cameras at restarts: the one asked for is taken back.
    if (g_run.options->camera >= 0 && CAM_getCurrent() != g_run.options->camera)
        CAM_select(g_run.options->camera, 1);
    if (g_run.options->window) {
        uint32_t rate = MATCH_getTickRate();
        std::this_thread::sleep_until(g_run.due);
        g_run.due = std::max(g_run.due, std::chrono::steady_clock::now() - std::chrono::milliseconds(100)) +
                    std::chrono::microseconds(1000000 / (rate ? rate : 60));
    }
    PLAYLOG_frame();
    printHashes(false);
    const std::vector<ScenarioLine> &scenario = g_run.options->scenario;
    if (!scenario.empty() || !g_run.options->traces.empty())
        PCMD_traceTick();
    if (!scenario.empty())
        KCMD_tick();
    if (!scenario.empty() && SCEN_runDue(scenario, &g_run.nextScenarioLine) && g_run.options->ticks < 0) {
        APP_setmode(APP_MODE_QUIT);
        return;
    }
    if (g_run.options->ticks >= 0 && (int64_t)AI_getTickCount() >= g_run.options->ticks) {
        APP_setmode(APP_MODE_QUIT);
        return;
    }
    if (g_run.options->network) {
        // The timer ticks on its own: a frame waits for the next tick.
        g_run.options->sessionFrame();
        TIMER_nexttick(TIMER_freeticks());
        return;
    }
    TIMER_simulatetick();
}

// The script's port records for the ticks played so far and the frames
// spent under a menu (the ticks stand still there): what the next poll reads.
void scriptedTable(uint8_t *table)
{
    INPUT_table(g_run.options->input, AI_getTickCount() + g_run.menuFrames, table);
}

void afterFrameLoop(uint32_t result)
{
    (void)result;
    g_run.timing = false; // the period's set-up is not a frame
    const MatchStateBlock *b = AI_getState();
    const MatchStats *stats = STATS_get();
    RunPeriod p{b->periodIndex, b->periodKind, b->periodDuration, b->tickCount, MATCH_getDisplayClock(nullptr),
                {stats->goals[0], stats->goals[1]}};
    g_run.result->periods.push_back(p);
}

void printEvent(uint32_t id, const void *payload)
{
    PLAYLOG_onEvent(id, payload);
    if (!g_run.options->printEvents)
        return;
    std::printf("tick %u event %u", AI_getTickCount(), id);
    const EventIdInfo *info = EVENT_findIdInfo(id);
    if (payload && info)
        for (int32_t i = 0; i < info->size / 4; i++)
            std::printf(" %d", (int32_t)MEM_getle(static_cast<const uint8_t *>(payload) + 4 * i, 4));
    std::printf("\n");
    REFEV_print(id, payload);
    UCMD_print(id, payload);
}

// The install's database in the text language of the settings, and both
// sides built from it; an id the database does not hold is refused.
bool buildSides(int32_t home, int32_t away, std::string *error)
{
    SETTINGS_selectMatchCopy(0);
    KVDB_init(0, 0, 0, 0, 0, 0, 0, kPlayerListCapacity);
    LANG_loadDatabaseFiles(SETTINGS_getLanguage(SETTINGS_get()));
    const int32_t ids[2] = {home, away};
    for (int32_t side = 0; side < 2; side++) {
        if (!KVDB_getTeam(nullptr, ids[side])) {
            *error = "team " + std::to_string(ids[side]) + " is not in the database";
            return false;
        }
    }
    for (int32_t side = 0; side < 2; side++)
        MSETUP_buildMatchSide(side, ids[side]);
    return true;
}

bool startEngine(std::string *error)
{
    // A window goes to the display SDL finds (RUN_hasDisplay).
    if (!g_run.options || !g_run.options->window)
        setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The processor's speed only times the frames shown, which a headless run
    // never shows: a given value spares the second it takes to measure.
    setenv("ZANT_CPU_MHZ", "1000", 0);
    // The engine starts once a process, as in the game: modules such as the
    // database keep blocks across matches, which a second MEM_init would
    // pull from under them.
    static bool engineUp = false;
    if (!engineUp) {
        PRINT_init();
        DBG_init();
        THREAD_init(0);
        if (MEM_init(kHeapBytes) <= 0 || FILESYS_init(0, 0, 0) != 1) {
            *error = "the engine could not start (memory or files)";
            return false;
        }
        // The game measures its machine at the first display switch; a
        // headless run has none, so the profile the detail level's AI rate
        // reads is the given processor's, without a display.
        DISPLAY_profile();
        engineUp = true;
    }
    if (!std::filesystem::is_directory(ZANT_INSTALL_DIR)) {
        *error = std::string("no install tree at ") + ZANT_INSTALL_DIR + " (build the project first)";
        return false;
    }
    // A per-user folder of the run's own, whose registry names the built
    // install tree: the game's own start-up then finds its data there.
    char user[] = "/tmp/zant-match-XXXXXX";
    if (!mkdtemp(user)) {
        *error = "cannot make a per-user folder";
        return false;
    }
    g_run.userFolder = user;
    const char *home = std::getenv("ZANT_USER_DIR");
    RREPLAY_setHome(home ? home : std::filesystem::current_path().string());
    setenv("ZANT_USER_DIR", user, 1);
    if (!REGFILE_set("Install Dir", ZANT_INSTALL_DIR) || !REGFILE_set("Language", "english")) {
        *error = "cannot write the run's registry file";
        return false;
    }
    INSTALL_locate();
    // The database's files are read through the front end's file hooks and folders.
    APP_installfilehooks();
    FERES_init(0, "data\\cmn\\fe\\", "data\\feart\\", "user\\");
    NETGAME_control(0, nullptr, 0);
    CTRL_command(0, nullptr, 0);
    return true;
}

void collect(RunResult *result)
{
    PLAYLOG_frame();
    const MatchStats *stats = STATS_get();
    for (uint32_t t = 0; t < 2; t++) {
        const StatsTeamBlock &block = stats->teams[t];
        RunSide &side = result->sides[t];
        result->score[t] = stats->goals[t];
        side.goals = stats->goals[t];
        side.possessionTicks = block.possession[0] + block.possession[1] + block.possession[2];
        for (int third = 0; third < 3; third++)
            side.possessionThirds[third] = block.possession[third];
        side.fouls = block.fouls;
        side.cards = block.cards;
        const PlayCounts *play = PLAYLOG_counts(t);
        side.passesTried = play->passesTried;
        side.passesCompleted = play->passesCompleted;
        side.passesReceived = play->passesReceived;
        side.shots = play->shots;
        side.corners = play->corners;
        side.setPlays = SETPLAY_startedCount(t);
        side.possessionChanges = play->possessionChanges;
        side.onTarget = block.shotsOnTarget;
        side.saves = stats->blockedShots[t];
        side.keeperHolds = play->keeperHolds;
        side.keeperReleases = play->keeperReleases;
        side.keeperKicks = play->keeperKicks;
    }
    result->hash = MATCH_stateHash();
    result->ticks = AI_getTickCount();
    result->nextPhase = AI_getState()->nextPhase;
    result->winner = AI_getState()->resultTeam;
    result->shootoutGoals[0] = stats->shootoutGoals[0];
    result->shootoutGoals[1] = stats->shootoutGoals[1];
    result->farthestOutside = PLAYLOG_farthestOutside();
    result->restartsTimedOut = PLAYLOG_restartsTimedOut();
}

// The kits the two sides, their goalkeepers and the referee wear: home or
// away (H, A) with the first two shirt colours, the kit numbers of the rest.
void printKits(int32_t home, int32_t away)
{
    KvdbTeamRecord records[2];
    KitTeam teams[2];
    const int32_t ids[2] = {home, away};
    for (int32_t side = 0; side < 2; side++) {
        KVDB_getTeam(&records[side], ids[side]);
        KIT_teamFromRecord(&records[side], &teams[side]);
    }
    KitRecord kits[5];
    KIT_chooseMatchKits(SETTINGS_getKitCheck(SETTINGS_get()) > 0, &teams[0], &teams[1], &kits[0], &kits[1], &kits[2],
                        &kits[3], &kits[4]);
    for (int32_t side = 0; side < 2; side++)
        std::printf("kit team %d (id %d): %s, shirt %d/%d\n", side, ids[side], kits[side].words[0] ? "away" : "home",
                    kits[side].words[3], kits[side].words[4]);
    std::printf("kit goalkeepers: %d and %d\n", kits[2].words[17], kits[3].words[17]);
    std::printf("kit referee: %d, shirt %d\n", kits[4].words[17], kits[4].words[4]);
}

void setDisplay(int32_t width, int32_t height, int32_t bits)
{
    for (int32_t slot = 0; slot < DISPLAY_SLOTS; slot++) {
        DisplayMode *mode = DISPLAY_slot(slot);
        mode->width = width;
        mode->height = height;
        mode->bits = bits;
    }
    DISPLAY_setmode(0);
}

// The driver's usable mode of that depth whose size lies nearest the asked
// one (the display takes only a size the driver lists, else its smallest);
// the size stays when the driver lists none.
void nearestMode(int32_t bits, int32_t *width, int32_t *height)
{
    const BlinthDriverInfo *info = BLINTH_about();
    if (!info || !info->modes)
        return;
    int64_t best = -1;
    int32_t w = *width, h = *height;
    for (int32_t i = 1; i <= info->modecount; i++) {
        const BlinthModeInfo &m = info->modes[i];
        if (m.usable != 1 || m.bits != bits)
            continue;
        int64_t dw = m.width - w, dh = m.height - h, d = dw * dw + dh * dh;
        if (best < 0 || d < best) {
            best = d;
            *width = m.width;
            *height = m.height;
        }
    }
}

// The named driver of the install tree, opened as the game's start-up
// would open it: the software flag from its name.
bool openDriver(const std::string &name, std::string *error)
{
    std::string path = std::string(ZANT_INSTALL_DIR) + "/blinth/" + name + "z.so";
    if (!std::filesystem::is_regular_file(path)) {
        *error = "no driver \"" + name + "\" (" + path + ")";
        return false;
    }
    DISPLAY_setsoftware(name.find("soft") != std::string::npos);
    if (std::strcmp(BLINTH_lastname(), path.c_str()) != 0 || !BLINTH_isloaded()) {
        // The last run's display is the old driver's to give back before it
        // is unloaded: its presenter holds the window's renderer.
        DISPLAY_close();
        if (!BLINTH_setdriver(("!" + path).c_str())) {
            *error = "cannot load " + path;
            return false;
        }
    }
    return true;
}

bool play(const RunOptions &options, RunResult *result, std::string *error)
{
    if (options.preparedSides) {
        for (int32_t s = 0; s < 2; s++)
            if (!MSETUP_getSide(s)->teamRecord) {
                *error = "side " + std::to_string(s) + " was not prepared";
                return false;
            }
    } else if (!buildSides(options.home, options.away, error)) {
        return false;
    }
    for (int32_t s = 0; s < 2; s++) {
        const KvdbTeamRecord *team = MSETUP_getSide(s)->teamRecord;
        result->sides[s].rating = team ? team->overallRating : -1;
        result->sides[s].team = team ? (int32_t)team->id : -1;
    }
    if (options.printKits)
        printKits(result->sides[0].team, result->sides[1].team);
    SETTINGS_selectMatchCopy(0);
    if (!options.preparedSides)
        SETTINGS_setDefaults(SETTINGS_get(), 0);
    result->rules = resolveRules(options, SETTINGS_get());
    if (options.gameMode >= 0)
        SETTINGS_setGameMode(SETTINGS_get(), options.gameMode);
    else if (options.practice >= 0)
        SETTINGS_setGameMode(SETTINGS_get(), kPracticeGameMode);
    MatchHooks hooks{};
    hooks.afterFixedSettings = afterFixedSettings;
    hooks.frameStart = frameStart;
    hooks.afterFrameLoop = afterFrameLoop;
    hooks.stepFrames = options.step;
    hooks.firstPeriod = options.startPeriod;
    hooks.noInterpolation = 1;
    // Making the picture (poses, scene, drawing) costs more than the match:
    // only a window, or the ticks a picture needs, make one. A picture within
    // the lead of the start draws from the first frame, which a switch made
    // at a frame's start would reach one frame late.
    const bool early = !options.renderPath.empty() && options.renderAt <= kRenderLead;
    hooks.noRender = options.window || early ? 0 : 1;
    hooks.afterKickoffSeed = seedGenerator;
    g_run.hooks = hooks;
    MATCH_setHooks(&hooks);
    EVENT_setTap(printEvent);
    CONTROLLER_resetAssignments();
    placeUsers(options.users);
    g_run.screens.clear();
    FETRACE_set(noteScreen);
    if (!options.input.empty())
        NETLOOP_setSource(scriptedTable);
    UCMD_trace(!options.users.empty());
    seedGenerator();
    auto start = std::chrono::steady_clock::now();
    if (!openDriver(options.driver, error))
        return false;
    // The game comes to a match from the front end, whose display mode is
    // set: the texture manager picks its page formats from that mode's
    // driver while the match loads.
    setDisplay(options.width, options.height, options.bits);
    // The driver's list is known once it has started: a size it lacks is
    // replaced by its nearest one.
    int32_t width = options.width, height = options.height;
    nearestMode(options.bits, &width, &height);
    if (width != DISPLAY_width() || height != DISPLAY_height())
        setDisplay(width, height, options.bits);
    g_run.due = std::chrono::steady_clock::now();
    if (!ARUN_start(options.audio, error))
        return false;
    MATCH_prepare();
    g_run.frames = 0;
    if (!options.window)
        MATCH_setTimeSource(virtualClock, kVirtualRate);
    PLAYLOG_reset(options.printEvents);
    CHORE_setLogSink(options.printChore ? printChoreLine : nullptr);
    RREPLAY_reset();
    if (!MATCH_isLoaded()) {
        *error = "the match did not load";
        return false;
    }
    result->quit = MATCH_play();
    APP_setmode(APP_MODE_NORMAL); // the quit path of --ticks ends here
    collect(result);
    if (!options.renderPath.empty() && !g_run.captured && result->renderError.empty())
        result->renderError = "no frame at tick " + std::to_string(options.renderAt) + ": the match ended at tick " +
                              std::to_string(result->ticks);
    printHashes(true);
    if (result->replayError.empty())
        RREPLAY_finish(options.replay, &result->replayError);
    if (options.practice >= 0)
        PRUN_print();
    MATCH_unload();
    std::string audioError;
    if (!ARUN_stop(&audioError))
        result->renderError = audioError;
    result->wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EVENT_setTap(nullptr);
    CHORE_setLogSink(nullptr);
    NETLOOP_setSource(nullptr);
    UCMD_trace(false);
    CONTROLLER_resetAssignments();
    FETRACE_set(nullptr);
    MATCH_setHooks(nullptr);
    return true;
}

} // namespace

bool RUN_hasDisplay()
{
    for (const char *name : {"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"})
        if (const char *value = std::getenv(name); value && *value)
            return true;
    return false;
}

bool RUN_validHalves(int32_t minutes)
{
    for (int32_t m : kHalfMinutes)
        if (m == minutes)
            return true;
    return false;
}

void RUN_seedWords(uint32_t seed, uint32_t words[6])
{
    uint32_t h = mix32(seed);
    words[0] = h >> 16;
    words[1] = h & 0xFFFF;
    for (uint32_t i = 2; i < 6; i++)
        words[i] = mix32(h + i * 0x9E3779B9u) & 0xFFFF;
}

bool RUN_match(const RunOptions &options, RunResult *result, std::string *error)
{
    g_run = {};
    g_run.options = &options;
    g_run.result = result;
    g_run.lastHashed = 0xFFFFFFFFu;
    PCMD_reset();
    KCMD_reset();
    for (const auto &t : options.traces)
        PCMD_trace(t.first, t.second);
    bool played = RUN_start(error) && (!options.sessionStart || options.sessionStart(error)) &&
                  play(options, result, error);
    RUN_finish();
    return played;
}

bool RUN_start(std::string *error)
{
    return startEngine(error);
}

bool RUN_buildSides(int32_t home, int32_t away, std::string *error)
{
    return buildSides(home, away, error);
}

void RUN_finish()
{
    if (!g_run.userFolder.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(g_run.userFolder, ignored);
        g_run.userFolder.clear();
    }
}
