// A practice scenario in the headless match: started at the first frame as
// the practice menu would, and its formations, score and goal history
// printed.
#pragma once

#include <cstdint>

void PRUN_start(int32_t type, int32_t attackers, int32_t defenders);
void PRUN_print();
