// Fuzz entry for the gathering server's message handler: any code and
// length, from the server or a stranger, to a host and a client (see
// netgathr_input.h). Player records must stay bounded.
#include "tests/fuzz/netgathr_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    netgathr_feed(data, size);
    return 0;
}
