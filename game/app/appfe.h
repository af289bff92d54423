// The shell's glue around the front end: entering it each turn, its frame
// loop, leaving it, and its end at program end.
#pragma once

#include <cstdint>

void APP_feenter();
// Runs front-end frames until its exit code is set; 1 when the user quits
// the program (exit code 1), else 0.
int32_t APP_feloop();
void APP_feexit();
void APP_feshutdown();
void APP_restoreime();
