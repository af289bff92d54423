// Tackles and challenges as the AI module resets them.
#pragma once

void TACKLE_initMatch();
void TACKLE_resetWords();
