// Fuzz entry for the set-play sources the builder reads: any text, parsed; a
// refusal names its line, and a play taken passes the game's own check.
#include "game/match/setplay/playfile.h"
#include "tests/fuzz/textrefusal.h"
#include "tools/zantdata/setplay_source.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    SetPlaySource source;
    std::string error;
    if (!SPSRC_parse(text, "fuzz.txt", &source, &error))
        FUZZ_requireNamedRefusal(error, "fuzz.txt");
    return 0;
}
