// Commentary by time: the score update a few seconds after a goal and the
// late-in-period line (both checked every tick), the added time, the line
// after thunder and the one kept for a goal's replay.
#pragma once

void COMM_scheduleScoreUpdate();
void COMM_scoreUpdate();
void COMM_lateInPeriodLine();
