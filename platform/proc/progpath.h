// The running program's path, the name a window takes when none is given.
#pragma once

#include <cstddef>

// Writes the program's path to out; 0 (out empty) when it cannot be read
// or does not fit.
int PROC_programpath(char *out, size_t size);
