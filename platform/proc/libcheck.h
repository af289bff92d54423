// A run-time library's file checked before it is loaded: the loader maps
// the file's segments, and one cut short faults (SIGBUS) inside the loader
// instead of failing to open.
#pragma once

#include <cstddef>

// 1 when the file is a whole 64-bit ELF object: its header, program and
// section headers and every loaded segment lie within the file. 0 otherwise,
// with the reason in why (a short English phrase).
int SYS_checklibraryfile(const char *path, char *why, size_t whysize);
