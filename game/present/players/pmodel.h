// Player models: the kit part table and its names, the kit files of a
// match, shirt-number digits, detail bands and the people's bone matrices.
#pragma once

#include "game/motion/motion_state.h"
#include "game/present/scene/scenedesc.h"

#include <cstddef>
#include <cstdint>

constexpr int32_t PMODEL_ROWS = 25;
constexpr uint16_t PMODEL_NOSLOT = 0xFFFF;

enum PmodelSource : uint8_t { PMS_KIT, PMS_KEEPER, PMS_SHARED, PMS_SHORTS, PMS_SOCKS, PMS_SKIN, PMS_NONE };
enum PmodelKey : uint8_t { PMK_NONE, PMK_KITSET, PMK_GROUP, PMK_SKIN, PMK_PERSON };
enum PmodelPalette : uint8_t { PMP_NONE, PMP_SHIRT, PMP_SHORTS, PMP_SOCKS };

struct KitPart {
    char code[5];
    PmodelSource source;
    uint8_t variants;
    PmodelKey key;
    PmodelPalette palette;
    const char *columns; // the detail letters the part exists in
};

constexpr KitPart KitPartTable[PMODEL_ROWS] = {
    {"hjfr", PMS_KIT, 5, PMK_KITSET, PMP_SHIRT, "lmh"},    {"hjbx", PMS_KIT, 5, PMK_KITSET, PMP_SHIRT, "lmh"},
    {"hslv", PMS_KIT, 5, PMK_KITSET, PMP_SHIRT, "lmh"},    {"hlsv", PMS_KEEPER, 3, PMK_GROUP, PMP_SHIRT, "lmh"},
    {"hglv", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "lmh"},    {"redc", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "h"},
    {"ylwc", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "h"},      {"hsht", PMS_SHORTS, 5, PMK_KITSET, PMP_SHORTS, "lmh"},
    {"crst", PMS_KIT, 5, PMK_KITSET, PMP_NONE, "h"},       {"hsck", PMS_SOCKS, 5, PMK_KITSET, PMP_SOCKS, "lmh"},
    {"hclt", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "lmh"},    {"harm", PMS_SKIN, 4, PMK_SKIN, PMP_NONE, "lmh"},
    {"hhnd", PMS_SKIN, 4, PMK_SKIN, PMP_NONE, "lmh"},      {"hmth", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "h"},
    {"htee", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "h"},      {"hebl", PMS_SHARED, 1, PMK_NONE, PMP_NONE, "mh"},
    {"hleg", PMS_SKIN, 4, PMK_SKIN, PMP_NONE, "lmh"},      {"hifa", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},
    {"hhra", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},   {"hhrb", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},
    {"hhrc", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},   {"hhrd", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},
    {"hhre", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},   {"hhrf", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},
    {"hhrg", PMS_NONE, 25, PMK_PERSON, PMP_NONE, "lmh"},
};

// Whether row has a slot in column ('l', 'm', 'h').
bool PMODEL_hasColumn(int32_t row, char column);
// The slot name and the image name of a row in a column (at least 8 bytes
// each); false when the row has no slot there.
bool PMODEL_slotName(int32_t row, char column, char *out, size_t size);
bool PMODEL_imageName(int32_t row, char column, char *out, size_t size);
// The column of a texture level 0..4: 'l', 'l', 'm', 'h', 'h'.
char PMODEL_levelColumn(int32_t level);
// The variant a person takes of a row (in a match variants above 22 are 22).
int32_t PMODEL_variant(int32_t row, const ScenePerson &person, int32_t personIndex, bool preview);

// The name of kit manifest entry 101..113 for the kit sets (empty: no file).
void PMODEL_kitFileName(int32_t entry, const KitSet sets[SCENE_KITSETS], char *out, size_t size);

// Shirt-number digit images (0..9, 10 the empty image) for the first,
// second and centre places of a number.
void PMODEL_numberDigits(int32_t number, int32_t *first, int32_t *second, int32_t *centre);

// Body detail bands (from, to) of levels 0..3 for a distance scale in
// percent, and the shadow bands for a shadow source count.
void PMODEL_bodyBands(int32_t scalePercent, float bands[4][2]);
void PMODEL_shadowBands(int32_t scalePercent, int32_t sources, float bands[2][2]);

// The front end's preview (a scene of one person): each setter acts on
// person 0 and kit set 0 and marks what must be redone. The shirt, shorts
// and socks setters take their image from the file the caller has named and
// loaded; PMODEL_rebuildPreviewKit rebuilds the palettes and numbers.
void PMODEL_setPreviewShirt(int32_t n);
void PMODEL_setPreviewShorts(int32_t n);
void PMODEL_setPreviewSocks(int32_t n);
// Colours 0-7 of the kit set, 8 and 9 the number's colours, 10 its style.
void PMODEL_setPreviewColour(int32_t i, int32_t colour);
void PMODEL_rebuildPreviewKit();
void PMODEL_setPreviewKeeper(int32_t on);
void PMODEL_setPreviewNumber(int32_t n);
void PMODEL_setPreviewSkin(int32_t n);
void PMODEL_setPreviewHairColour(int32_t n);
void PMODEL_setPreviewHairStyle(int32_t n);
void PMODEL_setPreviewHead(int32_t n);
void PMODEL_setPreviewFace(int32_t n);
// Draws person 0 in the pose at the position, turned by heading about the
// vertical, in one render-core frame over the whole display.
void PMODEL_drawPreview(const PoseBuffer *pose, const float position[3], float heading);

// A file of the head archive (record 85), relocated: how the front end
// tells whether a head exists. Null when the archive or the file is missing.
void *PMODEL_loadHeadFile(const char *name);

// The person's bone matrices (16 floats each, row by row) from his pose:
// 20, or 37 when face matrices were added. A buffer holds the most.
constexpr int32_t PMODEL_MOST_MATRICES = 37;
int32_t PMODEL_buildBoneMatrices(const PoseBuffer *pose, float *matrices, int32_t code, int32_t flag);

struct ShapeHeader;

// A kit palette from its file: the image's 32-bit colour table, then for a
// pattern kit the ramps of the kit set's colours into the regions of 32
// (colours, regions of them). Tables of other kinds leave the palette as
// it is; only entries a table holds are copied, and a colour without a
// ramp in the ramp file leaves its region.
void PMODEL_composePalette(uint32_t palette[256], void *kitFile, const char *image, void *rampFile,
                           const int32_t *colours, int32_t regions);
// The image's 32-bit colour table (the image itself when it is one), or null.
const ShapeHeader *PMODEL_colourTable(const ShapeHeader *image);

// The hand meshes shown for the hands' poses and the pose flags (bits 2, 4
// a card in the left hand, 3, 5 in the right).
void PMODEL_handNames(bool gloves, int32_t rightHand, int32_t leftHand, uint32_t poseFlags, const char *out[2]);
// With a card in a hand: the card's slot ("YEL1" when a yellow bit is set,
// else "RED1") and its base colour; false without.
bool PMODEL_card(uint32_t poseFlags, const char **slot, uint8_t rgb[3]);

// One part of a person's model at a detail level.
struct PmodelPart {
    int32_t archive;   // manifest entry: 85 heads, 86 the player archive
    char file[16];
    char fallback[16]; // tried when file is absent (a head), or empty
    const char *prefix;
    bool optional;     // left out when the file is absent
};
// The parts of level 0..3 in the order they are added; their count.
int32_t PMODEL_modelParts(const ScenePerson &person, const KitSet &kit, int32_t level, PmodelPart parts[8]);
