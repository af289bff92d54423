// Instant-replay control for the shell: the replay buffer is set up at load,
// the replay menu starts and stops playback and moves it by its speed, and
// the replay events queue the shell's replay and resume requests.
#include "game/match/replay.h"

#include "engine/mem/heap.h"
#include "game/match/event.h"
#include "game/match/match.h"
#include "game/match/matchtime.h"
#include "game/match/settings.h"
#include "game/match/shell.h"
#include "game/present/chore.h"
#include "game/present/replay.h"

namespace {

constexpr int32_t kReplayBytes = REPLAY_MATCHBYTES;
constexpr int32_t kAnyOwner = -1;

struct ReplayControl {
    uint32_t playing;
    int32_t length; // frames
    int32_t position; // 16.16
    int32_t previousPosition;
    int32_t speed; // 16.16, set by the replay menu
    void *highlight;
    // A playback shown in the shell's replay mode, stepped each frame by
    // its own speed until it reaches the newest frame.
    uint32_t shown;
    int32_t shownSpeed;
};
ReplayControl g_replay;

} // namespace

void MATCH_initReplay()
{
    if (SETTINGS_getGameMode(SETTINGS_get()) != 5)
        g_replay = {};
    REPLAY_create(kReplayBytes);
    EVENT_register(126, 4, MATCH_onReplayEvent);
    EVENT_register(114, 0, MATCH_onReplayEvent);
    CHORE_init(MATCH_getDataFile(6), MATCH_getDataSize(6), 1);
}

int32_t MATCH_onReplayEvent(uint32_t id, void *payload)
{
    (void)payload;
    if (id == 126) {
        MATCH_pushRequest(SHELLREQ_REPLAY);
    } else if (id == 114) {
        // A replay can end in the same director update that began it, before
        // the shell has taken up its request: entering replay mode then
        // would freeze the match with no stop left to resume it, so the
        // request is taken back instead.
        if (MATCH_getShellMode() == SHELL_REPLAY)
            MATCH_pushRequest(SHELLREQ_RESUME);
        else
            MATCH_dropRequests(SHELLREQ_REPLAY);
    }
    return 0;
}

void MATCH_startReplayPlayback()
{
    if (g_replay.playing)
        return;
    int32_t frames = REPLAY_start(g_replay.highlight, kAnyOwner);
    if (frames <= 0)
        return;
    g_replay.length = frames;
    REPLAY_rewind(frames << 16);
    g_replay.playing = 1;
    g_replay.speed = 0;
    g_replay.position = 0;
}

void MATCH_stopReplayPlayback()
{
    if (!g_replay.playing)
        return;
    REPLAY_stop(kAnyOwner);
    g_replay.playing = 0;
}

void MATCH_shutdownReplay()
{
    MATCH_stopReplayPlayback();
    g_replay.shown = 0;
    REPLAY_destroy();
    if (g_replay.highlight) {
        MEM_free(g_replay.highlight);
        g_replay.highlight = nullptr;
    }
}

void MATCH_setHighlightBuffer(void *block)
{
    if (g_replay.highlight && g_replay.highlight != block)
        MEM_free(g_replay.highlight);
    g_replay.highlight = block;
}

void *MATCH_getHighlightBuffer()
{
    return g_replay.highlight;
}

int32_t MATCH_getReplaySpeed()
{
    return MATCH_getShellMode() == SHELL_REPLAY ? CHORE_getReplaySpeed() : g_replay.speed;
}

void MATCH_setReplaySpeed(int32_t speed)
{
    g_replay.speed = speed;
}

void MATCH_advanceReplay(int32_t step)
{
    if (MATCH_getShellMode() != SHELL_MENU_REPLAY || !g_replay.playing || g_replay.speed == 0)
        return;
    int32_t frames = (int32_t)MATCH_getStepFrames();
    int32_t d = (g_replay.speed >> 8) * (step >> 8) / (frames ? frames : 1);
    if (frames == 1)
        d *= 2;
    g_replay.previousPosition = g_replay.position;
    g_replay.position += d;
    if (d > 0 && REPLAY_advance(d) > 0) {
        g_replay.speed = 0;
        g_replay.position = g_replay.length << 16;
    } else if (d < 0 && REPLAY_rewind(-d) != 0) {
        g_replay.position = 0;
        g_replay.speed = 0;
    }
}

uint32_t MATCH_isReplayPlaying()
{
    return g_replay.playing;
}

int32_t MATCH_getReplayPosition()
{
    return g_replay.position;
}

int32_t MATCH_showReplay(int32_t frames, int32_t speed)
{
    if (g_replay.playing || g_replay.shown || REPLAY_isPlaying() || frames < 1 || speed <= 0)
        return 0;
    int32_t n = REPLAY_start(g_replay.highlight, kAnyOwner);
    if (n <= 0)
        return 0;
    int32_t back = frames < n - 1 ? frames : n - 1;
    if (back > 0)
        REPLAY_rewind(back << 16);
    g_replay.shown = 1;
    g_replay.shownSpeed = speed;
    MATCH_pushRequest(SHELLREQ_REPLAY);
    return n;
}

void MATCH_stepShownReplay()
{
    if (!g_replay.shown)
        return;
    if (REPLAY_advance(g_replay.shownSpeed) == 1) {
        g_replay.shown = 0;
        REPLAY_stop(kAnyOwner);
    }
}

uint32_t MATCH_isShowingReplay()
{
    return g_replay.shown;
}
