/*
 * Checks the cue parameter block, a packed little-endian record of 444 bytes, from its defaults
 * through packing and unpacking to loading it from disk. Most tests take the packed defaults,
 * overwrite one or more fields at their byte offsets and pass the result to the unpacker or write
 * it out as a file. A refused block or file must leave the receiving record as it was, so several
 * tests plant a recognisable chant volume first and look for it afterwards. An offset here is part
 * of the file format: moving a field breaks existing files as well as these tests.
 */
#include "game/audio/maud/maudparams.h"

#include "engine/mem/byteorder.h"
#include "tests/game/audio/maud/maud_fixture.h"
#include "tools/zantdata/crc_trailer.h"

#include <fstream>

namespace {

using Bytes = std::vector<uint8_t>;

// The defaults in packed form, valid as they stand, so a test that edits one field knows that any
// refusal is due to that edit.
Bytes defaultBlock()
{
    CueParams p;
    MAUD_defaultParams(&p);
    Bytes out(MAUD_PARAMBYTES);
    MAUD_packParams(&p, out.data());
    return out;
}

// Writes value at a byte offset, lowest byte first, in width bytes. Higher bits are dropped and
// the range is not checked, so offset + width must stay within the block.
void put(Bytes &b, int32_t offset, int32_t width, uint32_t value)
{
    for (int32_t i = 0; i < width; i++)
        b[(size_t)(offset + i)] = (uint8_t)(value >> (8 * i));
}

TEST(CueParams, DefaultsAtTheirOffsets)
{
    Bytes b = defaultBlock();
    // Offsets from 326 to 434 are a run of 55 two-byte levels, written as 326 + 2 * index. The
    // indexes picked are mostly the edges where the default changes, such as 35 with 65 and 36
    // with 70. The next field begins at 326 + 2 * 55 = 436.
    struct { int32_t offset, width; uint32_t value; } cases[] = {
        {0, 4, 480},   {4, 4, 1200},  {72, 4, 40},   {76, 4, 60},   {84, 4, 60},    {136, 4, 480},
        {140, 2, 30},  {146, 2, 100}, {152, 2, 75},  {156, 2, 55},  {158, 1, 25},   {159, 1, 100},
        {160, 1, 40},  {161, 1, 80},  {164, 2, 45},  {194, 2, 95},  {196, 2, 80},   {272, 4, 720},
        {292, 4, 0},   {296, 4, 96},  {308, 4, 32},  {316, 2, 25},  {318, 2, 100},  {320, 2, 90},
        {324, 2, 80},  {326, 2, 70},  {326 + 2 * 9, 2, 43}, {326 + 2 * 16, 2, 43}, {326 + 2 * 17, 2, 100},
        {326 + 2 * 35, 2, 65}, {326 + 2 * 36, 2, 70}, {326 + 2 * 41, 2, 70}, {326 + 2 * 42, 2, 90},
        {326 + 2 * 45, 2, 90}, {326 + 2 * 46, 2, 80}, {326 + 2 * 52, 2, 80}, {326 + 2 * 54, 2, 50},
        {436, 4, 98},  {440, 4, 90},
    };
    for (auto c : cases)
        EXPECT_EQ(MEM_getle(b.data() + c.offset, c.width), c.value) << "offset " << c.offset;
}

TEST(CueParams, RoundTripOfEveryByte)
{
    Bytes b(MAUD_PARAMBYTES);
    // Neighbouring bytes differ, so a field that is skipped, swapped or cut short on the way
    // changes the output.
    for (size_t i = 0; i < b.size(); i++)
        b[i] = (uint8_t)(i * 7);
    // Values the checks accept: ordered pairs, falling bands, moods apart.
    for (int32_t o = 0; o < 72; o += 8) {
        put(b, o, 4, 100 + o);
        put(b, o + 4, 4, 200 + o);
    }
    put(b, 76, 4, 10);
    put(b, 80, 4, 20);
    put(b, 140, 2, 1), put(b, 142, 2, 2), put(b, 144, 2, 3), put(b, 146, 2, 4);
    b[158] = 10, b[159] = 90;
    // Each entry is a start offset and a number of bands. The bands become 100, 60, 20, strictly
    // falling and below the upper limits that the checks set.
    int32_t bands[][2] = {{272, 3}, {284, 3}, {296, 3}, {308, 2}};
    for (auto band : bands)
        for (int32_t i = 0; i < band[1]; i++)
            put(b, band[0] + 4 * i, 4, (uint32_t)(100 - 40 * i));
    // The high half must be zero, because unpacking keeps only the low half and the bytes would
    // not come back the same.
    put(b, 436, 4, 98);
    CueParams p;
    const char *field = nullptr;
    ASSERT_EQ(MAUD_unpackParams(b.data(), (int32_t)b.size(), &p, &field), 1) << field;
    Bytes again(MAUD_PARAMBYTES);
    MAUD_packParams(&p, again.data());
    EXPECT_EQ(again, b);
}

TEST(CueParams, SignedFieldsAndTheEffectScaleLowHalf)
{
    Bytes b = defaultBlock();
    // As an unsigned value this is 65526; read as signed 16 bits it is 65526 - 65536 = -10. For
    // the scale below, 0x10062 keeps 0x62, which is 98.
    put(b, 152, 2, 0xFFF6);    // pan range -10
    put(b, 436, 4, 0x10062);   // only the low half counts
    CueParams p;
    const char *field = nullptr;
    ASSERT_EQ(MAUD_unpackParams(b.data(), (int32_t)b.size(), &p, &field), 1);
    EXPECT_EQ(p.distantPan, -10);
    EXPECT_EQ(p.effectScale, 98);
}

// Values the cues would divide by zero or draw from a reversed range are
// refused with the field named; the record keeps what it had.
TEST(CueParams, RefusedBlocksNameTheirField)
{
    // Each row spoils one field of the valid defaults. A minimum and maximum are refused when
    // reversed; bands and mood bytes also when equal, since their difference would be a divisor of
    // zero. The first bounce band must stay below 320 and the first header band below 160.
    struct { const char *name; int32_t offset, width; uint32_t value; const char *field; } cases[] = {
        {"chant delay max below min", 4, 4, 100, "first chant delay min, max"},
        {"fade-out max below min", 36, 4, 10, "chant fade-out min, max"},
        {"distant interval reversed", 80, 4, 59, "distant-crowd interval min, max"},
        {"near bounds reversed", 142, 2, 29, "distant volume low bound L0 and high bound H0 at the centre line"},
        {"far bounds reversed", 146, 2, 59, "distant volume low bound L1 and high bound H1 one pitch length away"},
        {"soft bands equal", 276, 4, 720, "soft-kick power bands"},
        {"hard bands rising", 292, 4, 2000, "hard-kick power bands"},
        {"bounce band at 320", 296, 4, 320, "bounce height bands"},
        {"bounce bands equal", 304, 4, 48, "bounce height bands"},
        {"header band at 160", 308, 4, 160, "header height bands"},
        {"header bands equal", 312, 4, 32, "header height bands"},
        {"mood bytes equal", 159, 1, 25,
         "mood at the centre line, at the goal line (centre of the pitch width)"},
        {"mood bytes reversed", 158, 1, 101,
         "mood at the centre line, at the goal line (centre of the pitch width)"},
    };
    for (auto c : cases) {
        Bytes b = defaultBlock();
        put(b, c.offset, c.width, c.value);
        CueParams p{};
        // A marker that no default or row contains: if it survives, the unpacker has not written
        // its result before the checks were through.
        p.chantVolume = 12345;
        const char *field = nullptr;
        EXPECT_EQ(MAUD_unpackParams(b.data(), (int32_t)b.size(), &p, &field), 0) << c.name;
        EXPECT_STREQ(field, c.field) << c.name;
        EXPECT_EQ(p.chantVolume, 12345) << c.name;
    }
}

class CueFile : public MaudTest {
protected:
    void write(const char *name, const Bytes &bytes)
    {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete on disk before a test loads it.
        std::ofstream(install_ + "/data/audio/" + name, std::ios::binary)
            .write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    }
};

// One file carries a CRC trailer and the other is just padded to 500 bytes with no trailer, and
// both must load. The different chant volumes, 33 and 44, tell which file was read.
TEST_F(CueFile, TheBankChoosesItsFileAndALongerFileGivesItsFirst444Bytes)
{
    EXPECT_STREQ(MAUD_paramFileName(0), "audsfx.w");
    EXPECT_STREQ(MAUD_paramFileName(1), "audsfx2.w");
    Bytes normal = defaultBlock(), alternate = defaultBlock();
    put(normal, 72, 4, 33);
    put(alternate, 72, 4, 44);
    alternate.resize(500, 0xEE);
    CRCW_append(&normal);
    write("audsfx.w", normal);
    write("audsfx2.w", alternate);
    EXPECT_EQ(MAUD_loadParams(0), 1);
    EXPECT_EQ(MAUD_params()->chantVolume, 33);
    EXPECT_EQ(MAUD_loadParams(1), 1);
    EXPECT_EQ(MAUD_params()->chantVolume, 44);
    // Still the default, so the 0xEE padding after byte 444 has not reached the parameters.
    EXPECT_EQ(MAUD_params()->jingleLevel, 90);
}

TEST_F(CueFile, MissingShortBadCrcAndRefusedFilesLeaveThePreviousValues)
{
    Bytes good = defaultBlock();
    put(good, 72, 4, 61);
    write("audsfx.w", good);
    ASSERT_EQ(MAUD_loadParams(0), 1);
    // One byte short of the 444 the block needs.
    Bytes shortFile(good.begin(), good.begin() + 443);
    Bytes badCrc = good;
    CRCW_append(&badCrc);
    // The bit is flipped after the trailer was computed, so the length is right and only the
    // checksum disagrees.
    badCrc[10] ^= 1;
    Bytes refused = good;
    // A chant delay maximum of 1 lies below its minimum of 480, so this file has the right size
    // but fails the value checks.
    put(refused, 4, 4, 1);
    for (const Bytes *file : {&shortFile, &badCrc, &refused}) {
        write("audsfx.w", *file);
        EXPECT_EQ(MAUD_loadParams(0), 0);
        EXPECT_EQ(MAUD_params()->chantVolume, 61);
    }
    // The alternate bank does not fall back on the normal file: the load fails and the values in
    // use stay.
    EXPECT_EQ(MAUD_loadParams(1), 0) << "audsfx2.w is missing";
    EXPECT_EQ(MAUD_params()->chantVolume, 61);
}

} // namespace
