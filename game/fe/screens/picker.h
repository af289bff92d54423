// The league, team and player pickers' lists.
#pragma once

void PICKER_freeAll();
void PICKER_initAll();
