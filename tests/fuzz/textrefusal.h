// What every text parser of the tools promises a fuzz target: a refusal
// names the file and the line ("FILE:LINE: why"), so a person can find it.
#pragma once

#include <cstdlib>
#include <string>

inline void FUZZ_requireNamedRefusal(const std::string &error, const std::string &file)
{
    if (error.compare(0, file.size() + 1, file + ":") != 0 || error.size() <= file.size() + 1)
        std::abort();
}
