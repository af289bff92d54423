// Texture page descriptions (".tpl"): slots shelf-packed into pages of one
// size and texture type, written as the text the game reads, one token a
// line, every line ended by a line feed:
//   TPAGE / { / NAME=kits0 / WIDTH=256 / HEIGHT=256 / TYPE=RGB_565 /
//   TSLOT / { / NAME=pblb / WIDTH=64 / HEIGHT=128 / UOFFSET=0 / VOFFSET=0 / } /
//   } / }
// A name repeated gives one slot per occurrence: the game claims the first
// free one of a name for each variant that asks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TplSlotSize {
    std::string name;
    int32_t width = 0, height = 0;
};

struct TplPageLayout {
    int32_t width = 256, height = 256;
    int32_t mipmaps = 0;
    std::string type = "RGB_565"; // ARGB_4444, ARGB_1555, INDEX_8 or RGB_565
    std::string prefix = "page";  // pages are named prefix0, prefix1, ...
};

struct TplSlot {
    std::string name;
    int32_t width, height, u, v;
};

struct TplPage {
    std::string name;
    int32_t width, height, mipmaps;
    std::string type;
    std::vector<TplSlot> slots;
};

// Slots in rows of falling height, left to right, as many pages as they
// need; false with the reason for a name over 15 characters, an unknown
// type, a page side outside 1..2048 or a slot no page can hold.
bool TPLW_pack(const std::vector<TplSlotSize> &slots, const TplPageLayout &layout, std::vector<TplPage> *pages,
               std::string *error);
// The description's text; false with the reason for a name over 15 characters.
bool TPLW_text(const std::vector<TplPage> &pages, std::string *text, std::string *error);
// One slot per entry of a shape file, named and sized as the entry's shape
// (names without their trailing blanks); false for a damaged file.
bool TPLW_slotsfromshapes(const std::vector<uint8_t> &file, std::vector<TplSlotSize> *slots, std::string *error);
