// Fuzz entry for the cue parameter file: any bytes, as the load takes them.
// A block it takes passes the checks the cues rely on and packs back to its
// own first 444 bytes (the effect scale's unused high half aside); a block
// it refuses leaves the record as it was.
#include "game/audio/maud/maudparams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > (1u << 12))
        return 0;
    CueParams params{};
    params.chantVolume = -7;
    const char *field = nullptr;
    if (!MAUD_unpackParams(data, (int32_t)size, &params, &field)) {
        require(field != nullptr);
        require(params.chantVolume == -7);
        return 0;
    }
    require(size >= (size_t)MAUD_PARAMBYTES);
    require(MAUD_checkParams(&params) == nullptr);
    uint8_t again[MAUD_PARAMBYTES];
    MAUD_packParams(&params, again);
    require(std::memcmp(again, data, 438) == 0 && std::memcmp(again + 440, data + 440, 4) == 0);
    return 0;
}
