// The serial and modem transports' pauses and waits in timer ticks, scaled by
// ZANT_NET_TIMESCALE (1 unless set; tests run the modem dialogue at 0.05 so
// an open does not cost the escape sequence's guard times).
#pragma once

#include <cstdint>

// The factor: a positive number up to 1000, else 1.
double NETTIME_scale();

// n ticks scaled, at least 1 when n is.
int32_t NETTIME_ticks(int32_t n);

// Scaled ticks as milliseconds at the timer's rate.
int32_t NETTIME_ms(int32_t n);
