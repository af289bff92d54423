// Inside the dynamic texture manager: its one state record and what its
// source files share (the driver's formats, the pool, the format tables and
// the resident lists).
#pragma once

#include "drivers/blinthapi.h"
#include "engine/dtex/dtex.h"

#include <cstdint>

constexpr int32_t DTEX_TYPES = 18;    // texture types 0..17
constexpr int32_t DTEX_CLUTTYPES = 9; // colour-table types 0..8
constexpr int32_t DTEX_PREFS = 16;    // entries of a preference list, its 0 included
constexpr int32_t DTEX_DEFAULTPOOL = 0xC00000;
constexpr int32_t DTEX_TABLEBYTES = 1024;

// What the manager keeps of the driver's information record.
struct DtexDriverFormats {
    int32_t known;
    uint32_t flags;
    int32_t highesttype;
    uint32_t typeflags[BLINTH_TEXTURETYPES];
    int32_t highestclut;
    uint32_t clutflags[BLINTH_CLUTTYPES];
};

struct DtexState {
    int32_t enabled;
    int32_t loaded;
    int32_t groupcount;
    int32_t total;
    intptr_t current;            // a texture, a driver id or 0
    DtexDriverFormats driver;
    void *poolbase;
    int32_t poolsize;            // 0: the default
    int32_t poolmapped;          // bytes mapped for the pool in use
    int32_t heap;                // -1: no pool
    int32_t resets;
    DtexSwapCallback swap;
    DtexCostRule cost;
    int32_t preferences[DTEX_TYPES][DTEX_PREFS];
    DtexGroup groups[DTEX_GROUPS];
};

DtexState &DTEX_state();

// Reads the driver's information record into the state.
void DTEX_readdriver();
// The preference lists as they start.
void DTEX_defaultpreferences(int32_t (*into)[DTEX_PREFS]);
// Bits per pixel and alpha bits of a texture type (0 outside the table);
// alpha bits of a colour-table type.
int32_t DTEX_typebits(int32_t type);
int32_t DTEX_typealpha(int32_t type);
int32_t DTEX_clutalpha(int32_t cluttype);
// Bytes of one texture of the group's kind with every mip level.
int32_t DTEX_groupbytes(int32_t width, int32_t height, int32_t type, uint32_t mips);

// The resident list of a texture's group.
void DTEX_unlink(DtexTexture *texture);
void DTEX_makenewest(DtexTexture *texture);
// Tells the swap callback of a texture coming in and one going out (null: none).
void DTEX_notify(DtexTexture *incoming, DtexTexture *outgoing);
// A driver texture of its own for the texture, uploaded: the texture, or
// null when it has one already or the driver has none to give.
DtexTexture *DTEX_makeresident(DtexTexture *texture);
