// The match's event bus: numbered events raised by the simulation, each heard
// at once by up to five handlers in registration order on the raiser's thread.
// A payload is copied into one shared buffer before the handlers run.
#pragma once

#include <cstdint>

constexpr uint32_t EVENT_COUNT = 148;
constexpr int32_t EVENT_HANDLERS = 5;
constexpr int32_t EVENT_PAYLOAD_MAX = 100;

// A handler gets the event id and the shared payload buffer; its result is
// not used.
using EventHandler = int32_t (*)(uint32_t id, void *payload);

struct EventEntry {
    uint16_t id;   // 0xFFFF while the row is empty
    int16_t size;  // largest size registered for the id, at most 100
    EventHandler handlers[EVENT_HANDLERS]; // a null ends the list
};

// Stores the handler in the id's first empty slot: 1, or 0 when all five are
// taken. The row's payload size grows to the given size, capped at 100. An id
// of 148 or more is a misuse reported to the abort handler (result 0).
int32_t EVENT_register(uint32_t id, int32_t size, EventHandler handler);

// Copies the row's size in bytes from payload (when not null) into the shared
// buffer, then calls the row's handlers in slot order. The raiser's buffer
// must be at least as large as the largest size registered for the id. An id
// of 148 or more is a misuse reported to the abort handler.
void EVENT_raise(uint32_t id, const void *payload);
struct MatchPlayer;
// An event whose payload's first word is the player's number (-1 none).
void EVENT_raisePlayer(uint32_t id, const MatchPlayer *player);

// A tap sees every raise first, with the raiser's payload (null when none);
// it is no handler, so it changes no row. For tools that show the events.
using EventTap = void (*)(uint32_t id, const void *payload);
void EVENT_setTap(EventTap tap);

// Empties every row (at match unload).
void EVENT_reset();

// Registers the match-time listeners in their fixed order: match audio and
// commentary, match facts, choreography, assistant referees.
void EVENT_registerMatchListeners();

const char *EVENT_getVersion();

// A row of the bus, for tests and tools.
const EventEntry *EVENT_getEntry(uint32_t id);

// The ids in use: who raises each, who hears it and the payload size its
// listeners register.
enum : uint32_t {
    EVENT_RAISE_COMPUTED = 1u << 0, // an id computed at run time (referee, ball contact)
    EVENT_RAISE_REFEREE = 1u << 1,
    EVENT_RAISE_BALL = 1u << 2,
    EVENT_RAISE_KEEPER = 1u << 3,
    EVENT_RAISE_AI = 1u << 4,
    EVENT_RAISE_AIMING = 1u << 5,    // set-piece aiming
    EVENT_RAISE_TAKERS = 1u << 6,    // set-piece takers at kick-offs and throw-ins
    EVENT_RAISE_PLAYER = 1u << 7,    // player state machine
    EVENT_RAISE_SCENES = 1u << 8,    // scripted scenes
    EVENT_RAISE_TACKLES = 1u << 9,
    EVENT_RAISE_MOVEMENT = 1u << 10,
    EVENT_RAISE_RECEPTION = 1u << 11,
    EVENT_RAISE_KICK = 1u << 12,     // kick request and kick state
    EVENT_RAISE_KICKTARGET = 1u << 13,
    EVENT_RAISE_CONTACT = 1u << 14,  // ball contact with bodies
    EVENT_RAISE_DRIBBLE = 1u << 15,
    EVENT_RAISE_SAVES = 1u << 16,    // goalkeeper saves
    EVENT_RAISE_DISTRIBUTION = 1u << 17, // goalkeeper with the ball in hands
    EVENT_RAISE_JOYPAD = 1u << 18,
    EVENT_RAISE_TEAMAI = 1u << 19,
    EVENT_RAISE_SHELL = 1u << 20,    // in-match shell and pause
    EVENT_RAISE_IMPACTS = 1u << 21,  // body impacts
    EVENT_RAISE_PRESENTATION = 1u << 22,
};
enum : uint32_t {
    EVENT_HEARD_PRESENTATION = 1u << 0,
    EVENT_HEARD_AUDIO = 1u << 1,     // audio and commentary
    EVENT_HEARD_LINESMEN = 1u << 2,  // assistant referees
    EVENT_HEARD_STATS = 1u << 3,     // match statistics
    EVENT_HEARD_RUNTIME = 1u << 4,   // match runtime glue
    EVENT_HEARD_SHELL = 1u << 5,     // in-match shell
};

struct EventIdInfo {
    uint8_t id;
    uint8_t size;
    uint32_t raisers;
    uint32_t listeners;
};

// The id's row of the table, or null for an id nobody raises.
const EventIdInfo *EVENT_findIdInfo(uint32_t id);
// The whole table in id order.
const EventIdInfo *EVENT_idTable(int32_t *count);
