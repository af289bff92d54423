// The speech resources' writers.
#include "tools/zantdata/audio/speech_archive.h"

namespace {

// Writes the lowest byte first whatever the host's own order: 0x1234 in two bytes goes out as 34
// 12.
void put(std::vector<uint8_t> *out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out->push_back((uint8_t)(v >> (8 * i)));
}

} // namespace

bool SPCA_index(const SpeechPhraseSet &set, std::vector<uint8_t> *out, std::string *error)
{
    out->clear();
    if (set.kinds.size() != SPCA_PHRASES || set.variants.size() != SPCA_PHRASES)
        return (*error = "a phrase set has 1472 phrase ids", false);
    std::vector<uint32_t> table;
    std::vector<uint16_t> entries;
    for (int32_t id = 0; id < SPCA_PHRASES; id++) {
        const std::vector<uint32_t> &v = set.variants[(size_t)id];
        if (v.size() > (size_t)SPCA_MAXVARIANTS)
            return (*error = "phrase " + std::to_string(id) + " has " + std::to_string(v.size()) +
                             " variants, more than 127",
                    false);
        if (set.kinds[(size_t)id] > 7)
            return (*error = "phrase " + std::to_string(id) + " has a kind above 7", false);
        // The low 13 bits hold the phrase's first place in the sample table and the top three its
        // kind: kind 5 starting at 100 gives 5 * 8192 + 100 = 41060. It must be taken before the
        // variants are pushed.
        entries.push_back((uint16_t)(table.size() | (uint32_t)set.kinds[(size_t)id] << 13));
        for (uint32_t offset : v) {
            if (offset % 32 || offset / 32 > 0xFFFFFF)
                return (*error = "phrase " + std::to_string(id) + " has a region at " + std::to_string(offset) +
                                 ", not on a 32-byte boundary within 512 MB",
                        false);
            table.push_back(offset / 32);
        }
        if (table.size() > (size_t)SPCA_MAXSAMPLES)
            return (*error = "more than 8192 phrase samples in all", false);
    }
    // No variant count is stored: it is the next entry's start less the phrase's own, so the last
    // phrase needs this closing entry.
    entries.push_back((uint16_t)table.size());
    out->insert(out->end(), {'Z', 'S', 'P', 'I'});
    put(out, 1, 2);
    put(out, set.language, 2);
    for (uint16_t e : entries)
        put(out, e, 2);
    put(out, (uint32_t)table.size(), 4);
    // Units of 32 bytes in three bytes, highest first, unlike the fields that put writes.
    for (uint32_t t : table) {
        out->push_back((uint8_t)(t >> 16));
        out->push_back((uint8_t)(t >> 8));
        out->push_back((uint8_t)t);
    }
    return true;
}

std::vector<uint8_t> SPCA_offsets(const std::vector<uint32_t> &keys, const std::vector<std::vector<int32_t>> &values)
{
    std::vector<uint8_t> out;
    // The count is written once, from the first row, so rows of another length would shift every
    // value after them.
    uint32_t f = values.empty() ? 0 : (uint32_t)values[0].size();
    put(&out, (uint32_t)keys.size(), 4);
    put(&out, f, 4);
    for (uint32_t k : keys)
        put(&out, k, 4);
    for (const std::vector<int32_t> &row : values)
        for (int32_t v : row)
            put(&out, (uint32_t)v, 4);
    return out;
}

uint32_t SPCA_append(std::vector<uint8_t> *file, const std::vector<uint8_t> &region)
{
    // Pads with zeros before taking the offset: a file of 70 bytes grows to 96, and 96 is
    // returned.
    while (file->size() % 32)
        file->push_back(0);
    uint32_t at = (uint32_t)file->size();
    file->insert(file->end(), region.begin(), region.end());
    return at;
}
