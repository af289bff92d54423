// Interim in-match shell state: the mode word and the replay speed that match
// timing reads. No match runs yet, so nothing but tests changes them.
#include "game/match/shell.h"

#include <atomic>

namespace {

struct ShellState {
    std::atomic<uint32_t> mode{0};
    std::atomic<int32_t> replayspeed{0x10000};
};
ShellState g_shell;

} // namespace

uint32_t MATCH_getShellMode()
{
    return g_shell.mode.load();
}

void MATCH_setShellMode(uint32_t mode)
{
    g_shell.mode.store(mode);
}

int MATCH_isReplayRunning()
{
    uint32_t mode = g_shell.mode.load();
    return mode == 2 || mode == 3;
}

int32_t MATCH_getReplaySpeed()
{
    return g_shell.replayspeed.load();
}

void MATCH_setReplaySpeed(int32_t speed)
{
    g_shell.replayspeed.store(speed);
}
