// The key ring the window fills and the main thread reads, and the table of
// keys held down by scan code.
#pragma once

#include <cstdint>

struct KeyEvent {
    uint8_t extended; // 1 for an extended key
    uint8_t scan;     // scan code 0..127
    uint16_t key;     // character or key code; 0: translate from the scan code
};

constexpr int GRAPH_KEYRING = 32;

// Adds an event; a full ring loses its oldest event.
void GRAPH_pushkey(int key, int scan, int extended);
// The next event that yields a key, as scan code x 65536 + key; 0 when the
// ring is empty. Events without a key are translated by the keyboard
// module; those that translate to 0 are dropped on the way.
int32_t GRAPH_readkey();
// The same without consuming the event that yields the key.
int32_t GRAPH_peekkey();
// Size clamped to 1..32; the ring is emptied.
void GRAPH_setkeyringsize(int size);
int GRAPH_keyringsize();
// Events waiting.
int GRAPH_keycount();

// 128 bytes by scan code, 1 while the key is down.
uint8_t *GRAPH_keydown();
// A 128-byte scan-code translation applied to key messages (null: none).
void GRAPH_setkeyremap(const uint8_t *table);
const uint8_t *GRAPH_keyremap();
// The scan code of a key message's lparam, remapped when a table is installed.
int GRAPH_messagescan(intptr_t lparam);
