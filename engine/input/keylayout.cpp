// The built-in keyboard layouts (US), by scan code. An entry below 128 is a
// character; 128 and above is a key code (see KEY_layout).
#include "engine/input/keylayout.h"

#include <cstdint>

namespace {

// A key code entry for scan code 16..127: the code is the scan code times 256.
constexpr uint8_t K(int scan)
{
    // Keeps the scan code in the low seven bits under a marker bit, so F1 (59) is stored as 187
    // and KEY_layout turns it back into 59. Below 16 this breaks down: K(15) would be 143, which
    // KEY_layout takes for a code that keeps its top bit.
    return (uint8_t)(scan | 0x80);
}
// F11 and F12 have codes 0x8700 and 0x8800: entries 128..143 keep their top bit.
constexpr uint8_t F11 = 0x87;
// K(88) would be stored as 0xD8 and read back as 0x5800; 0x88 lies below 144 and gives 0x8800.
constexpr uint8_t F12 = 0x88;

// No modifier.
const uint8_t g_plain[KEYLAYOUT_KEYS] = {
    0, 27, '1', '2', '3', '4', '5', '6', // 0
    '7', '8', '9', '0', '-', '=', 8, 9, // 8
    'q', 'w', 'e', 'r', 't', 'y', 'u', 'i', // 16
    'o', 'p', '[', ']', 13, 0, 'a', 's', // 24
    'd', 'f', 'g', 'h', 'j', 'k', 'l', ';', // 32
    '\'', '`', 0, '\\', 'z', 'x', 'c', 'v', // 40
    'b', 'n', 'm', ',', '.', '/', 0, '*', // 48
    0, ' ', 0, K(59), K(60), K(61), K(62), K(63), // 56
    K(64), K(65), K(66), K(67), K(68), 0, 0, K(71), // 64
    K(72), K(73), '-', K(75), K(76), K(77), '+', K(79), // 72
    K(80), K(81), K(82), K(83), 0, 0, '\\', F11, // 80
    F12, 0, 0, // 88
};

// Caps Lock on: letters in upper case.
const uint8_t g_caps[KEYLAYOUT_KEYS] = {
    0, 27, '1', '2', '3', '4', '5', '6', // 0
    '7', '8', '9', '0', '-', '=', 8, 9, // 8
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', // 16
    'O', 'P', '[', ']', 13, 0, 'A', 'S', // 24
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ';', // 32
    '\'', '`', 0, '\\', 'Z', 'X', 'C', 'V', // 40
    'B', 'N', 'M', ',', '.', '/', 0, '*', // 48
    0, ' ', 0, K(59), K(60), K(61), K(62), K(63), // 56
    K(64), K(65), K(66), K(67), K(68), 0, 0, K(71), // 64
    K(72), K(73), '-', K(75), K(76), K(77), '+', K(79), // 72
    K(80), K(81), K(82), K(83), 0, 0, '\\', F11, // 80
    F12, 0, 0, // 88
};

// Shift held.
const uint8_t g_shift[KEYLAYOUT_KEYS] = {
    0, 27, '!', '@', '#', '$', '%', '^', // 0
    '&', '*', '(', ')', '_', '+', 8, 9, // 8
    'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', // 16
    'O', 'P', '{', '}', 13, 0, 'A', 'S', // 24
    'D', 'F', 'G', 'H', 'J', 'K', 'L', ':', // 32
    '"', '~', 0, '|', 'Z', 'X', 'C', 'V', // 40
    'B', 'N', 'M', '<', '>', '?', 0, '*', // 48
    0, ' ', 0, K(59), K(60), K(61), K(62), K(63), // 56
    K(64), K(65), K(66), K(67), K(68), 0, 0, K(71), // 64
    K(72), K(73), '-', K(75), K(76), K(77), '+', K(79), // 72
    K(80), K(81), K(82), K(83), 0, 0, '|', F11, // 80
    F12, 0, 0, // 88
};

// Ctrl held: the control characters.
const uint8_t g_ctrl[KEYLAYOUT_KEYS] = {
    0, 27, 0, 0, 0, 0, 0, 0, // 0
    0, 0, 0, 0, 31, 0, 127, 0, // 8
    17, 23, 5, 18, 20, 25, 21, 9, // 16
    15, 16, 27, 29, 10, 0, 1, 19, // 24
    4, 6, 7, 8, 10, 11, 12, 0, // 32
    0, 0, 0, 28, 26, 24, 3, 22, // 40
    2, 14, 13, 0, 0, 0, 0, 0, // 48
    0, ' ', 0, K(59), K(60), K(61), K(62), K(63), // 56
    K(64), K(65), K(66), K(67), K(68), 0, 0, K(71), // 64
    K(72), K(73), 0, K(75), K(76), K(77), 0, K(79), // 72
    K(80), K(81), K(82), K(83), 0, 0, 28, F11, // 80
    F12, 0, 0, // 88
};

// Alt held: key codes of the letters, digits and punctuation.
const uint8_t g_alt[KEYLAYOUT_KEYS] = {
    0, 0, K(120), K(121), K(122), K(123), K(124), K(125), // 0
    K(126), K(127), 128, 129, 130, 131, 0, 0, // 8
    K(16), K(17), K(18), K(19), K(20), K(21), K(22), K(23), // 16
    K(24), K(25), K(26), K(27), K(28), 0, K(30), K(31), // 24
    K(32), K(33), K(34), K(35), K(36), K(37), K(38), K(39), // 32
    K(40), K(41), 0, K(43), K(44), K(45), K(46), K(47), // 40
    K(48), K(49), K(50), K(51), K(52), K(53), 0, 0, // 48
    0, ' ', 0, K(59), K(60), K(61), K(62), K(63), // 56
    K(64), K(65), K(66), K(67), K(68), 0, 0, K(71), // 64
    K(72), K(73), 0, K(75), K(76), K(77), 0, K(79), // 72
    K(80), K(81), K(82), K(83), 0, 0, 0, F11, // 80
    F12, 0, 0, // 88
};

// Indexed by the KEYLAYOUT_ constants, so the order here must follow theirs, and a new layout
// needs both a constant and a pointer in the same place.
const uint8_t *const g_tables[KEYLAYOUT_TABLES] = {g_plain, g_caps, g_shift, g_ctrl, g_alt};

} // namespace

int KEY_layout(int table, int scan)
{
    // A bad table or scan code gives the same 0 as a key without an entry, so callers cannot tell
    // the two apart; scan code 91 is the first one past the tables.
    if (table < 0 || table >= KEYLAYOUT_TABLES || scan < 0 || scan >= KEYLAYOUT_KEYS)
        return 0;
    int entry = g_tables[table][scan];
    if (entry < 128)
        return entry;
    // Entries made by K() start at 144 and lose the marker bit here; 128..143 pass unchanged. Page
    // up is stored as 201, becomes 73 and returns 0x4900, while the Alt entry 128 returns 0x8000.
    if (entry >= 144)
        entry &= 0x7F;
    // The low byte stays zero and the result is at least 0x1000, so a key code never equals a
    // character.
    return entry << 8;
}

// Picks one table and never mixes two: with Ctrl and Shift both held the Ctrl table alone decides.
int KEY_layoutfor(int alt, int ctrl, int shift, int caps)
{
    if (alt)
        return KEYLAYOUT_ALT;
    if (ctrl)
        return KEYLAYOUT_CTRL;
    // Caps Lock is not looked at once Shift is held, so Shift+A gives 'A' with the latch on or
    // off.
    if (shift)
        return KEYLAYOUT_SHIFT;
    return caps ? KEYLAYOUT_CAPS : KEYLAYOUT_PLAIN;
}
