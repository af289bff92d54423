// Interim choreography: no sequences play around a stoppage, so a referee
// step waiting for its sequence (event 123 announces it) is released at the
// next step with no clock frames; a pause request (event 35) is answered at
// once with the pause menu's event 120. The match presentation (choreography)
// replaces this file.
#include "game/present/chore.h"

#include "game/match/event.h"
#include "game/match/referee.h"

namespace {

constexpr uint32_t kWaitingStep = 123;

struct ChoreState {
    uint32_t pending;
};
ChoreState g_chore;

int32_t onWaitingStep(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    g_chore.pending++;
    return 0;
}

int32_t onPauseRequest(uint32_t id, void *payload)
{
    (void)id;
    (void)payload;
    EVENT_raise(120, nullptr);
    return 0;
}

} // namespace

void CHORE_init(const void *data, int32_t flag)
{
    (void)data;
    (void)flag;
    g_chore.pending = 0;
}

void CHORE_registerEvents()
{
    EVENT_register(kWaitingStep, 0, onWaitingStep);
    EVENT_register(35, 0, onPauseRequest);
}

void CHORE_update()
{
    while (g_chore.pending) {
        g_chore.pending--;
        REF_queueRequest(0);
    }
}

int32_t CHORE_getReplaySpeed()
{
    return 0x10000;
}

void CHORE_shutdown()
{
    g_chore.pending = 0;
}
