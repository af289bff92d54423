// The overlay's chat box against the scripted peer: lines typed here are
// posted as their record, lines from the peers appear as "name: text",
// the document recycles its oldest line, hostile messages change nothing,
// and the chat keys move the view.
#include "game/fe/kinds/chatbox.h"

#include "game/comm/fenet.h"
#include "tests/support/netpeer.h"
#include "tests/game/fe/kinds/kinds_fixture.h"
#include "tests/game/fe/kinds/list_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint8_t BIT_SCROLLEDBACK = 1u << 1;
constexpr uint8_t BIT_ASLEEP = 1u << 2;

// Builds a chat record: the sender's index and then each character, low byte first, and two zero
// bytes at the end unless left out. Index 1 with "a" gives 01 00 61 00 00 00.
Bytes message(uint16_t index, const std::u16string &text, bool terminator = true)
{
    Bytes m = {(uint8_t)index, (uint8_t)(index >> 8)};
    for (char16_t c : text) {
        m.push_back((uint8_t)c);
        m.push_back((uint8_t)(c >> 8));
    }
    if (terminator)
        m.insert(m.end(), {0, 0});
    return m;
}

void name(int32_t index, const std::u16string &player)
{
    // 70 bytes hold 34 characters and a zero terminator; the loop does not check the length, so a
    // player name must not be longer.
    uint8_t block[70] = {};
    for (size_t i = 0; i < player.size(); i++) {
        block[2 * i] = (uint8_t)player[i];
        block[2 * i + 1] = (uint8_t)(player[i] >> 8);
    }
    FENET_control(5, block, index);
}

std::vector<std::u16string> document()
{
    std::vector<std::u16string> lines;
    for (int32_t i = 0; i < WIDGET_chatDocumentLines(); i++)
        lines.push_back(WIDGET_chatDocumentLine(i));
    return lines;
}

class Chat : public kindtest::Page {
protected:
    void SetUp() override
    {
        Page::SetUp();
        listtest::loadPlainKeys();
        // The peer must be running before FE_updateChatEnable looks at the connection, or the chat
        // would stay disabled and ignore the keys.
        NETPEER_start(1, 2);
        FE_updateChatEnable();
        // Three machines, 0 to 2, with 0 being this one: a line typed here comes back as "Host".
        name(0, u"Host");
        name(1, u"Ann");
        name(2, u"Bob");
    }
    void TearDown() override
    {
        NETPEER_stop();
        Page::TearDown();
    }
    static FrontEndObject *chat() { return SCREEN_chatBox(); }
    // Hands the record straight to the chat box, without going through the network or waiting for
    // FE_update.
    static void receive(const Bytes &m) { WIDGET_chatReceive(chat(), m.data(), (int32_t)m.size()); }
    static void lines(int n)
    {
        // The lines differ by their last letter, from a onwards, and all come from index 1, so
        // they appear as "Ann: line a" and so on.
        for (int i = 0; i < n; i++)
            receive(message(1, u"line " + std::u16string(1, (char16_t)(u'a' + i))));
    }
    // Message 1205 answers the view's top in pixels, at 20 to a line.
    static int32_t offset() { return FEOBJ_send(chat(), 1205, 0, 0); }
    static bool back() { return WIDGET_chatBits(chat()) & BIT_SCROLLEDBACK; }
    static void type(const std::u16string &text)
    {
        for (char16_t c : text)
            WIDGET_chatKey(chat(), c);
    }
};

TEST_F(Chat, AnEnteredLineIsPostedAsItsRecordAndComesBackNamed)
{
    type(u"hi");
    WIDGET_chatKey(chat(), CHAT_ENTER);
    ASSERT_EQ(NETPEER_sentCount(), 1);
    int32_t length = 0;
    const uint8_t *sent = NETPEER_sent(0, &length);
    EXPECT_EQ(Bytes(sent, sent + length), (Bytes{0, 0, 'h', 0, 'i', 0, 0, 0})) << "index 0, the text, 2 x 2 + 4";
    EXPECT_EQ(std::u16string(WIDGET_chatText()), u"");
    // The update brings the posted line into the document, where index 0 has been turned into its
    // name.
    FE_update();
    EXPECT_EQ(document(), std::vector<std::u16string>{u"Host: hi"});
}

TEST_F(Chat, AnEmptyLineStillSendsTheIndexAndTheTerminator)
{
    WIDGET_chatKey(chat(), CHAT_ENTER);
    int32_t length = 0;
    const uint8_t *sent = NETPEER_sent(0, &length);
    EXPECT_EQ(Bytes(sent, sent + length), (Bytes{0, 0, 0, 0}));
}

TEST_F(Chat, APeersLineAppearsUnderItsName)
{
    Bytes m = message(2, u"hello");
    // Unlike receive(), this goes in through the network side, so the line needs FE_update to
    // arrive.
    NETPEER_post(m.data(), (int32_t)m.size());
    FE_update();
    EXPECT_EQ(document(), std::vector<std::u16string>{u"Bob: hello"});
}

TEST_F(Chat, TheHundredAndFirstLineRecyclesTheFirst)
{
    // One marked line and then a hundred others: the document stays at 100, and the first line
    // left is "more" instead of "line a".
    lines(1);
    for (int i = 0; i < 100; i++)
        receive(message(1, u"more"));
    EXPECT_EQ(WIDGET_chatDocumentLines(), 100);
    EXPECT_EQ(document().front(), u"Ann: more");
    // Three lines are visible, so the view at the bottom starts 97 lines down, at 1940.
    EXPECT_EQ(offset(), (100 - 3) * 20);
}

TEST_F(Chat, HostileMessagesChangeNothingAndTextsEndAtTheirLength)
{
    lines(2);
    std::vector<std::u16string> before = document();
    Bytes hostile = message(9, u"abc", false);
    hostile.push_back('x'); // odd length, no terminator
    struct Case {
        const char *label;
        // Valid indexes are 0 to 2 here, so 3 is the first one refused. A message under two bytes
        // cannot even hold the index.
        Bytes bytes;
    } dropped[] = {{"index 9, odd, unterminated", hostile}, {"one byte", {1}}, {"nothing", {}},
                   {"index 3 of three machines", message(3, u"x")}, {"index 65535", message(0xFFFF, u"x")}};
    for (const Case &c : dropped) {
        EXPECT_EQ(WIDGET_chatReceive(chat(), c.bytes.data(), (int32_t)c.bytes.size()), 0) << c.label;
        EXPECT_EQ(document(), before) << c.label;
    }
    Bytes unterminated = message(1, u"ab", false);
    // The record is 7 bytes: the index, two characters and half of a third. The odd byte is
    // dropped and the text ends at "ab", with no terminator needed.
    unterminated.push_back('c');
    receive(unterminated);
    EXPECT_EQ(document().back(), u"Ann: ab");
    std::u16string longText(600, u'z');
    receive(message(2, longText));
    // The limit covers the whole line with its name: "Bob: " takes 5, leaving 145 of the 600
    // letters.
    EXPECT_EQ(document().back().size(), 150u) << "a line holds 150 characters";
}

TEST_F(Chat, NewLinesScrollToTheBottomUnlessScrolledBack)
{
    // Four lines are 80 high in a display of 60, so the bottom is at 20; each further line moves
    // it by 20.
    lines(4);
    EXPECT_EQ(offset(), 20);
    lines(1);
    EXPECT_EQ(offset(), 40) << "five lines show lines 2 to 4";
    WIDGET_chatKey(chat(), CHAT_UP);
    EXPECT_EQ(offset(), 20);
    // The sixth line moves the bottom to 60, but the view was scrolled up to 20 and must stay
    // where the reader left it.
    lines(1);
    EXPECT_EQ(offset(), 20) << "scrolled back, the view stays";
}

TEST_F(Chat, TheChatKeysMoveTheViewAndItsScrolledBackState)
{
    // Ten lines of 20 under a display of 60: the bottom is 140.
    struct Case {
        // Pressed in turn starting from the bottom, 140. A line key moves by 20 and a page key by
        // 60, kept within 0 and 140: home and two pages down give 120, while one page up and one
        // down return to 140.
        std::vector<int32_t> keys;
        int32_t offset;
        // False exactly in the cases that end at 140, however the view got there.
        bool back;
    } cases[] = {
        {{CHAT_HOME}, 0, true},
        {{CHAT_UP}, 120, true},
        {{CHAT_PAGEUP}, 80, true},
        {{CHAT_HOME, CHAT_END}, 140, false},
        {{CHAT_DOWN}, 140, false},
        {{CHAT_PAGEDOWN}, 140, false},
        {{CHAT_UP, CHAT_DOWN}, 140, false},
        {{CHAT_HOME, CHAT_DOWN}, 20, true},
        {{CHAT_HOME, CHAT_PAGEDOWN, CHAT_PAGEDOWN}, 120, true},
        {{CHAT_PAGEUP, CHAT_PAGEDOWN}, 140, false},
        {{CHAT_HOME, CHAT_UP}, 0, true},
        {{CHAT_SLEEP}, 140, false},
    };
    lines(10);
    for (const Case &c : cases) {
        // The end key brings the view back to the bottom, so a case does not depend on where the
        // one before it stopped.
        WIDGET_chatKey(chat(), CHAT_END);
        for (int32_t key : c.keys)
            WIDGET_chatKey(chat(), key);
        EXPECT_EQ(offset(), c.offset) << c.keys.size() << " keys, first " << std::hex << c.keys[0];
        EXPECT_EQ(back(), c.back) << c.keys.size() << " keys, first " << std::hex << c.keys[0];
    }
}

TEST_F(Chat, F10PutsTheChatToSleepUntilTheNextKeyUnlessItNeverSleeps)
{
    WIDGET_chatKey(chat(), CHAT_SLEEP);
    EXPECT_TRUE(WIDGET_chatBits(chat()) & BIT_ASLEEP);
    // An ordinary key is enough to wake the chat.
    WIDGET_chatKey(chat(), 'a');
    EXPECT_FALSE(WIDGET_chatBits(chat()) & BIT_ASLEEP);
    // The rest of the block is zero, so the value at offset 512 is empty; the key alone turns
    // sleeping off.
    char block[1024] = "DISABLESLEEP";
    EXPECT_EQ(FEOBJ_send(chat(), OMSG_PROPERTY, (intptr_t)block, 0), 1);
    WIDGET_chatKey(chat(), CHAT_SLEEP);
    EXPECT_FALSE(WIDGET_chatBits(chat()) & BIT_ASLEEP);
}

TEST_F(Chat, KeysAreIgnoredWhileTheChatIsDisabled)
{
    // The lines have to arrive while the chat is still enabled, to give the home key something to
    // scroll.
    lines(10);
    NETPEER_stop();
    // The enabled state is worked out again here, after the peer has stopped; the keys below must
    // then leave both the view and the typed text alone.
    FE_updateChatEnable();
    WIDGET_chatKey(chat(), CHAT_HOME);
    type(u"x");
    EXPECT_EQ(offset(), 140);
    EXPECT_EQ(std::u16string(WIDGET_chatText()), u"");
}

TEST_F(Chat, ConfigurationKeysAnswerAsTheyAreUsed)
{
    struct Case {
        const char *key, *value;
        // An answer of 0 does not mean the key had no effect: NUMDISPBOXLINES and DISPBOXWIDTH
        // answer 0, yet the checks after the loop find their values in use.
        int32_t answer;
    } cases[] = {
        {"FNAME", "chatbox.fsh", 1},  {"NSHAPEID", "CHAT", 1},      {"SNAME", "CHAT", 1},
        {"CURFNAME", "CHAT.FSH", 1},  {"NUMDOCLINES", "0", 1},      {"NUMCOLUMNS", "80", 1},
        {"DISABLESLEEP", "", 1},      {"CURSHAPEID", "CRSR", 0},    {"FONTID", "2", 0},
        {"NTEXTCOLOURID", "1", 0},    {"NUMDISPBOXLINES", "4", 0},  {"NUMEDITBOXLINES", "1", 0},
        {"DISPBOXWIDTH", "300", 0},   {"EDITBOXWIDTH", "300", 0},   {"MAXDOCLINES", "100", 0},
        {"OTHER", "1", 0},
    };
    for (const Case &c : cases) {
        char block[1024] = {};
        std::strcpy(block, c.key);
        // A property is one block of 1024 bytes with the key at the start and its value at 512.
        std::strcpy(block + 512, c.value);
        EXPECT_EQ(FEOBJ_send(chat(), OMSG_PROPERTY, (intptr_t)block, 0), c.answer) << c.key;
    }
    // Four display lines of 20 and a box 300 wide.
    EXPECT_EQ(FEOBJ_send(chat(), 1203, 0, 0), 80);
    EXPECT_EQ(FEOBJ_send(chat(), 1202, 0, 0), 300);
}

TEST_F(Chat, TheScrollProtocolAnswersInWholePixels)
{
    lines(10);
    EXPECT_EQ(FEOBJ_send(chat(), 1200, 0, 0), 360);
    // The height of all the text, 10 x 20, where 1203 answers the display's, 3 x 20; the view can
    // therefore go down to 140.
    EXPECT_EQ(FEOBJ_send(chat(), 1201, 0, 0), 200);
    EXPECT_EQ(FEOBJ_send(chat(), 1203, 0, 0), 60);
    // Sets the view's top to 50, between two lines. That is above the bottom of 140, so the chat
    // counts as scrolled back.
    FEOBJ_send(chat(), 1207, 0, 50);
    EXPECT_TRUE(back());
    // Rounds down to a line's top: 50 is two and a half lines, which becomes 40.
    FEOBJ_send(chat(), 1216, 0, 0);
    EXPECT_EQ(offset(), 40) << "snapped to a whole line";
    FEOBJ_send(chat(), 1207, 0, 140);
    EXPECT_FALSE(back()) << "at the bottom it follows new lines again";
    // Moves up by one line, from 140 to 120.
    FEOBJ_send(chat(), 1208, 0, 0);
    EXPECT_EQ(offset(), 120);
    FEOBJ_send(chat(), CHAT_CLEAR, 0, 0);
    EXPECT_EQ(FEOBJ_send(chat(), 1201, 0, 0), 0);
}

} // namespace
