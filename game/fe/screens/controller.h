// Controller select: the controllers of every port (one per machine) put on
// the home side, the away side or neither, and what the match, the pause
// menus and the network glue read of those assignments.
#pragma once

#include <cstddef>
#include <cstdint>

struct Screen;

constexpr int32_t CONTROLLER_COLUMNS = 8;
constexpr int32_t CONTROLLER_SLOTS = 4;
constexpr int32_t CONTROLLER_MAXASSIGNED = 20;
constexpr int32_t CONTROLLER_MAXSIDE = 10;
constexpr int32_t CONTROLLER_SIDENONE = 2;
// The pad index of a pad no table name matches.
constexpr int32_t CONTROLLER_UNKNOWNPAD = 22;

// Once, when the input-device manager starts: the lists, then a reset.
void CONTROLLER_initColumns();
void CONTROLLER_freeColumns();
// Every slot back to its free list on no side; the manager's devices dropped.
void CONTROLLER_resetAssignments();
// The callback gets (number, 2, 0, 0) for numbers 0..19, then (number,
// side, 0, device type) for every assigned slot in column and slot order.
using ControllerAssign = void (*)(uint32_t number, uint32_t side, uint32_t unused, uint32_t type,
                                  uint32_t scheme);
void CONTROLLER_forEachAssignment(ControllerAssign callback);
int32_t CONTROLLER_getAssignment(int32_t number, int32_t *port, int32_t *slot);
// The match's pad reader: the port's camera quadrant and the slot's pad
// word of controller number n; 0 when the number has no slot.
int32_t CONTROLLER_getPortState(int32_t number, void *pad);
int32_t CONTROLLER_sideCount(int32_t side);
// 2 when the port has no assigned slot or its slots are on different sides.
int32_t CONTROLLER_columnSide(int32_t port);
void CONTROLLER_releasePort(int32_t port);
int32_t CONTROLLER_localSlotType(int32_t slot);

// One assigning step over a port table of eight 9-byte records: each port's
// event word pushes its device left (home) or right (away); the screen (may
// be null) shows what changed.
void CONTROLLER_assign(Screen *screen, const uint8_t *table);
// Hides and shows every slot's objects as the columns stand.
void CONTROLLER_redrawAll(Screen *screen);
// 1 when the screen is to redraw all at its next tick.
int32_t CONTROLLER_refreshWanted();
void CONTROLLER_clearRefresh();
// This machine's recognised pads are forgotten.
void CONTROLLER_forgetPads();
// The side and pad of this machine's slot (side 2 and pad 0 when none).
int32_t CONTROLLER_localSlotSide(int32_t slot);
int32_t CONTROLLER_localSlotPad(int32_t slot);

// The known pad table's index of a system joystick name (compared without
// case, plain and with each known suffix), 22 when none matches.
int32_t CONTROLLER_findPad(const char *name);
// The picture of a known pad (index 0..28), 0 otherwise.
uint32_t CONTROLLER_padPicture(int32_t pad);

// The seven controller-select screens; their handler, which the pause menus'
// controller screen also runs.
void CONTROLLER_register();
int32_t fcontr(Screen *screen, int32_t message, intptr_t object, intptr_t value);
