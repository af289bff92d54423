// The byte layout of the user data file "user\ZANT01" and of the saved-game
// files "user\game%04d.01": the offsets and sizes the save system writes and
// that savetool reads back. All words little-endian; a checksum word holds
// CRC_calc16 in its low half.
#pragma once

#include <cstdint>

// "ZANT" and "KVDB" as words, first character in the most significant byte.
constexpr uint32_t SAVE_TAG_ZANT = 0x5A414E54;
constexpr uint32_t SAVE_TAG_KVDB = 0x4B564442;
constexpr uint32_t SAVE_DBVERSION = 0x10000;

constexpr int32_t SAVE_SLOTS = 30;
constexpr int32_t SAVE_ENTRY_SIZE = 280;
constexpr int32_t SAVE_DIRECTORY_SIZE = SAVE_SLOTS * SAVE_ENTRY_SIZE; // 8,400
constexpr int32_t SAVE_USERFILE_SIZE = 339480;

// The settings area: the file from the team header on, also kept in memory.
constexpr int32_t SAVE_AREA_AT = SAVE_DIRECTORY_SIZE;
constexpr int32_t SAVE_AREA_SIZE = SAVE_USERFILE_SIZE - SAVE_AREA_AT; // 331,080
constexpr int32_t SAVE_TEAMHEADER_AT = 0; // in the area
constexpr int32_t SAVE_TEAMHEADER_SIZE = 16;
constexpr int32_t SAVE_SETTINGS_AT = 16;
constexpr int32_t SAVE_SETTINGS_SIZE = 101;
constexpr int32_t SAVE_CHANGES_AT = 117; // the four change areas, back to back
constexpr int32_t SAVE_CHANGES_SIZE = 331077 - SAVE_CHANGES_AT;

// One change area: its mask bit, where it lies in the settings area and its size.
struct SaveChangeArea {
    int32_t maskBit;
    int32_t at;
    int32_t size;
};
constexpr SaveChangeArea SAVE_CHANGEAREAS[4] = {
    {1, 117, 24040},
    {2, 24157, 22440},
    {4, 46597, 20440},
    {8, 67037, 264040},
};
// The area of a mask bit, null for any other value.
inline const SaveChangeArea *SAVE_changeArea(int32_t maskBit)
{
    for (const SaveChangeArea &area : SAVE_CHANGEAREAS) {
        if (area.maskBit == maskBit)
            return &area;
    }
    return nullptr;
}

// A directory entry.
constexpr int32_t SAVE_ENTRY_DATACRC = 0;
constexpr int32_t SAVE_ENTRY_HEADERCRC = 4;
constexpr int32_t SAVE_ENTRY_TAG = 8;
constexpr int32_t SAVE_ENTRY_STATE = 12;
constexpr int32_t SAVE_ENTRY_HOME = 16;
constexpr int32_t SAVE_ENTRY_AWAY = 82;
constexpr int32_t SAVE_ENTRY_COMPNAME = 148;
constexpr int32_t SAVE_ENTRY_NAMECHARS = 33; // 66 bytes each
constexpr int32_t SAVE_ENTRY_CUPTYPE = 216;
constexpr int32_t SAVE_ENTRY_FORMAT = 220;
constexpr int32_t SAVE_ENTRY_FORMAT2 = 224;
constexpr int32_t SAVE_ENTRY_CUPNAME = 228;
constexpr int32_t SAVE_ENTRY_CUPNAMECHARS = 22; // 44 bytes, terminator included
constexpr int32_t SAVE_ENTRY_TOURNSIZE = 272;
constexpr int32_t SAVE_ENTRY_DBSIZE = 276;
constexpr int32_t SAVE_HEADER_AT = 16; // the display header, what the header checksum covers
constexpr int32_t SAVE_HEADER_SIZE = 256;

// A saved game: the cup's save block, then the database part, then padding
// whose last bytes hold the slot number and a copy of the slot's entry, so
// that a save cut off between the game file and its entry can still be
// recognised as whole.
constexpr int32_t SAVE_GAMEFILE_SIZE = 702500;
constexpr int32_t SAVE_TOURN_SIZE = 371648;
constexpr int32_t SAVE_COPY_AT = SAVE_GAMEFILE_SIZE - 4 - SAVE_ENTRY_SIZE; // 702,216
constexpr int32_t SAVE_COPY_SLOT = SAVE_COPY_AT;
constexpr int32_t SAVE_COPY_ENTRY = SAVE_COPY_AT + 4;
constexpr int32_t SAVE_DBPART_MAX = SAVE_COPY_AT - SAVE_TOURN_SIZE; // 330,568

// A gathered change block's header (36 bytes).
constexpr int32_t SAVE_DB_TAG = 4;
constexpr int32_t SAVE_DB_VERSION = 8;
constexpr int32_t SAVE_DB_TOTAL = 12;
constexpr int32_t SAVE_DB_FIRST = 16;
constexpr int32_t SAVE_DB_LENGTHS = 20;
constexpr int32_t SAVE_DB_HEADER = 36;

// Highlight list rows: the file's 48-byte header, then the empty flag.
constexpr int32_t SAVE_HILITE_SLOTS = 30;
constexpr int32_t SAVE_HILITE_ROW = 52;
constexpr int32_t SAVE_HILITE_LIST = SAVE_HILITE_SLOTS * SAVE_HILITE_ROW;
// A highlight file's header: the name (UTF-16, 16 characters), the game
// mode, the two sides' league ids and team ids (u16 each); the tag follows.
constexpr int32_t SAVE_HILITE_NAME = 0;
constexpr int32_t SAVE_HILITE_NAMECHARS = 16;
constexpr int32_t SAVE_HILITE_MODE = 32;
constexpr int32_t SAVE_HILITE_LEAGUES = 36;
constexpr int32_t SAVE_HILITE_TEAMS = 40;
