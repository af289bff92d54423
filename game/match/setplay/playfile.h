// The rehearsed set plays' data: one unpacked play file per entry of
// "stplay.dti" (little-endian, offsets in bytes), and its check. A play is
// read through offsets only: nothing in the data is ever rewritten.
//
//   file header      u32 offset of the variant table (from the file start)
//   variant table    u32 offsets of the variants (from the file start):
//                    free kick 4, throw-in 2, corner 1
//   variant (16)     u32 director header, u32 track records (both from the
//                    variant), u32 player tracks (at most 7), u16 mirror
//                    flags, u16 origin code
//   director (12)    u32 commands, u32 path data size, u32 track records
//                    (from this header)
//   track (24)       u32 commands, u32 path data size, u32 record size,
//                    u16 selection kind, u16 track flags, u32 point or role,
//                    u32 flags
//   command          u32 opcode, u32 size (to the next), arguments
//   path point (24)  u16 kind, u16 references A, B, C, u32 relocate flag,
//                    i32 x or distance, i32 z or turn, u32 next (0 last)
//   move args (12)   u16 flags, i16 turn, u32 relocate flag, u32 first point
//
// A track's commands and path-point offsets count from the variant (the
// track base); its path data lies just before its commands.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t SETPLAY_ENTRIES = 18;
constexpr int32_t SETPLAY_GROUP_PLAYS = 6;
constexpr int32_t SETPLAY_MAX_TRACKS = 7;
// The set-play buffer every entry unpacks into.
constexpr int32_t SETPLAY_BUFFER = 8192;

constexpr uint32_t PLAYFILE_VARIANT_SIZE = 16;
constexpr uint32_t PLAYFILE_DIRECTOR_SIZE = 12;
constexpr uint32_t PLAYFILE_TRACK_SIZE = 24;
constexpr uint32_t PLAYFILE_POINT_SIZE = 24;
// The longest step a path point may take, in pitch units (a pitch is a few
// thousand long).
constexpr int32_t PLAYFILE_MAX_STEP = 1 << 16;
constexpr uint32_t PLAYFILE_COMMAND_SIZE = 8;

// Groups of six entries.
enum : uint32_t {
    SETPLAY_GROUP_FREE_KICK = 0,
    SETPLAY_GROUP_THROW_IN = 1,
    SETPLAY_GROUP_CORNER = 2,
};

enum : uint32_t {
    PLAYOP_MOVE = 0,
    PLAYOP_RAISE = 1,
    PLAYOP_WAIT_EVENTS = 2,
    PLAYOP_HOLD_FLAGS = 3,
    PLAYOP_STOP = 4,
    PLAYOP_END = 5,
    PLAYOP_DONE = 6,
    PLAYOP_WAIT_DONE = 7,
    PLAYOP_CALLBACK = 8,
    PLAYOP_WAIT_TICKS = 9,
    PLAYOP_ANIM_FLAGS = 10,
};

// Move flags and track flags of the data.
enum : uint32_t {
    PLAYMOVE_FROM_REFERENCE = 0x1,
    PLAYMOVE_WALK = 0x2,
    PLAYTRACK_POINT_RELATIVE = 0x1,
    PLAYTRACK_OPPONENTS = 0x2,
};

// The variants a group's plays hold.
constexpr uint32_t PLAYFILE_variantCount(uint32_t group)
{
    return group == SETPLAY_GROUP_FREE_KICK ? 4 : group == SETPLAY_GROUP_THROW_IN ? 2 : 1;
}
// The bytes an opcode's arguments take at least.
uint32_t PLAYFILE_argumentSize(uint32_t opcode);

uint32_t PLAYFILE_u32(const uint8_t *data, uint32_t at);
uint16_t PLAYFILE_u16(const uint8_t *data, uint32_t at);
int32_t PLAYFILE_i32(const uint8_t *data, uint32_t at);
int16_t PLAYFILE_i16(const uint8_t *data, uint32_t at);

// A track as the check found it: where its commands and path data lie (from
// the file start), and its record (the director has none: 0).
struct PlayTrackView {
    uint32_t commands;
    uint32_t pathBase;
    uint32_t pathSize;
    uint32_t record;
};

// 1 when the play holds together for the group: every variant, track,
// command and path-point chain inside the data, at most seven tracks, every
// command of a size that moves on and every list ending in a stop or an end,
// every chain ending inside its track's path data, every arc turn short of a
// quarter turn. Else 0 with the reason.
int32_t PLAYFILE_check(const uint8_t *data, size_t size, uint32_t group, const char **why);

// The variant's director (index -1) or player track k (0-based); the play
// must have passed the check.
PlayTrackView PLAYFILE_track(const uint8_t *data, uint32_t variant, int32_t index);
