// Golden sounds: a rendering's stored expectation under tests/golden/audio,
// the files a mismatch leaves for a look, and the rewrite on request.
#pragma once

#include "tools/zantdata/wav_file.h"

#include <cstdint>
#include <string>

// Compares with tests/golden/audio/NAME.wav: true when rates, channels and
// lengths agree and no sample differs by more than tolerance. On a mismatch
// the actual sound and the difference are written to the temporary folder
// and *report names them; with ZANT_UPDATE_GOLDENS=1 the golden is
// rewritten instead (and the check passes).
bool SNDR_golden(const std::string &name, const WavSound &actual, int32_t tolerance, std::string *report);
std::string SNDR_goldenpath(const std::string &name);
