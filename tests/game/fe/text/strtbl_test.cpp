/*
 * Builds a small binary string table byte by byte and checks that STRTBL_get finds the right
 * UTF-16 text in it, or returns null when the table does not hold together. The tests start from
 * table(), whose fixed offsets let a test damage one field by its position. Found strings pass
 * through text(), which turns them into plain characters for comparison.
 */
#include "game/fe/text/strtbl.h"

#include "engine/mem/byteorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A hand-laid table: two languages (current 1), ids remapped (flag set).
// Language 0 has one string "en"; language 1 strings "un", "deux".
// Id list: id 4055 -> string 1, id 70000 & 0xFFFF (4464) -> string 0.
Bytes table(uint32_t flags = 1)
{
    // The zero fill does work: "en" at 44 has no terminator written, and ends because the first
    // two bytes of the next section, at 48, stay 0.
    Bytes b(128, 0);
    auto w32 = [&b](size_t at, uint32_t v) { MEM_putle(b.data() + at, v, 4); };
    auto w16 = [&b](size_t at, uint32_t v) { MEM_putle(b.data() + at, v, 2); };
    w32(4, 96);    // id list
    w32(8, flags);
    w16(12, 2);
    w16(14, 1);
    w32(16, 24);   // language 0's section
    w32(20, 48);   // language 1's section
    w32(24 + 12, 1);
    // Text offsets count from the start of their own section: 24 + 20 = 44.
    w32(24 + 16, 20); // "en" at 44
    w16(44, 'e'), w16(46, 'n');
    w32(48 + 12, 2);
    w32(48 + 16, 24); // "un" at 72
    w32(48 + 20, 30); // "deux" at 78
    w16(72, 'u'), w16(74, 'n'), w16(76, 0);
    w16(78, 'd'), w16(80, 'e'), w16(82, 'u'), w16(84, 'x'), w16(86, 0);
    w32(96 + 8, 2);
    w16(96 + 16, 4055), w16(96 + 18, 1);
    w16(96 + 20, 4464), w16(96 + 22, 0);
    // Sorted by id: 4055 before 4464.
    return b;
}

// Reads little-endian 16-bit units up to a zero one and keeps the low byte of each. Null gives an
// empty string, so a failed lookup shows up as a mismatch instead of a crash.
std::string text(const void *at)
{
    std::string out;
    for (const uint8_t *p = static_cast<const uint8_t *>(at); p && MEM_getle(p, 2); p += 2)
        out += (char)MEM_getle(p, 2);
    return out;
}

TEST(StrTbl, RemappedIdsFindStringsOfTheCurrentLanguage)
{
    Bytes b = table();
    int32_t size = (int32_t)b.size();
    EXPECT_EQ("deux", text(STRTBL_get(b.data(), size, 4055)));
    EXPECT_EQ("un", text(STRTBL_get(b.data(), size, 70000))) << "an id above 65535 is searched by its low 16 bits";
    EXPECT_EQ(nullptr, STRTBL_get(b.data(), size, 4057)) << "an id the list does not hold";
    Bytes direct = table(0);
    EXPECT_EQ("deux", text(STRTBL_get(direct.data(), size, 1))) << "without the flag the number is the index";
    // The current language holds two strings, so index 2 is the first one out of range.
    EXPECT_EQ(nullptr, STRTBL_get(direct.data(), size, 2));
    EXPECT_EQ(nullptr, STRTBL_get(direct.data(), size, -1));
}

TEST(StrTbl, TablesThatDoNotHoldWhatTheySayGiveNoString)
{
    Bytes b = table();
    EXPECT_EQ(nullptr, STRTBL_get(b.data(), 86, 4055)) << "the string's terminator lies past the size";
    EXPECT_EQ(nullptr, STRTBL_get(b.data(), 100, 4055)) << "the id list runs past the size";
    Bytes badsection = table();
    // Near the top of the signed range: adding 16 to reach the text offsets would already pass
    // 0x7FFFFFFF.
    MEM_putle(badsection.data() + 20, 0x7FFFFFF0, 4);
    EXPECT_EQ(nullptr, STRTBL_get(badsection.data(), 128, 4055));
    Bytes badcount = table();
    // At 4 bytes an entry this count comes to 2^32, which wraps to 0 in 32 bits, so a check on the
    // product alone would pass.
    MEM_putle(badcount.data() + 96 + 8, 0x40000000, 4);
    EXPECT_EQ(nullptr, STRTBL_get(badcount.data(), 128, 4055));
    Bytes badlanguage = table();
    MEM_putle(badlanguage.data() + 14, 2, 2);
    EXPECT_EQ(nullptr, STRTBL_get(badlanguage.data(), 128, 4055));
    EXPECT_EQ(nullptr, STRTBL_get(nullptr, 128, 4055));
}

TEST(StrTbl, OffsetsAndCountsPastTheEndGiveNoString)
{
    struct {
        const char *what;
        size_t at;
        uint32_t value;
        int32_t bytes;
        uint32_t flags;
        int32_t n;
        size_t size;
    } cases[] = {
        {"a remap offset past the end", 4, 0xFFFFFFF0u, 4, 1, 4055, 128},
        {"a remap offset at the end", 4, 128, 4, 1, 4055, 128},
        {"a section string count past the end", 48 + 12, 0x7FFFFFFFu, 4, 1, 4055, 128},
        {"a text offset past the end", 48 + 16 + 4, 0x80000000u, 4, 1, 4055, 128},
        {"a text without terminator", 86, 'x', 2, 0, 1, 88},
    };
    for (const auto &c : cases) {
        Bytes b = table(c.flags);
        MEM_putle(b.data() + c.at, c.value, c.bytes);
        // At 88 bytes the 'x' written at 86 is the last unit, and no zero follows it inside the
        // size.
        b.resize(c.size);
        EXPECT_EQ(nullptr, STRTBL_get(b.data(), (int32_t)b.size(), c.n)) << c.what;
    }
    Bytes b = table();
    EXPECT_EQ("un", text(STRTBL_get(b.data(), 128, 4464))) << "the table itself is sound";
}

} // namespace
