// Fuzz entry for zant-match's scenarios (--scenario): any text, parsed; a
// refusal names its line.
#include "tests/fuzz/textrefusal.h"
#include "tools/zant-match/scenario.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<ScenarioLine> lines;
    std::string error;
    if (!SCEN_parse(text, "fuzz.scn", &lines, &error))
        FUZZ_requireNamedRefusal(error, "fuzz.scn");
    return 0;
}
