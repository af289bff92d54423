// The controller-select screens' eight controller columns.
#pragma once

#include <cstdint>

// Once: sets up the columns and resets every assignment.
void CONTROLLER_initColumns();
void CONTROLLER_freeColumns();
// The match's pad reader: fills controller record n's pad input from the
// port and slot of its controller column; 0 when it has no column entry.
int32_t CONTROLLER_readPad(int32_t record, void *pad);
