// The event bus's table of 148 rows and its one shared payload buffer. There
// is no queue: a raise runs every handler before it returns, and a nested
// raise overwrites the buffer (handlers read their payload first).
#include "game/match/event.h"

#include "game/audio/maud.h"
#include "game/match/referee.h"
#include "game/match/stats.h"
#include "game/match/team.h"
#include "game/present/chore.h"

#include "engine/debug/abort.h"
#include "engine/mem/move.h"

namespace {

constexpr uint16_t kEmptyRow = 0xFFFF;

struct EventBus {
    // The static table starts zeroed (ids 0); registration writes the id and
    // EVENT_reset marks the rows empty.
    EventEntry rows[EVENT_COUNT];
    alignas(8) uint8_t payload[EVENT_PAYLOAD_MAX];
    EventTap tap;
};

EventBus bus;

constexpr char kVersion[] = "$ZANTVER$EVENTV4-1-3   ";

} // namespace

int32_t EVENT_register(uint32_t id, int32_t size, EventHandler handler)
{
    if (id >= EVENT_COUNT) {
        DBG_fail(__FILE__, __LINE__, "EVENT_register - event id %u out of range\n", id);
        return 0;
    }
    EventEntry &row = bus.rows[id];
    for (int32_t slot = 0; slot < EVENT_HANDLERS; slot++) {
        if (row.handlers[slot])
            continue;
        row.handlers[slot] = handler;
        if (row.size < size)
            row.size = (int16_t)(size > EVENT_PAYLOAD_MAX ? EVENT_PAYLOAD_MAX : size);
        row.id = (uint16_t)id;
        return 1;
    }
    return 0;
}

void EVENT_raise(uint32_t id, const void *payload)
{
    if (id >= EVENT_COUNT) {
        DBG_fail(__FILE__, __LINE__, "EVENT_raise - event id %u out of range\n", id);
        return;
    }
    if (bus.tap)
        bus.tap(id, payload);
    const EventEntry &row = bus.rows[id];
    if (payload && row.size > 0)
        MEM_blockmove(payload, bus.payload, row.size);
    for (int32_t slot = 0; slot < EVENT_HANDLERS && row.handlers[slot]; slot++)
        row.handlers[slot](id, bus.payload);
}

void EVENT_setTap(EventTap tap)
{
    bus.tap = tap;
}

void EVENT_reset()
{
    for (EventEntry &row : bus.rows) {
        row.id = kEmptyRow;
        row.size = 0;
        for (EventHandler &handler : row.handlers)
            handler = nullptr;
    }
}

void EVENT_registerMatchListeners()
{
    MAUD_registerListeners();
    STATS_registerFactsListeners();
    CHORE_registerEvents();
    LINESMAN_registerListener();
}

const char *EVENT_getVersion()
{
    return kVersion;
}

const EventEntry *EVENT_getEntry(uint32_t id)
{
    return id < EVENT_COUNT ? &bus.rows[id] : nullptr;
}

void EVENT_raisePlayer(uint32_t id, const MatchPlayer *player)
{
    uint8_t payload[EVENT_PAYLOAD_MAX] = {};
    int32_t n = MATCH_playerIndex(player);
    for (int32_t i = 0; i < 4; i++)
        payload[i] = (uint8_t)((uint32_t)n >> (8 * i));
    EVENT_raise(id, payload);
}
