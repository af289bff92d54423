/*
 * Checks the archive reader first on byte arrays in memory, then through BIG_readheader on files
 * in a temporary folder. Two small archives, one of either kind, are the good input, and damaged()
 * makes copies with one byte changed. Lookups by name, by index and by walking are compared with
 * one another, so they must agree on offsets and sizes. Calls that take two lengths get the bytes
 * held in memory first and the length of the whole archive second, since a directory can be held
 * without its data.
 */
#include "engine/file/big.h"

#include "engine/file/bigfile.h"
#include "engine/mem/heap.h"
#include "tests/support/heap_zero.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Kind 1: two entries, "ALPHA.DAT" holding "abc" and "Beta" holding "xy";
// header and directory 33 bytes (field 29).
const Bytes kKind1 = {
    0xC0, 0xFB, 0x00, 0x1D, 0x00, 0x02,
    0x00, 0x00, 0x21, 0x00, 0x00, 0x03, 'A', 'L', 'P', 'H', 'A', '.', 'D', 'A', 'T', 0x00,
    0x00, 0x00, 0x24, 0x00, 0x00, 0x02, 'B', 'e', 't', 'a', 0x00,
    'a', 'b', 'c', 'x', 'y',
};

// Kind 2: "one" holding "1" and "TWO" holding "22"; header and directory 40 bytes.
const Bytes kKind2 = {
    'B', 'I', 'G', 'F', 0x00, 0x00, 0x00, 0x2B, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x28,
    0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x01, 'o', 'n', 'e', 0x00,
    0x00, 0x00, 0x00, 0x29, 0x00, 0x00, 0x00, 0x02, 'T', 'W', 'O', 0x00,
    '1', '2', '2',
};

// The numbers are big-endian. The length field of kind 1 leaves out the first 4 bytes, so 29 means
// 33; kind 2 stores the full 40. The first kind 1 entry takes 3 bytes of offset, 3 of size and 10
// of name with its NUL, so the second starts at 22.
TEST(BigArchive, HeaderKindsSizesAndCounts)
{
    EXPECT_EQ(BIG_kind(kKind1.data(), kKind1.size()), 1);
    EXPECT_EQ(BIG_headersize(kKind1.data(), kKind1.size()), 33u);
    EXPECT_EQ(BIG_entrycount(kKind1.data(), kKind1.size()), 2u);
    EXPECT_EQ(BIG_kind(kKind2.data(), kKind2.size()), 2);
    EXPECT_EQ(BIG_headersize(kKind2.data(), kKind2.size()), 40u);
    EXPECT_EQ(BIG_entrycount(kKind2.data(), kKind2.size()), 2u);
    EXPECT_EQ(BIG_check(kKind1.data(), kKind1.size(), kKind1.size()), 0);
    EXPECT_EQ(BIG_check(kKind2.data(), kKind2.size(), kKind2.size()), 0);
    // Only the fourth letter differs from kind 2, which is enough to make it no archive at all.
    Bytes other = {'B', 'I', 'G', '4', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 16};
    EXPECT_EQ(BIG_kind(other.data(), other.size()), 0);
    EXPECT_EQ(BIG_headersize(other.data(), other.size()), 0u);
    EXPECT_EQ(BIG_entrycount(other.data(), other.size()), 0u);
    EXPECT_EQ(BIG_check(other.data(), other.size(), other.size()), BIG_ENOTBIG);
    // Kind 2 has a fixed header of 16 bytes, so 15 are one too few.
    EXPECT_EQ(BIG_kind(kKind2.data(), 15), 0); // the fixed header is not all there
    EXPECT_EQ(BIG_kind(nullptr, 100), 0);
}

// A name must match over its whole length: "alpha" does not find "ALPHA.DAT", nor does "beta2"
// find "Beta". Offset and size 0 in the table stand for a name that is not found.
TEST(BigArchive, NamesMatchIgnoringCase)
{
    struct Case {
        const Bytes *archive;
        const char *name;
        uint32_t offset, size;
    } cases[] = {
        {&kKind1, "alpha.dat", 33, 3}, {&kKind1, "ALPHA.DAT", 33, 3}, {&kKind1, "BETA", 36, 2},
        {&kKind1, "beta2", 0, 0},      {&kKind1, "alpha", 0, 0},      {&kKind2, "ONE", 40, 1},
        {&kKind2, "two", 41, 2},       {&kKind2, "", 0, 0},
    };
    for (const Case &c : cases) {
        const Bytes &a = *c.archive;
        // Filled with 99 so that a failed search is seen to set both to 0.
        uint32_t offset = 99, size = 99;
        const char *name = BIG_findentry(a.data(), a.size(), a.size(), c.name, 0, &offset, &size);
        EXPECT_EQ(offset, c.offset) << c.name;
        EXPECT_EQ(size, c.size) << c.name;
        EXPECT_EQ(name != nullptr, c.size != 0) << c.name;
        if (name) {
            EXPECT_EQ(strcasecmp(name, c.name), 0);
            // The returned name points into the directory itself, so it lives only as long as the
            // archive bytes do and keeps the archive's spelling.
            EXPECT_GT((const uint8_t *)name, a.data());
            EXPECT_LT((const uint8_t *)name, a.data() + BIG_headersize(a.data(), a.size()));
        }
        // The size pointer may be null, and the same name pointer must come back.
        EXPECT_EQ(BIG_locateentry(a.data(), a.size(), a.size(), c.name, 0, &offset, nullptr), name);
        EXPECT_EQ(BIG_entryoffset(a.data(), a.size(), a.size(), c.name), c.offset);
        const void *data = BIG_entrydata(a.data(), a.size(), c.name);
        EXPECT_EQ(data, c.size ? (const void *)(a.data() + c.offset) : nullptr);
    }
    EXPECT_EQ(BIG_entryoffset(kKind1.data(), kKind1.size(), kKind1.size(), nullptr), 0u);
    EXPECT_EQ(BIG_entrydata(kKind1.data(), kKind1.size(), nullptr), nullptr);
}

// The pairs '@' and '`', '[' and '{', and 0xC9 and 0xE9 differ by 0x20, just as the two cases of a
// letter do. A comparison that simply ignored that bit would wrongly take them as equal.
TEST(BigArchive, SameNameFoldsOnlyAsciiLetters)
{
    struct Case {
        const char *a, *b;
        bool same;
    } cases[] = {
        {"Kick.DAT", "kICK.dat", true}, {"", "", true},         {"ab", "abc", false},
        {"abc", "ab", false},           {"a@[", "A`{", false}, {"\xC9t\xE9", "\xE9t\xC9", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(BIG_samename(c.a, c.b), c.same) << c.a << " " << c.b;
        // Swapping the names must not change the answer, which matters most where one is a prefix
        // of the other.
        EXPECT_EQ(BIG_samename(c.b, c.a), c.same) << c.b << " " << c.a;
    }
}

TEST(BigArchive, IndexesCountFromZeroInDirectoryOrder)
{
    uint32_t offset = 0, size = 0;
    // A null name selects the entry by index; in the searches by name the index is passed as 0.
    EXPECT_STREQ(BIG_findentry(kKind1.data(), kKind1.size(), kKind1.size(), nullptr, 0, &offset, &size), "ALPHA.DAT");
    EXPECT_EQ(offset, 33u);
    EXPECT_STREQ(BIG_findentry(kKind1.data(), kKind1.size(), kKind1.size(), nullptr, 1, &offset, &size), "Beta");
    EXPECT_EQ(size, 2u);
    EXPECT_EQ(BIG_findentry(kKind1.data(), kKind1.size(), kKind1.size(), nullptr, 2, &offset, &size), nullptr);
    // An index past the end clears the offset that the search before it had left at 36.
    EXPECT_EQ(offset, 0u);
    EXPECT_EQ(BIG_findentry(kKind1.data(), kKind1.size(), kKind1.size(), nullptr, -1, &offset, &size), nullptr);
    // This lookup returns the entry's data, not its name: "22" starts at byte 41.
    EXPECT_EQ(BIG_entrybyindex(kKind2.data(), kKind2.size(), 1), kKind2.data() + 41);
    EXPECT_EQ(BIG_entrybyindex(kKind2.data(), kKind2.size(), 2), nullptr);
}

// The position starts at 0 and is moved on by BIG_nextentry, so the caller must keep it unchanged
// between calls. The answer is 1 for an entry, 0 at the end and an error code otherwise.
TEST(BigArchive, WalkHandsOutEveryEntryInOrder)
{
    for (const Bytes *archive : {&kKind1, &kKind2}) {
        std::vector<std::string> names;
        size_t at = 0;
        uint32_t offset = 0, size = 0;
        const char *name = nullptr;
        while (BIG_nextentry(archive->data(), archive->size(), archive->size(), &at, &offset, &size, &name) == 1) {
            names.push_back(name);
            uint32_t foundOffset = 0, foundSize = 0;
            EXPECT_NE(BIG_findentry(archive->data(), archive->size(), archive->size(), name, 0, &foundOffset,
                                    &foundSize),
                      nullptr);
            EXPECT_EQ(offset, foundOffset);
            EXPECT_EQ(size, foundSize);
        }
        EXPECT_EQ(names.size(), 2u);
        // Once past the end it stays there.
        EXPECT_EQ(BIG_nextentry(archive->data(), archive->size(), archive->size(), &at, &offset, &size, &name), 0);
    }
    size_t at = 0;
    uint32_t offset, size;
    const char *name;
    EXPECT_EQ(BIG_nextentry("nothing", 7, 7, &at, &offset, &size, &name), BIG_ENOTBIG);
}

// The result counts the names in the list, not the hits: "one,gone,TWO" gives 3 with a null in the
// middle. Results follow the order of the list and not that of the directory.
TEST(BigArchive, LocateManyFillsOneElementPerNameAndKeepsTheList)
{
    char list[] = "beta,ALPHA.DAT";
    // The third element holds a known address, to show that two names write just two elements.
    const void *out[3] = {nullptr, nullptr, &list};
    EXPECT_EQ(BIG_locatemany(kKind1.data(), kKind1.size(), list, out), 2);
    EXPECT_EQ(out[0], kKind1.data() + 36);
    EXPECT_EQ(out[1], kKind1.data() + 33);
    EXPECT_EQ(out[2], &list);
    // The list is passed as a writable array and must read the same after the call, commas
    // included.
    EXPECT_STREQ(list, "beta,ALPHA.DAT");
    char missing[] = "one,gone,TWO";
    const void *found[3];
    EXPECT_EQ(BIG_locatemany(kKind2.data(), kKind2.size(), missing, found), 3);
    EXPECT_EQ(found[0], kKind2.data() + 40);
    EXPECT_EQ(found[1], nullptr);
    EXPECT_EQ(found[2], kKind2.data() + 41);
    EXPECT_STREQ(missing, "one,gone,TWO");
}

TEST(BigArchive, EntryNameNeedsRoomForNameAndNul)
{
    char out[16] = "xxxxxxxxxxxxxxx";
    EXPECT_EQ(BIG_entryname(kKind1.data(), kKind1.size(), 0, out, sizeof out), out);
    EXPECT_STREQ(out, "ALPHA.DAT");
    // "ALPHA.DAT" has 9 characters, so 10 bytes are the least that hold it with its NUL; with 9
    // the call fails and leaves an empty text.
    EXPECT_EQ(BIG_entryname(kKind1.data(), kKind1.size(), 0, out, 10), out);
    std::memset(out, 'x', sizeof out);
    EXPECT_EQ(BIG_entryname(kKind1.data(), kKind1.size(), 0, out, 9), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(out[1], 'x'); // nothing past the empty text
    EXPECT_EQ(BIG_entryname(kKind1.data(), kKind1.size(), 2, out, sizeof out), nullptr);
    EXPECT_STREQ(out, "");
    out[0] = 'x';
    // With room for 0 bytes not even the NUL may be written, so the 'x' stays.
    EXPECT_EQ(BIG_entryname(kKind1.data(), kKind1.size(), 2, out, 0), nullptr);
    EXPECT_EQ(out[0], 'x');
}

TEST(BigArchive, EmptyDirectoryFindsNothing)
{
    // The field 2 plus the 4 bytes before its end make 6, exactly the header of kind 1 with no
    // entries after it.
    Bytes empty = {0xC0, 0xFB, 0x00, 0x02, 0x00, 0x00};
    EXPECT_EQ(BIG_check(empty.data(), empty.size(), empty.size()), 0);
    EXPECT_EQ(BIG_findentry(empty.data(), empty.size(), empty.size(), nullptr, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(BIG_entrydata(empty.data(), empty.size(), "x"), nullptr);
}

// A damaged copy of a fixture: the byte at index becomes value.
Bytes damaged(const Bytes &archive, size_t index, uint8_t value)
{
    Bytes copy = archive;
    copy[index] = value;
    return copy;
}

// The field 0x1C gives 32 bytes and cuts off the NUL at index 32. The field 0x14 gives 24, leaving
// 2 bytes of the second entry. Setting byte 27 to 3 makes "Beta" end at 36 + 3 = 39, past the 38
// bytes of the archive. Kind 2 with 0x0C claims 12 bytes, less than its own 16-byte header.
TEST(BigArchive, DamagedDirectoriesAreRefused)
{
    struct Case {
        const char *what;
        Bytes archive;
        size_t held;
        uint64_t size;
        int32_t check;
        // For kind 2 these two stand for its first and second entry. A search can pass over an
        // entry whose data lies outside: with a bad offset in the first entry, the second is still
        // found.
        bool alphaFound, betaFound;
    } cases[] = {
        {"directory longer than held", damaged(kKind1, 3, 0xFF), 38, 1000, BIG_ETRUNCATED, false, false},
        {"directory longer than the archive", kKind1, 38, 30, BIG_ETRUNCATED, false, false},
        {"kind 1 length field 0", damaged(kKind1, 3, 0x00), 38, 38, BIG_EDIRECTORY, false, false},
        {"kind 1 length field 1", damaged(kKind1, 3, 0x01), 38, 38, BIG_EDIRECTORY, false, false},
        {"last name without its NUL", damaged(kKind1, 3, 0x1C), 38, 38, BIG_EDIRECTORY, true, false},
        {"entry cut inside its offset and size", damaged(kKind1, 3, 0x14), 38, 38, BIG_EDIRECTORY, true, false},
        {"data past the archive", damaged(kKind1, 27, 0x03), 38, 38, BIG_EENTRY, true, false},
        {"data offset past the archive", damaged(kKind1, 6, 0xFF), 38, 38, BIG_EENTRY, false, true},
        {"kind 2 length below its header", damaged(kKind2, 15, 0x0C), 43, 43, BIG_EDIRECTORY, false, false},
        {"kind 2 length past the archive", damaged(kKind2, 12, 0x80), 43, 43, BIG_ETRUNCATED, false, false},
    };
    for (const Case &c : cases) {
        const uint8_t *a = c.archive.data();
        EXPECT_EQ(BIG_check(a, c.held, c.size), c.check) << c.what;
        uint32_t offset = 1, size = 1;
        bool kind2 = BIG_kind(a, c.held) == 2;
        const char *first = kind2 ? "one" : "alpha.dat";
        const char *second = kind2 ? "two" : "beta";
        EXPECT_EQ(BIG_findentry(a, c.held, c.size, first, 0, &offset, &size) != nullptr, c.alphaFound) << c.what;
        EXPECT_EQ(BIG_findentry(a, c.held, c.size, second, 0, &offset, &size) != nullptr, c.betaFound) << c.what;
        if (!c.betaFound) {
            EXPECT_EQ(offset, 0u);
            EXPECT_EQ(size, 0u);
        }
        // The walker stops where the check does, with the check's answer.
        size_t at = 0;
        const char *walked = nullptr;
        int32_t step;
        while ((step = BIG_nextentry(a, c.held, c.size, &at, &offset, &size, &walked)) == 1) {
        }
        EXPECT_EQ(step, c.check) << c.what;
        char name[32];
        // The result differs from case to case and is not checked; the call only has to cope with
        // the damaged directory.
        BIG_entryname(a, c.held, 1, name, sizeof name);
        // This call takes a single length, so it gets the smaller of the two: in the second case
        // 30, not the 38 bytes held.
        EXPECT_EQ(BIG_entrybyindex(a, c.held < c.size ? c.held : (size_t)c.size, 5), nullptr);
    }
}

// ---- reading from a file ------------------------------------------------------------

class BigFileTest : public HeapZeroTest {
protected:
    std::string write(const char *name, const Bytes &bytes) { return folder_.write(name, bytes); }

    TempFolder folder_;
};

// The caller owns the returned header and frees it with MEM_free. The pointers that searches
// return lie inside it, so they must not be used after that.
TEST_F(BigFileTest, ReadsHeaderAndDirectory)
{
    ASSERT_TRUE(folder_.ok());
    size_t held = 0;
    uint64_t size = 0;
    void *header = BIG_readheader(write("small.big", kKind1).c_str(), 0, &held, &size);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(held, kKind1.size()); // the whole of a small archive is read at once
    EXPECT_EQ(size, kKind1.size());
    uint32_t offset = 0, length = 0;
    EXPECT_NE(BIG_findentry(header, held, size, "beta", 0, &offset, &length), nullptr);
    EXPECT_EQ(offset, 36u);
    EXPECT_EQ(MEM_blockname(header), nullptr); // heap 0 keeps no names
    MEM_free(header);
}

// The count 0x012C is 300 and the length 0x13FC is 5116. Bytes 4 to 7 stay 0 here although the
// file has 5416 bytes, so the expected size has to come from the file and not from that field.
TEST_F(BigFileTest, ReadsADirectoryLongerThanTheFirstRead)
{
    // Kind 2 with 300 entries "entry000" ... of one byte each: a 5116-byte directory.
    Bytes archive = {'B', 'I', 'G', 'F', 0, 0, 0, 0, 0, 0, 0x01, 0x2C, 0, 0, 0x13, 0xFC};
    // An entry takes 17 bytes: 4 of offset, 4 of size and 9 for the name with its NUL.
    uint32_t directory = 16 + 300 * 17;
    for (uint32_t i = 0; i < 300; i++) {
        uint32_t offset = directory + i;
        Bytes entry = {(uint8_t)(offset >> 24), (uint8_t)(offset >> 16), (uint8_t)(offset >> 8), (uint8_t)offset,
                       0, 0, 0, 1};
        char name[16];
        std::snprintf(name, sizeof name, "entry%03u", i);
        // Copies 9 characters and so takes the NUL along, which ends the name in the directory.
        entry.insert(entry.end(), name, name + 9);
        archive.insert(archive.end(), entry.begin(), entry.end());
    }
    ASSERT_EQ(archive.size(), directory);
    for (uint32_t i = 0; i < 300; i++)
        archive.push_back((uint8_t)i);
    size_t held = 0;
    uint64_t size = 0;
    void *header = BIG_readheader(write("long.big", archive).c_str(), 0, &held, &size);
    ASSERT_NE(header, nullptr);
    // Here only the header and directory are held, not the 300 data bytes, so offsets found in it
    // refer to the file and not to this block.
    EXPECT_EQ(held, directory);
    EXPECT_EQ(size, archive.size());
    uint32_t offset = 0, length = 0;
    ASSERT_NE(BIG_findentry(header, held, size, "ENTRY299", 0, &offset, &length), nullptr);
    // The last entry has its byte at 5116 + 299 = 5415, and 299 cut to 8 bits is 43.
    EXPECT_EQ(archive[offset], 299 & 0xFF);
    MEM_free(header);
}

TEST_F(BigFileTest, UnreadableOrDamagedFilesGiveNull)
{
    // The directory claims 33 bytes but the file ends after 20.
    Bytes cut(kKind1.begin(), kKind1.begin() + 20);
    // Byte 27 is the low byte of the size of "Beta": 0x40 makes it 64, so its data would end at
    // 100 in an archive of 38 bytes.
    Bytes wild = damaged(kKind1, 27, 0x40);
    struct Case {
        const char *what;
        std::string path;
    } cases[] = {
        {"missing", folder_.file("missing.big")},
        {"a folder", folder_.path()},
        {"not an archive", write("text.big", Bytes{'h', 'e', 'l', 'l', 'o'})},
        {"cut inside the directory", write("cut.big", cut)},
        {"entry past the end", write("wild.big", wild)},
        {"empty", write("empty.big", Bytes{})},
    };
    int32_t free = MEM_largestfreein(0);
    for (const Case &c : cases) {
        // Both start at 7 to show that a failure sets them to 0.
        size_t held = 7;
        uint64_t size = 7;
        EXPECT_EQ(BIG_readheader(c.path.c_str(), 0, &held, &size), nullptr) << c.what;
        EXPECT_EQ(held, 0u);
        EXPECT_EQ(size, 0u);
    }
    // The largest free size is back where it was, so a failed read keeps no block, even when it
    // fails after reading the directory.
    EXPECT_EQ(MEM_largestfreein(0), free);
}

} // namespace
