// The controller-select screens' eight controller columns.
#pragma once

#include <cstdint>

// Once: sets up the columns and resets every assignment.
void CONTROLLER_initColumns();
void CONTROLLER_freeColumns();
// The match's pad reader: fills controller record n's pad input from the
// port and slot of its controller column; 0 when it has no column entry.
int32_t CONTROLLER_readPad(int32_t record, void *pad);
// Hands each controller assignment of the controller screens to assign
// (controller, team, two unused words, control scheme).
using ControllerAssignFn = void (*)(uint32_t controller, uint32_t team, uint32_t unused1, uint32_t unused2,
                                    uint32_t scheme);
void CONTROLLER_forEachAssignment(ControllerAssignFn assign);
// The side (0, 1) the controller on a port plays for, or -1.
int32_t CONTROLLER_getSide(int32_t port);
void CONTROLLER_resetAssignments();
// Applies the controller assignments of a peer's 70-byte settings block.
void PAUSE_applyControllers(const uint8_t *block);
