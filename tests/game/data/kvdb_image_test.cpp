// The images: records read field by field from hand-made bytes, attaching
// that leaves the images as they were, and one refusal per kind of damage.
#include "game/data/db/kvdb_image.h"

#include "engine/mem/byteorder.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_team.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/printcapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace {

// Builds images with the tool writers or byte by byte, changes chosen bytes and checks what
// attaching makes of them. The helpers turn a section slot and an entry number into byte offsets,
// and they are public so that the damage functions outside the class can call them. The fixture's
// byte vectors own the images, and the image descriptors just point into them. A test that changes
// a vector must therefore go through attachBytes() again, which takes the new addresses and sizes;
// a refusal then shows in the attach state, the table counts and the printed reason.
class KvdbImages : public KvdbTest {
public:
    // The image header holds the byte offset of each section, and KVDB_SECTION says where in the
    // header that offset stands.
    uint32_t section(const Bytes &image, int32_t slot) { return MEM_getle(image.data() + KVDB_SECTION[slot], 4); }
    // Follows the 4-byte offsets that stand after the section header; they count from the start of
    // the section, not of the image. It suits sections with such a list, like the leagues. Team
    // and player records of the main image lie directly behind their header and are reached by
    // multiplying.
    uint32_t entry(const Bytes &image, int32_t slot, uint32_t i)
    {
        uint32_t at = section(image, slot);
        return at + MEM_getle(image.data() + at + KVDB_SECTIONHEADER + 4 * i, 4);
    }
    // Overwrites consecutive little-endian words from byte offset at. The image must already be
    // long enough, because nothing grows here.
    void putWords(Bytes *image, uint32_t at, std::initializer_list<uint32_t> words)
    {
        for (uint32_t word : words) {
            MEM_putle(image->data() + at, word, 4);
            at += 4;
        }
    }
};

// One team and one player record given word by word: every field lands where
// the layout puts it.
TEST_F(KvdbImages, HandMadeRecordsExpandFieldByField)
{
    // The writers supply a valid frame of headers, offsets and names for one team, one player and
    // one league; the two records are then overwritten in place.
    KvdbwWorld world;
    world.players = {kvdbPlayer(1075, u"Ivo", u"Brask")};
    world.teams = {kvdbTeam(7, u"Hand", {1075})};
    world.leagues = {kvdbLeague(1, 0, false, {7}, u"League")};
    std::string error;
    ASSERT_TRUE(KVDBW_mainImage(world, &main_, &error));
    ASSERT_TRUE(KVDBW_languageImage(world, "eng", &language_, &error));
    ASSERT_TRUE(KVDBW_nameImage(world, &names_, &error));
    // With one record in each section, the record starts right behind the section header.
    uint32_t team = section(main_, 1) + KVDB_SECTIONHEADER, player = section(main_, 2) + KVDB_SECTIONHEADER;
    putWords(&main_, team,
             {0x7, 0x5586a0, 0x08055b12, 0x5aa0001f, 0x6520ec41, 0x316a24e6, 0x8c13dcd4, 0xb5c00009, 0xada63});
    // The nine words above fill 36 bytes, and the id of the single squad player follows them.
    MEM_putle(main_.data() + team + 36, 1075, 2);
    // Six words make one 24-byte player record. The low half of the first, 0x0433, is the id 1075,
    // and the 0x2a above it is the country, 42.
    putWords(&main_, player, {0x82a0433, 0x27102511, 0xf0137189, 0x312c7f84, 0x1ca358d1, 0x1722c2});
    attachBytes();

    KvdbTeamRecord t;
    ASSERT_EQ(KVDB_getTeam(&t, 7), 1);
    EXPECT_EQ(t.money, 100000u);
    EXPECT_EQ(t.countryId, 42);
    EXPECT_EQ(t.crest, 18);
    EXPECT_EQ(t.isClub, 1);
    EXPECT_EQ(t.info2, 1);
    EXPECT_EQ(t.info3, 0);
    EXPECT_EQ(t.info1, 0xAB);
    EXPECT_EQ(t.info4, 31);
    const uint8_t kit1[11] = {42, 22, 1, 2, 11, 3, 4, 5, 3, 6, 7}, kit2[11] = {9, 10, 11, 12, 4, 13, 14, 15, 2, 16, 17};
    for (int32_t i = 0; i < 11; i++) {
        EXPECT_EQ(t.kit1[i], kit1[i]) << "kit 1 byte " << i;
        EXPECT_EQ(t.kit2[i], kit2[i]) << "kit 2 byte " << i;
    }
    EXPECT_EQ(t.defaultSetting3, 1);
    EXPECT_EQ(t.defaultStyle, 4);
    EXPECT_EQ(t.defaultSetting4, 3);
    EXPECT_EQ(t.info15, 21);
    EXPECT_EQ(t.info6, 5);
    EXPECT_EQ(t.formationFamily, 3);
    EXPECT_EQ(t.defaultSetting2, 2);
    EXPECT_EQ(t.defaultSetting1, 1);
    EXPECT_EQ(t.defaultDefenceShape, 10);
    EXPECT_EQ(t.defaultMidfieldShape, 13);
    EXPECT_EQ(t.defaultAttackShape, 5);
    ASSERT_EQ(t.playerCount, 1);
    EXPECT_EQ(t.playerIds[0], 1075);
    EXPECT_EQ(t.shirtNumbers[0], 9);

    KvdbPlayerRecord p;
    ASSERT_EQ(KVDB_getPlayer(&p, 1075), 1);
    EXPECT_EQ(p.countryId, 42);
    EXPECT_EQ(p.pinfo3, 1);
    EXPECT_EQ(p.nationalPosition, 17);
    EXPECT_EQ(p.clubPosition, 8);
    EXPECT_EQ(p.nationalRole, 1);
    EXPECT_EQ(p.clubRole, 2);
    EXPECT_EQ(p.selectionWeight, 3);
    EXPECT_EQ(p.value, 40000u);
    EXPECT_EQ(p.clubNumber, 9);
    EXPECT_EQ(p.nationalNumber, 99);
    EXPECT_EQ(p.pinfo4, 77);
    EXPECT_EQ(p.pinfo6, 15);
    EXPECT_EQ(p.pinfo7, 4);
    EXPECT_EQ(p.pinfo8, 8);
    EXPECT_EQ(p.pinfo9, 31);
    EXPECT_EQ(p.pinfo5, 3);
    EXPECT_EQ(p.pinfo10, 300);
    const uint8_t attributes[12] = {1, 6, 2, 3, 4, 5, 5, 6, 0, 4, 3, 2};
    for (int32_t a = 0; a < 12; a++)
        EXPECT_EQ(p.attributes[a], attributes[a]) << "a" << a + 1;
    // The total is the sum of the twelve values above: 1 + 6 + 2 + 3 + 4 + 5 + 5 + 6 + 0 + 4 + 3 +
    // 2 = 41.
    EXPECT_EQ(p.attributeTotal, 41);
    EXPECT_EQ(p.nameCode, 200);
    KvdbPlayerRecord edit;
    ASSERT_EQ(KVDB_getPlayerForEdit(&edit, 1075), 1);
    // The record for editing differs from the plain one: of 40000 (0x9C40) the low byte 0x40 = 64
    // arrives as the value, and the name code carries 5 in its second byte, 200 + 1280 = 1480.
    EXPECT_EQ(edit.value, 40000u & 0xFF);
    EXPECT_EQ(edit.nameCode, 200 | 5 << 8);
    EXPECT_EQ(edit.selectionWeight, 88) << "the editor sees the rating";
}

TEST_F(KvdbImages, AttachingTwiceLeavesTheImagesAsTheyWere)
{
    attach(kvdbSmallWorld());
    Bytes before = main_, language = language_, names = names_;
    // Attaches the same descriptors again without rebuilding them, so the second pass meets the
    // bytes just as the first left them.
    KVDB_attach(&images_[0], &images_[1], &images_[2]);
    EXPECT_EQ(main_, before);
    EXPECT_EQ(language_, language);
    EXPECT_EQ(names_, names);
    // The word behind a section's count. It would have to change if attaching turned the stored
    // offsets into addresses within the image.
    EXPECT_EQ(MEM_getle(main_.data() + section(main_, 0) + 4, 4), 0u) << "the relocation flag stays 0";
    KvdbLeague league;
    ASSERT_EQ(KVDB_getLeague(&league, 11), 1);
    EXPECT_EQ(std::u16string(league.name), u"First");
    // Still the three teams of the small world: a second attach does not add to the first.
    EXPECT_EQ(KVDB_table(KVDB_TEAMS)->count, 3u);
}

struct Damage {
    const char *what;
    int32_t image; // 0 main, 1 language, 2 player names
    // Gets the image to damage, and the fixture for its section() and entry() offsets.
    std::function<void(Bytes *, KvdbImages *)> apply;
    const char *reason;
};

// Each damaged image is refused: nothing is attached and the reason is printed.
TEST_F(KvdbImages, DamagedImagesAreRefused)
{
    // Changes the length stated in the header and leaves the bytes alone.
    auto lengthIs = [](Bytes *b, uint32_t length) { MEM_putle(b->data() + KVDB_IMAGELENGTH, length, 4); };
    const Damage damages[] = {
        {"wrong tag", 0, [](Bytes *b, KvdbImages *) { (*b)[4] = 'X'; }, "wrong kind tag"},
        {"language tag on the main image", 0, [](Bytes *b, KvdbImages *) { std::memcpy(b->data(), "KVDBLANG", 8); },
         "wrong kind tag"},
        {"length beyond the bytes", 0, [&](Bytes *b, KvdbImages *) { lengthIs(b, (uint32_t)b->size() + 1); },
         "wrong length"},
        {"length inside the header", 1, [&](Bytes *b, KvdbImages *) { lengthIs(b, 20); }, "wrong length"},
        {"section outside", 0, [](Bytes *b, KvdbImages *) { MEM_putle(b->data() + 16, (uint32_t)b->size(), 4); },
         "section outside"},
        {"relocation flag set", 0,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->section(*b, 1) + 4, 1, 4); }, "relocation flag"},
        {"entries past the end", 2,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->section(*b, 2), 0x10000000, 4); },
         "entries outside"},
        {"league record outside", 0,
         [](Bytes *b, KvdbImages *t) {
             uint32_t at = t->section(*b, 0);
             // The offset counts from the section, so size - at puts the first league's record
             // exactly at the end of the image, one step too far.
             MEM_putle(b->data() + at + KVDB_SECTIONHEADER, (uint32_t)b->size() - at, 4);
         },
         "league record outside"},
        {"league list past the end", 0,
         [](Bytes *b, KvdbImages *t) {
             uint32_t at = t->section(*b, 0);
             // Moves the first league's record into the last four bytes of the image. Its word
             // still fits, but the 63 in the top six bits calls for a list that has no room behind
             // it.
             MEM_putle(b->data() + at + KVDB_SECTIONHEADER, (uint32_t)b->size() - 4 - at, 4);
             MEM_putle(b->data() + b->size() - 4, 63u << 26, 4);
         },
         "league list outside"},
        {"league ids not ascending", 0,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->entry(*b, 0, 1), 10, 2); }, "not ascending"},
        {"team ids not ascending", 0,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->section(*b, 1) + 8 + 100, 1, 2); }, "not ascending"},
        {"player ids not ascending", 0,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->section(*b, 2) + 8 + 24 * 5, 1, 2); },
         "not ascending"},
        {"league name unterminated", 1,
         [](Bytes *b, KvdbImages *t) {
             uint32_t at = t->entry(*b, 0, 2);
             // Overwrites the name with 32 letters and no terminating zero. The second condition
             // stops at the end of the image, so the damage itself does not write outside the
             // vector.
             for (uint32_t u = 0; u < 32 && at + 2 * u + 2 <= b->size(); u++)
                 MEM_putle(b->data() + at + 2 * u, 'A', 2);
         },
         "league name"},
        {"abbreviation unterminated", 1,
         [](Bytes *b, KvdbImages *t) {
             uint32_t at = t->entry(*b, 1, 0);
             // Skips the 2-byte value at the start of the team's entry and fills the eight
             // characters behind it, which leaves the abbreviation without a terminating zero.
             for (uint32_t u = 0; u < 8; u++)
                 MEM_putle(b->data() + at + 2 + 2 * u, 'A', 2);
         },
         "team text"},
        {"other name outside", 1,
         [](Bytes *b, KvdbImages *t) { MEM_putle(b->data() + t->entry(*b, 1, 1), 0xFFFF, 2); }, "team text"},
        {"player name cut", 2,
         [&](Bytes *b, KvdbImages *) {
             b->resize(b->size() - 4);
             // The stated length shrinks with the bytes; otherwise the image would be refused for
             // its length before its player texts were looked at.
             lengthIs(b, (uint32_t)b->size());
         },
         "player text"},
        {"player text outside", 2,
         [](Bytes *b, KvdbImages *t) {
             uint32_t at = t->section(*b, 2);
             // An offset of 2147483647 lies far behind the end of the image, and adding the
             // section's start to it must not make it look valid.
             MEM_putle(b->data() + at + KVDB_SECTIONHEADER + 4, 0x7FFFFFFF, 4);
         },
         "player text"},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.what);
        kvdbReleaseAll();
        ASSERT_GT(KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000), 0);
        // The undamaged images attach first. That ties the refusal to the damage, and it shows
        // that a refused attach also drops what was attached before.
        attach(kvdbSmallWorld());
        ASSERT_EQ(KVDB_isAttached(), 1);
        Bytes *bytes = damage.image == 0 ? &main_ : damage.image == 1 ? &language_ : &names_;
        damage.apply(bytes, this);
        // Capture starts after the good attach and before the bad one, so the line found belongs
        // to the damage.
        startprintcapture(PRINT_ALERT);
        attachBytes();
        EXPECT_EQ(KVDB_isAttached(), 0);
        EXPECT_EQ(KVDB_table(KVDB_TEAMS)->count, 0u);
        EXPECT_EQ(KVDB_getTeam(nullptr, 1), 0);
        EXPECT_TRUE(printedline(damage.reason));
        EXPECT_EQ(images_[damage.image].state, -1) << "noted beside the block";
        PRINT_shutdown();
    }
}

TEST_F(KvdbImages, LanguageImagesMustBeParallelToTheMainImage)
{
    KvdbwWorld world = kvdbSmallWorld(), fewer = world;
    // The language image describes two teams where the main image has three. Each image is sound
    // by itself, so the fault shows only when they are compared.
    fewer.teams.pop_back();
    std::string error;
    ASSERT_TRUE(KVDBW_mainImage(world, &main_, &error));
    ASSERT_TRUE(KVDBW_languageImage(fewer, "eng", &language_, &error));
    ASSERT_TRUE(KVDBW_nameImage(world, &names_, &error));
    startprintcapture(PRINT_ALERT);
    attachBytes();
    EXPECT_EQ(KVDB_isAttached(), 0);
    EXPECT_TRUE(printedline("not parallel"));
    PRINT_shutdown();
}

// Parallel images of two builds: only their stamps tell them apart. Images
// of one build attach, so does one without a stamp; two builds' are refused.
TEST_F(KvdbImages, ImagesOfDifferentBuildsAreRefused)
{
    KvdbwWorld world = kvdbSmallWorld();
    std::string error;
    // Appends the tag and the number as four little-endian bytes, 7 as 07 00 00 00; a negative
    // number leaves the image without a stamp. The header's length is not changed, so the stamp
    // lies behind the image proper.
    auto stamp = [](Bytes image, int32_t stamp) {
        if (stamp >= 0) {
            image.insert(image.end(), KVDB_STAMPTAG, KVDB_STAMPTAG + 4);
            for (int i = 0; i < 4; i++)
                image.push_back((uint8_t)((uint32_t)stamp >> (8 * i)));
        }
        return image;
    };
    const struct {
        int32_t main, language, names;
        bool attached;
    } cases[] = {
        {-1, -1, -1, true}, {7, 7, 7, true}, {7, -1, 7, true}, {-1, 7, 8, false}, {7, 8, 7, false}, {7, 7, 9, false},
    };
    for (const auto &c : cases) {
        Bytes main, language, names;
        ASSERT_TRUE(KVDBW_mainImage(world, &main, &error));
        ASSERT_TRUE(KVDBW_languageImage(world, "eng", &language, &error));
        ASSERT_TRUE(KVDBW_nameImage(world, &names, &error));
        main_ = stamp(main, c.main);
        language_ = stamp(language, c.language);
        names_ = stamp(names, c.names);
        startprintcapture(PRINT_ALERT);
        attachBytes();
        EXPECT_EQ(KVDB_isAttached(), c.attached ? 1 : 0) << c.main << " " << c.language << " " << c.names;
        if (!c.attached) {
            EXPECT_TRUE(printedline("different builds"));
        }
        PRINT_shutdown();
        // The next case starts with nothing attached, so its result cannot be left over from this
        // one.
        KVDB_detach();
    }
}

// The team positions of transfer records have 9 bits: 512 teams are refused.
TEST_F(KvdbImages, MoreThan511TeamsAreRefused)
{
    Bytes image(KVDB_IMAGEHEADER, 0);
    std::memcpy(image.data(), "KVDBMAIN", 8);
    // Notes the present end of the image as the section's offset, then appends an 8-byte header
    // with the count and a zero relocation flag. The records must be appended directly after the
    // call, before the next section is opened.
    auto sectionHere = [&](int32_t slot, uint32_t count) {
        MEM_putle(image.data() + KVDB_SECTION[slot], (uint32_t)image.size(), 4);
        image.resize(image.size() + 8, 0);
        MEM_putle(image.data() + image.size() - 8, count, 4);
    };
    sectionHere(0, 0);
    sectionHere(1, 512);
    // The ids ascend from 1, so the number of teams is the one fault left to find.
    for (uint32_t id = 1; id <= 512; id++) {
        image.resize(image.size() + KVDB_TEAMRECORD, 0);
        MEM_putle(image.data() + image.size() - KVDB_TEAMRECORD, id, 2);
    }
    sectionHere(2, 0);
    // Written last, when all sections are in place and the final size is known.
    MEM_putle(image.data() + KVDB_IMAGELENGTH, (uint32_t)image.size(), 4);
    startprintcapture(PRINT_ALERT);
    EXPECT_EQ(KVDB_checkImage(KVDB_IMAGE_MAIN, image.data(), (int32_t)image.size()), 0);
    EXPECT_TRUE(printedline("more than 511 teams"));
    // Lowering the count to 511 leaves the last record as unused bytes and is accepted. The
    // positions then run from 0 to 510, which fit in 9 bits.
    MEM_putle(image.data() + MEM_getle(image.data() + KVDB_SECTION[1], 4), 511, 4);
    EXPECT_EQ(KVDB_checkImage(KVDB_IMAGE_MAIN, image.data(), (int32_t)image.size()), 1) << "511 are fine";
    PRINT_shutdown();
}

} // namespace
