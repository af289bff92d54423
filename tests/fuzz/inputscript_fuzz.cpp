// Fuzz entry for zant-match's input scripts (--input): any text, parsed; a
// refusal names its line, and a script taken gives a port table at any tick.
#include "tests/fuzz/textrefusal.h"
#include "tools/zant-match/inputscript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<InputLine> lines;
    std::string error;
    if (!INPUT_parse(text, "fuzz.in", &lines, &error)) {
        FUZZ_requireNamedRefusal(error, "fuzz.in");
        return 0;
    }
    uint8_t table[INPUT_TABLE_BYTES];
    for (uint32_t tick : {0u, 1u, 100u, 0xFFFFFFFFu})
        INPUT_table(lines, tick, table);
    return 0;
}
