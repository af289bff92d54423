// The null modem: two pseudo-terminals whose bytes a relay thread carries
// across, each byte corrupted with a seeded probability.
#pragma once

#include <cstdint>
#include <string>

struct NullModem;

// percent: the share of bytes replaced by another value. Null when the
// pseudo-terminals could not be made.
NullModem *NULLMODEM_start(double percent, uint64_t seed);
const std::string &NULLMODEM_name(const NullModem *modem, int end);
// Bytes carried and corrupted, both ways.
int64_t NULLMODEM_carried(const NullModem *modem);
int64_t NULLMODEM_corrupted(const NullModem *modem);
void NULLMODEM_stop(NullModem *modem);
