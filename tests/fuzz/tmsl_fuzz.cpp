// Fuzz entry for the script compiler's readers: the bytes up to the first NUL
// are a schedule table text, the rest a script text. Whatever they hold, a
// reader either refuses with "FILE:LINE: " or gives scripts whose words the
// disassembler turns back into text that compiles to the same words.
#include "tools/tmslc/tmsl.h"

#include "game/data/tourn/tourn_opcodes.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 1 << 16)
        return 0;
    const char *text = reinterpret_cast<const char *>(data);
    const void *nul = std::memchr(data, 0, size);
    size_t split = nul ? (size_t)((const uint8_t *)nul - data) : size;
    std::string schedules(text, split), scripts = split < size ? std::string(text + split + 1, size - split - 1) : "";

    std::vector<TmslTable> tables;
    std::string error;
    if (!TMSLC_readSchedules(schedules, "s.txt", tables, error)) {
        require(error.rfind("s.txt:", 0) == 0 && tables.empty());
        return 0;
    }
    for (const TmslTable &t : tables) {
        require(!t.bytes.empty() && t.bytes.back() == 255 && t.bytes.size() % 7 == 1);
        for (size_t k = 0; k + 1 < t.bytes.size(); k += 7)
            require(t.bytes[k + 3] < 12 && t.bytes[k + 4] >= 1 && t.bytes[k + 4] <= 31 && t.bytes[k + 6] < 4);
    }
    std::vector<TmslScript> compiled;
    if (!TMSLC_compile(scripts, "c.tmsl", tables, compiled, error)) {
        require(error.rfind("c.tmsl:", 0) == 0 && compiled.empty());
        return 0;
    }
    for (const TmslScript &s : compiled) {
        require(!s.words.empty() && s.words.back() == TMSL_END);
        std::string back = "script x\n" + TMSLC_disassemble(s.words, tables) + "end\n";
        std::vector<TmslScript> again;
        require(TMSLC_compile(back, "d.tmsl", tables, again, error));
        require(again.size() == 1 && again[0].words == s.words);
    }
    return 0;
}
