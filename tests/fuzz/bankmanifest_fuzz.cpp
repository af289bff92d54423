// Fuzz entry for the sound bank manifests the builder reads: any text,
// parsed with no WAV folder; a refusal names its line.
#include "tests/fuzz/textrefusal.h"
#include "tools/zantdata/bank_manifest.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    std::vector<BankSample> samples;
    std::string error;
    if (!BANKM_build(text, "fuzz.bnk.txt", "/nonexistent-wav-folder", &samples, &error))
        FUZZ_requireNamedRefusal(error, "fuzz.bnk.txt");
    return 0;
}
