// The null modem: two pseudo-terminals whose bytes a relay thread carries
// across, with a seeded share of the transfers (each read of one side) having
// one byte changed. A share of bytes would damage nearly every packet: at 1 %
// of bytes only one 258-byte frame in thirteen would arrive whole.
#pragma once

#include <cstdint>
#include <string>

struct NullModem;

// percent: the share of transfers with one byte changed. Null when the
// pseudo-terminals could not be made.
NullModem *NULLMODEM_start(double percent, uint64_t seed);
const std::string &NULLMODEM_name(const NullModem *modem, int end);
// Bytes carried and transfers corrupted, both ways.
int64_t NULLMODEM_carried(const NullModem *modem);
int64_t NULLMODEM_corrupted(const NullModem *modem);
void NULLMODEM_stop(NullModem *modem);
