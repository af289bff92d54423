// The controller-select screens' eight controller columns.
#pragma once

// Once: sets up the columns and resets every assignment.
void CONTROLLER_initColumns();
void CONTROLLER_freeColumns();
