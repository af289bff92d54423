// Highlight files: a highlight block and the scene description under the
// user folder, checked by tag and CRC, sent from the host to the other
// machine of a network game.
#pragma once

#include <cstdint>

constexpr int32_t HILITE_HEADER = 44;
constexpr int32_t HILITE_TAG = 44;
constexpr int32_t HILITE_CRC = 48;
constexpr int32_t HILITE_BODY = 52;
constexpr int32_t HILITE_RESERVED = 33;
constexpr uint32_t HILITE_TITLETAG = 0x5A414E54; // "ZANT", first letter high

// The body's and the whole file's sizes (the scene description's included).
int32_t HILITE_bodySize();
int32_t HILITE_fileSize();
void HILITE_makeFileName(char *out, int32_t slot);
// 1 written, -1 write failed, -2 no memory or nothing recorded.
int32_t HILITE_save(const uint8_t header48[48], const char *fileName);
// 1 loaded, -1 not loaded or not a highlight, -2 corrupt or no memory.
int32_t HILITE_load(int32_t slot);
// The checks of a loaded file's bytes: 1, -1 wrong tag, -2 short, bad CRC or
// a block that does not fit.
int32_t HILITE_verify(const uint8_t *file, int32_t size);
