// The runner's replays, through the match's replay control and the
// highlight files, as the replay menu and the save screen would use them.
#include "tools/zant-match/replayrun.h"

#include "engine/mem/byteorder.h"
#include "game/match/ai.h"
#include "game/match/replay.h"
#include "game/present/hilite.h"
#include "game/present/replay.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <cstring>

namespace {

// Progress of one run. The two flags latch, so the load and the start of a playback are each tried
// once.
struct State {
    bool started = false;
    bool loaded = false;
    int32_t shown = 0;
};
State g_state;
// Kept outside State because the runner sets it before RREPLAY_reset, which would otherwise wipe
// it.
std::string g_home = ".";

// The run's own per-user folder goes with the run: highlight files are
// copied from and to the folder the runner was started with.
std::string fileName(int32_t slot)
{
    char name[32];
    std::snprintf(name, sizeof name, "hilite%02d.sav", (int)slot);
    return name;
}

bool copyFile(const std::string &from, const std::string &to)
{
    // With an error code passed in, a missing source or an unwritable target gives false instead
    // of an exception.
    std::error_code error;
    std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

std::string runFolder()
{
    // Read afresh at each call, since the runner points this variable at a temporary folder of its
    // own during start-up.
    const char *user = std::getenv("ZANT_USER_DIR");
    return user ? user : ".";
}

// Accepts a string only if the whole of it is a number in range, and writes out only then. A value
// too big for strtoll comes back as the type's limit, which the callers' bounds refuse.
bool parseInt(const std::string &s, int64_t low, int64_t high, int64_t *out)
{
    // Without this an empty string would pass as 0, since strtoll stops at once on the terminator.
    if (s.empty())
        return false;
    char *end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (*end || v < low || v > high)
        return false;
    *out = v;
    return true;
}

} // namespace

// For "600:120:0.5" the colons are at 3 and 7, giving tick 600, 120 frames and speed 32768, half
// of 0x10000. A missing speed means one frame a frame. The slots in out are left alone, and a
// refused text changes nothing.
bool RREPLAY_parse(const std::string &text, ReplayRun *out)
{
    size_t a = text.find(':');
    if (a == std::string::npos)
        return false;
    size_t b = text.find(':', a + 1);
    int64_t tick = 0, frames = 0;
    if (!parseInt(text.substr(0, a), 0, 0x7FFFFFFF, &tick) ||
        !parseInt(text.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1), 1, 100000, &frames))
        return false;
    int32_t speed = 0x10000;
    if (b != std::string::npos) {
        std::string s = text.substr(b + 1);
        char *end = nullptr;
        double v = std::strtod(s.c_str(), &end);
        // Written as !(v > 0) so that a NaN is refused along with zero and negatives.
        if (s.empty() || *end || !(v > 0) || v > 64)
            return false;
        speed = (int32_t)std::lround(v * 65536.0);
        // A tiny positive speed can still round to 0: 0.000005 times 65536 is about 0.33.
        if (speed < 1)
            return false;
    }
    out->at = tick;
    out->frames = (int32_t)frames;
    out->speed = speed;
    return true;
}

void RREPLAY_setHome(const std::string &folder)
{
    g_home = folder.empty() ? "." : folder;
}

void RREPLAY_reset()
{
    g_state = State{};
}

bool RREPLAY_frame(const ReplayRun &run, std::string *error)
{
    // Counted before anything is started below, so a playback begun in this call is first counted
    // in a later one.
    if (MATCH_isShowingReplay())
        g_state.shown++;
    if (run.loadSlot >= 0 && !g_state.loaded) {
        g_state.loaded = true;
        copyFile(g_home + "/" + fileName(run.loadSlot), runFolder() + "/" + fileName(run.loadSlot));
        int32_t result = HILITE_load(run.loadSlot);
        if (result != 1) {
            *error = "highlight " + std::to_string(run.loadSlot) +
                     (result == -1 ? " could not be loaded or is no highlight" : " is corrupt");
            return false;
        }
        // The largest count asks for the whole highlight rather than a last stretch of it.
        if (!MATCH_showReplay(0x7FFFFFFF, run.speed)) {
            *error = "highlight " + std::to_string(run.loadSlot) + " has nothing to play";
            return false;
        }
        // Also keeps the tick condition below from starting a second playback over the loaded one.
        g_state.started = true;
    }
    // Tests for at or past the tick, because a step may jump over the exact one.
    if (run.at >= 0 && !g_state.started && (int64_t)AI_getTickCount() >= run.at) {
        g_state.started = true;
        MATCH_showReplay(run.frames, run.speed);
    }
    return true;
}

int32_t RREPLAY_framesShown()
{
    return g_state.shown;
}

bool RREPLAY_showing()
{
    return MATCH_isShowingReplay() != 0;
}

bool RREPLAY_finish(const ReplayRun &run, std::string *error)
{
    // No slot to save counts as success.
    if (run.saveSlot < 0)
        return true;
    uint8_t header[48] = {};
    MEM_putle(header + HILITE_TAG, HILITE_TITLETAG, 4);
    char name[512];
    HILITE_makeFileName(name, run.saveSlot);
    int32_t result = HILITE_save(header, name);
    if (result == 1) {
        // The copy must happen before RUN_finish, which deletes the run's folder and the saved
        // file with it.
        if (copyFile(runFolder() + "/" + fileName(run.saveSlot), g_home + "/" + fileName(run.saveSlot)))
            return true;
        *error = "could not copy the highlight to " + g_home;
        return false;
    }
    *error = result == -2 ? "no highlight to save (nothing recorded)" : std::string("could not write ") + name;
    return false;
}
