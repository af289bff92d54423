// The LPC vocoder's records for a signal: one 13-byte record per 160
// samples (the last frame padded with silence), made by the codec's own
// analysis. Each record is one stream chunk's body.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> LPCENC_encode(const int16_t *samples, int32_t n);
