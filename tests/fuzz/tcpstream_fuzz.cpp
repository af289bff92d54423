// Fuzz entry for the TCP layer's length-prefixed stream: any bytes from the
// peer of a claimed link (see tcpstream_input.h).
#include "tests/fuzz/tcpstream_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool heap = [] {
        MEM_defaultflags = 0;
        return MEM_init(8 << 20) > 0;
    }();
    if (!heap)
        std::abort();
    tcpstream_feed(data, size);
    return 0;
}
