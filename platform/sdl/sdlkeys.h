// SDL's keys in the codes the game reads: DirectInput scan codes (the PC's
// set-1 codes, 0x80 added for the extended keys) and virtual-key codes; and
// the keyboard's lock toggles.
#pragma once

#include <cstdint>

// The DirectInput code of an SDL scancode, 0 for a key the game has no code for.
int SDLKEY_dicode(int sdlscancode);

// The virtual-key code of an SDL scancode. The keypad gives its digit keys
// while Num Lock is on and its navigation keys while it is off.
int SDLKEY_vkey(int sdlscancode, int numlock);

// Locks: 0 Caps Lock, 1 Num Lock, 2 Scroll Lock. getlock: the toggle state
// (1 on). setlock: sets it as the keyboard's modifier state.
int SDLKEY_getlock(int lock);
void SDLKEY_setlock(int lock, int on);

// The keyboard's type and subtype as the game asks for them: 7 with subtype
// 3329 for a Japanese (JIS) layout, else 4 (the enhanced 101/102-key
// keyboard) with subtype 0. SDL names no keyboard type, so the layout of two
// keys tells: on JIS the key right of P gives '@' and the key left of
// Backspace '^'.
void SDLKEY_keyboardtype(int *type, int *subtype);
// The same from the characters those two keys give.
void SDLKEY_typeoflayout(int rightofp, int leftofbackspace, int *type, int *subtype);
