// The configuration files' host side: a name under the install folder
// ("user\config.dat", "data\system\config.dat") read whole as text, and the
// search log written as text.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

// Reads at most limit bytes of the file; false when it cannot be opened.
bool CONFIGFILE_load(const char *name, size_t limit, std::vector<char> *text);
// Opens the file for writing as text; null when it cannot be made.
std::FILE *CONFIGFILE_create(const char *name);
