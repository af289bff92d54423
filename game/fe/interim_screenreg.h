// The interim registry's rows: a screen's name and its group folder index
// (0 "global" .. 29 "sell"), until the screen registry replaces them.
#pragma once

#include <cstdint>

void SCREEN_registerGroup(const char *name, uint32_t group);
void SCREEN_clearGroups();
