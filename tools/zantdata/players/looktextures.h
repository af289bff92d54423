// What every person shares or picks by his looks: skin by tone, the shared
// parts (gloves, cards, boots, mouth, teeth, eyes), faces, hair, shirt-number
// digits, and the page layouts whose slots the match fills with them.
#pragma once

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/fsh_writer.h"

#include <cstdint>
#include <string>
#include <vector>

struct LookSlot {
    const char *code; // without the column letter, or a whole name (fixed)
    int32_t width, height; // in column 'h'; 'm' halves, 'l' quarters
    int32_t count;         // slots of the name in each column
    const char *columns;   // the columns it exists in
};
extern const LookSlot LOOKS_SLOTS[];
extern const int32_t LOOKS_SLOTCOUNT;

std::vector<FshShape> LOOKS_skin(int32_t tone);       // 0..3
std::vector<FshShape> LOOKS_shared();
// A composed face: head number, skin tone, hair colour class, face variant
// (0..LOOKS_FACEVARIANTS - 1).
constexpr int32_t LOOKS_FACEVARIANTS = 9;
std::vector<FshShape> LOOKS_face(int32_t head, int32_t tone, int32_t hairClass, int32_t variant);
std::vector<FshShape> LOOKS_hair(int32_t style, int32_t colour); // colour 0..4
// "lo" (large false) or "hi" digits of a number style (a colour index).
std::vector<FshShape> LOOKS_numbers(bool hi, int32_t style);
extern const char *const LOOKS_HAIRCOLOURS[5];

// "texture.big" (layouts, skins, shared), "face.big", "hair.big", "jnum.big".
bool LOOKS_archives(std::vector<BigMember> *textures, std::vector<BigMember> *faces, std::vector<BigMember> *hair,
                    std::vector<BigMember> *numbers, std::string *error);
