// The speech resources' writers: the phrase index with its sample table, the
// team and player offset tables, and the sample files of ".str" regions each
// starting on a 32-byte boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr int32_t SPCA_PHRASES = 1472;
constexpr int32_t SPCA_MAXVARIANTS = 127;
constexpr int32_t SPCA_MAXSAMPLES = 8192;

struct SpeechPhraseSet {
    uint16_t language = 0;
    // Per phrase id: its kind (0 plain, 5 followed by both team names) and
    // the byte offsets of its variants in the phrase file (multiples of 32).
    std::vector<uint8_t> kinds = std::vector<uint8_t>(SPCA_PHRASES, 0);
    std::vector<std::vector<uint32_t>> variants = std::vector<std::vector<uint32_t>>(SPCA_PHRASES);
};

// "phrase.idx": false with *error for more than 127 variants of a phrase,
// more than 8192 samples in all, an offset not on a 32-byte boundary or
// beyond the 24-bit table's reach.
bool SPCA_index(const SpeechPhraseSet &set, std::vector<uint8_t> *out, std::string *error);
// "teams.off" / "players.off": keys, each with values (all of one count).
std::vector<uint8_t> SPCA_offsets(const std::vector<uint32_t> &keys, const std::vector<std::vector<int32_t>> &values);
// Appends a region on the next 32-byte boundary: its offset.
uint32_t SPCA_append(std::vector<uint8_t> *file, const std::vector<uint8_t> &region);
