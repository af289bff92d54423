// Layouts: a ".lbi" file holds a screen's object records as 32-bit slots,
// little-endian, after an 848-byte header. Instantiating one checks it whole,
// then builds native records from it (the file block stays the layout's
// memory for what the records point into) and links them into the screen.
//
//   0   i32 object count          24  char[16] group name ("COMMON" or a package)
//   8   u32 default focus id      40  100 x {u32 offset, u32 target} relocations
//   12  u32 transition word       840 i32 relocations used (at most 100)
//   16  f32 x2 durations (s)      848 object area: records, action rows, animators
#pragma once

#include <cstdint>

struct Screen;
struct LayoutReader;

constexpr uint32_t LAYOUT_HEADERSIZE = 848;
constexpr uint32_t LAYOUT_GROUPNAME = 24;
constexpr uint32_t LAYOUT_RELOCS = 40;
constexpr uint32_t LAYOUT_RELOCCOUNT = 840;
constexpr int32_t LAYOUT_MAXRELOCS = 100;

// 1 when the layout was linked into the screen; 0 refuses the whole layout
// (its reason on the debug channel and in LAYOUT_lastError) and leaves the
// screen without objects.
int32_t LAYOUT_instantiate(Screen *screen, const uint8_t *file, uint32_t size);
const char *LAYOUT_lastError();
// A kind pointer slot at that offset of the object's file record, as its
// relocation set it (an object, an animator, or bytes of the file); null
// without one.
void *LAYOUT_pointer(const LayoutReader *layout, uint32_t recordOffset);
// Frees the native records of a screen's layout.
void LAYOUT_free(Screen *screen);
// The layout named after the screen with ".lbi", instantiated; 1 when it was.
int32_t SCREEN_loadLayout(const char *name, Screen *screen);
