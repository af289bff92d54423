// The driver services' registry read: values of the game's registry key.
#pragma once

#include <cstdint>

// Copies the value into buffer (size bytes, NUL-ended) and returns 1; 0 when
// the value is missing or does not fit (buffer then empty when size allows).
int32_t DRV_regquery(const char *name, void *buffer, int32_t size);
