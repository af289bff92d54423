// The time scale of the serial and modem dialogue.
#include "engine/net/nettime.h"

#include "engine/net/netlink.h"

#include <cmath>
#include <cstdlib>

double NETTIME_scale()
{
    const char *text = std::getenv("ZANT_NET_TIMESCALE");
    if (!text || !*text)
        return 1.0;
    char *end = nullptr;
    double value = std::strtod(text, &end);
    // Trailing text such as 0.05x leaves end short of the terminator, so the factor is 1.
    return (end && *end == 0 && value > 0 && value <= 1000) ? value : 1.0;
}

int32_t NETTIME_ticks(int32_t n)
{
    if (n <= 0)
        return 0;
    // Rounds to nearest: 30 ticks at 0.05 become 2, and 3 ticks, rounding to 0, are raised to 1.
    double scaled = std::floor(n * NETTIME_scale() + 0.5);
    return scaled < 1 ? 1 : (int32_t)scaled;
}

int32_t NETTIME_ms(int32_t n)
{
    return (int32_t)((int64_t)NETTIME_ticks(n) * 1000 / NETLINK_rate());
}
