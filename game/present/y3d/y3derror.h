// The library's one way out: a fatal error prints its module's banner and
// the message, then ends the program with the module's exit code. Tests and
// fuzz targets replace the ending (it must not return into the library's
// caller as if nothing happened: the library returns its failure value).
#pragma once

#include <cstdint>

enum Y3dModule : int32_t {
    Y3D_MODULE_HOUSEKEEPING,
    Y3D_MODULE_MEMFILE,
    Y3D_MODULE_CREATION,
    Y3D_MODULE_HANDLING,
    Y3D_MODULE_MOTION,
    Y3D_MODULE_SCRIPT,
};

// Prints the banner and "ERROR - %s\n" to standard output, then ends.
void Y3D_error(Y3dModule module, const char *message);
// The ending: code 1 for the housekeeping module, 0 for the others. The
// default ends the process (the housekeeping module's at once, without the
// normal exit processing). Returns the previous ending; null restores the default.
using Y3dEnd = void (*)(int32_t code);
Y3dEnd Y3D_setEnd(Y3dEnd end);
