// The commentary lines the match asks for.
#pragma once

// The result, score line and scorers at the end of a playing period.
void COMM_sayPeriodEnd();
