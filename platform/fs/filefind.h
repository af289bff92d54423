// Directory search: the entries of one folder whose names match a pattern
// ("*" and "?", letter case ignored; "*.*" matches every name).
#pragma once

#include <cstdint>

constexpr uint32_t FILEATTR_READONLY = 0x01;
constexpr uint32_t FILEATTR_DIRECTORY = 0x10;
constexpr uint32_t FILEATTR_NORMAL = 0x80;

struct FileFind {
    uint32_t attributes;
    uint32_t size; // low 32 bits
    void *search;  // null when no search is open
    char name[260];
};

// 1 and the first match in the record, or 0 (nothing open then). Names that
// do not fit the record are passed over.
int FILE_findfirst(const char *pattern, FileFind *record);
// 1 and the next match, or 0.
int FILE_findnext(FileFind *record);
// Ends the search; nothing when none is open.
void FILE_findclose(FileFind *record);
