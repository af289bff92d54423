// Fuzz entry for the formation data check: any bytes as "formdata.kpr";
// whatever it says, the reason it gives is terminated and within its buffer,
// and it never reads past the input.
#include "game/match/team/formation.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    char why[64];
    std::memset(why, 'x', sizeof why);
    if (!FORM_checkData(copy.data(), copy.size(), why, sizeof why) && !std::memchr(why, 0, sizeof why))
        std::abort();
    return 0;
}
