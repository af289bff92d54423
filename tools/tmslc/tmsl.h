// The competition script compiler's library: the text of the scripts and of
// the schedule tables in, the game's word lists and entry tables out, and the
// word lists back to the same text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TmslTable {
    std::string name;
    int32_t teams;              // team slots the entries name
    std::vector<uint8_t> bytes; // 7-byte entries and the end mark 255
};

struct TmslScript {
    std::string name;
    std::vector<uint32_t> words;
};

// Each returns false with "FILE:LINE: what" in error and nothing appended.
bool TMSLC_readSchedules(const std::string &text, const std::string &file, std::vector<TmslTable> &tables,
                         std::string &error);
bool TMSLC_compile(const std::string &text, const std::string &file, const std::vector<TmslTable> &tables,
                   std::vector<TmslScript> &scripts, std::string &error);

// The instructions of a word list, one a line, as the compiler reads them.
// Table operands are names (ids count from 1 in table order).
std::string TMSLC_disassemble(const std::vector<uint32_t> &words, const std::vector<TmslTable> &tables);

// The C++ source of the read-only tables.
std::string TMSLC_emit(const std::vector<TmslScript> &scripts, const std::vector<TmslTable> &tables);

// Calendar of the tables: day numbers from January 1st of season year 0
// (365-day years); weekday 3 is a matchday.
int32_t TMSLC_dayNumber(int32_t year, int32_t month, int32_t day); // month 0..11
int32_t TMSLC_weekday(int32_t dayNumber);
