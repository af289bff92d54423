// Whole files mapped into memory by the game's spelling of their names:
// read-only views, or copy-on-write views whose changes stay in memory.
#pragma once

#include <cstddef>

// What a mapped view holds on to until it is unmapped.
struct MapFileHandles {
    void *view;    // null when none
    int file;      // the open file, -1 when none
    size_t length; // the view's length
};

// Results of MAPFILE_open besides 1 (mapped).
constexpr int MAPFILE_NOFILE = 0;   // the file cannot be opened (or is empty)
constexpr int MAPFILE_NOVIEW = -1;  // it opened but cannot be mapped

// Opens the named file for reading (backslashes, letter case and "user\"
// names as the file layer reads them) and maps all of it: read-only, or
// copy-on-write. The view in *view and its handles in *handles.
int MAPFILE_open(const char *name, bool copyonwrite, void **view, MapFileHandles *handles);

// Unmaps the view and closes the file; nothing when none is open.
void MAPFILE_close(MapFileHandles *handles);

// The one mapping of an open file's first length bytes, for MAPFILE_open and
// the file layer's mapped handles: read-only, or a copy-on-write view whose
// stores never reach the file (the file may be open for reading only). Null
// when it cannot be mapped (or length is 0).
void *MAPFILE_view(int file, size_t length, bool copyonwrite);
// Unmaps a view of MAPFILE_view; nothing for null.
void MAPFILE_unview(void *view, size_t length);
