// The user's pad configuration: names, pad files, the choice per joystick,
// the registration log and the three readers.
#include "game/app/config.h"

#include "engine/gfx/display.h"
#include "engine/input/inputstate.h"
#include "engine/input/joy.h"
#include "engine/input/key.h"
#include "engine/input/mouse.h"
#include "engine/win/keyring.h"
#include "game/fe/draw/fedraw.h"
#include "platform/fs/fspath.h"
#include "platform/sdl/sdlevents.h"
#include "tests/support/env_value.h"
#include "tests/support/sdl_inject.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Returns the pad id of the first matching record, or 0. The count and map are passed in by the
// caller because the scan changes them in place.
int32_t scan(const std::string &text, const char *joystick, int32_t *buttons, uint8_t map[CONFIG_MAPSIZE])
{
    return CONFIG_scanpadfile(text.data(), text.size(), joystick, buttons, map);
}

TEST(PadNames, ComparisonIgnoresCaseBlanksAndPunctuation)
{
    // Results are exactly -1, 0 or 1, not just a sign. A text made only of skipped characters
    // equals the empty one, and a text that ends first sorts first.
    const struct {
        const char *a, *b;
        int result;
    } cases[] = {
        {"Gravis GamePad Pro (USB)", "gravis gamepad pro usb", 0},
        {"[Thrust-Master] Pad", "thrustmaster pad", 0},
        {"  PSX  ", "psx", 0},
        {"", " .,[]()", 0},
        {"abc", "abd", -1},
        {"b", "a", 1},
        {"abc", "ab", 1},
        {"ab", "abc", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CONFIG_namecompare(c.a, c.b), c.result) << c.a << " / " << c.b;
}

TEST(PadNames, BuiltInListMatchesBeginningsInItsOrder)
{
    // A listed name must be found whole at the start of the joystick's name. The longer "Pro" name
    // therefore has to be tried before the shorter one it contains, or id 6 would come out as 4.
    // The bare first word completes no listed name and gives 0.
    const struct {
        const char *name;
        int id;
    } cases[] = {
        {"Gravis GamePad Pro v2.1", 6}, {"gravis gamepad", 4},         {"Gravis GrIP Multiport", 5},
        {"PSX adapter", 9},             {"N64 pad", 10},               {"Creative Labs Blaster Gamepad", 8},
        {"Microsoft Sidewinder Gamepad USB", 7}, {"Gravis", 0},      {"Unknown stick", 0},
        {"", 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CONFIG_padbyname(c.name, 0), c.id) << c.name;
    EXPECT_EQ(CONFIG_padbyname(nullptr, 0), 0);
}

TEST(PadNames, DefaultPadByButtonCount)
{
    // Indexed by button count. The entries for 0 and 1 only fill the array, as the loop starts at
    // 2; six buttons, for example, give id 8.
    const int expected[13] = {3, 3, 3, 3, 4, 4, 8, 8, 5, 5, 7, 7, 7};
    for (int buttons = 2; buttons <= 12; buttons++)
        EXPECT_EQ(CONFIG_padbybuttons(buttons), expected[buttons]) << buttons;
}

TEST(PadFile, RecordMatchingOnlyByCaseBlanksAndBracketsGivesItsPadCountAndMap)
{
    // A record is a quoted joystick name, a button count, a quoted pad name, a spare number and
    // then up to twelve map numbers. The second and third records both equal the name asked for,
    // and the earlier one wins: id 6 with 10 buttons, not the third's id 10 with 6.
    const std::string text = "\"Other Stick\" 4 \"PSX\" 0 9 9 9\n"
                             "\"Gravis GamePad Pro [USB]\" 10 \"Gravis GamePad Pro\" 0 2 1 3 4 5 6 7 8 9 10 0 0\n"
                             "\"Gravis GamePad Pro USB\" 6 \"N64\" 0\n";
    int32_t buttons = 4;
    uint8_t map[CONFIG_MAPSIZE] = {};
    EXPECT_EQ(scan(text, "gravis gamepad pro (usb)", &buttons, map), 6);
    EXPECT_EQ(buttons, 10);
    const uint8_t want[CONFIG_MAPSIZE] = {2, 1, 3, 4, 5, 6, 7, 8, 9, 10, 0, 0};
    EXPECT_EQ(std::memcmp(map, want, sizeof want), 0);
}

TEST(PadFile, NoMatchLeavesTheCountAndEndsAtTheFirstBadRecord)
{
    int32_t buttons = 5;
    uint8_t map[CONFIG_MAPSIZE] = {};
    // Map numbers are stored while a record is read, before it is known whether a later one
    // matches. The first record leaves 1, 2 and the second overwrites only the first byte, giving
    // 3, 2. The map therefore means something only when the result is not 0.
    EXPECT_EQ(scan("\"A\" 4 \"PSX\" 0 1 2\n\"B\" 4 \"N64\" 0 3\n", "C", &buttons, map), 0);
    EXPECT_EQ(buttons, 5);
    EXPECT_EQ(map[0], 3) << "the last record's map bytes stay";
    EXPECT_EQ(map[1], 2);
    // The second record would match, but the scan stops at the broken first one and never reaches
    // it.
    EXPECT_EQ(scan("\"A\" 4 \"PSX\"\n\"C\" 4 \"N64\" 0\n", "C", &buttons, map), 0) << "a record without its spare number";
    EXPECT_EQ(scan("\"A\" x \"PSX\" 0\n", "A", &buttons, map), 0);
    EXPECT_EQ(scan("", "A", &buttons, map), 0);
    // The name is never closed by a quote, so it does not count as a match although its letters
    // agree.
    EXPECT_EQ(scan("\"C", "C", &buttons, map), 0);
}

TEST(PadFile, CountsAndMapBytesAreKeptInRange)
{
    int32_t buttons = 4;
    uint8_t map[CONFIG_MAPSIZE] = {};
    // Map numbers are held to 0..12: 200, 13 and the number too big for an integer become 12, and
    // -3 becomes 0. The button count is held to 2..12, so 40 gives 12 and the -1 further down
    // gives 2.
    EXPECT_EQ(scan("\"Pad\" 40 \"PSX\" 0 200 -3 12 13 99999999999999999999\n", "pad", &buttons, map), 9);
    EXPECT_EQ(buttons, 12);
    const uint8_t want[5] = {12, 0, 12, 12, 12};
    EXPECT_EQ(std::memcmp(map, want, sizeof want), 0);
    EXPECT_EQ(scan("\"Pad\" -1 \"PSX\" 0\n", "pad", &buttons, map), 9);
    EXPECT_EQ(buttons, 2);
}

TEST(PadFile, OverlongTextsAreReadThroughWithoutMatching)
{
    std::string longname(400, 'x');
    std::string text = "\"" + longname + "\" 4 \"" + std::string(400, 'P') + "\" 0 1 2\n" +
                       "\"Short\" 8 \"N64\" 0 4\n";
    int32_t buttons = 4;
    uint8_t map[CONFIG_MAPSIZE] = {};
    // The name asked for is just what a buffer of CONFIG_NAMESIZE would hold of the 400 letters. A
    // comparison with the cut text alone would wrongly report a match.
    EXPECT_EQ(scan(text, longname.substr(0, CONFIG_NAMESIZE - 1).c_str(), &buttons, map), 0)
        << "a cut name must not match its own beginning";
    // The overlong record must still be read to its end, pad name and numbers included, or the
    // scan would not find the start of this one.
    EXPECT_EQ(scan(text, "short", &buttons, map), 10);
    EXPECT_EQ(buttons, 8);
    EXPECT_EQ(map[0], 4);
}

// A user folder and an install folder (the current directory) of its own.
class PadFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(user.ok() && install.ok());
        ASSERT_TRUE(getcwd(oldcwd, sizeof oldcwd));
        ASSERT_EQ(chdir(install.path().c_str()), 0);
        std::filesystem::create_directories(install.file("data/system"));
        // The flush comes after the change of directory, here and in TearDown, so that paths are
        // looked up afresh in the folder now current.
        FSPATH_flush();
        // The configuration is read once per run, so without this reset a test would depend on the
        // ones before it.
        CONFIG_reset();
    }
    void TearDown() override
    {
        // Reports without returning, so the flush below still runs. The way back is taken here
        // because the temporary folders go away only after TearDown.
        if (chdir(oldcwd) != 0)
            ADD_FAILURE() << "cannot go back to " << oldcwd;
        FSPATH_flush();
    }
    void userfile(const std::string &text) { write(user.file("config.dat"), text); }
    void systemfile(const std::string &text) { write(install.file("data/system/config.dat"), text); }
    static void write(const std::string &path, const std::string &text)
    {
        std::FILE *file = std::fopen(path.c_str(), "w");
        // A failed ASSERT leaves only this helper; the calling test runs on and reports its own
        // mismatches as well.
        ASSERT_NE(file, nullptr);
        std::fputs(text.c_str(), file);
        std::fclose(file);
    }
    TempFolder user, install;
    // Must stay below the folders: members are built in the order of declaration, and this one
    // needs the user folder's path. It is set before SetUp runs.
    EnvValue userdir{"ZANT_USER_DIR", user.path().c_str()};
    char oldcwd[4096] = "";
};

TEST_F(PadFiles, UserFileComesBeforeTheSystemFileThenTheListThenTheDefault)
{
    userfile("\"Stick One\" 6 \"N64\" 0 3 2 1\n");
    systemfile("\"Stick One\" 8 \"PSX\" 0\n\"Stick Two\" 8 \"PSX\" 0 5\n");
    // Both files name this stick. The user's record wins whole, with its id, count and map, so the
    // system file's 8 buttons do not show.
    PadChoice one = CONFIG_choosepad("stick one", 4);
    EXPECT_EQ(one.id, 10);
    EXPECT_EQ(one.buttons, 6);
    EXPECT_EQ(one.hasmap, 1);
    EXPECT_EQ(one.map[0], 3);
    PadChoice two = CONFIG_choosepad("Stick Two", 4);
    EXPECT_EQ(two.id, 9);
    EXPECT_EQ(two.buttons, 8);
    EXPECT_EQ(two.map[0], 5);
    // In neither file, so the built-in list names it. There is no record and so no map to apply.
    PadChoice pro = CONFIG_choosepad("Gravis GamePad Pro 2.0", 10);
    EXPECT_EQ(pro.id, 6);
    EXPECT_EQ(pro.named, 1);
    EXPECT_EQ(pro.hasmap, 0);
    // Unknown everywhere: 14 buttons are first cut to 12, and the default for 12 buttons is id 7.
    PadChoice many = CONFIG_choosepad("Nameless stick", 14);
    EXPECT_EQ(many.buttons, 12);
    EXPECT_EQ(many.id, 7);
    EXPECT_EQ(many.named, 0);
}

TEST_F(PadFiles, MissingFilesAreNotErrors)
{
    int32_t buttons = 4;
    uint8_t map[CONFIG_MAPSIZE] = {};
    EXPECT_EQ(CONFIG_readpadfile("user\\config.dat", "Anything", &buttons, map), 0);
    // With no file and no listed name the choice falls through to the default for two buttons, id
    // 3.
    EXPECT_EQ(CONFIG_choosepad("Anything", 2).id, 3);
}

TEST_F(PadFiles, RegistrationLogsEachJoystickAndRegistersEveryDevice)
{
    ASSERT_GE(sdlattachpad("Gravis GamePad Pro USB", 2, 10), 0) << SDL_GetError();
    ASSERT_GE(sdlattachpad("Mystery Wheel", 2, 14), 0) << SDL_GetError();

    CTRL_initDevices();
    int before = CTRL_deviceCount();
    CONFIG_read();
    CONFIG_read(); // once per run
    // Two devices are added besides the joysticks, and the second read adds none. JOY_count() is
    // used instead of the two pads attached here because the machine or an earlier test may have
    // others.
    EXPECT_EQ(CTRL_deviceCount(), before + 2 + JOY_count());
    std::vector<uint8_t> log = user.read("config.txt");
    std::string text(log.begin(), log.end());
    // YES marks a joystick whose name was recognised, NO one that got its pad from the button
    // count.
    EXPECT_NE(text.find("YES\t\"Gravis GamePad Pro USB\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("NO\t\"Mystery Wheel\"\n"), std::string::npos) << text;
    CTRL_shutdownDevices();
}

// The readers, with keys held on the keyboard device as SDL reports them.
class Readers : public ::testing::Test {
protected:
    void SetUp() override
    {
        KEY_init();
        SDLEV_clearkeys();
        KEY_flush();
    }
    void TearDown() override
    {
        SDLEV_clearkeys();
        KEY_shutdown();
    }
    // Translating an event needs a receiver for the messages it makes; these tests want only the
    // key state it leaves behind.
    static void ignore(const SdlMessage &) {}
    void hold(std::initializer_list<SDL_Scancode> keys)
    {
        // Clearing first makes each call replace the held keys rather than add to them, so an
        // empty list releases everything.
        SDLEV_clearkeys();
        for (SDL_Scancode key : keys)
            SDLEV_translate(sdlkey(key, true), ignore);
    }
    PadSample keyboard()
    {
        // The sample starts at zero, so whatever is set afterwards came from the reader.
        PadSample sample = {};
        InputDevice device = {};
        CONFIG_readkeyboard(&device, &sample);
        return sample;
    }
};

TEST_F(Readers, KeyboardDirectionsButtonsAndSpecialKeys)
{
    hold({SDL_SCANCODE_UP, SDL_SCANCODE_RIGHT});
    // The low four bits are directions: up and right give 1 and 4, down and left give 2 and 8.
    // Buttons start at bit 4, so the 0x201 checked below is the pad word 0x2010.
    EXPECT_EQ(keyboard().padstate & 0xF, 5);
    hold({SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_4});
    EXPECT_EQ(keyboard().padstate & 0xF, 10);
    hold({SDL_SCANCODE_A, SDL_SCANCODE_SPACE});
    EXPECT_EQ(keyboard().padstate >> 4, 0x201);
    hold({SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT, SDL_SCANCODE_E});
    EXPECT_EQ(keyboard().padstate >> 4, 0x40 | 0x80 | 0x20);
    hold({SDL_SCANCODE_F1, SDL_SCANCODE_TAB});
    EXPECT_EQ(keyboard().specialkey, 31);
    hold({SDL_SCANCODE_ESCAPE});
    PadSample escape = keyboard();
    EXPECT_EQ(escape.specialkey, 1);
    EXPECT_EQ(escape.updated, 1);
    hold({});
    EXPECT_EQ(keyboard().specialkey, 0);
}

TEST_F(Readers, KeyboardTakesTheNextKeyAndNothingWithoutADevice)
{
    GRAPH_pushkey('k', 37, 0);
    EXPECT_EQ(keyboard().key, 'k');
    KEY_release();
    // A key is waiting again, so the empty sample below comes from the released keyboard and not
    // from an empty queue.
    GRAPH_pushkey('k', 37, 0);
    PadSample none = keyboard();
    EXPECT_EQ(none.updated, 0);
    EXPECT_EQ(none.key, 0);
}

TEST_F(Readers, MousePacksPositionAndTwoButtons)
{
    DISPLAY_setsize(640, 480, 16);
    MOUSE_init();
    MOUSE_update(600, 400, 7, 1, 1);
    PadSample sample = {};
    InputDevice device = {};
    CONFIG_readmouse(&device, &sample);
    // x takes bits 0 to 10, y bits 11 to 21 and the buttons start at bit 22: 600 + 400 * 2048 + 3
    // * 4194304 = 13402712. Three buttons are down, but only the lower two are passed on.
    EXPECT_EQ(sample.mouse & 0x7FF, 600u);
    EXPECT_EQ(sample.mouse >> 11 & 0x7FF, 400u);
    EXPECT_EQ(sample.mouse >> 22, 3u);
    EXPECT_EQ(sample.updated, 1);
    MOUSE_shutdown();
}

TEST_F(Readers, MouseOnAnOffsetPageIsMovedOntoItAndHeldOffTheEdge)
{
    // A 640 x 480 page drawn at (40, 30) on an 800 x 600 display.
    DISPLAY_setsize(800, 600, 16);
    MOUSE_init();
    MOUSE_setarea(0, 0, 0, 800, 600, 100);
    FEDRAW_setDrawOffset(40, 30);
    // The pointer is first held 16 short of the display's right and bottom edges, then the page
    // offset is taken off: x 795 becomes 784 and then 744. The limit belongs to the display and
    // not to the page, so page values may exceed 640 x 480.
    const struct {
        int x, y;             // the pointer on the display
        uint32_t pagex, pagey; // the sample: the point on the page
        int cursorx, cursory; // the system cursor afterwards
    } cases[] = {
        {100, 100, 60, 70, 100, 100},
        {40, 30, 0, 0, 40, 30},
        {784, 584, 744, 554, 784, 584}, // on the margin: not moved
        {795, 200, 744, 170, 784, 200},
        {300, 599, 260, 554, 300, 584},
        {800, 600, 744, 554, 784, 584},
    };
    for (const auto &c : cases) {
        MOUSE_update(c.x, c.y, 1, 1, 1);
        PadSample sample = {};
        InputDevice device = {};
        CONFIG_readmouse(&device, &sample);
        EXPECT_EQ(sample.mouse & 0x7FF, c.pagex) << c.x << "," << c.y;
        EXPECT_EQ(sample.mouse >> 11 & 0x7FF, c.pagey) << c.x << "," << c.y;
        EXPECT_EQ(sample.mouse >> 22, 1u);
        int buttons = 0, x = 0, y = 0;
        MOUSE_getpos(&buttons, &x, &y);
        EXPECT_EQ(x, c.cursorx) << c.x << "," << c.y;
        EXPECT_EQ(y, c.cursory) << c.x << "," << c.y;
    }
    // The offset is global and would shift the mouse in later tests.
    FEDRAW_setDrawOffset(0, 0);
    MOUSE_shutdown();
}

TEST_F(Readers, JoystickReportsNothingUntilSeenThenDirectionsAndButtons)
{
    // The count before attaching is the new pad's own number. It may differ from the SDL device
    // index returned below, which is used only to open the stick.
    int index = JOY_count();
    int device = sdlattachpad("Reader Pad", 2, 4);
    ASSERT_GE(device, 0) << SDL_GetError();
    ASSERT_EQ(JOY_count(), index + 1);
    SDL_Joystick *stick = SDL_JoystickOpen(device);
    InputDevice pad = {};
    pad.index = (uint8_t)index;

    // Both axes at their minimum with no button down is what a stick that has sent nothing looks
    // like, so the reader must not take it for a push up and left.
    SDL_JoystickSetVirtualAxis(stick, 0, -32768);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    PadSample sample = {};
    CONFIG_readjoystick(&pad, &sample);
    EXPECT_EQ(sample.updated, 0) << "all zero: not seen yet";
    EXPECT_EQ(pad.seen, 0);

    SDL_JoystickSetVirtualAxis(stick, 0, 32767);
    SDL_JoystickSetVirtualAxis(stick, 1, -32768);
    SDL_JoystickSetVirtualButton(stick, 0, 1);
    SDL_JoystickSetVirtualButton(stick, 3, 1);
    sample = {};
    CONFIG_readjoystick(&pad, &sample);
    EXPECT_EQ(pad.seen, 1);
    EXPECT_EQ(sample.updated, 1);
    EXPECT_EQ(sample.padstate & 0xF, 1 | 4);
    // Buttons 0 and 3 give 1 + 8 = 9 above the four direction bits.
    EXPECT_EQ(sample.padstate >> 4, 0x9);

    // A virtual stick keeps its state, so every axis and button set above has to be put back. Zero
    // is the centre of an axis, not its minimum.
    SDL_JoystickSetVirtualAxis(stick, 0, 0);
    SDL_JoystickSetVirtualAxis(stick, 1, 0);
    SDL_JoystickSetVirtualButton(stick, 0, 0);
    SDL_JoystickSetVirtualButton(stick, 3, 0);
    sample = {};
    CONFIG_readjoystick(&pad, &sample);
    EXPECT_EQ(sample.padstate, 0) << "centred";
    SDL_JoystickClose(stick);
}

} // namespace
