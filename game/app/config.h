// The user's input configuration: the devices registered with the
// input-device manager once per run (keyboard, mouse, every joystick, each
// joystick's pad found by name in the pad files or the built-in list), and
// the three readers that sample them.
#pragma once

#include "game/app/ctrl.h"

#include <cstddef>
#include <cstdint>

// Texts of a pad file record, and joystick names, are cut to this size.
constexpr int CONFIG_NAMESIZE = 260;
constexpr int CONFIG_MAPSIZE = 12;
// A joystick counts as having 2..12 buttons.
constexpr int32_t CONFIG_MINBUTTONS = 2;
constexpr int32_t CONFIG_MAXBUTTONS = 12;
inline int32_t CONFIG_clampbuttons(int32_t buttons)
{
    return buttons < CONFIG_MINBUTTONS ? CONFIG_MINBUTTONS : buttons > CONFIG_MAXBUTTONS ? CONFIG_MAXBUTTONS : buttons;
}
// A pad file is read up to this size; the rest is not looked at.
constexpr size_t CONFIG_PADFILEMAX = 1 << 20;

// Registers the devices and writes the search log, once until CONFIG_reset.
void CONFIG_read();
void CONFIG_reset();

// The pad chosen for a joystick: its id, its button count (the system's,
// held to 2..12, or a matching pad file record's) and, when a pad file
// named it, the record's button map.
struct PadChoice {
    int32_t id;
    int32_t buttons;
    int32_t named;   // 1 when a pad file or the built-in list named the pad
    int32_t hasmap;  // 1 when the map came from a pad file
    uint8_t map[CONFIG_MAPSIZE];
};
// Searches "user\config.dat", then "data\system\config.dat", then the
// built-in list; a joystick none of them names gets the default pad of its
// button count.
PadChoice CONFIG_choosepad(const char *joystick, int32_t buttons);

// Searches one pad file (a name under the install folder) for the joystick:
// the pad id of the matching record, with *buttons set to the record's
// count and map to its bytes; 0 when no record matches or the file is missing.
int32_t CONFIG_readpadfile(const char *file, const char *joystick, int32_t *buttons, uint8_t map[CONFIG_MAPSIZE]);
// The same search over a pad file's text.
int32_t CONFIG_scanpadfile(const char *text, size_t length, const char *joystick, int32_t *buttons,
                           uint8_t map[CONFIG_MAPSIZE]);

// The built-in pad list: the id of the first row whose name begins the text
// (ignoring case), 0 when none.
int32_t CONFIG_padbyname(const char *name, int32_t buttons);
// The pad id for a joystick that nothing names, by its button count.
int32_t CONFIG_padbybuttons(int32_t buttons);
// 0 when the names are equal ignoring blanks, punctuation and case; else
// -1 or 1 by the first difference.
int32_t CONFIG_namecompare(const char *a, const char *b);

// The device readers the manager calls.
void CONFIG_readkeyboard(InputDevice *device, PadSample *sample);
void CONFIG_readmouse(InputDevice *device, PadSample *sample);
void CONFIG_readjoystick(InputDevice *device, PadSample *sample);
