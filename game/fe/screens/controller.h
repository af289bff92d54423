// The controller-select screens' eight controller columns.
#pragma once

#include <cstdint>

// Once: sets up the columns and resets every assignment.
void CONTROLLER_initColumns();
void CONTROLLER_freeColumns();
// The match's pad reader: fills controller record n's pad input from the
// port and slot of its controller column; 0 when it has no column entry.
int32_t CONTROLLER_readPad(int32_t record, void *pad);
// Hands the assignments to the match: first every controller to none (side
// 2), then each controller placed on a side with its slot byte.
using ControllerAssign = void (*)(uint32_t controller, uint32_t side, uint32_t unused, uint32_t slot,
                                  uint32_t scheme);
void CONTROLLER_forEachAssignment(ControllerAssign callback);
void CONTROLLER_resetAssignments();
// The side (0 or 1) the controller of a column is placed on, 2 when none.
int32_t CONTROLLER_getSide(int32_t column);
// Places the controller of a column on a side (2 none), reading the pad of
// a port's slot: what the controller-select screen does when a user moves
// his pad to a team. A column, port or slot outside the tables is refused.
bool CONTROLLER_placeColumn(int32_t column, int32_t side, int32_t port, int32_t slot);
// Applies the controller assignments of a peer's 70-byte settings block.
void PAUSE_applyControllers(const uint8_t *block);
