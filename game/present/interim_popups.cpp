// Interim popups: no panel is shown yet. The popup panels replace these
// entries.
#include "game/present/popup.h"
#include "game/present/world.h"

void POPUP_init() {}
void POPUP_update() {}

int32_t POPUP_getCurrent()
{
    return 0;
}

void POPUP_freeAll() {}
