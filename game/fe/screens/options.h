// The options screens: seven layout groups over one handler, which also runs
// inside a match for the pause menus' options screen.
#pragma once

#include <cstdint>

struct Screen;

void OPTIONS_register();
int32_t options(Screen *screen, int32_t message, intptr_t object, intptr_t value);
