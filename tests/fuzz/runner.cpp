// Runs a fuzz entry under GoogleTest: every seed of its corpus, then a fixed
// set of deterministic mutations of them, each input in a buffer of exactly its
// size so the sanitizers see any read past it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

using Bytes = std::vector<uint8_t>;

#ifndef ZANT_FUZZ_MUTATIONS
// A build may define its own count; this default applies otherwise.
#define ZANT_FUZZ_MUTATIONS 20000
#endif

// Reads the corpus folder's regular files, without descending into subfolders. Directory order is
// unspecified and the mutator picks seeds by index, so the paths are sorted to keep runs
// repeatable.
std::vector<Bytes> seeds()
{
    std::vector<std::filesystem::path> paths;
    for (const auto &entry : std::filesystem::directory_iterator(ZANT_FUZZ_CORPUS)) {
        if (entry.is_regular_file())
            paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> corpus;
    for (const auto &path : paths) {
        std::ifstream in(path, std::ios::binary);
        corpus.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return corpus;
}

void feed(const Bytes &input)
{
    // An empty input still gets a one-byte buffer, while the size passed on stays 0.
    std::unique_ptr<uint8_t[]> exact(new uint8_t[input.empty() ? 1 : input.size()]);
    if (!input.empty())
        std::memcpy(exact.get(), input.data(), input.size());
    LLVMFuzzerTestOneInput(exact.get(), input.size());
}

// Produces a repeatable sequence of inputs: the same corpus and the same fixed starting state give
// the same draws. It keeps a reference, so the corpus must outlive it, and it must hold at least
// one seed because next() indexes it unconditionally.
class Mutator {
public:
    explicit Mutator(const std::vector<Bytes> &corpus) : corpus_(corpus) {}

    Bytes next()
    {
        Bytes input = corpus_[draw((uint32_t)corpus_.size())];
        // One to four changes, each applied to the result of the one before.
        uint32_t changes = 1 + draw(4);
        for (uint32_t i = 0; i < changes; i++)
            mutate(input);
        return input;
    }

private:
    // A xorshift step, then a remainder giving 0 to below - 1, or 0 when below is 0. Each call
    // advances the shared state, so an added or removed draw changes every later input.
    uint32_t draw(uint32_t below)
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return below ? (uint32_t)(state_ % below) : 0;
    }

    void mutate(Bytes &input)
    {
        static const uint8_t kInteresting[] = {0x00, 0x01, 0x02, 0x7F, 0x80, 0xC0, 0xFB, 0xFC, 0xFF};
        size_t at = input.empty() ? 0 : draw((uint32_t)input.size());
        // An empty input has no byte to change or erase, so it can only take the insertion.
        switch (draw(input.empty() ? 1 : 8)) {
        case 0: // insert a byte
            input.insert(input.begin() + (long)at, (uint8_t)draw(256));
            break;
        case 1:
            input[at] ^= (uint8_t)(1u << draw(8));
            break;
        case 2:
            input[at] = (uint8_t)draw(256);
            break;
        case 3:
            input[at] = kInteresting[draw(sizeof kInteresting)];
            break;
        case 4:
            input.erase(input.begin() + (long)at);
            break;
        case 5:
            // Keeps the bytes before the chosen position; position 0 leaves the input empty.
            input.resize(at);
            break;
        case 6: { // repeat a piece
            // The piece stays inside the input: with 10 bytes and position 7, the length is 1 to
            // 3. It is copied out first because a vector cannot insert a range of its own
            // elements.
            size_t length = 1 + draw((uint32_t)std::min<size_t>(input.size() - at, 64));
            Bytes piece(input.begin() + (long)at, input.begin() + (long)(at + length));
            input.insert(input.begin() + (long)draw((uint32_t)input.size()), piece.begin(), piece.end());
            break;
        }
        default: { // splice in the tail of another seed
            const Bytes &other = corpus_[draw((uint32_t)corpus_.size())];
            size_t from = other.empty() ? 0 : draw((uint32_t)other.size());
            // Keeping 4 bytes and joining a 10-byte seed from offset 6 gives 8 bytes. An empty
            // seed adds nothing.
            input.resize(at);
            input.insert(input.end(), other.begin() + (long)from, other.end());
            break;
        }
        }
    }

    const std::vector<Bytes> &corpus_;
    // Must not be zero, since the shifts and xors would then yield zero forever.
    uint64_t state_ = 0x2001200120012001ull;
};

TEST(FuzzCorpus, EverySeed)
{
    std::vector<Bytes> corpus = seeds();
    // Without this, a missing set of seeds would pass with nothing run.
    ASSERT_FALSE(corpus.empty()) << "no seeds in " << ZANT_FUZZ_CORPUS;
    for (const Bytes &seed : corpus)
        feed(seed);
}

TEST(FuzzCorpus, Mutations)
{
    std::vector<Bytes> corpus = seeds();
    ASSERT_FALSE(corpus.empty());
    Mutator mutator(corpus);
    for (int i = 0; i < ZANT_FUZZ_MUTATIONS; i++)
        feed(mutator.next());
}

} // namespace
