// The keyboard layouts that turn scan codes into characters and key codes:
// plain, Caps Lock, Shift, Ctrl and Alt.
#pragma once

enum : int {
    KEYLAYOUT_PLAIN = 0,
    KEYLAYOUT_CAPS = 1,
    KEYLAYOUT_SHIFT = 2,
    KEYLAYOUT_CTRL = 3,
    KEYLAYOUT_ALT = 4,
    KEYLAYOUT_TABLES = 5,
};

// Scan codes 0..90 have entries.
constexpr int KEYLAYOUT_KEYS = 91;

// The character (below 128) or key code (the BIOS code: F1 0x3B00, page up
// 0x4900, F11 0x8700) of a scan code in a table; 0 when it has none.
int KEY_layout(int table, int scan);

// The table for the modifiers held, in the order they count: Alt, Ctrl,
// Shift, then Caps Lock.
int KEY_layoutfor(int alt, int ctrl, int shift, int caps);
