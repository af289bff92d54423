// Key substitutions: single keys bound to functions, the hot keys the key
// reader consumes. Keys below 256 have a byte each; an extended key code
// (256..65535) shares its byte with every code of the same high byte.
#pragma once

#include <cstdint>

using KeySubFunction = void (*)();

// Binds key to function; a function bound to several keys takes one of the
// 64 function slots. Returns the index byte stored (slot + 1), or 0 when
// nothing was stored: a negative key is refused (no slot is taken), a key
// above 65535 takes the slot but binds no key, and a 65th distinct function
// goes to the abort handler.
int32_t interpretsub(int32_t key, KeySubFunction function);

// Clears the key's index byte (the function slot stays taken). Returns the
// key below 256, the high byte for 256..65535; a negative or larger key is
// ignored and returned.
int32_t interpretunsub(int32_t key);

// The key reader's hot-key step: when key is bound, calls its function and
// returns 1 (the key is consumed); otherwise returns 0.
int interpretkey(int32_t key);
