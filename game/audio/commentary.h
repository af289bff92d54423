// The commentary lines the match asks for.
#pragma once

#include <cstdint>

// The result, score line and scorers at the end of a playing period.
void COMM_sayPeriodEnd();
// One line of the first or second set of scene lines, by its case number;
// the pending scene line, when there is one.
void COMM_saySceneLine(int32_t n);
void COMM_saySceneLine2(int32_t n);
void COMM_sceneStep();
