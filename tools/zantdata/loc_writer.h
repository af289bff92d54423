// The ".loc" language text files: one string table image of one language,
// its texts looked up by text id through the id list.
//
// Image (little-endian): +4 u32 id-list offset, +8 u32 flags (1: ids are
// remapped through the id list), +12 u16 language count (1), +14 u16 current
// language (0), +16 u32 the section's offset. Section: +12 u32 string count,
// +16 u32 per string its offset from the section; the strings follow, UTF-16
// ended by a 0 unit. Id list: +8 u32 entry count, from +16 entries {u16 id,
// u16 string index} sorted by id.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct LocText {
    uint16_t id;
    std::u16string text;
};

// The image of the texts (ids in any order, each once); false (with the
// reason) when an id is given twice.
bool LOCW_build(std::vector<LocText> texts, std::vector<uint8_t> *out, std::string *error);
