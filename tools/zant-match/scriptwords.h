// The words of one line of a zant-match script (scenario or input), split at
// white space.
#pragma once

#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> SCRIPT_words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}
