// The database images ("*.dbi"), read whole and kept byte for byte as their
// files hold them: the checks that make them safe to read, and attaching
// them as the image tables.
//
// Image (little-endian): bytes 0-7 the kind tag ("KVDBMAIN", "KVDBLANG",
// "KVDBNAME"), 8 u32 the image's length, then three u32 section offsets at
// 12, 16 and 20 counted from the image's first byte (0: not used). A section
// starts with u32 count and u32 relocation flag (0 in a file). A pointer
// section follows with `count` u32 offsets, each counted from the section's
// first byte, to objects inside the image; a record section follows with
// `count` fixed-size records in ascending id order.
//
//   main        12 league records     16 100-byte team records  20 24-byte player records
//   language    12 league names       16 team text records      20 not used
//   player name 12 not used           16 not used               20 player text records
//
// The language images are parallel to the main image (entry i belongs to
// record i of the same kind). Offsets never become addresses inside the
// image: an entry's object is the section's start plus its offset, and the
// attached tables keep their references beside the images.
#pragma once

#include <cstdint>

enum : int32_t {
    KVDB_IMAGE_MAIN = 0,
    KVDB_IMAGE_LANGUAGE = 1,
    KVDB_IMAGE_NAMES = 2,
};
constexpr int32_t KVDB_IMAGEKINDS = 3;

constexpr int32_t KVDB_IMAGEHEADER = 24;
constexpr int32_t KVDB_IMAGETAG = 8;
constexpr int32_t KVDB_IMAGELENGTH = 8;
constexpr int32_t KVDB_SECTION[3] = {12, 16, 20};
constexpr int32_t KVDB_SECTIONHEADER = 8;
constexpr int32_t KVDB_TEAMRECORD = 100;
constexpr int32_t KVDB_PLAYERRECORD = 24;
// Transfer records hold team positions in 9 bits, 511 meaning none.
constexpr int32_t KVDB_MAXIMAGETEAMS = 511;
constexpr int32_t KVDB_LEAGUENAMEUNITS = 32;

// A build's stamp may follow an image, beyond the length its header gives
// (readers of the image never look there): "ZBLD" and a u32 the data builder
// gives every image of one build alike.
constexpr int32_t KVDB_STAMPSIZE = 8;
constexpr const char *KVDB_STAMPTAG = "ZBLD";

// 1 with *stamp when a stamp follows the image; 0 when none does.
int32_t KVDB_imageStamp(const uint8_t *bytes, int32_t size, uint32_t *stamp);

// The kind tags by kind (8 characters, no terminator in the file).
constexpr const char *KVDB_IMAGETAGS[KVDB_IMAGEKINDS] = {"KVDBMAIN", "KVDBLANG", "KVDBNAME"};

// A loaded image: its block and the bytes the block holds. `state` notes
// the check: 0 not yet, 1 sound, -1 refused.
struct KvdbImage {
    uint8_t *bytes;
    int32_t size;
    int32_t state;
};

// The image's length from its header, 0 when the header does not fit size.
int32_t KVDB_imageLength(const uint8_t *bytes, int32_t size);
// 1 when the image of that kind may be read everywhere; 0 when refused,
// with the reason printed on the alert channel: a wrong tag or length,
// sections, entries or objects outside the image, texts without their
// terminator within their limit, ids not ascending, a relocation flag not
// 0, more than 511 teams.
int32_t KVDB_checkImage(int32_t kind, const uint8_t *bytes, int32_t size);
// KVDB_checkImage once per image, noted in its state; 1 when sound.
int32_t KVDB_checkOnce(int32_t kind, KvdbImage *image);

// Sets the image tables (0 leagues, 1 teams, 2 players) and the text
// references from the three images when each is present and sound, the
// language images are parallel to the main one and no two of them carry
// different builds' stamps; otherwise the image tables
// are left empty (a refusal is reported).
void KVDB_attach(KvdbImage *mainImage, KvdbImage *languageImage, KvdbImage *playerNameImage);
// Empties the image tables and forgets the text references.
void KVDB_detach();
// 1 while images are attached.
int32_t KVDB_isAttached();

// The stored texts of the attached images by record index: a league name
// (32 units with the terminator), a team text record and a player text
// record; null outside the tables.
const uint8_t *KVDB_leagueName(int32_t index);
const uint8_t *KVDB_teamText(int32_t index);
const uint8_t *KVDB_playerText(int32_t index);
