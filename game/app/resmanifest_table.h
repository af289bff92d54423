// The built-in resource manifest's records and directories, which RES_init
// copies into the manifest it installs.
#pragma once

#include "game/app/resmanifest.h"

extern const ResRecord RES_builtinrecords[RES_BUILTINRECORDS];
extern const ResDirectory RES_builtindirectories[RES_BUILTINDIRECTORIES];
