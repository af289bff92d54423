// The in-match popup panels.
#pragma once

#include <cstdint>

void POPUP_init();
void POPUP_update();
int32_t POPUP_getCurrent();
void POPUP_freeAll();
