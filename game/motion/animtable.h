// The sequence table file "aiseqs.tbi": its layout and the reader that checks
// it and unpacks its entries into native records.
//
//   0    u32  relocation word: non-zero in the file, 0 once installed
//   4    u32  offset of the motion directory (24-byte entries ending with one
//             whose first name byte is 0)
//   8    525 entries of 20 bytes:
//          0  u16 id          2  u16 follow-up id    4  u16 fallback id
//          6  i16 heading offset (recomputed at set-up)
//          8  u32 offset of the motion's NUL-terminated name
//         12  u16 blend-in frames    14  u16 lead frames
//         16  u32 flags (ANIM_ENTRY_*)
#pragma once

#include <cstddef>
#include <cstdint>

struct MotionDirEntry;

constexpr int32_t ANIM_TABLE_IDS = 525; // the fixed ids; dynamic ids start here
constexpr int32_t ANIM_TABLE_HEADER = 8;
constexpr int32_t ANIM_TABLE_ENTRY = 20;
constexpr int32_t ANIM_DIR_ENTRY = 24;

constexpr uint32_t ANIM_ENTRY_LOCOMOTION = 0x4;
constexpr uint32_t ANIM_ENTRY_START = 0x10;
constexpr uint32_t ANIM_ENTRY_EVENTS = 0x40; // set at set-up
constexpr uint32_t ANIM_ENTRY_ALWAYS = 0x80;
constexpr uint32_t ANIM_ENTRY_MIRRORED = 0x8000;

struct AnimTableEntry {
    uint16_t id;
    uint16_t followUp;
    uint16_t fallback;
    int16_t headingOffset;
    const char *name;             // inside the file's bytes
    const MotionDirEntry *motion; // bound at set-up, null while unbound
    uint16_t blendIn;
    uint16_t lead;
    uint32_t flags;
};

// Checks the file's bytes and fills entries[ANIM_TABLE_IDS] and the directory
// offset. Refused, with a reason in error: a file too short for its entries,
// a directory or name outside the file or without its terminator, and ids,
// follow-ups or fallbacks of ANIM_TABLE_IDS or more. Names point into file.
int32_t ANIMTBL_read(const uint8_t *file, size_t size, AnimTableEntry *entries, uint32_t *directoryOffset,
                     char *error, size_t errorSize);
