/*
 * Checks two ways a launcher reaches the game: a launch file whose elements are walked into one
 * set of records, and a shared memory block through which commands are posted and answered. The
 * block tests play both sides in one thread: they write a command and the state POSTED, call
 * LOBBY_pollshared, and read the state and result the handler's answer led to. Time comes from a
 * fake clock and answers from a global, so each step is exact. Records, clock and block belong to
 * the whole process, so they are reset or closed around each use.
 */
#include "game/comm/lobby.h"

#include "game/comm/fenet.h"
#include "platform/shm/sharedblock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

// Stops at the first zero or after the given units, so a field filled to its end without a zero
// can be read too. Only the low byte of each unit is kept, which is enough for the plain letters
// used here.
std::string narrow(const char16_t *wide, int units)
{
    std::string out;
    for (int i = 0; i < units && wide[i]; i++)
        out += (char)wide[i];
    return out;
}

// The reference is to the one set of records, which the next call resets and fills again. A test
// has to finish its checks on one result before reading another file.
const LaunchRecords &readLaunch(const std::string &file)
{
    LOBBY_resetRecords();
    LOBBY_readLaunch(file.data(), (int32_t)file.size());
    return *LOBBY_records();
}

std::string launch(const std::string &body)
{
    return "<?xml version=\"1.0\"?>\n<MMLAUNCH>" + body + "</MMLAUNCH>";
}

TEST(LaunchWalk, PartiesTakeTheirNamesAddressesAndLocalFlag)
{
    struct Case {
        const char *what;
        std::string body;
        int hostLocal, clientLocal;
        // The third row shows that text belongs to the child last entered: LOCAL after the name
        // replaces Ana and leaves the local flag at 0. In the long row 40 characters are cut to
        // 32.
        const char *hostName, *hostAddress;
    } cases[] = {
        {"text before the first child", "<HOST>LOCAL<NAME>Ana</NAME><IPADDRESS>10.0.0.1</IPADDRESS></HOST>", 1, 0,
         "Ana", "10.0.0.1"},
        {"flag as any attribute, any case", "<host x='local'><name>Ana</name></host><CLIENT>Remote</CLIENT>", 1, 0,
         "Ana", ""},
        {"text after the name child goes to the name", "<HOST><NAME>Ana</NAME>LOCAL</HOST>", 0, 0, "LOCAL", ""},
        {"other texts give 0", "<HOST>REMOTE</HOST><CLIENT>local</CLIENT>", 0, 1, "", ""},
        {"long name and address keep 32", "<HOST><NAME>" + std::string(40, 'n') + "</NAME><IPADDRESS>" +
                                              std::string(40, '9') + "</IPADDRESS></HOST>",
         0, 0, "nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn", "99999999999999999999999999999999"},
        {"root of another name", "", 0, 0, "", ""},
    };
    for (const Case &c : cases) {
        const LaunchRecords &r = readLaunch(launch(c.body));
        EXPECT_EQ(r.host.local, c.hostLocal) << c.what;
        EXPECT_EQ(r.client.local, c.clientLocal) << c.what;
        EXPECT_EQ(narrow(r.host.name, 32), c.hostName) << c.what;
        EXPECT_EQ(std::string(r.host.address, strnlen(r.host.address, 64)), c.hostAddress) << c.what;
    }
    const LaunchRecords &other = readLaunch("<LAUNCH><HOST>local</HOST></LAUNCH>");
    EXPECT_EQ(other.host.local, 1) << "a root of another name reads as MMLAUNCH";
}

TEST(LaunchWalk, GameAndPlayerSettingsFollowTheirIdsAndDocumentOrder)
{
    auto game = [](const std::string &inside) { return "<GAME_SETTING>" + inside + "</GAME_SETTING>"; };
    auto player = [](int v) {
        return "<PLAYER_SETTING><PLAYER_SETTING_ID>9</PLAYER_SETTING_ID><PLAYER_SETTING_VALUE>" + std::to_string(v) +
               "</PLAYER_SETTING_VALUE></PLAYER_SETTING>";
    };
    // Without any player setting in the file, each slot checked holds its own number.
    const LaunchRecords &none = readLaunch(launch(""));
    EXPECT_EQ(none.playerSettings[1], 1);
    EXPECT_EQ(none.playerSettings[3], 3);
    // Ids count from 1, so id 8 fills slot 7, where 3 and then 4 are stored. The 5 before the id
    // has nowhere to go, and id 18 is past the last slot. The number -12x is read up to its first
    // letter. Player values ignore their id and fill the slots in document order.
    const LaunchRecords &r = readLaunch(launch(
        game("<GAME_SETTING_VALUE>5</GAME_SETTING_VALUE><GAME_SETTING_ID>8</GAME_SETTING_ID>"
             "<GAME_SETTING_VALUE>3</GAME_SETTING_VALUE><GAME_SETTING_VALUE>4</GAME_SETTING_VALUE>") +
        game("<GAME_SETTING_ID>18</GAME_SETTING_ID><GAME_SETTING_VALUE>6</GAME_SETTING_VALUE>") +
        game("<GAME_SETTING_ID>7</GAME_SETTING_ID><GAME_SETTING_VALUE>-12x</GAME_SETTING_VALUE>") +
        game("<GAME_SETTING_ID>9</GAME_SETTING_ID><GAME_SETTING_VALUE>123456789012</GAME_SETTING_VALUE>") +
        player(10) + player(20) + player(30) + player(40) + player(50)));
    EXPECT_EQ(r.gameSettings[7], 4) << "two values after one id leave the second";
    EXPECT_EQ(r.gameSettings[6], -12);
    EXPECT_EQ(r.gameSettings[8], INT32_MAX) << "12 digits stop at the range's end";
    for (int slot : {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14, 15, 16})
        EXPECT_EQ(r.gameSettings[slot], 0) << "slot " << slot;
    EXPECT_EQ(r.playerSettings[0], 10);
    EXPECT_EQ(r.playerSettings[3], 40) << "a fifth value is ignored";
}

TEST(LaunchWalk, AnUnknownElementSetsNothingAndAWrongNestingGoesOneLevelUp)
{
    // The child inside the unknown EXTRA throws the walk off by one level, so the address and name
    // that follow in HOST are not matched. CLIENT brings it back in step.
    const LaunchRecords &r = readLaunch(launch("<HOST><EXTRA>LOCAL<A/></EXTRA><IPADDRESS>1.2.3.4</IPADDRESS>"
                                               "<NAME>lost</NAME></HOST><CLIENT><NAME>Bo</NAME></CLIENT>"));
    EXPECT_EQ(r.host.local, 0);
    EXPECT_EQ(r.host.address[0], 0);
    EXPECT_EQ(narrow(r.host.name, 32), "") << "the walk stood one level too high";
    EXPECT_EQ(narrow(r.client.name, 32), "Bo") << "the next child of MMLAUNCH matches again";
    // A fault keeps what came before it.
    const LaunchRecords &cut = readLaunch("<MMLAUNCH><HOST>LOCAL<NAME>Ana</NAME><IPADDRESS>tail");
    EXPECT_EQ(cut.host.local, 1);
    EXPECT_EQ(narrow(cut.host.name, 32), "Ana");
}

TEST(LaunchWalk, APartysBlockHoldsTwentyFiveUnitsAndAnEmptyId)
{
    // The name is shortened twice, from 33 letters to 32 in the record and then to 25 in the
    // block. The block is filled with 0xAA first, so the zeros of the id must have been written by
    // LOBBY_partyBlock.
    const LaunchRecords &r = readLaunch(launch("<HOST><NAME>" + std::string(33, 'q') + "</NAME></HOST>"));
    uint8_t block[FENET_PLAYERBYTES];
    std::memset(block, 0xAA, sizeof block);
    LOBBY_partyBlock(&r.host, block);
    NetPlayerInfo info;
    FENET_readPlayer(block, &info);
    EXPECT_EQ(narrow(info.name, 25), std::string(25, 'q'));
    for (uint8_t b : info.id)
        ASSERT_EQ(b, 0);
}

// ---- the shared block and its poll ----

uint32_t g_now = 0;
// Time stands still until a test moves g_now, so a limit can be checked to the exact millisecond.
uint32_t fakeClock()
{
    return g_now;
}

struct Call {
    int32_t command, length;
};
std::vector<Call> g_calls;
int32_t g_answer = 1;

// Notes the command and length it was offered and answers with g_answer, through which a test
// chooses how the poll goes on.
int32_t handler(int32_t command, int32_t, const uint8_t *, int32_t length, void *)
{
    g_calls.push_back({command, length});
    return g_answer;
}

class LobbyBlock : public ::testing::Test {
protected:
    // The process number keeps test runs at the same time from opening each other's block.
    std::string name = "ZANT2001test" + std::to_string(getpid());
    void SetUp() override
    {
        g_now = 1000;
        g_calls.clear();
        g_answer = 1;
        LOBBY_setClock(fakeClock);
        ASSERT_EQ(LOBBY_openshared(name.c_str(), handler, nullptr), 1);
    }
    void TearDown() override
    {
        LOBBY_closeshared();
        LOBBY_setClock(nullptr);
    }
    static uint32_t get(int32_t offset)
    {
        // The copy reads the four bytes without needing them to be aligned or typed as an integer.
        uint32_t v;
        std::memcpy(&v, LOBBY_block() + offset, 4);
        return v;
    }
    static void put(int32_t offset, uint32_t v) { std::memcpy(LOBBY_block() + offset, &v, 4); }
    static void post(uint32_t command)
    {
        // The command is written before the state, because the state is what offers it to the
        // poll.
        put(LOBBY_COMMAND, command);
        put(LOBBY_STATE, LOBBY_POSTED);
    }
};

TEST_F(LobbyBlock, EachHandlerResultLeavesItsState)
{
    EXPECT_EQ(get(LOBBY_PRESENT), 1u);
    struct Row {
        int32_t answer;
        uint32_t state, result;
    } rows[] = {{1, LOBBY_READY, 1}, {35, LOBBY_READY, 35}, {2, LOBBY_TAKEN, 0}, {3, LOBBY_AGAIN, 0}};
    for (const Row &r : rows) {
        put(LOBBY_RESULT, 0);
        g_answer = r.answer;
        post(7);
        LOBBY_pollshared(0, 0);
        EXPECT_EQ(get(LOBBY_STATE), r.state) << "answer " << r.answer;
        EXPECT_EQ(get(LOBBY_RESULT), r.result) << "answer " << r.answer;
    }
    // State 5 offers the command again; a final answer then ends it.
    g_answer = 19;
    LOBBY_pollshared(0, 0);
    EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_READY);
    EXPECT_EQ(get(LOBBY_RESULT), 19u);
    // Four polls in the loop and one after it make five, so the counter rises once for each poll.
    EXPECT_EQ(get(LOBBY_GAMECOUNTER), 5u);
}

TEST_F(LobbyBlock, CommandZeroIsNeverTakenAndTheLengthIsBounded)
{
    post(0);
    LOBBY_pollshared(0, 0);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_POSTED);
    // The largest length has to be cut to the size of the data area before the handler sees it, or
    // the handler would read past the block.
    put(LOBBY_LENGTH, 0xFFFFFFFF);
    post(1);
    LOBBY_pollshared(0, 0);
    ASSERT_EQ(g_calls.size(), 1u);
    EXPECT_EQ(g_calls[0].length, LOBBY_DATABYTES);
}

TEST_F(LobbyBlock, AResultIsPostedOnlyWhileACommandIsTaken)
{
    // With no command taken, a result changes neither the state nor the result field, so a late
    // one cannot answer a command that was not picked up.
    for (uint32_t s : {LOBBY_IDLE, LOBBY_POSTED, LOBBY_READY}) {
        put(LOBBY_STATE, s);
        put(LOBBY_RESULT, 0);
        LOBBY_setresult(19);
        EXPECT_EQ(get(LOBBY_STATE), s);
        EXPECT_EQ(get(LOBBY_RESULT), 0u);
    }
    for (uint32_t s : {LOBBY_TAKEN, LOBBY_AGAIN}) {
        put(LOBBY_STATE, s);
        LOBBY_setresult(19);
        EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_READY);
        EXPECT_EQ(get(LOBBY_RESULT), 19u);
    }
}

TEST_F(LobbyBlock, TheWatchEndsFiveSecondsAfterTheLastCountAcrossTheClocksWrap)
{
    // The second start is 4096 ms before the clock wraps. The last count at 3000 falls before the
    // wrap and the check at 8000 after it, where the clock reads 3904, so only an unsigned
    // difference still gives 5000.
    for (uint32_t start : {1000u, 0xFFFFF000u}) {
        g_now = start;
        put(LOBBY_WATCH, 1);
        g_answer = 1;
        post(9);
        LOBBY_pollshared(0, 0);
        ASSERT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_READY);
        g_now = start + 3000;
        // A changed launcher counter restarts the five seconds. The limit therefore runs from 3000
        // and not from the start, and passes at 8001.
        put(LOBBY_LAUNCHERCOUNTER, get(LOBBY_LAUNCHERCOUNTER) + 1);
        LOBBY_pollshared(0, 0);
        g_now = start + 8000;
        LOBBY_pollshared(0, 0);
        EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_READY) << "5000 ms after the last count, not yet past";
        g_now = start + 8001;
        LOBBY_pollshared(0, 0);
        EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_IDLE) << "start " << start;
        EXPECT_EQ(get(LOBBY_WATCH), 0u);
    }
}

TEST_F(LobbyBlock, ASecondGameGetsNoBlockAndALeftOverOneIsTakenOver)
{
    EXPECT_EQ(LOBBY_openshared(name.c_str(), handler, nullptr), 0) << "already open in this game";
    SharedBlock second{};
    EXPECT_EQ(SHBLOCK_open(name.c_str(), LOBBY_BLOCKBYTES, &second), 0) << "held by a live game";
    LOBBY_closeshared();
    // A block a killed game left: the name stays with its old bytes, no lock.
    std::string path = "/" + name;
    int fd = shm_open(path.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, 64), 0);
    ASSERT_EQ(pwrite(fd, "\x07\x07\x07\x07\x09\x09\x09\x09", 8, 16), 8);
    // Closing the descriptor leaves the name and its bytes in place, since only shm_unlink removes
    // them. The next open has to take over a block that already exists and set its fields afresh.
    close(fd);
    ASSERT_EQ(LOBBY_openshared(name.c_str(), handler, nullptr), 1);
    EXPECT_EQ(get(LOBBY_STATE), (uint32_t)LOBBY_IDLE);
    EXPECT_EQ(get(LOBBY_COMMAND), 0u);
    EXPECT_EQ(get(LOBBY_PRESENT), 1u);
}

} // namespace
