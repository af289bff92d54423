// Line handling shared by the two readers of the compiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The line without its comment and outer blanks.
std::string TMSLC_clean(const std::string &line);
std::vector<std::string> TMSLC_lines(const std::string &text);
// Splits at sep (blanks around parts dropped; runs of blanks when sep is ' ').
std::vector<std::string> TMSLC_split(const std::string &text, char sep);
// A decimal number within lo..hi.
bool TMSLC_number(const std::string &text, int64_t lo, int64_t hi, int64_t &value);
std::string TMSLC_where(const std::string &file, int32_t line);
