// What the data builder's text-source readers share: whole numbers in a
// range, and a reader that names the file and line of what it refuses.
#pragma once

#include <string>
#include <vector>

// A whole number from low to high, or false.
bool SRCR_number(const std::string &word, long low, long high, long *out);

// The file's lines without their line ends (a CR before the LF goes too);
// false with "cannot read FILE" when it cannot be opened.
bool SRCR_lines(const std::string &file, std::vector<std::string> *lines, std::string *error);

struct SourceReader {
    std::string file;
    int line = 0;
    std::string *error;
    // Sets the error to "FILE:LINE: why"; false.
    bool fail(const std::string &why);
    // words[at] is the keyword, words[at + 1] its value in low..high.
    bool field(const std::vector<std::string> &words, size_t at, const char *keyword, long low, long high, long *out);
};
