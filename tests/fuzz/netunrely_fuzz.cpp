// Fuzz entry for the unreliable layer, on a stream or on datagrams (bit 0 of
// the first byte): the input arrives at an open connection between the
// honest peer's packets (see netfuzz.h).
#include "engine/net/unrely.h"
#include "tests/fuzz/netfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return netfuzz_run(&UNRELY_methods, true, data, size);
}
