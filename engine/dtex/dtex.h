// The dynamic texture manager: every texture kept in system memory, in a
// pool of its own, and the driver's texture memory used as a cache. Textures
// of one size, format and mip word form a group whose driver textures are
// interchangeable: a texture made current that holds none takes over the
// least recently used one of its group and is uploaded into it.
#pragma once

#include "engine/shape/shapeheader.h"

#include <cstdint>

constexpr int32_t DTEX_GROUPS = 64;
// Values of DTEX_settexture up to this are the driver's own texture ids.
constexpr intptr_t DTEX_DRIVERIDS = 16;

// Flag bits of a texture.
constexpr uint32_t DTEX_USED = 0x1;
constexpr uint32_t DTEX_UPLOADED = 0x2;    // the driver texture holds the current pixels
constexpr uint32_t DTEX_DRIVERFLAG = 0x4;  // bit 6 of the driver's flags word
constexpr uint32_t DTEX_HASTABLE = 0x8;    // the colour table holds data

struct DtexTexture {
    DtexTexture *next;           // the group's list, newest first
    int32_t group;
    DtexTexture *older, *newer;  // the group's resident list
    uint32_t handle;             // driver texture; 0: not in video memory
    ShapeHeader *shape;          // header and pixels in the group's format
    uint8_t *pixels;
    uint8_t *colourtable;        // 1024 bytes for indexed groups, else null
    int32_t serial;
    int32_t requestedtype, requestedclut;
    uint32_t flags;
    char name[8];
    uint32_t user;
};

struct DtexGroup {
    int32_t count;
    uint32_t mips;               // bits 0-7 extra levels, 16-23 texture stage
    int32_t type, cluttype;      // the driver format
    int32_t width, height;       // in use while height > 0
    int32_t bytes;               // one texture with every level
    int32_t priority[3];         // load priority at levels 0..2
    DtexTexture *textures;
    DtexTexture *newest, *oldest;
};

// What the swap callback and DTEX_foreach are told of a texture.
struct DtexInfo {
    int32_t width, height;
    int32_t requestedtype;
    const char *name;
    DtexTexture *texture;
};
using DtexSwapCallback = void (*)(const DtexInfo *incoming, const DtexInfo *outgoing);
using DtexForeachCallback = void (*)(const DtexInfo *info, void *argument);
using DtexCostRule = int32_t (*)(int32_t requestedtype, int32_t requestedclut, int32_t drivertype,
                                 int32_t driverclut);

// A texture of the size and requested format, its pixels in the driver
// format the manager chose; null when the pool has no room. DTEX_talloc is
// the same named "BLINTH" when enabled, else the driver's own allocation
// (its handle as the value).
DtexTexture *DTEX_create(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips,
                         const char *name);
intptr_t DTEX_talloc(int32_t width, int32_t height, int32_t type, int32_t cluttype, int32_t mips);
// Converts the caller's pixels (in the requested format) and colour table
// in; the texture is used and not uploaded.
void DTEX_update(DtexTexture *texture, const void *pixels, const void *colourtable);
void DTEX_free(DtexTexture *texture);

// Makes a texture (a value above 16) or a driver texture id current; the
// driver's result (the value itself when nothing needed doing).
int32_t DTEX_settexture(intptr_t texture);
// Loads video memory first when enabled and not loaded; 1.
int32_t DTEX_bind(intptr_t texture);
// Fills the driver's memory group by group by their priorities: the load
// level reached, or -1 when it was loaded already.
int32_t DTEX_loadvram();
// Gives every driver texture back; the textures stay.
void DTEX_releasevram();
// Forgets every texture and group and destroys the pool; DTEX_treset does
// that when enabled, else resets the driver's textures.
void DTEX_reset();
void DTEX_treset();
// Raised by every DTEX_reset: textures made at another count are gone.
int32_t DTEX_resetcount();
void DTEX_enable();
void DTEX_disable();

// The pool: size 0 sets the size back to 12 MB (0); otherwise the old pool
// goes and one of the size is made (1, or 0 when it cannot be had).
int32_t DTEX_initpool(int32_t size);

// The driver format that loses least for a request (its clut type in and
// out through cluttype, which may be null); 0 when none will do.
int32_t DTEX_chooseformat(int32_t *type, int32_t *cluttype);
int32_t DTEX_bestformat(int32_t type);
// What a driver format costs a request: 0 the best, 10000 never.
int32_t DTEX_formatcost(int32_t requestedtype, int32_t requestedclut, int32_t drivertype, int32_t driverclut);
// Conversion between texture formats, bytes of the target's pixels.
void DTEX_convert(int32_t sourcetype, int32_t sourceclut, int32_t targettype, int32_t targetclut,
                  const void *source, void *target, const void *sourcetable, void *targettable, int32_t bytes);
// Kind 0..2: the load priority at that level of the group of the format
// (made when needed); other kinds are ignored.
void DTEX_settypeparam(int32_t kind, int32_t value, int32_t width, int32_t height, int32_t type, int32_t cluttype,
                       int32_t mips);
// Indexed 8-bit requests prefer type 2 when on, type 4 when off.
void DTEX_setindexedpref(int32_t on);
// A zero-terminated list of at most 15 driver types, best first.
void DTEX_setpreflist(int32_t type, const int32_t *list);
int32_t DTEX_defaulttype();

// serial, shape block, pixels, colour table (0 unless it holds data), group
// type, requested type: 1, or 0 for null.
int32_t DTEX_getinfo(const DtexTexture *texture, intptr_t out[6]);
void DTEX_markused(DtexTexture *texture);
DtexTexture *DTEX_current();
int32_t DTEX_isresident(const DtexTexture *texture);
// A resident texture becomes the first to give its driver texture up.
void DTEX_demote(DtexTexture *texture);
void DTEX_setname(DtexTexture *texture, const char *name);
const char *DTEX_name(const DtexTexture *texture);
void DTEX_setuser(DtexTexture *texture, uint32_t user);
uint32_t DTEX_user(const DtexTexture *texture);
void DTEX_setswapcallback(DtexSwapCallback callback);
// Per group: every texture without a driver texture, then the resident
// ones from the least recently used; the number of groups.
int32_t DTEX_foreach(DtexForeachCallback callback, void *argument);
// Marks video memory loaded and reports each group whose first texture
// holds no driver texture.
void DTEX_checkvram();
// The manager's state on the graphics print channel.
void DTEX_dumpinfo();
