// What the pitch asks of the kick-target code.
#pragma once

// Recomputes the aim points from the pitch just built.
void KICK_initAimPoints();
