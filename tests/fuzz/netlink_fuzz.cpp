// Fuzz entry for the link layer on datagrams, copies and all: the input
// arrives at an open connection between the honest peer's packets (see
// netfuzz.h).
#include "engine/net/llpacket.h"
#include "tests/fuzz/netfuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return netfuzz_run(&LLPACKET_methods, false, data, size);
}
