#include "tools/zant-match/netrun.h"

#include "game/app/app.h"
#include "game/app/applobby.h"
#include "game/comm/lobby.h"
#include "game/comm/fenet.h"
#include "game/comm/netgame.h"
#include "game/data/db/msetup.h"
#include "game/match/matchtime.h"
#include "game/match/settings.h"
#include "game/sim/rng.h"
#include "game/comm/netloop.h"
#include "game/match/ai.h"
#include "tools/zant-match/inputscript.h"

#include "engine/file/fileload.h"
#include "engine/sys/poll.h"
#include "engine/timer/timer.h"
#include "platform/proc/termsignal.h"
#include "platform/registry/registry.h"
#include "platform/user/userdir.h"

#include <atomic>
#include <filesystem>
#include <strings.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

struct NetRun {
    NetRunOptions net;
    RunOptions *options = nullptr;
    std::atomic<int64_t> progress{0}; // steady-clock milliseconds of the last progress
    std::atomic<uint32_t> lastTick{0};
    std::atomic<bool> watching{false};
    // While the glue hosts or joins, its connect deadline ends the wait:
    // the watch then gives it twice the time, so that the deadline decides.
    std::atomic<bool> meeting{false};
    std::thread watchdog;
    Clock::time_point printed;
    int32_t port = 0; // this machine's index
    bool ended = false;
    bool signalled = false;
    bool launched = false; // the launch made a session and its match began
    std::string userHome; // the per-user folder the run was started with
};
NetRun g_net;

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

void progressed()
{
    g_net.progress.store(nowMs());
}

bool timedOut()
{
    int64_t limit = (int64_t)g_net.net.timeout * 1000 * (g_net.meeting.load() ? 2 : 1);
    return nowMs() - g_net.progress.load() > limit;
}

// Every wait of the run ends at the time-out: the process then leaves with 2.
void watch()
{
    while (g_net.watching.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (g_net.watching.load() && timedOut()) {
            std::fprintf(stderr, "zant-match: the network waited %d s without progress (error flags %d)\n",
                         g_net.net.timeout, NETGAME_control(12, nullptr, 0));
            std::fflush(stdout);
            std::_Exit(2);
        }
    }
}

// The match as the host's records describe it: before the synchronisation
// the host's options go into its settings record, team selection and
// generator; after it every machine reads them back from the records the
// host's reached.
constexpr int32_t HALF_MINUTES[] = {2, 4, 6, 8, 10, 20, 45};

void hostOptionsToRecords()
{
    const RunOptions &o = *g_net.options;
    SettingsRecord *settings = SETTINGS_get();
    for (int32_t option = 0; option < 7; option++)
        if (HALF_MINUTES[option] == o.halves)
            SETTINGS_setHalfLength(settings, option);
    auto rule = [settings](int32_t value, void (*set)(SettingsRecord *, int32_t)) {
        if (value >= 0)
            set(settings, value);
    };
    rule(o.offside, SETTINGS_setOffside);
    rule(o.injuries, SETTINGS_setInjuries);
    rule(o.fatigue, SETTINGS_setFatigue);
    rule(o.bookings, SETTINGS_setBookings);
    rule(o.strictness, SETTINGS_setRefereeStrictness);
    rule(o.clockRule, SETTINGS_setClockRule);
    rule(o.tieType, SETTINGS_setTieType);
    rule(o.gameMode, SETTINGS_setGameMode);
    MsetupState *setup = MSETUP_getState();
    setup->teamIds[0] = (uint16_t)o.home;
    setup->teamIds[1] = (uint16_t)o.away;
    RNG_seed(o.seed);
}

void recordsToOptions()
{
    RunOptions &o = *g_net.options;
    const SettingsRecord *settings = SETTINGS_get();
    int32_t half = SETTINGS_getHalfLength(settings);
    o.halves = half >= 0 && half < 7 ? HALF_MINUTES[half] : -1;
    o.offside = SETTINGS_getOffside(settings);
    o.injuries = SETTINGS_getInjuries(settings);
    o.fatigue = SETTINGS_getFatigue(settings);
    o.bookings = SETTINGS_getBookings(settings);
    o.randomFall = SETTINGS_getRandomStoppage(settings) != 0;
    o.strictness = SETTINGS_getRefereeStrictness(settings);
    o.clockRule = SETTINGS_getClockRule(settings);
    o.tieType = SETTINGS_getTieType(settings);
    o.gameMode = SETTINGS_getGameMode(settings);
    const MsetupState *setup = MSETUP_getState();
    o.home = setup->teamIds[0];
    o.away = setup->teamIds[1];
    // The generator is the host's after the synchronisation: its next value
    // is the same on every machine.
    o.seed = RNG_next() << 16 | RNG_next();
}

bool writeRegistry(std::string *error)
{
    const NetRunOptions &n = g_net.net;
    bool ok = true;
    if (n.port > 0)
        ok = ok && REGFILE_set("Net Port", std::to_string(n.port).c_str());
    if (!n.address.empty())
        ok = ok && REGFILE_set("Net Address", n.address.c_str());
    if (!n.broadcast.empty())
        ok = ok && REGFILE_set("Net Broadcast", n.broadcast.c_str());
    if (n.role == NetRunOptions::MODEM)
        ok = ok && REGFILE_set("Modem Device", n.device.c_str());
    if (!ok)
        *error = "cannot write the network values to the run's registry file";
    return ok;
}

// The game's answers to the layer: generation 0, joiners welcome, a
// session whose last peer has gone ends.
int32_t answer(int32_t command, int32_t, int32_t)
{
    return command == 4 || command == 1 ? 1 : 0;
}

void setName()
{
    uint16_t name[26] = {};
    NetPlayerInfo local{};
    for (size_t i = 0; i < 25 && i < g_net.net.name.size(); i++)
        name[i] = local.name[i] = (uint8_t)g_net.net.name[i];
    NETGAME_control(39, name, 0);
    uint8_t block[FENET_PLAYERBYTES];
    FENET_writePlayer(&local, block);
    FENET_control(4, block, 0);
}

// Two machines meet through the front end's glue, as the game's screens do.
bool meetTwo(std::string *error)
{
    const NetRunOptions &n = g_net.net;
    bool host = n.role == NetRunOptions::HOST;
    if (host)
        std::printf("net hosting as %s, waiting for %d players\n", n.name.c_str(), n.machines);
    std::fflush(stdout);
    NETGAME_setConnectTicks(n.timeout * 100);
    std::string target = n.target == "any" ? std::string() : n.target;
    g_net.meeting.store(true);
    int32_t made = FENET_control(23, const_cast<char *>(target.c_str()), host ? 1 : 0);
    g_net.meeting.store(false);
    progressed();
    if (!made) {
        *error = (host ? "nobody joined the hosted game" : "no game was joined at " + n.target) + " (error flags " +
                 std::to_string(NETGAME_control(12, nullptr, 0)) + ")";
        return false;
    }
    std::printf("net players 2\n");
    // The glue samples the pads 15 times a second for the screens' wait; the
    // runner's match samples them as every earlier run did.
    MATCH_setInputRate(30);
    return true;
}

// Hosts, or joins, and exchanges names until every player is known.
bool meet(std::string *error)
{
    const NetRunOptions &n = g_net.net;
    bool host = n.role == NetRunOptions::HOST;
    if (host) {
        if (!NETGAME_host()) {
            *error = "the game could not be hosted";
            return false;
        }
        std::printf("net hosting as %s, waiting for %d players\n", n.name.c_str(), n.machines);
    } else {
        if (n.target != "any") {
            char target[64] = {};
            std::snprintf(target, sizeof target, "%s", n.target.c_str());
            NETGAME_control(43, target, 0);
        }
        while (NETGAME_refreshGames() < 1) {
            if (timedOut()) {
                *error = "no game found at " + n.target;
                return false;
            }
            POLL_forticks(10);
        }
        if (!NETGAME_join(0)) {
            *error = "the join was refused or the host did not answer";
            return false;
        }
    }
    std::fflush(stdout);
    uint8_t infos[8 * 70];
    int32_t known = 0;
    for (;;) {
        int32_t count = 0;
        if (NETGAME_exchangeNames(infos, &count) && count != known) {
            known = count;
            progressed();
            std::printf("net players %d\n", known);
            std::fflush(stdout);
        }
        if (known >= n.machines && (host ? NETGAME_control(16, nullptr, 0) == 0 : true))
            break;
        if (timedOut()) {
            *error = "only " + std::to_string(known) + " of " + std::to_string(n.machines) + " players came";
            return false;
        }
        POLL_forticks(5);
    }
    return true;
}

void copyLaunchFile()
{
    char run[1024];
    if (g_net.userHome.empty() || !USERDIR_get(run, sizeof run))
        return;
    std::error_code ignored;
    for (const auto &entry : std::filesystem::directory_iterator(g_net.userHome, ignored)) {
        if (strcasecmp(entry.path().filename().c_str(), "ZANT2001.XML") == 0)
            std::filesystem::copy_file(entry.path(), std::string(run) + "/" + entry.path().filename().string(),
                                       std::filesystem::copy_options::overwrite_existing, ignored);
    }
}

// The main loop's part of a launch: the block opened as the shell opens it
// and polled once a second until the launcher's command sets the mode; then
// the launch itself, which hosts or joins and synchronises.
bool launchSession(std::string *error)
{
    if (!LOBBY_openshared("ZANT2001", APP_lobbyevent, nullptr)) {
        *error = "the launcher's block \"ZANT2001\" is held by another game";
        return false;
    }
    std::printf("net waiting for the launcher\n");
    std::fflush(stdout);
    NETGAME_setConnectTicks(g_net.net.timeout * 100);
    while (APP_getmode() == APP_MODE_NORMAL) {
        LOBBY_pollshared(0, 0);
        if (APP_getmode() != APP_MODE_NORMAL)
            break;
        progressed();
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (APP_getmode() == APP_MODE_QUIT) {
        std::printf("net the launcher asked the game to quit\n");
        return false;
    }
    // The run keeps a per-user folder of its own: the launcher's file is
    // taken from the user's.
    copyLaunchFile();
    // The database the launch builds its sides from.
    if (!RUN_buildSides(g_net.options->home, g_net.options->away, error))
        return false;
    g_net.meeting.store(true);
    LOBBY_poll();
    g_net.meeting.store(false);
    progressed();
    if (APP_getmode() != APP_MODE_LAUNCHED) {
        *error = "the launch made no session";
        return false;
    }
    g_net.launched = true;
    MATCH_setInputRate(30);
    g_net.port = NETGAME_control(10, nullptr, 0);
    std::printf("net machine %d of %d%s (launched)\n", g_net.port, NETGAME_control(15, nullptr, 0) + 1,
                NETGAME_control(11, nullptr, 0) ? " (host)" : "");
    RunOptions &o = *g_net.options;
    o.preparedSides = true;
    o.seed = RNG_next() << 16 | RNG_next();
    progressed();
    g_net.printed = Clock::now();
    return true;
}

// The build texts the check left in the run's per-user folder, one a
// machine, named by the machine each came from.
void printVersionFiles()
{
    for (int32_t index = 0; index < 8; index++) {
        char name[32], text[1025] = {};
        std::snprintf(name, sizeof name, "user\\vers%d.dat", index);
        if (FILE_tryloadat(name, text, 1024) > 0)
            std::printf("net vers%d.dat %s\n", index, text);
    }
}

bool startSession(std::string *error)
{
    if (!writeRegistry(error))
        return false;
    if (!TIMER_init(100)) {
        *error = "the tick timer did not start";
        return false;
    }
    TERMSIG_install();
    progressed();
    g_net.watching.store(true);
    g_net.watchdog = std::thread(watch);
    const NetRunOptions &n = g_net.net;
    NETGAME_control(45, reinterpret_cast<void *>(answer), 0);
    if (n.role == NetRunOptions::LAUNCH)
        return launchSession(error);
    setName();
    bool host = n.role == NetRunOptions::HOST;
    if (n.role == NetRunOptions::SERIAL) {
        NETGAME_setSerialDevice(n.device.c_str());
        NETGAME_control(38, nullptr, 0);
        NETGAME_control(2, nullptr, 1);
        if (!NETGAME_control(8, nullptr, 0)) {
            *error = "the serial link did not come up";
            return false;
        }
        host = NETGAME_control(11, nullptr, 0) != 0;
    } else if (n.role == NetRunOptions::MODEM) {
        // The caller originates, and hosts; the other end answers.
        NETGAME_control(37, n.number.empty() ? nullptr : const_cast<char *>(n.number.c_str()), 0);
        NETGAME_control(2, nullptr, 2);
        if (!NETGAME_control(8, nullptr, 0)) {
            *error = "the telephone link did not come up";
            return false;
        }
        host = NETGAME_control(11, nullptr, 0) != 0;
    } else {
        if (n.machines == 2) {
            if (!meetTwo(error))
                return false;
        } else {
            NETGAME_control(2, nullptr, 3);
            if (!NETGAME_control(6, nullptr, 0)) {
                *error = "the lobby did not open (no network, or the port is taken)";
                return false;
            }
            if (!meet(error))
                return false;
            if (!NETGAME_control(23, nullptr, 0)) {
                *error = "the barrier was not met";
                return false;
            }
        }
    }
    g_net.port = NETGAME_control(10, nullptr, 0);
    std::printf("net machine %d of %d%s\n", g_net.port, NETGAME_control(15, nullptr, 0) + 1, host ? " (host)" : "");
    std::fflush(stdout);
    progressed();
    // Every machine comes with a whole record of its own, as the front end's.
    SETTINGS_setDefaults(SETTINGS_get(), SETTINGS_KEEP_LANGUAGE);
    if (host)
        hostOptionsToRecords();
    FENET_control(7, nullptr, 0);
    if (!NETGAME_control(13, nullptr, 0)) {
        *error = "the session ended in the pre-match synchronisation";
        return false;
    }
    recordsToOptions();
    std::printf("net build match %d\n", FENET_control(20, nullptr, 0));
    if (n.printNet)
        printVersionFiles();
    progressed();
    g_net.printed = Clock::now();
    return true;
}

void printStats()
{
    NetGameStats stats;
    NETGAME_stats(&stats);
    std::printf("net sent %u received %u frames %u in-flight %d lead %d errors %d\n", stats.sent, stats.received,
                stats.frames, stats.inflight, stats.hostlead, stats.errors);
}

void frame()
{
    uint32_t tick = AI_getTickCount();
    if (tick != g_net.lastTick.load()) {
        g_net.lastTick.store(tick);
        progressed();
    }
    if (g_net.net.printNet && Clock::now() - g_net.printed >= std::chrono::seconds(1)) {
        g_net.printed = Clock::now();
        printStats();
    }
    if (TERMSIG_take()) {
        std::printf("net stopped by a signal at tick %u\n", tick);
        g_net.signalled = true;
        APP_setmode(APP_MODE_QUIT);
    }
    if (!g_net.ended && NETGAME_control(13, nullptr, 0) == 0) {
        g_net.ended = true;
        std::printf("net the session ended at tick %u (error flags %d)\n", tick, NETGAME_control(12, nullptr, 0));
        APP_setmode(APP_MODE_QUIT);
    }
}

// This machine's port of the script: the record the pads would have made.
void scriptedRecord(uint8_t *record, int32_t length)
{
    uint8_t table[INPUT_TABLE_BYTES];
    // At the match tick the main thread saw last: the timer's thread makes
    // the record.
    INPUT_table(g_net.options->input, g_net.lastTick.load(), table);
    int32_t at = g_net.port * length;
    if (at >= 0 && at + length <= INPUT_TABLE_BYTES)
        std::memcpy(record, table + at, (size_t)length);
}

} // namespace

bool NETRUN_parse(int argc, char **argv, int *i, NetRunOptions *options, std::string *bad)
{
    std::string word = argv[*i];
    bool more = *i + 1 < argc;
    auto value = [&]() -> std::string { return more ? argv[++*i] : std::string(); };
    auto count = [&](int low, int high, int *out) {
        std::string text = value();
        char *end = nullptr;
        long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end || v < low || v > high) {
            *bad = word + " takes a number " + std::to_string(low) + " to " + std::to_string(high);
            return;
        }
        *out = (int)v;
    };
    if (word == "--host") {
        options->role = NetRunOptions::HOST;
    } else if (word == "--join" && more) {
        options->role = NetRunOptions::JOIN;
        options->target = value();
    } else if (word == "--launch") {
        options->role = NetRunOptions::LAUNCH;
    } else if (word == "--serial" && more) {
        options->role = NetRunOptions::SERIAL;
        options->device = value();
    } else if (word == "--modem" && more) {
        options->role = NetRunOptions::MODEM;
        options->device = value();
    } else if (word == "--dial" && more) {
        options->number = value();
    } else if (word == "--machines") {
        count(2, 8, &options->machines);
    } else if (word == "--name" && more) {
        options->name = value();
    } else if (word == "--net-port") {
        count(1, 65535, &options->port);
    } else if (word == "--net-address" && more) {
        options->address = value();
    } else if (word == "--net-broadcast" && more) {
        options->broadcast = value();
    } else if (word == "--net-timeout") {
        count(1, 3600, &options->timeout);
    } else if (word == "--version-text" && more) {
        // A rehearsal of another build: this machine's version text.
        options->versionText = value();
    } else if (word == "--print-net") {
        options->printNet = true;
    } else {
        return false;
    }
    return true;
}

void NETRUN_prepare(const NetRunOptions &net, RunOptions *options)
{
    g_net.net = net;
    g_net.options = options;
    if (!net.versionText.empty())
        FENET_setVersionOverride(net.versionText.c_str());
    const char *home = std::getenv("ZANT_USER_DIR");
    g_net.userHome = home ? home : "";
    options->network = true;
    options->sessionStart = startSession;
    options->sessionFrame = frame;
    if (!options->input.empty())
        NETLOOP_setRecordSource(scriptedRecord);
}

int NETRUN_finish()
{
    progressed();
    NETLOOP_setRecordSource(nullptr);
    if (NETGAME_control(13, nullptr, 0) && !g_net.signalled) {
        // Everyone reaches the end before anyone leaves.
        NETGAME_control(23, nullptr, 0);
    }
    if (g_net.net.printNet)
        printStats();
    if (g_net.net.role == NetRunOptions::LAUNCH) {
        // The end of the launched match's main-loop turn: result 19. A
        // launch that made no session left the mode at 0 and posts nothing.
        if (g_net.launched && !g_net.signalled)
            APP_setmode(APP_MODE_LAUNCHED);
        APP_endturn();
        // The launcher collects the result before the block goes.
        for (int i = 0; i < 2 && LOBBY_block(); i++) {
            LOBBY_pollshared(0, 0);
            std::this_thread::sleep_for(std::chrono::seconds(1));
        }
        LOBBY_closeshared();
    }
    NETGAME_control(7, nullptr, 0);
    g_net.watching.store(false);
    if (g_net.watchdog.joinable())
        g_net.watchdog.join();
    std::fflush(stdout);
    return g_net.ended ? 1 : 0;
}
