// The binding of the image library "ploxa": its 21 entries resolved by name
// into a table (and the plain export "PLOXAabout"), the engine's buffered-file
// and memory routines handed to it, and one wrapper per entry that answers 0
// when the library lacks it. The library's own entries and records are its
// maker's: arguments and results pass through as machine words.
#pragma once

#include "engine/file/bufstream.h"

#include <cstdint>

constexpr int32_t PLOXA_ENTRIES = 21;

// Words 0..20 in the library's order, then the plain export.
struct PloxaEntryTable {
    void *word[PLOXA_ENTRIES + 1];
};

// What installcallbacks gets: the engine's routines in this order.
struct PloxaCallbacks {
    BufStream *(*open)(const char *name);
    BufStream *(*create)(const char *name);
    int32_t (*close)(BufStream *stream);
    int32_t (*read)(BufStream *stream, void *destination, int32_t count);
    int32_t (*write)(BufStream *stream, const void *source, int32_t count);
    int32_t (*seek)(BufStream *stream, int32_t position);
    int32_t (*size)(const BufStream *stream);
    int32_t (*tell)(const BufStream *stream);
    void *(*alloc)(int32_t size);
    void (*free)(void *block);
};

// Binds the library (installcallbacks, then init, when it has them); the
// result of init, 0 when there is no library or no init.
intptr_t PLOXA_load();
// Opens "ploxa" and fills the table; the library's handle or null.
void *PLOXA_bind(PloxaEntryTable *table);
// restore (when present), then the library is let go.
void PLOXA_unload();

intptr_t PLOXA_about();
intptr_t PLOXA_is(intptr_t a);
// Falls back to the library's three-argument open with a, b and c.
intptr_t PLOXA_open(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
intptr_t PLOXA_info(intptr_t a, intptr_t b);
intptr_t PLOXA_read(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
intptr_t PLOXA_close(intptr_t a);
intptr_t PLOXA_wopen(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
intptr_t PLOXA_write(intptr_t a, intptr_t b, intptr_t c, intptr_t d);
intptr_t PLOXA_wclose(intptr_t a);
intptr_t PLOXA_gopenstream(intptr_t a, intptr_t b);
intptr_t PLOXA_gopen(intptr_t a, intptr_t b);
void PLOXA_set(intptr_t a);
intptr_t PLOXA_get();
intptr_t PLOXA_find(intptr_t a, intptr_t b);
intptr_t PLOXA_count();
void PLOXA_freebitmap(intptr_t a);
intptr_t PLOXA_loadframe(intptr_t a, intptr_t b);
void PLOXA_installcallbacks(const PloxaCallbacks *record);
