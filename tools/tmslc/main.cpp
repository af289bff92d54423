// tmslc SCRIPTS SCHEDULES OUT.cpp: compiles the competition scripts and
// generates the schedule tables into the game's read-only arrays.
// tmslc dis SCHEDULES [WORD...]: prints the words (or those on standard input)
// back as script text. Refusals name the file and line and exit 1.
#include "tools/tmslc/tmsl.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

// Prints its own refusal, so callers only have to return 1. Binary mode passes line endings
// through unchanged, and text keeps its old value when the open fails.
bool readFile(const char *path, std::string &text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "tmslc: %s: cannot be read\n", path);
        return false;
    }
    std::ostringstream s;
    s << in.rdbuf();
    text = s.str();
    return true;
}

int usage()
{
    std::fprintf(stderr, "usage: tmslc SCRIPTS SCHEDULES OUT.cpp | tmslc dis SCHEDULES [WORD...]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Two arguments are enough for dis, which can take its words from standard input; the compile
    // form's exact count is tested further down.
    if (argc < 3)
        return usage();
    bool dis = std::string(argv[1]) == "dis";
    const char *schedules = argv[2];
    std::string text, error;
    std::vector<TmslTable> tables;
    if (!readFile(schedules, text))
        return 1;
    if (!TMSLC_readSchedules(text, schedules, tables, error)) {
        std::fprintf(stderr, "tmslc: %s\n", error.c_str());
        return 1;
    }
    if (dis) {
        std::vector<uint32_t> words;
        auto take = [&](const std::string &w) {
            char *end = nullptr;
            // Base 0 lets the prefix choose the radix: "0x10" gives 16, "010" gives 8 and "10"
            // gives 10.
            unsigned long v = std::strtoul(w.c_str(), &end, 0);
            // For "12x" end stops at the x, so the word is refused. An empty string would leave
            // end on the terminator and pass as 0, hence the separate test.
            if (w.empty() || *end) {
                std::fprintf(stderr, "tmslc: \"%s\" is not a word\n", w.c_str());
                return false;
            }
            words.push_back((uint32_t)v);
            return true;
        };
        if (argc > 3) {
            for (int i = 3; i < argc; ++i)
                if (!take(argv[i]))
                    return 1;
        } else {
            std::string w;
            while (std::cin >> w)
                if (!take(w))
                    return 1;
        }
        // Reached only once every word has parsed, so a bad one leaves standard output empty.
        std::fputs(TMSLC_disassemble(words, tables).c_str(), stdout);
        return 0;
    }
    if (argc != 4)
        return usage();
    std::vector<TmslScript> scripts;
    if (!readFile(argv[1], text))
        return 1;
    if (!TMSLC_compile(text, argv[1], tables, scripts, error)) {
        std::fprintf(stderr, "tmslc: %s\n", error.c_str());
        return 1;
    }
    // Opening truncates the file, so this waits until compilation has succeeded; a refused script
    // leaves an earlier output intact.
    std::ofstream out(argv[3], std::ios::binary);
    out << TMSLC_emit(scripts, tables);
    if (!out) {
        std::fprintf(stderr, "tmslc: %s: cannot be written\n", argv[3]);
        return 1;
    }
    return 0;
}
