// The database files: loading through the front end's common folder, the
// language switch, and the language image check with scripted peers.
#include "game/data/db/kvdb_files.h"

#include "engine/mem/byteorder.h"
#include "engine/util/crc.h"
#include "tests/support/netpeer.h"
#include "game/data/db/kvdb_langcheck.h"
#include "game/data/db/kvdb_league.h"
#include "game/data/db/kvdb_team.h"
#include "game/fe/text/lang.h"
#include "tests/game/data/kvdb_install_fixture.h"
#include "tests/support/printcapture.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/loc_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// The small world with French names that differ from the English ones.
KvdbwWorld bilingualWorld()
{
    KvdbwWorld world = kvdbSmallWorld();
    // leagues[1] is the league that the tests look up as number 11, and teams[0] is team 1.
    world.leagues[1].names["fre"] = u"Premi\u00e8re";
    world.teams[0].texts["fre"] = {u"Corbenne FC", u"Corbenne", u"Corbenne", u"COR"};
    return world;
}

// Reads through the attached images, so the result follows the current language. A failed lookup
// gives "(none)", which shows in a failed comparison instead of an unset record.
std::u16string leagueName(int32_t id)
{
    KvdbLeague league;
    return KVDB_getLeague(&league, id) ? std::u16string(league.name) : u"(none)";
}

std::u16string teamName(int32_t id)
{
    KvdbTeamRecord team;
    return KVDB_getTeam(&team, id) ? std::u16string(team.name) : u"(none)";
}

class KvdbFiles : public KvdbInstallTest {
protected:
    // Writes a text file with a single entry, number 1, the one the tests read back with
    // LANG_text(1).
    void textFile(const char *name, const char16_t *text)
    {
        Bytes image;
        std::string error;
        ASSERT_TRUE(LOCW_build({{1, text}}, &image, &error));
        folder.write(common(name), image);
    }

    // Cuts the block to the length that KVDB_imageLength finds, so bytes held after the image do
    // not enter a comparison.
    Bytes imageBytes(const KvdbImage *image)
    {
        int32_t length = KVDB_imageLength(image->bytes, image->size);
        return Bytes(image->bytes, image->bytes + length);
    }
};

TEST_F(KvdbFiles, TheFilesLoadAndAttach)
{
    writeWorld(kvdbSmallWorld());
    // KVDB_loadFiles alone is enough to attach the images, although no language becomes current.
    // The language switch is a separate step.
    KVDB_loadFiles(0);
    ASSERT_EQ(KVDB_isAttached(), 1);
    EXPECT_EQ(teamName(2), u"Drask");
    EXPECT_EQ(KVDB_table(KVDB_PLAYERS)->count, 35u);
    EXPECT_EQ(KVDB_table(KVDB_PLAYERLIST)->capacity, 7000u);
    EXPECT_EQ(KVDB_getStatsTable()->capacity, 4500u);
    EXPECT_EQ(KVDB_currentLanguage(), -1) << "the loader makes no language current";
}

// A folder mixing two builds' images (one build's team names over the
// other's ratings) is refused as damaged: nothing is attached.
TEST_F(KvdbFiles, ImagesOfTwoBuildsAreRefused)
{
    KvdbwWorld other = bilingualWorld();
    // Flipping the lowest bit of one team's money makes a different build while the teams, players
    // and leagues stay parallel, so a comparison of ids or counts could not tell the two apart.
    other.teams[0].money ^= 1;
    writeWorld(other, {"eng"});
    Bytes english = folder.read(common("kvdb_eng.dbi"));
    writeWorld(bilingualWorld(), {"eng"});
    // This has to follow the second writeWorld, which writes kvdb_eng.dbi again and would replace
    // the foreign image.
    folder.write(common("kvdb_eng.dbi"), english);
    startprintcapture(PRINT_ALERT);
    KVDB_loadFiles(0);
    // Choosing a language after the refusal must not attach the mixed images either.
    KVDB_setLanguage(0);
    EXPECT_EQ(KVDB_isAttached(), 0);
    EXPECT_TRUE(printedline("different builds"));
    PRINT_shutdown();
}

TEST_F(KvdbFiles, FrenchSwapsOnlyTheLanguageImageAndTheTexts)
{
    writeWorld(bilingualWorld(), {"eng", "fre"});
    textFile("english.loc", u"Play");
    textFile("french.loc", u"Jouer");
    // The loader of the lobby's start, which caches only the language it is given.
    KVDB_loadFiles(0);
    KVDB_setLanguage(0);
    ASSERT_EQ(KVDB_currentLanguage(), 0);
    EXPECT_EQ(std::u16string(LANG_text(1)), u"Play");
    EXPECT_EQ(leagueName(11), u"First");
    // The addresses are kept so that the checks after the switch can tell an image left in place
    // from one loaded again with equal contents.
    const uint8_t *main = KVDB_mainImage()->bytes, *names = KVDB_playerNameImage()->bytes;
    // French has not been asked for yet, so its slot is empty and the switch below has to read the
    // file.
    EXPECT_EQ(KVDB_languageImage(2)->bytes, nullptr);
    KVDB_setLanguage(2);
    EXPECT_EQ(KVDB_currentLanguage(), 2);
    EXPECT_EQ(leagueName(11), u"Premi\u00e8re");
    EXPECT_EQ(teamName(1), u"Corbenne FC");
    EXPECT_EQ(std::u16string(LANG_text(1)), u"Jouer");
    EXPECT_EQ(KVDB_mainImage()->bytes, main);
    EXPECT_EQ(KVDB_playerNameImage()->bytes, names) << "the player names are shared";
    EXPECT_NE(KVDB_languageImage(0)->bytes, nullptr) << "the English image stays cached";
    // Going back to English must bring back its names too, which shows that the switch attaches
    // the cached image again.
    KVDB_setLanguage(0);
    EXPECT_EQ(leagueName(11), u"First");
}

// The front end's loader takes every language's image at once: a later
// switch reads no database file, and only the language's text file.
TEST_F(KvdbFiles, TheFrontEndsLoaderCachesEveryLanguageImage)
{
    writeWorld(bilingualWorld(), {"eng", "fre"});
    textFile("english.loc", u"Play");
    textFile("french.loc", u"Jouer");
    startprintcapture(PRINT_ALERT);
    LANG_loadDatabaseFiles(0);
    PRINT_shutdown();
    // Unlike KVDB_loadFiles, which leaves the current language at -1, this loader also makes the
    // language current.
    EXPECT_EQ(KVDB_currentLanguage(), 0);
    ASSERT_NE(KVDB_languageImage(2)->bytes, nullptr) << "French before any switch";
    EXPECT_NE(KVDB_languageImage(13)->bytes, nullptr) << "the debug language's image is English's file";
    EXPECT_NE(KVDB_languageImage(13)->bytes, KVDB_languageImage(0)->bytes) << "in a slot of its own";
    EXPECT_EQ(KVDB_languageImage(3)->bytes, nullptr) << "no German file: its slot stays empty";
    // With the French file gone, the switch can get the French names from the cached image alone.
    // french.loc stays, because the texts are still read at the switch.
    std::filesystem::remove(folder.file(common("kvdb_fre.dbi")));
    KVDB_setLanguage(2);
    EXPECT_EQ(leagueName(11), u"Premi\u00e8re") << "from the cache";
    EXPECT_EQ(std::u16string(LANG_text(1)), u"Jouer");
    LANG_freeDatabaseFiles();
    for (int32_t language = 0; language < KVDB_LANGUAGES; language++)
        EXPECT_EQ(KVDB_languageImage(language)->bytes, nullptr) << language << " freed with the files";
}

TEST_F(KvdbFiles, SwitchingToTheCurrentLanguageDoesNothing)
{
    writeWorld(kvdbSmallWorld());
    textFile("english.loc", u"Play");
    LANG_loadDatabaseFiles(0);
    const void *text = KVDB_textFile(nullptr);
    ASSERT_NE(text, nullptr);
    // With the file removed, a reload could not find the text again, so an unchanged pointer shows
    // that the call returned early.
    std::filesystem::remove(folder.file(common("english.loc")));
    KVDB_setLanguage(0);
    EXPECT_EQ(KVDB_textFile(nullptr), text) << "no reload";
}

TEST_F(KvdbFiles, FreeFilesKeepsTheImagesDetachedUntilALoaderRuns)
{
    writeWorld(kvdbSmallWorld());
    textFile("english.loc", u"Play");
    LANG_loadDatabaseFiles(0);
    KVDB_freeFiles();
    EXPECT_EQ(KVDB_isAttached(), 0);
    EXPECT_EQ(KVDB_currentLanguage(), -1);
    // The current language is -1 here, so this is a real switch and not the call that does
    // nothing. It brings back the text, but without the player names the database stays detached
    // until KVDB_loadFiles runs.
    KVDB_setLanguage(0);
    EXPECT_NE(KVDB_textFile(nullptr), nullptr) << "the text file is back";
    EXPECT_EQ(KVDB_playerNameImage()->bytes, nullptr) << "the player names are not";
    EXPECT_EQ(KVDB_isAttached(), 0);
    KVDB_loadFiles(0);
    EXPECT_EQ(KVDB_isAttached(), 1);
}

// A missing file and a refused one each leave their slot empty.
TEST_F(KvdbFiles, MissingOrRefusedFilesLeaveTheirSlotsEmpty)
{
    writeWorld(kvdbSmallWorld());
    Bytes language = folder.read(common("kvdb_eng.dbi"));
    language[0] = 'X';
    // The old trailer is dropped and a new one computed over the changed bytes, so the checksum
    // fits and the refusal comes from the kind tag. Appending before the change would make the
    // checksum the fault.
    language.erase(language.end() - CRCW_TRAILER, language.end());
    CRCW_append(&language);
    folder.write(common("kvdb_eng.dbi"), language);
    std::filesystem::remove(folder.file(common("kvdbpeng.dbi")));
    startprintcapture(PRINT_ALERT);
    KVDB_loadFiles(0);
    EXPECT_EQ(KVDB_isAttached(), 0);
    EXPECT_EQ(KVDB_languageImage(0)->bytes, nullptr);
    EXPECT_EQ(KVDB_playerNameImage()->bytes, nullptr);
    // The main image loads although its two companions failed; the slots are filled independently.
    EXPECT_NE(KVDB_mainImage()->bytes, nullptr);
    EXPECT_TRUE(printedline("wrong kind tag"));
    EXPECT_TRUE(printedline("kvdbpeng.dbi cannot be loaded"));
    EXPECT_EQ(KVDB_getTeam(nullptr, 1), 0);
    PRINT_shutdown();
}

// The machines' messages, as the check sends them.
Bytes word(uint32_t value)
{
    // Checksums, verdicts and sizes all travel as four little-endian bytes.
    Bytes bytes(4);
    MEM_putle(bytes.data(), value, 4);
    return bytes;
}

Bytes sent(int32_t i)
{
    int32_t length = 0;
    const uint8_t *data = NETPEER_sent(i, &length);
    // When there is no such message the result is empty, so a comparison fails instead of reading
    // through a null pointer.
    return data ? Bytes(data, data + length) : Bytes();
}

// Sets up a machine whose current language is French (2). mine_ is a copy of its own image, and
// host_ is a French image that differs in one league name. The copy is needed because a check may
// replace the cached image, while the checksum sent is that of the image held before.
class KvdbPeers : public KvdbFiles {
protected:
    void SetUp() override
    {
        KvdbFiles::SetUp();
        writeWorld(bilingualWorld(), {"eng", "fre"});
        LANG_loadDatabaseFiles(2);
        mine_ = imageBytes(KVDB_languageImage(2));
        KvdbwWorld host = bilingualWorld();
        host.leagues[1].names["fre"] = u"Ligue de l'h\u00f4te";
        std::string error;
        ASSERT_TRUE(KVDBW_languageImage(host, "fre", &host_, &error));
    }

    Bytes mine_, host_;
};

TEST_F(KvdbPeers, AClientEndsWithTheHostsImageByteForByte)
{
    // The first argument is 0 for a client and 1 for the host, the second the number of other
    // machines. The queued messages must be in place before the reload, which takes them in order:
    // verdict, size, image.
    NETPEER_start(0, 1);
    NETPEER_queue(word(0).data(), 4); // the verdict: they differ
    NETPEER_queue(word((uint32_t)host_.size()).data(), 4);
    NETPEER_queue(host_.data(), (int32_t)host_.size());
    KVDB_reloadLanguageImage(2);
    EXPECT_EQ(imageBytes(KVDB_languageImage(2)), host_);
    EXPECT_EQ(leagueName(11), u"Ligue de l'h\u00f4te") << "attached to the host's texts";
    ASSERT_EQ(NETPEER_sentCount(), 1);
    EXPECT_EQ(sent(0), word(CRC_calc16(mine_.data(), (int32_t)mine_.size())));
}

TEST_F(KvdbPeers, TheHostSendsItsImageWhenAMachineDiffers)
{
    NETPEER_start(1, 2);
    uint32_t own = CRC_calc16(mine_.data(), (int32_t)mine_.size());
    NETPEER_queue(word(own).data(), 4);
    // One machine agrees and one reports another checksum; a single difference is enough for the
    // verdict 0.
    NETPEER_queue(word(own ^ 1).data(), 4);
    KVDB_reloadLanguageImage(2);
    // Three messages for two peers: verdict, size and image are each sent once, not once per
    // machine.
    ASSERT_EQ(NETPEER_sentCount(), 3);
    EXPECT_EQ(sent(0), word(0)) << "the shared verdict";
    EXPECT_EQ(sent(1), word((uint32_t)mine_.size()));
    EXPECT_EQ(sent(2), mine_);
    EXPECT_EQ(imageBytes(KVDB_languageImage(2)), mine_);
}

TEST_F(KvdbPeers, MachinesThatAgreeExchangeNoImage)
{
    NETPEER_start(1, 1);
    NETPEER_queue(word(CRC_calc16(mine_.data(), (int32_t)mine_.size())).data(), 4);
    KVDB_reloadLanguageImage(2);
    ASSERT_EQ(NETPEER_sentCount(), 1);
    // A verdict of 1 ends the check, so neither a size nor an image follows.
    EXPECT_EQ(sent(0), word(1));
}

// A refused image from the host leaves the client's own, which holds only texts.
TEST_F(KvdbPeers, ARefusedHostImageLeavesTheClientsOwn)
{
    // The truncated case cuts six bytes off the end, which needs an image longer than that.
    ASSERT_GT(host_.size(), 6u);
    Bytes damaged = host_, truncated = host_;
    truncated.erase(truncated.end() - 6, truncated.end());
    damaged[1] = 'x';
    struct Case {
        const char *what;
        // The size message is kept apart from the image, so a case can announce a length that the
        // bytes do not have.
        Bytes size, image;
        const char *reason;
    };
    const Case cases[] = {
        {"a wrong tag", word((uint32_t)damaged.size()), damaged, "wrong kind tag"},
        {"shorter than its size", word((uint32_t)host_.size()), truncated, "refused"},
        {"above 4 MB", word((4u << 20) + 1), host_, "refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts a new exchange with its own script, so messages of the case before do
        // not count.
        NETPEER_start(0, 1);
        NETPEER_queue(word(0).data(), 4);
        NETPEER_queue(c.size.data(), 4);
        NETPEER_queue(c.image.data(), (int32_t)c.image.size());
        startprintcapture(PRINT_ALERT);
        KVDB_reloadLanguageImage(2);
        EXPECT_EQ(imageBytes(KVDB_languageImage(2)), mine_);
        EXPECT_EQ(leagueName(11), u"Premi\u00e8re");
        EXPECT_TRUE(printedline(c.reason));
        // Even a refused image has to be taken from the queue; left there, it would be read as the
        // answer to a later exchange.
        EXPECT_EQ(NETPEER_take(nullptr, 0), 0) << "no message is left behind";
        PRINT_shutdown();
    }
}

} // namespace
