// "multmain": the settings file read or the defaults, the name box's filter
// and checks, the network buttons without a protocol, and the state queries.
#include "game/fe/screens/multi.h"

#include "game/comm/fenet.h"
#include "game/comm/netloop.h"
#include "game/fe/core/fe.h"
#include "game/fe/core/screen.h"
#include "game/fe/kinds/editbox.h"
#include "tests/game/fe/kinds/kinds_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fetest::FrontEnd;

// Byte 0 holds the connection kind and the name starts at byte 2 as 16-bit units, low byte first:
// 'A' (0x41) becomes 41 00. At most 25 units are written, bytes 2 to 51. With 24 the last unit
// stays zero and ends the name; with 25 the field is full and has no terminator.
std::vector<uint8_t> settingsFile(const std::u16string &name, uint8_t kind = 1, size_t size = MULTI_FILESIZE)
{
    std::vector<uint8_t> b(MULTI_FILESIZE, 0);
    b[0] = kind;
    for (size_t i = 0; i < name.size() && i < 25; i++) {
        b[2 + 2 * i] = (uint8_t)(name[i] & 0xFF);
        b[3 + 2 * i] = (uint8_t)(name[i] >> 8);
    }
    // The size is applied after the contents are in place, so a wrong size gives the same leading
    // bytes with the tail cut off or zeros added. Only the length then tells such a file from a
    // good one.
    b.resize(size);
    return b;
}

class Multi : public FrontEnd {
protected:
    // Any settings file has to be in place before this call. The ASSERT ends only this helper when
    // it fails, not the test that called it.
    void open()
    {
        start();
        FE_registerScreens();
        kindtest::Fields f(412);
        f.u8(384, 24);
        lbi::Object name = object("MNAM");
        name.kind = 14;
        name.kindBytes = f.bytes;
        layout("mltiplyr/multmain.lbi", {}, {name, object("NETW"), object("DTIP"), object("MODM")});
        FE_gotoScreen("multmain", 0);
        FE_update();
        FE_update();
        ASSERT_STREQ(FE_currentScreenName(), "multmain");
    }
    static FrontEndObject *find(const char *id) { return FEOBJ_findChild(SCREEN_top(), lbi::id(id)); }
    static std::u16string boxText()
    {
        // The message carries only the buffer's address, no size. The zero fill makes the result
        // an empty string if nothing is written.
        char16_t text[256] = {};
        FEOBJ_send(find("MNAM"), EDITBOX_GETTEXT, (intptr_t)text, 0);
        return text;
    }
    // Sets the whole text at once and then reports to the screen as the box would, with the key as
    // the value. The box's character filter plays no part here: "Bea." is stored below although
    // the filter refuses '.'.
    static void enterName(const char16_t *typed, intptr_t key = 13)
    {
        FEOBJ_send(find("MNAM"), EDITBOX_SETTEXT, (intptr_t)typed, 0);
        SCREEN_send(SCREEN_top(), SMSG_ACTIVATED, (intptr_t)find("MNAM"), key);
    }
};

TEST_F(Multi, TheFileIsTakenOnlyWholeWithATerminatedName)
{
    struct Case {
        std::vector<uint8_t> bytes;
        bool taken;
    } cases[] = {
        {settingsFile(u"Ada"), true},
        {settingsFile(u"Ada", 1, 105), false},
        {settingsFile(u"Ada", 1, 200), false},
        {settingsFile(std::u16string(25, u'x')), false},
        {settingsFile(std::u16string(24, u'x')), true},
    };
    for (const Case &c : cases) {
        MultiplayerSettings s = {};
        // No case uses kind 9, so this value survives only if a refused file leaves the record
        // untouched.
        s.connection = 9;
        EXPECT_EQ(MULTI_readSettings(c.bytes.data(), (int32_t)c.bytes.size(), &s), c.taken ? 1 : 0) << c.bytes.size();
        EXPECT_EQ(s.connection, c.taken ? 1 : 9) << "a refused file changes nothing";
    }
}

TEST_F(Multi, TheStoredNameOrTheDefaultsFillTheBox)
{
    // Kind 3 differs from the default kind 2, so defaults can't pass for a file that was read.
    struct Case {
        std::vector<uint8_t> file;
        std::u16string name;
        uint8_t kind;
    } cases[] = {{settingsFile(u"Ada", 3), u"Ada", 3},
                 {settingsFile(u"Ada", 3, 105), u"no data", 2},
                 {settingsFile(u"Ada", 3, 200), u"no data", 2},
                 {{}, u"no data", 2}};
    for (const Case &c : cases) {
        // The previous case's file has to go, because the last case needs the front end to open
        // with no file at all.
        fetest::files().erase("mltset.dat");
        if (!c.file.empty())
            fetest::files()["mltset.dat"] = c.file;
        open();
        EXPECT_EQ(boxText(), c.name);
        EXPECT_EQ(MULTI_settings()->connection, c.kind);
        FE_shutdown();
    }
}

TEST_F(Multi, PunctuationAloneIsRefusedAndTheOldNameReturns)
{
    fetest::files()["mltset.dat"] = settingsFile(u"Ada");
    open();
    // The cases share one open screen and build on each other: "Bea." is accepted in the fourth,
    // so the empty text of the fifth falls back to "Bea." and no longer to "Ada".
    struct Case {
        const char16_t *typed;
        intptr_t key;
        std::u16string name;
    } cases[] = {{u"..,,", 13, u"Ada"}, {u"|;~#/\\%_", 13, u"Ada"}, {u"Bea", 27, u"Ada"},
                 {u"Bea.", 0x40000000, u"Bea."}, {u"", 13, u"Bea."}};
    for (const Case &c : cases) {
        enterName(c.typed, c.key);
        EXPECT_EQ(std::u16string(MULTI_settings()->name), c.name) << (int)c.key;
        if (c.key == 27 || c.name != c.typed) {
            EXPECT_EQ(boxText(), c.name) << "the stored name is put back";
        }
    }
    EditBoxPart *box = EDITBOX_part(find("MNAM"));
    // The filter is called through this pointer below, so a null one has to stop the test here.
    ASSERT_NE(box->filter, nullptr);
    for (int32_t code : {'?', '.'})
        EXPECT_EQ(box->filter(code), 0) << (char)code;
    EXPECT_NE(box->filter('a'), 0);
}

TEST_F(Multi, WithoutAProtocolTheNetworkButtonsAreOffAndNothingIsActive)
{
    // The protocol flag is set before the screen opens, and each pass opens a fresh one.
    for (int32_t available : {0, 1}) {
        NETLOOP_setProtocolAvailable(available);
        open();
        for (const char *id : {"NETW", "DTIP"})
            EXPECT_EQ((find(id)->flags & FEOBJ_DISABLED) != 0, available == 0) << id;
        EXPECT_EQ(find("MODM")->flags & FEOBJ_DISABLED, 0u);
        EXPECT_EQ(MULTI_isActive(), 0);
        EXPECT_EQ(MULTI_canJoin(), 0);
        FE_shutdown();
    }
    // The flag is not part of the front end that was shut down, so it is put back by hand for the
    // tests that follow.
    NETLOOP_setProtocolAvailable(0);
}

// A joiner is taken while "multmain" is open and uncovered, refused while
// the top screen's state byte is set, and taken with no screen at all.
TEST_F(Multi, AJoinerIsAcceptedByTheTopScreensState)
{
    open();
    ASSERT_EQ(MULTI_isActive(), 0);
    struct Case {
        uint8_t state;
        int32_t accepted;
    } cases[] = {{0, 1}, {1, 0}, {0, 1}};
    // The state byte is written straight into the top screen, without opening a popup. The third
    // case returns to 0 to show that one refusal doesn't last.
    for (const Case &c : cases) {
        SCREEN_top()->popup = c.state;
        EXPECT_EQ(FENET_netCallback(4, 0, 0), c.accepted) << (int)c.state;
    }
    FE_shutdown();
    EXPECT_EQ(SCREEN_top(), nullptr);
    EXPECT_EQ(FENET_netCallback(4, 0, 0), 1) << "with multmain closed";
}

} // namespace
