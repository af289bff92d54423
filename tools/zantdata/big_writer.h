// BIG archives of kind 1 (0xC0FB: 24-bit offsets and sizes, a directory of at
// most 64 KB) or kind 2 ("BIGF": 32-bit), the entries' data after the
// directory in the order given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BigMember {
    std::string name;
    std::vector<uint8_t> data;
};

// Builds the archive; false with a reason when a name is empty, holds a NUL or
// repeats another ignoring case, or when the archive outgrows its kind's fields.
bool BIGW_write(int kind, const std::vector<BigMember> &members, std::vector<uint8_t> *archive, std::string *error);
