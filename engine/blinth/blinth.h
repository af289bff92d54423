// The BLINTH driver host: loads a driver library by name, keeps its entries
// in eight slots and one active table, and calls every entry through that
// table. The entry wrappers below carry the drivers' names; with no driver
// loaded (or an optional entry missing) they answer 0.
#pragma once

#include "drivers/blinthapi.h"

#include <cstdint>

constexpr int32_t BLINTH_TABLES = 8;
constexpr int32_t BLINTH_WORDS = 45; // word 0 the module, 1..44 the entries

// Any entry, as kept in a table word.
using BlinthProc = void (*)();

// Closes any open driver; null: 1 and no driver. "!name" is used as it is,
// otherwise BLINTH_DRIVERNAME (when set) replaces the name; an empty name
// gives 0. The first driver takes slot 1 and is closed at program exit.
int32_t BLINTH_setdriver(const char *name);
// Loads the library (see blinthload.cpp): 1 loaded, 0 failed (reported).
int32_t BLINTH_opendll(const char *name);
// Frees the active library and empties its slot.
void BLINTH_closedll();
// Copies slot n (outside 0..7: 0) into the active table, or the active table into slot n.
void BLINTH_selecttable(int32_t n);
void BLINTH_savetable(int32_t n);
int32_t BLINTH_currenttable();
int32_t BLINTH_tablecount();
// No version resources here: 0, both words 0.
int32_t BLINTH_fileversion(uint32_t out[2], const char *file);

// 1 while a driver library is active.
int32_t BLINTH_isloaded();
// The name last opened ("" before any).
const char *BLINTH_lastname();
// 1 when the driver's code is "3DFX" or "3DF2".
int32_t BLINTH_is3dfx();

// The active table's word (1..44) and its replacement; returns the old entry.
BlinthProc BLINTH_activeentry(int32_t word);
BlinthProc BLINTH_replaceentry(int32_t word, BlinthProc entry);

// The host's services handed to a driver with render state 19.
const BlinthServices *BLINTH_services();

// The driver's entries, through the active table.
const BlinthDriverInfo *BLINTH_about();
int32_t BLINTH_is();
int32_t BLINTH_init();
int32_t BLINTH_restore();
int32_t BLINTH_selectdisplay(int32_t display);
int32_t BLINTH_setvideomode(int32_t mode, int32_t pages, int32_t zbuffer);
int32_t BLINTH_talloc(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips);
int32_t BLINTH_tfree(int32_t handle);
int32_t BLINTH_tupdate(int32_t handle, const void *pixels, const void *clut);
int32_t BLINTH_treset();
int32_t BLINTH_window(int32_t id);
int32_t BLINTH_clearwindow();
int32_t BLINTH_flushwindow();
int32_t BLINTH_pageflip();
int32_t BLINTH_sync(int32_t value);
int32_t BLINTH_clip(int32_t left, int32_t top, int32_t right, int32_t bottom);
int32_t BLINTH_setstate(int32_t code, intptr_t value);
intptr_t BLINTH_getstate(int32_t code);
int32_t BLINTH_settexture(int32_t handle);
BlinthLockInfo *BLINTH_lockwindow();
int32_t BLINTH_unlockwindow(BlinthLockInfo *lock);
int32_t BLINTH_readrect(int32_t x, int32_t y, int32_t width, int32_t height, void *out);
int32_t BLINTH_writerect(int32_t x, int32_t y, int32_t width, int32_t height, const void *in);
int32_t BLINTH_drawquad(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c, const BlinthVertex *d);
int32_t BLINTH_drawquadmesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawtri(const BlinthVertex *a, const BlinthVertex *b, const BlinthVertex *c);
int32_t BLINTH_drawtrimesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawtristrip(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawtrifan(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawline(const BlinthVertex *a, const BlinthVertex *b);
int32_t BLINTH_drawlinemesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawlinestrip(int32_t count, const BlinthVertex *vertices, const void *indexes);
int32_t BLINTH_drawpoint(const BlinthVertex *a);
int32_t BLINTH_drawpointmesh(int32_t count, const BlinthVertex *vertices, const void *indexes);
