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
