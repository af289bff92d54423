// Writing ".loc" language text files.
#include "tools/zantdata/loc_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/byte_writer.h"

#include <algorithm>

namespace {

using Bytes = std::vector<uint8_t>;

// Builds the table in one growing buffer: the texts are sorted by id and checked for repeats, the
// header and offset table are reserved as zeros, and each offset is filled in just before its
// string is appended. The id list goes last, since its own offset is known only once the strings
// are in place.
constexpr size_t kHeader = 20;
constexpr size_t kSectionHeader = 16;
constexpr size_t kListHeader = 16;

} // namespace

bool LOCW_build(std::vector<LocText> texts, std::vector<uint8_t> *out, std::string *error)
{
    std::sort(texts.begin(), texts.end(), [](const LocText &a, const LocText &b) { return a.id < b.id; });
    for (size_t i = 1; i < texts.size(); i++) {
        if (texts[i].id == texts[i - 1].id) {
            *error = "text id " + std::to_string(texts[i].id) + " given twice";
            return false;
        }
    }
    size_t count = texts.size();
    Bytes image(kHeader + kSectionHeader + 4 * count, 0);
    MEM_putle(&image[8], 1, 4);
    MEM_putle(&image[12], 1, 2);
    MEM_putle(&image[16], (uint32_t)kHeader, 4);
    MEM_putle(&image[kHeader + 12], (uint32_t)count, 4);
    for (size_t i = 0; i < count; i++) {
        // Offsets count from the section, not the image: with two texts the first string starts at
        // byte 44 and is stored as 24.
        MEM_putle(&image[kHeader + kSectionHeader + 4 * i], (uint32_t)(image.size() - kHeader), 4);
        for (char16_t unit : texts[i].text)
            BYTEW_appendle(&image, unit, 2);
        BYTEW_appendle(&image, 0, 2);
    }
    size_t list = image.size();
    image.resize(list + kListHeader + 4 * count, 0);
    MEM_putle(&image[4], (uint32_t)list, 4);
    MEM_putle(&image[list + 8], (uint32_t)count, 4);
    for (size_t i = 0; i < count; i++) {
        MEM_putle(&image[list + kListHeader + 4 * i], texts[i].id, 2);
        // Strings were written in id order, so the index equals the position; unique 16-bit ids
        // keep it within 16 bits.
        MEM_putle(&image[list + kListHeader + 4 * i + 2], (uint32_t)i, 2);
    }
    *out = std::move(image);
    return true;
}
