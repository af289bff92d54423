// Four-character ids packed from texts and back, and file paths split into
// folder and name.
//
// An id holds up to four 8-bit characters, the first in the high byte,
// padded with spaces on the right; "" and "0" give 0.
#pragma once

#include <cstdint>

uint32_t TEXT_toId(const char *text);
// The same on UTF-16 characters, each taken as an 8-bit code.
uint32_t TEXT_wideToId(const char16_t *text);
// The four characters high byte first and a NUL (padding kept) into a
// 5-byte buffer; returns it.
char *TEXT_fromId(uint32_t id, char *buffer);
// The source with 'a' to 'z' turned into capitals.
void TEXT_upper(char *destination, const char *source);
// The part after the last '\' or '/' (the whole path without one), copied
// into destination; returns it.
char *TEXT_baseName(const char *path, char *destination);
// Folder (up to and including the last separator after the first
// character) and name (the rest); the whole path is the name when it has
// no such separator.
void TEXT_splitPath(const char *path, char *folder, char *name);
