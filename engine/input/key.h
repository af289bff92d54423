// The keyboard: the table of held keys by DirectInput scan code, the
// window's key ring read as characters and key codes through the built-in
// layouts and the hot-key table, and the lock keys.
#pragma once

#include <cstdint>

struct KeyStateTable {
    uint32_t lead;     // 256, the count of key bytes
    uint8_t keys[256]; // bit 7 set while down
};

using KeyReader = int32_t (*)();

// Once: sets the key ring to 32 and opens the keyboard device; registers
// KEY_shutdown at exit. Returns the initialised flag.
int KEY_init();
// Releases the device; shutdown also clears the initialised flag.
void KEY_release();
void KEY_shutdown();
int KEY_isinitialised();

// Item 0: key-ring size; item 10: the key reader (a KeyReader, 0 for none).
// Other items go to the abort handler.
void KEY_setstate(int item, intptr_t value);
// Item 2: the keyboard's information record (InputAbout); item 6: the
// KeyStateTable read from the device, null without a device. Other items go
// to the abort handler.
void *KEY_getstate(int item);

// The next key through the installed reader; 0 when there is none.
int32_t KEY_read();
// Polls the system until a key arrives and returns it; ticks non-zero waits
// at most that long and gives 0 when none came.
int32_t KEY_wait(int32_t ticks);
// Polls until a key arrives (returned) or the timer's deadline passes (0).
int32_t KEY_waitdeadline();
// Reads keys from the ring until it is empty.
void KEY_flush();
// Low word of the next ring event, left in the ring / taken from it.
int32_t KEY_peek();
int32_t KEY_nextraw();
// The default reader: the next ring event's key; a key bound in the
// hot-key table runs its function and is consumed (0).
int32_t KEY_nextkey();

// Character or key code of a scan code with the modifiers held now. Caps
// Lock (58) toggles the Caps Lock latch and gives 0.
int KEY_translate(int scan, int extended);
int KEY_capslatch();
// On: Ctrl+Escape ends the program (off by default).
void KEY_setctrlescape(int on);

// 1 for a keyboard of type 7, subtypes 3329..3332 (Japanese), else 0.
int KEY_isjapanese();
// Its test on a type and subtype.
int KEY_typeisjapanese(int type, int subtype);

// Locks: 0 Caps Lock, 1 Num Lock, 2 Scroll Lock; sets the toggle when it
// differs from the wish.
void KEY_setlock(int lock, int on);
void KEY_numlockon();
void KEY_numlockoff();
