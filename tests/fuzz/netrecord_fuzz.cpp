// Fuzz entry for the game records a connected machine delivers: any kind,
// length and sender, blocks, host commands and name blocks, on a host and
// on a client (see netrecord_input.h).
#include "tests/fuzz/netrecord_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    netrecord_feed(data, size);
    return 0;
}
