/*
 * Checks three writers of the game's file formats: the checksum trailer, the archive and the
 * packer. Fixed byte lists pin down the layouts of the trailer and of the first archive kind.
 * Elsewhere the written bytes go through the engine's own readers and must come back equal to the
 * input. Input that the formats cannot hold must be refused.
 */
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/pack_writer.h"

#include "engine/file/big.h"
#include "engine/file/pack.h"
#include "tests/support/heap_zero.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes text(const std::string &s)
{
    return Bytes(s.begin(), s.end());
}

TEST(CrcTrailer, HandMadeTrailer)
{
    // The trailer is eight bytes: a zero, the letters cRC, then the checksum with its low byte
    // first and two zeros. So 0x535A is stored as 5A 53.
    Bytes data = text("abc");
    CRCW_append(&data);
    // CRC_calc16("abc") is 0x535A.
    EXPECT_EQ(data, (Bytes{'a', 'b', 'c', 0x00, 0x63, 0x52, 0x43, 0x5A, 0x53, 0x00, 0x00}));
    EXPECT_TRUE(CRCW_check(data.data(), data.size()));
    // One flipped data bit must fail the check. It is flipped back before the next step, so that
    // the failure there comes from the trailer's changed letter alone.
    data[1] ^= 1;
    EXPECT_FALSE(CRCW_check(data.data(), data.size()));
    data[1] ^= 1;
    data[4] = 'C';
    EXPECT_FALSE(CRCW_check(data.data(), data.size()));
    // An empty file gets a trailer of the start value; 8 bytes are never checked.
    Bytes empty;
    CRCW_append(&empty);
    EXPECT_EQ(empty, (Bytes{0x00, 0x63, 0x52, 0x43, 0xEA, 0xFB, 0x00, 0x00}));
    EXPECT_FALSE(CRCW_check(empty.data(), empty.size()));
}

TEST(BigWriter, KindOneBytesAreTheFormat)
{
    Bytes archive;
    std::string error;
    ASSERT_TRUE(BIGW_write(1, {{"ALPHA.DAT", text("abc")}, {"Beta", text("xy")}}, &archive, &error));
    // After the six bytes of the head, each entry takes a 3-byte offset, a 3-byte size and a name
    // with its NUL: 16 bytes for ALPHA.DAT and 11 for Beta. The data thus starts at 6 + 16 + 11 =
    // 33, or 0x21, and the second member three bytes later at 0x24. The 0x1D in the head is 29,
    // that 33 less the first four bytes.
    Bytes expected = {
        0xC0, 0xFB, 0x00, 0x1D, 0x00, 0x02,
        0x00, 0x00, 0x21, 0x00, 0x00, 0x03, 'A', 'L', 'P', 'H', 'A', '.', 'D', 'A', 'T', 0x00,
        0x00, 0x00, 0x24, 0x00, 0x00, 0x02, 'B', 'e', 't', 'a', 0x00,
        'a', 'b', 'c', 'x', 'y',
    };
    EXPECT_EQ(archive, expected);
}

TEST(BigWriter, BothKindsReadBack)
{
    // Sizes run from 0 to 39 * 37 = 1443 bytes, and each member is filled with its own number, so
    // data taken from a neighbour would not match.
    std::vector<BigMember> members;
    for (int i = 0; i < 40; i++)
        members.push_back({"data\\file" + std::to_string(i) + ".bin", Bytes((size_t)i * 37, (uint8_t)i)});
    members.push_back({"empty", {}});
    for (int kind : {1, 2}) {
        Bytes archive;
        std::string error;
        ASSERT_TRUE(BIGW_write(kind, members, &archive, &error)) << error;
        EXPECT_EQ(BIG_kind(archive.data(), archive.size()), kind);
        EXPECT_EQ(BIG_entrycount(archive.data(), archive.size()), members.size());
        EXPECT_EQ(BIG_check(archive.data(), archive.size(), archive.size()), 0);
        for (size_t i = 0; i < members.size(); i++) {
            uint32_t offset = 0, size = 0;
            // Looks each member up in capitals although it was stored in mixed case. The search
            // must ignore case, while BIG_entryname must still return the name as it was written.
            std::string upper = members[i].name;
            for (char &c : upper)
                c = (char)toupper((unsigned char)c);
            ASSERT_NE(BIG_findentry(archive.data(), archive.size(), archive.size(), upper.c_str(), 0, &offset, &size),
                      nullptr);
            EXPECT_EQ(size, members[i].data.size());
            EXPECT_EQ(Bytes(archive.begin() + offset, archive.begin() + offset + size), members[i].data);
            char name[64];
            EXPECT_STREQ(BIG_entryname(archive.data(), archive.size(), (int32_t)i, name, sizeof name),
                         members[i].name.c_str());
        }
    }
}

TEST(BigWriter, RefusesWhatNoReaderCouldUse)
{
    // The name with a NUL is built with its length, as the string would otherwise end at the NUL.
    // In the last case the first member's size of 0xFFFFFF still fits three bytes, but it pushes
    // the offset of the second beyond them.
    struct Case {
        const char *what;
        int kind;
        std::vector<BigMember> members;
    } cases[] = {
        {"kind 3", 3, {{"a", {}}}},
        {"empty name", 2, {{"", text("x")}}},
        {"name with a NUL", 2, {{std::string("a\0b", 3), text("x")}}},
        {"names equal but for case", 1, {{"Kick.dat", {}}, {"KICK.DAT", {}}}},
        {"entry beyond 24-bit offsets", 1, {{"big", Bytes(0xFFFFFF, 0)}, {"after", text("x")}}},
    };
    for (const Case &c : cases) {
        Bytes archive;
        std::string error;
        EXPECT_FALSE(BIGW_write(c.kind, c.members, &archive, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}

using PackWriterTest = HeapZeroTest;

TEST_F(PackWriterTest, PackedDataUnpacks)
{
    // A phrase of nine characters repeated over 5000 bytes, which must pack to under 500.
    Bytes source;
    for (int i = 0; i < 5000; i++)
        source.push_back((uint8_t)("kick-off "[i % 9]));
    Bytes packed;
    ASSERT_TRUE(PACKW_pack(source.data(), source.size(), &packed));
    EXPECT_LT(packed.size(), source.size() / 10);
    Bytes out(source.size());
    EXPECT_EQ(PACK_unpack(packed.data(), (int32_t)packed.size(), out.data(), (int32_t)out.size()), (int32_t)source.size());
    EXPECT_EQ(out, source);
    // The size is one more than 24 bits can hold. The packer has to refuse it before reading,
    // because source has only 5000 bytes.
    EXPECT_FALSE(PACKW_pack(source.data(), 0x1000000, &packed));
}

} // namespace
