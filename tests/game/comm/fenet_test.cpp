/*
 * Drives the network front end through its numbered controls and callbacks and checks what it
 * queues, shows and refuses. A local event enters through FENET_netCallback and waits in an out
 * list; control 12 announces it, and control 13 takes announced words from the control stream into
 * the in list. Control 14 looks at the next message, 15 counts those held and 16 takes one, giving
 * 0 when none is left. Boxes and browser starts go to recording hooks, whose globals the tests
 * then read. The hooks, the settings and the working folder outlive a test, so each one puts back
 * what it changed.
 */
#include "game/comm/fenet.h"

#include "game/comm/netgame.h"
#include "game/comm/netloop.h"
#include "game/fe/text/lang.h"
#include "game/match/settings.h"

#include "engine/file/filesys.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

namespace {

struct Box {
    std::u16string text;
    int32_t toMatchSelect;
};
std::vector<Box> g_boxes;

// The text is copied into the record, so it stays readable after the caller's buffer is gone. It
// must not be null, since a string is built from it.
void recordBox(const char16_t *text, int32_t toMatchSelect)
{
    g_boxes.push_back({text, toMatchSelect});
}

class FeNet : public ::testing::Test {
protected:
    void SetUp() override
    {
        NETGAME_control(0, nullptr, 0);
        NETLOOP_clearControls();
        FENET_control(0, nullptr, 0);
        // The hook takes the place of the real box for the whole test. The list is a global, so
        // boxes of an earlier test have to be cleared before the first check.
        FENET_setBoxHook(recordBox);
        g_boxes.clear();
    }
    void TearDown() override
    {
        // The hook is removed before control 1, so nothing that call does can reach the recorder.
        FENET_setBoxHook(nullptr);
        FENET_control(1, nullptr, 0);
        NETLOOP_clearControls();
    }
    // A message another machine announced reaches the in list.
    static void arrive(uint32_t message)
    {
        // The word is put on the same control stream that control 13 drains, so it takes the path
        // of a real announcement without a network.
        NETLOOP_queueControl((int32_t)message);
        FENET_control(13, nullptr, 0);
    }
};

TEST_F(FeNet, AFullQueueGivesUpTheOldestShownMessage)
{
    // A class without a slot argument: every word is shown.
    constexpr uint32_t OTHER = 7;
    // The words 0 to 15 fill the 16 places. Adding 100 drops word 0 and keeps the count at 16, so
    // the first one taken is 1, the next fourteen are 2 to 15, and the last is 100.
    for (uint32_t i = 0; i < 16; i++)
        arrive(FENET_message(OTHER, i));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 16);
    arrive(FENET_message(OTHER, 100));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 16);
    EXPECT_EQ((uint32_t)FENET_control(16, nullptr, 0), FENET_message(OTHER, 1)) << "the first message was given up";
    for (int i = 0; i < 14; i++)
        FENET_control(16, nullptr, 0);
    EXPECT_EQ((uint32_t)FENET_control(16, nullptr, 0), FENET_message(OTHER, 100));
    EXPECT_EQ(FENET_control(16, nullptr, 0), 0);
}

TEST_F(FeNet, AnAnnouncedMessageIsShownOnceWhoeverAnnouncedIt)
{
    // This machine's own: queued by the callback, announced, then taken back.
    FENET_netCallback(2, 0, 3);
    EXPECT_EQ(FENET_control(15, nullptr, 0), 1);
    FENET_control(12, nullptr, 0);
    FENET_control(13, nullptr, 0);
    // Control 14 only looks, so the count stays 1 and control 16 still finds the same message.
    EXPECT_EQ((uint32_t)FENET_control(14, nullptr, 0), FENET_message(FENET_MSG_LEFT, 3));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 1) << "the out copy went when it came back";
    EXPECT_EQ((uint32_t)FENET_control(16, nullptr, 0), FENET_message(FENET_MSG_LEFT, 3));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 0);
    // Another machine announced the same message first: the local one waiting
    // to be announced goes with it.
    FENET_netCallback(2, 0, 5);
    // The same word arrives from outside while the local copy is waiting. The count stays 1
    // instead of rising to 2, and after that one is taken, a further announce and pump bring
    // nothing back.
    arrive(FENET_message(FENET_MSG_LEFT, 5));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 1);
    FENET_control(16, nullptr, 0);
    FENET_control(12, nullptr, 0);
    FENET_control(13, nullptr, 0);
    EXPECT_EQ(FENET_control(16, nullptr, 0), 0) << "nothing is left to announce";
}

TEST_F(FeNet, MessagesNamingNoSlotOrThisMachineOrNotFromTheHostAreIgnored)
{
    // Sender, local and host are slot numbers. LEFT 7 passes as the last of eight slots and LEFT 8
    // fails; LEFT 1 fails on machine 1, which it names itself. OUTOFSTEP passes only in the row
    // where the sender equals the host, and fails from slots 1 and 2 while the host is 0.
    struct Row {
        uint32_t message;
        int32_t sender, local, host, accepted;
    } rows[] = {
        {FENET_message(FENET_MSG_LEFT, 1), 1, 0, 0, 1},     {FENET_message(FENET_MSG_LEFT, 7), 0, 1, 0, 1},
        {FENET_message(FENET_MSG_LEFT, 8), 0, 1, 0, 0},     {FENET_message(FENET_MSG_LEFT, 0xFFFF), 0, 1, 0, 0},
        {FENET_message(FENET_MSG_LEFT, 1), 0, 1, 0, 0},     {FENET_message(FENET_MSG_BUILD, 7), 1, 0, 0, 1},
        {FENET_message(FENET_MSG_BUILD, 8), 1, 0, 0, 0},    {FENET_message(FENET_MSG_OUTOFSTEP, 0), 0, 1, 0, 1},
        {FENET_message(FENET_MSG_OUTOFSTEP, 0), 1, 0, 0, 0}, {FENET_message(FENET_MSG_OUTOFSTEP, 0), 2, 1, 0, 0},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FENET_acceptsMessage(r.message, r.sender, r.local, r.host), r.accepted)
            << std::hex << r.message << " from " << r.sender;
    // Through the pump: a word naming no slot is taken from the stream and
    // never shown.
    arrive(FENET_message(FENET_MSG_LEFT, 200));
    EXPECT_EQ(FENET_control(15, nullptr, 0), 0);
    EXPECT_EQ(NETGAME_control(30, nullptr, 0), 0);
}

TEST_F(FeNet, PlayerBlocksAreReadFieldByFieldAndSlotsOutsideTheEightIgnored)
{
    uint8_t block[FENET_PLAYERBYTES];
    // Each byte holds its position plus one, so a field read from the wrong place shows a wrong
    // number. The first name unit is bytes 1 and 2, low byte first, giving 0x0201; unit 24 is 49
    // and 50, and the id starts right after it with 51.
    for (int i = 0; i < FENET_PLAYERBYTES; i++)
        block[i] = (uint8_t)(i + 1);
    FENET_control(5, block, 2);
    NetPlayerInfo info;
    FENET_readPlayer(block, &info);
    EXPECT_EQ(info.name[0], 0x0201);
    EXPECT_EQ(info.name[24], 49 | (50 << 8));
    EXPECT_EQ(info.id[0], 51);
    // Two bytes more than a block are filled with 0xEE, so a copy that runs too far changes the
    // first of them.
    uint8_t back[FENET_PLAYERBYTES + 2];
    std::memset(back, 0xEE, sizeof back);
    FENET_control(6, back, 2);
    EXPECT_EQ(std::memcmp(back, block, FENET_PLAYERBYTES), 0);
    EXPECT_EQ(back[FENET_PLAYERBYTES], 0xEE) << "70 bytes and no more";
    uint8_t untouched[FENET_PLAYERBYTES];
    std::memset(untouched, 0x55, sizeof untouched);
    // 8 is the first index past the slots. The largest one would be -1 if taken as signed and
    // would pass a check of the upper bound alone.
    for (uint32_t index : {8u, 100u, 0xFFFFFFFFu}) {
        FENET_control(5, block, index);
        FENET_control(6, untouched, index);
    }
    for (uint8_t b : untouched)
        ASSERT_EQ(b, 0x55);
    // Control numbers that are not known answer 0, up to the largest value.
    EXPECT_EQ(FENET_control(25, block, 0), 0);
    EXPECT_EQ(FENET_control(0xFFFFFFFF, block, 0), 0);
}

TEST_F(FeNet, WithoutTheMultiplayerScreenOrAnyScreenAJoinerIsAcceptedAndTheLastPeerEndsTheSession)
{
    EXPECT_EQ(FENET_netCallback(4, 0, 0), 1);
    EXPECT_EQ(FENET_netCallback(1, 0, 0), 1);
    EXPECT_EQ(FENET_netCallback(0, 0, 0), 0) << "generation 0";
    EXPECT_EQ(FENET_netCallback(3, 0, 0), 1);
    // Four callbacks have run by now, but only one message is held, so the other three queued
    // nothing.
    EXPECT_EQ((uint32_t)FENET_control(15, nullptr, 0), 1u) << "out of step is announced";
}

TEST_F(FeNet, BoxesOfEachClassNameThePlayerOfTheirSlot)
{
    uint8_t block[FENET_PLAYERBYTES] = {};
    const char *name = "Rosa";
    // Names are 16-bit units with the low byte first, so plain letters go into the even bytes and
    // the zeroed odd bytes complete them. The zeros behind the name end it.
    for (int i = 0; name[i]; i++)
        block[2 * i] = (uint8_t)name[i];
    FENET_control(5, block, 1);
    FENET_control(5, block, 0);
    // Control 17 shows a box for the word it is given without using the lists, so the boxes are
    // recorded in the order of these calls.
    FENET_control(17, nullptr, FENET_message(FENET_MSG_BUILD, 1));
    FENET_control(17, nullptr, FENET_message(FENET_MSG_OUTOFSTEP, 0));
    FENET_control(17, nullptr, FENET_message(FENET_MSG_LEFT, 1));
    FENET_control(17, nullptr, FENET_message(FENET_MSG_LEFT, 0));
    ASSERT_EQ(g_boxes.size(), 4u);
    // The BUILD box puts the player's name and a line break before its text, while the out of step
    // box is the bare text.
    std::u16string built = u"Rosa\n" + std::u16string(LANG_text(1046));
    EXPECT_EQ(g_boxes[0].text, built);
    EXPECT_EQ(g_boxes[0].toMatchSelect, 0);
    EXPECT_EQ(g_boxes[1].text, std::u16string(LANG_text(1045)));
    EXPECT_EQ(g_boxes[1].toMatchSelect, 1) << "out of step ends the session";
    EXPECT_EQ(g_boxes[2].toMatchSelect, 0) << "a client left";
    EXPECT_EQ(g_boxes[3].toMatchSelect, 1) << "the host left";
}

TEST(FeNetVersion, AMessageIsBelievedOnlyForItsSenderAndWithinItsBlock)
{
    // The fixed text is 17 characters long, which is where the 17 in the rows comes from. The
    // override is global and is removed at the end.
    FENET_setVersionOverride("$ZANTVER$FEV1.0.0");
    uint8_t message[FENET_VERSIONHEADER + FENET_VERSIONMAX];
    int32_t length = FENET_buildVersion(1, message);
    EXPECT_EQ(length, FENET_VERSIONHEADER + 17);
    EXPECT_EQ(std::memcmp(message, "SREV", 4), 0);
    struct Row {
        const char *what;
        int32_t cut, sender;
        uint32_t claimed;
        int32_t result;
    } rows[] = {
        {"whole", 0, 1, 17, 1},
        {"another sender's index", 0, 2, 17, 0},
        {"header cut", length - 11, 1, 17, 0},
        {"text past the block", 1, 1, 17, -1},
        {"text over the limit", 0, 1, 1024, -1},
        {"huge claim", 0, 1, 0xFFFFFFF0u, -1},
    };
    for (const Row &r : rows) {
        uint8_t copy[sizeof message];
        std::memcpy(copy, message, sizeof copy);
        // The claimed length is written over bytes 8 to 11, low byte first, in a fresh copy, so no
        // row sees the change of another.
        for (int b = 0; b < 4; b++)
            copy[8 + b] = (uint8_t)(r.claimed >> (8 * b));
        int32_t text = -5;
        EXPECT_EQ(FENET_readVersion(copy, length - r.cut, r.sender, &text), r.result) << r.what;
        if (r.result == 1) {
            EXPECT_EQ(text, 17) << r.what;
        }
    }
    FENET_setVersionOverride(nullptr);
}

TEST(FeNetSettings, AHostRecordWithAnyOptionOutOfRangeIsRefusedWhole)
{
    SettingsRecord record{};
    SETTINGS_setDefaults(&record, 0);
    // The defaults have to pass first, so that each refusal below comes from the single byte that
    // was changed.
    ASSERT_EQ(FENET_settingsInRange(&record), 1);
    struct Row {
        int offset;
        uint8_t value;
    } rows[] = {{12, 15}, {13, 7}, {14, 3}, {20, 6}, {22, 4}, {24, 11}, {29, 4}, {39, 11}, {46, 19}, {84, 101},
                {84, 0xFF}};
    for (const Row &r : rows) {
        SettingsRecord bad = record;
        bad.bytes[r.offset] = r.value;
        EXPECT_EQ(FENET_settingsInRange(&bad), 0) << "byte " << r.offset << " = " << (int)r.value;
    }
    SettingsRecord untagged = record;
    // The options are still the defaults here, so the tag alone gets the record refused.
    SETTINGS_setTag(&untagged, 0x12345678);
    EXPECT_EQ(FENET_settingsInRange(&untagged), 0);
}

std::vector<std::string> g_spawned;
int32_t g_spawnAnswer = 1;

int32_t recordSpawn(const char *program, const char *argument)
{
    g_spawned.push_back(std::string(program) + " " + argument);
    return g_spawnAnswer;
}

TEST_F(FeNet, TheWebPageIsTheLanguagesWordOfItsListAndTheBoxSaysWhetherItOpened)
{
    TempFolder temp;
    ASSERT_TRUE(temp.ok());
    std::filesystem::create_directories(temp.file("data/system"));
    auto list = [&](const std::string &text) {
        temp.write("data/system/zanturl.dat", std::vector<uint8_t>(text.begin(), text.end()));
    };
    char before[4096];
    ASSERT_NE(getcwd(before, sizeof before), nullptr);
    // The list is looked up under the working folder, so the test moves into the temporary one
    // before the file system starts, and back after it has shut down.
    ASSERT_EQ(chdir(temp.path().c_str()), 0);
    ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
    FENET_setSpawner(recordSpawn);
    SettingsRecord *settings = SETTINGS_get();
    int32_t language = SETTINGS_getLanguage(settings);
    // Words are split at spaces, tabs and line ends, and the language picks one counting from 0,
    // so language 2 gets the third. Language 5 is past a list of two and gets the first. A word of
    // 300 characters is not used at all, and the built-in address stands in.
    struct Case {
        const char *what;
        std::string file; // empty: no file
        int32_t language, opens;
        const char *expected;
    } cases[] = {
        {"the language's word", "http://a/0\n  http://a/1\thttp://a/2\n", 2, 1, "xdg-open http://a/2"},
        {"a short list gives its first word", "http://a/0 http://a/1", 5, 1, "xdg-open http://a/0"},
        {"a word too long for an address", std::string(300, 'w'), 0, 1, "xdg-open http://www.example.com/"},
        {"no file keeps the built-in address", "", 0, 0, "xdg-open http://www.example.com/"},
    };
    for (const Case &c : cases) {
        // The list of the case before is removed first, so the case without a file really has
        // none.
        std::filesystem::remove(temp.file("data/system/zanturl.dat"));
        if (!c.file.empty())
            list(c.file);
        SETTINGS_setLanguage(settings, c.language);
        g_spawned.clear();
        g_boxes.clear();
        g_spawnAnswer = c.opens;
        EXPECT_EQ(FENET_control(24, (void *)"zanturl.dat", 0), 0);
        ASSERT_EQ(g_spawned.size(), 1u) << c.what;
        EXPECT_EQ(g_spawned[0], c.expected) << c.what;
        ASSERT_EQ(g_boxes.size(), 1u) << c.what;
        EXPECT_EQ(g_boxes[0].text, std::u16string(LANG_text(c.opens ? 6693 : 6691))) << c.what;
    }
    SETTINGS_setLanguage(settings, language);
    FENET_setSpawner(nullptr);
    FILESYS_shutdown();
    ASSERT_EQ(chdir(before), 0);
}

TEST(FeNetBrowser, AMissingProgramIsNoBrowser)
{
    // The real spawner, started without a shell: an address that would be a
    // command to one is only an argument here.
    EXPECT_EQ(NETGAME_openBrowser(nullptr), 0);
    // The value is copied because setenv may invalidate the pointer getenv gave.
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    // With no usable search path the program cannot be found, even on a machine that has it, so
    // the spawner has to report 0.
    setenv("PATH", "/nonexistent", 1);
    EXPECT_EQ(NETGAME_openBrowser("http://www.example.com/;touch /tmp/zant-never"), 0);
    setenv("PATH", path.c_str(), 1);
    EXPECT_FALSE(std::filesystem::exists("/tmp/zant-never"));
}

} // namespace
