// What a person is made of: kit palettes from colour tables and ramps, the
// hand meshes and card of his pose, and the model parts of each level.
#include "game/present/players/pmodel.h"

#include "engine/mem/byteorder.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "engine/shape/shpdir.h"

#include <cstdio>
#include <cstring>

namespace {

// A block of type 42 holds one 32-bit colour per pixel of its width. Region r of a kit palette is
// the 32 entries from 32 * r, so eight regions fill the 256 colours.
constexpr int32_t kTable32 = 42, kRamp = 32;

// Copies as many colours as both the table and the room allow. Entries past the table's width, or
// all of them when the table is null, keep what the palette already held, which lets callers lay
// one table over another.
void copyTable(uint32_t *palette, int32_t room, const ShapeHeader *table)
{
    if (!table)
        return;
    int32_t n = SHAPE_width(table);
    const uint8_t *p = SHAPE_pixels(const_cast<ShapeHeader *>(table));
    for (int32_t i = 0; i < n && i < room; i++)
        palette[i] = MEM_getle(p + 4 * i, 4);
}

void part(PmodelPart *p, int32_t archive, const char *file, const char *prefix, bool optional = false)
{
    *p = PmodelPart{};
    p->archive = archive;
    std::snprintf(p->file, sizeof p->file, "%s", file);
    p->prefix = prefix;
    p->optional = optional;
}

} // namespace

// Walks the chain of blocks behind the image. The top bit of the type byte is masked off, so 0xAA
// matches 42 just as 0x2A does. A null image gives null.
const ShapeHeader *PMODEL_colourTable(const ShapeHeader *image)
{
    for (const ShapeHeader *b = image; b; b = SHAPE_nextblock(b))
        if ((SHAPE_type(b) & 0x7F) == kTable32)
            return b;
    return nullptr;
}

// The kit file's own table goes in first and the ramps then overwrite it region by region: colour
// 5 for region 2 puts ramp 5 into entries 64 to 95. A colour that is negative or past the last
// ramp leaves its region as it was. More than eight regions would write past the palette.
void PMODEL_composePalette(uint32_t palette[256], void *kitFile, const char *image, void *rampFile,
                           const int32_t *colours, int32_t regions)
{
    const ShapeHeader *shape = kitFile ? SHAPE_find(kitFile, image) : nullptr;
    copyTable(palette, 256, PMODEL_colourTable(shape));
    if (!rampFile)
        return;
    int32_t ramps = SHPDIR_count(rampFile);
    for (int32_t r = 0; r < regions; r++) {
        int32_t c = colours[r];
        if (c < 0 || c >= ramps)
            continue;
        const ShapeHeader *ramp = static_cast<const ShapeHeader *>(SHPDIR_data(rampFile, c));
        copyTable(palette + kRamp * r, kRamp, PMODEL_colourTable(ramp));
    }
}

// A card outranks both the closed hand and the glove, so a gloved person holding one gets the bare
// hand_card mesh on that side. out[0] is the right hand, out[1] the left.
void PMODEL_handNames(bool gloves, int32_t rightHand, int32_t leftHand, uint32_t poseFlags, const char *out[2])
{
    bool cardRight = poseFlags & (8u | 32u), cardLeft = poseFlags & (4u | 16u);
    out[0] = cardRight ? "hand_card_r"
             : rightHand ? (gloves ? "glov_closed_r" : "hand_closed_r")
                         : (gloves ? "glov_open_r" : "hand_open_r");
    out[1] = cardLeft ? "hand_card_l"
             : leftHand ? (gloves ? "glov_closed_l" : "hand_closed_l")
                        : (gloves ? "glov_open_l" : "hand_open_l");
}

// The mask 0x3C joins the four card bits that PMODEL_handNames tests: 4 and 8 are red, 16 and 32
// yellow. Yellow wins when both kinds are set. Without a card the outputs stay untouched.
bool PMODEL_card(uint32_t poseFlags, const char **slot, uint8_t rgb[3])
{
    if (!(poseFlags & 0x3Cu))
        return false;
    bool yellow = poseFlags & (16u | 32u);
    *slot = yellow ? "YEL1" : "RED1";
    rgb[0] = 200;
    rgb[1] = yellow ? 180 : 0;
    rgb[2] = 0;
    return true;
}

// Level 0 with a crest, a shirt number and gloves makes exactly eight parts, the size of the
// caller's array, so one more part there needs a larger array. The level must be 0 to 3.
int32_t PMODEL_modelParts(const ScenePerson &person, const KitSet &kit, int32_t level, PmodelPart parts[8])
{
    static const char *const kBodies[4] = {"hbody.rav", "mbody.rav", "lbody.rav", "slbody.rav"};
    static const char *const kArms[4] = {"harms.rav", "marms.rav", "larms.rav", "slarms.rav"};
    static const char *const kHeads[4] = {"", "mhead.rav", "lhead.rav", "slhead.rav"};
    static const char kHair[3] = {'h', 'm', 'l'};
    const char *sleeves = person.longSleeves == 1 ? "sleev_long_" : "sleev_short_";
    const char *hands = person.gloves ? "glov_" : "hand_";
    int32_t n = 0;
    part(&parts[n++], 86, kBodies[level], level < 2 ? "torso" : "obj");
    if (level < 2 && kit.crest)
        part(&parts[n++], 86, kBodies[level], "crest");
    if (person.shirtNumber >= 0)
        part(&parts[n++], 86, kBodies[level], person.shirtNumber < 10 ? "odn" : "tdn");
    part(&parts[n++], 86, kArms[level], sleeves);
    if (level < 2) {
        part(&parts[n++], 86, kArms[level], hands);
        // A gloved hand can still hold a card.
        if (person.gloves)
            part(&parts[n++], 86, kArms[level], "hand_card_");
    }
    if (level == 0) {
        char head[16];
        int32_t number = person.uniqueHeadNumber ? person.uniqueHeadNumber : person.headNumber;
        std::snprintf(head, sizeof head, "hhead%03d.rav", number % 1000);
        part(&parts[n], 85, head, "");
        // Written after part(), which clears the whole record. When the unique head's file cannot
        // be opened, the caller tries this one.
        if (person.uniqueHeadNumber)
            std::snprintf(parts[n].fallback, sizeof parts[n].fallback, "hhead%03d.rav", person.headNumber % 1000);
        n++;
    } else {
        part(&parts[n++], 86, kHeads[level], "");
    }
    if (level < 3) {
        char hair[16];
        std::snprintf(hair, sizeof hair, "%chair%03d.rav", kHair[level], person.hairModel % 1000);
        part(&parts[n++], 86, hair, "", true);
    } else {
        part(&parts[n++], 86, "slhair.rav", "");
    }
    return n;
}
