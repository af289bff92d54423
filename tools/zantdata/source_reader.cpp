// The text sources' shared reading.
#include "tools/zantdata/source_reader.h"

#include <cstdlib>
#include <fstream>

// Reads text sources line by line and turns their words into whole numbers within bounds,
// reporting each refusal as false. The line number is never set here, so the caller has to keep it
// current for fail() to name the right place.
bool SRCR_number(const std::string &word, long low, long high, long *out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so "12x" and "abc" leave end on a letter
    // and are refused, with out untouched.
    if (*end != 0 || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool SRCR_lines(const std::string &file, std::vector<std::string> *lines, std::string *error)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        *error = "cannot read " + file;
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines->push_back(line);
    }
    return true;
}

bool SourceReader::fail(const std::string &why)
{
    *error = file + ":" + std::to_string(line) + ": " + why;
    return false;
}

bool SourceReader::field(const std::vector<std::string> &words, size_t at, const char *keyword, long low, long high,
                         long *out)
{
    if (at + 1 >= words.size() || words[at] != keyword)
        return fail(std::string("expected \"") + keyword + " N\"");
    if (!SRCR_number(words[at + 1], low, high, out))
        return fail(std::string(keyword) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    return true;
}
