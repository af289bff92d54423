// The people of the match as render-core instances: texture slots claimed
// per part, variant and column, kit palettes composed, models rebuilt and
// textures rebound when a person's dirty bits ask, detail bands, projected
// shadows and each frame's bone matrices. The software driver's shadows
// are in pmodelshadow.cpp.
#include "game/present/players/pmodel.h"
#include "game/present/players/pmodelattach.h"
#include "game/present/players/pmodelshadow.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"

#include "engine/debug/print.h"
#include "engine/dtex/dtex.h"
#include "engine/gfx/display.h"
#include "engine/gfx/displayprofile.h"
#include "engine/file/big.h"
#include "engine/mem/byteorder.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "game/app/resmanifest.h"
#include "game/match/scenes.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/tpage/tpage.h"
#include "game/present/world.h"

#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

// The texture tables have five levels, but models are built for levels 0 to 3 only. Level 4 adds
// no column of its own: it takes 'h' as level 3 does, and the preview uses it alone.
constexpr int32_t kLevels = 5, kColumns = 3, kKitSets = 5, kPeople = 25, kMatrices = PMODEL_MOST_MATRICES;
constexpr int32_t kHeads = 85, kPlayer = 86, kFaces = 97, kHair = 98, kNumbers = 99, kShared = 96;
constexpr int32_t kKits = 101, kRamps = 110;
constexpr int32_t kShirt = 0, kShorts = 1, kSocks = 2;
constexpr uint32_t kShadowDay = 0x60000000u;
const char kColumnLetter[kColumns] = {'l', 'm', 'h'};
const char *const kHairColours[5] = {"bl", "br", "rd", "bk", "as"};

// One person's link between the scene and the render core. The entry points into the scene
// description and is not owned. levels[level][row] is the texture slot chosen for that row of
// KitPartTable, and hands is the hand group of model level 0, valid only until the meshes are
// rebuilt.
struct PlayerModelRecord {
    int32_t person;
    ScenePerson *entry;
    uint16_t levels[kLevels][28];
    uint32_t poseFlags;
    RenderInstance *instance;
    MeshGroup *hands;
    uint32_t inView;
};

struct OpenedModel {
    std::string name;
    ModelFile *file;
};

// In numbers the indices are kit set, low or high size, and digit, with 10 for the empty image.
// The palettes are owned here and freed in PMODEL_free. There is a single matrix buffer, refilled
// for each person, so a pose has to be handed to the core before the next one is fetched.
struct PmodelState {
    bool preview;
    int32_t firstLevel;
    int32_t count;
    RenderLight *light;
    RenderLight *sceneLight; // the preview's own
    uint16_t slots[PMODEL_ROWS][25][kColumns];
    ShapeHeader *palettes[3][kKitSets];
    uint16_t numbers[4][2][11];
    int32_t appliedLevel;
    PlayerModelRecord records[kPeople];
    std::vector<OpenedModel> models;
    float matrices[kMatrices * 16];
};
PmodelState g;

MatchSceneDescription &desc()
{
    return *WORLD_sceneDescription();
}

void giveImage(uint16_t slot, ShapeHeader *shape, ShapeHeader *palette)
{
    TPAGE_setSlotShape(slot, 0, shape, palette, 0, 0, 0, 0);
}

// The reverse of kColumnLetter, so the two must stay in the same order. Any letter other than 'l'
// and 'm' gives column 2.
int32_t columnOf(char letter)
{
    return letter == 'l' ? 0 : letter == 'm' ? 1 : 2;
}

// A member of an archive record: its data and size, or null.
void *member(int32_t archive, const char *name, uint32_t *size)
{
    void *data = RES_data(archive);
    const ResRecord *r = RES_record(archive);
    if (!data || !r)
        return nullptr;
    uint32_t offset = 0, length = 0;
    // An entry of length zero counts as missing. The pointer handed back lies inside the archive's
    // own data, so it must not be freed by itself and lasts no longer than the archive.
    if (!BIG_findentry(data, r->size, r->size, name, 0, &offset, &length) || !length)
        return nullptr;
    if (size)
        *size = length;
    return static_cast<uint8_t *>(data) + offset;
}

// A model file of an archive, opened once and kept until PMODEL_free.
ModelFile *model(int32_t archive, const char *name)
{
    // The archive number is part of the key, as in "86/hbody.rav", so equal names in two archives
    // stay apart. Only files that opened are remembered; a missing one is looked for again on each
    // call.
    std::string key = std::to_string(archive) + "/" + name;
    for (const OpenedModel &m : g.models)
        if (m.name == key)
            return m.file;
    uint32_t size = 0;
    void *bytes = member(archive, name, &size);
    void *data = bytes ? RES_relocate(bytes, size) : nullptr;
    ModelFile *file = data ? R3D_openModel(data, size - 4) : nullptr;
    if (file)
        g.models.push_back({key, file});
    return file;
}

// A shape file of the manifest or of an archive.
void *shapes(int32_t entry)
{
    return RES_data(entry);
}

void *archiveShapes(int32_t archive, const char *name)
{
    uint32_t size = 0;
    void *file = member(archive, name, &size);
    // A file that fails the check is treated like one that is missing, so callers test for null
    // only.
    return file && SHAPE_checkfile(file, (int32_t)size) == 1 ? file : nullptr;
}

void loadLayout(int32_t entry, int32_t half)
{
    const ResRecord *r = RES_record(entry);
    const char *text = static_cast<const char *>(RES_data(entry));
    if (text && r)
        TPAGE_load(text, r->size, half);
}

// Kit palettes: 256 x 1 shapes of 32-bit colours, typed as colour tables.
void buildPalettes()
{
    const MatchSceneDescription &d = desc();
    // The preview fills kit set 0 alone.
    for (int32_t k = 0; k < (g.preview ? 1 : kKitSets); k++) {
        const KitSet &kit = d.kitSets[k];
        // Kit set 0 uses the first shorts and socks files, 106 and 108, and every other set uses
        // 107 and 109. This matters for pattern kits only, as other kits keep all three garments
        // in one file.
        int32_t pair = k != 0 ? 1 : 0;
        struct {
            int32_t kind, entry;
            const char *image;
            // The first and regions fields split the eight kit colours: 0-2 for the shirt, 3-5 for
            // the shorts, 6 and 7 for the socks. Each garment has a palette of its own, so kit
            // colour 3 fills entries 0 to 31 of the shorts palette, not entries 96 to 127.
            int32_t first, regions;
        } sources[3] = {{kShirt, kKits + k, "hjfr", 0, 3},
                        {kShorts, kit.patternKit ? 106 + pair : kKits + k, "hsht", 3, 3},
                        {kSocks, kit.patternKit ? 108 + pair : kKits + k, "hsck", 6, 2}};
        for (const auto &s : sources) {
            ShapeHeader *p = g.palettes[s.kind][k];
            if (!p)
                continue;
            uint32_t colours[256];
            uint8_t *pixels = SHAPE_pixels(p);
            // The present colours are read back first because PMODEL_composePalette writes only
            // what its tables cover. Whatever no table reaches is stored again unchanged.
            for (int32_t i = 0; i < 256; i++)
                colours[i] = MEM_getle(pixels + 4 * i, 4);
            PMODEL_composePalette(colours, shapes(s.entry), s.image, kit.patternKit ? shapes(kRamps) : nullptr,
                                  kit.colours + s.first, kit.patternKit ? s.regions : 0);
            // The palette-modification blocks are applied by the 8-bit palette builder.
            for (int32_t i = 0; i < 256; i++)
                MEM_putle(pixels + 4 * i, colours[i], 4);
        }
    }
}

int32_t sourceEntry(int32_t row, int32_t v)
{
    // A variant may also be a skin tone or a person's index, which can run past the five kit sets.
    // Such a v reads set 0 here so that the access stays inside the array; the cases that use the
    // kit expect v to be a kit set.
    const KitSet &kit = desc().kitSets[v < kKitSets ? v : 0];
    switch (KitPartTable[row].source) {
    case PMS_KIT: return kKits + v;
    case PMS_KEEPER: return g.preview ? kKits : v == 0 ? 102 : 104;
    case PMS_SHORTS: return kit.patternKit ? 106 + (v != 0 ? 1 : 0) : kKits + v;
    case PMS_SOCKS: return kit.patternKit ? 108 + (v != 0 ? 1 : 0) : kKits + v;
    case PMS_SKIN: return 92 + v;
    case PMS_SHARED: return kShared;
    // No manifest entry belongs to such a row. Its slots are still claimed, and an image may come
    // later, as with the faces and hair in loadHeadTextures.
    default: return -1;
    }
}

ShapeHeader *paletteOf(int32_t row, int32_t v)
{
    int32_t kind = KitPartTable[row].palette == PMP_SHIRT ? kShirt : KitPartTable[row].palette == PMP_SHORTS ? kShorts
                   : KitPartTable[row].palette == PMP_SOCKS                                     ? kSocks
                                                                                                : -1;
    if (kind < 0)
        return nullptr;
    // Row 3 has two variants that belong to kit sets 1 and 3. In a match this agrees with
    // sourceEntry, where keeper variant 0 reads file 102, which is 101 + 1, and variant 1 reads
    // 104, which is 101 + 3.
    int32_t set = row == 3 ? (v == 0 ? 1 : 3) : v;
    return set < kKitSets ? g.palettes[kind][set] : nullptr;
}

// Claims a slot for each row, variant and column, then gives it its image if the file is already
// at hand. The palettes must exist by then, since paletteOf passes on their addresses. The preview
// claims one variant per row but all the skin tones, so that the tone can be changed without
// claiming again.
void claimSlots()
{
    for (int32_t row = 0; row < PMODEL_ROWS; row++) {
        const KitPart &part = KitPartTable[row];
        bool skin = part.source == PMS_SKIN;
        int32_t variants = g.preview && !skin ? 1 : part.variants;
        for (int32_t v = 0; v < variants; v++) {
            for (int32_t c = 0; c < kColumns; c++) {
                char name[8];
                // Set before the name is asked for, so a column the row lacks reads as no slot
                // everywhere else.
                g.slots[row][v][c] = PMODEL_NOSLOT;
                if (!PMODEL_slotName(row, kColumnLetter[c], name, sizeof name))
                    continue;
                uint16_t slot = TPAGE_claimSlot(name);
                g.slots[row][v][c] = slot;
                int32_t entry = sourceEntry(row, v);
                void *file = entry >= 0 ? shapes(entry) : nullptr;
                char image[8];
                if (slot == PMODEL_NOSLOT || !file || !PMODEL_imageName(row, kColumnLetter[c], image, sizeof image))
                    continue;
                if (ShapeHeader *shape = SHAPE_find(file, image))
                    giveImage(slot, shape, paletteOf(row, v));
            }
        }
    }
}

// Fills slots that claimNumbers has already taken, so it can run again whenever the number style
// changes. Only kit sets 0 to 3 have numbers; bindTextures leaves out persons of any other set for
// the same reason.
void loadNumbers()
{
    static const char *const kSizes[2] = {"lo", "hi"};
    for (int32_t k = 0; k < (g.preview ? 1 : 4); k++) {
        for (int32_t s = 0; s < 2; s++) {
            char name[24];
            std::snprintf(name, sizeof name, "%snum%02d.fsh", kSizes[s], desc().kitSets[k].numberStyle % 100);
            void *file = archiveShapes(kNumbers, name);
            if (!file)
                continue;
            for (int32_t i = 0; i <= 10; i++) {
                char image[8];
                // For i = 10 the format holds no conversion, the extra argument is ignored and the
                // name is "empt".
                std::snprintf(image, sizeof image, i < 10 ? "num%d" : "empt", i);
                ShapeHeader *shape = SHAPE_find(file, image);
                if (shape && g.numbers[k][s][i] != PMODEL_NOSLOT)
                    giveImage(g.numbers[k][s][i], shape, nullptr);
            }
        }
    }
}

void claimNumbers()
{
    for (int32_t k = 0; k < 4; k++)
        for (int32_t s = 0; s < 2; s++)
            for (int32_t i = 0; i <= 10; i++) {
                // All entries are reset, also those the preview never claims, so the users of the
                // table need only compare with PMODEL_NOSLOT.
                g.numbers[k][s][i] = PMODEL_NOSLOT;
                if (g.preview && k > 0)
                    continue;
                char name[8];
                char letter = s ? 'h' : 'l';
                if (i < 10)
                    std::snprintf(name, sizeof name, "%cnm%d", letter, i);
                else
                    std::snprintf(name, sizeof name, "%cmpt", letter);
                g.numbers[k][s][i] = TPAGE_claimSlot(name);
            }
}

// Fills the person's whole slot table from the shared one. A variant out of range leaves
// PMODEL_NOSLOT, which bindTextures passes over.
void pickSlots(PlayerModelRecord &r)
{
    for (int32_t level = 0; level < kLevels; level++) {
        int32_t c = columnOf(PMODEL_levelColumn(level));
        for (int32_t row = 0; row < PMODEL_ROWS; row++) {
            int32_t v = PMODEL_variant(row, *r.entry, r.person, g.preview);
            r.levels[level][row] = v >= 0 ? g.slots[row][v][c] : PMODEL_NOSLOT;
        }
        // With long sleeves row 12 takes the slot of row 4, variant 0, in place of its own.
        // loadHeadTextures recognises this slot and leaves it alone.
        if (r.entry->longSleeves == 1)
            r.levels[level][12] = g.slots[4][0][c];
    }
}

void setImage(uint16_t slot, void *file, const char *image, bool overOnePixel)
{
    ShapeHeader *shape = file && slot != PMODEL_NOSLOT ? SHAPE_find(file, image) : nullptr;
    // With overOnePixel set, an image of 1 x 1 is ignored and the slot keeps the image it had.
    if (shape && (!overOnePixel || SHAPE_width(shape) * SHAPE_height(shape) > 1))
        giveImage(slot, shape, nullptr);
}

void loadHeadTextures(PlayerModelRecord &r)
{
    pickSlots(r);
    // In a row keyed by person, persons 23 and 24 resolve to variant 22, so loading images for
    // them would overwrite those of person 22. They stop with the slots that pickSlots gave them.
    if (r.person > 22)
        return;
    const ScenePerson &p = *r.entry;
    for (int32_t level = g.firstLevel; level < kLevels; level++) {
        char letter = PMODEL_levelColumn(level);
        int32_t c = columnOf(letter);
        uint16_t *s = r.levels[level];
        // The tone indexes the slot table directly below, so a value outside 0 to 3 must not get
        // that far and yields no slot instead.
        bool toneKnown = p.skinTone >= 0 && p.skinTone <= 3;
        uint16_t arm = toneKnown ? g.slots[11][p.skinTone][c] : PMODEL_NOSLOT;
        s[11] = arm;
        s[16] = toneKnown ? g.slots[16][p.skinTone][c] : PMODEL_NOSLOT;
        // Keeps the long-sleeve slot that pickSlots may have put here; only otherwise does the
        // skin tone decide.
        if (s[12] != g.slots[4][0][c])
            s[12] = toneKnown ? g.slots[12][p.skinTone][c] : PMODEL_NOSLOT;
        if (s[18] != PMODEL_NOSLOT) {
            // Hair style 1 loads no hair images for levels 0 and 1: the seven hair rows, 18 to 24,
            // reuse the slot of row 11 for the person's skin tone.
            if (level <= 1 && p.hairStyle == 1) {
                for (int32_t k = 0; k < 7; k++)
                    s[18 + k] = arm;
            } else if (p.hairStyle >= 0 && p.hairStyle <= 15 && p.hairColour >= 0 && p.hairColour <= 4) {
                char name[24];
                std::snprintf(name, sizeof name, "hair%02d%s.fsh", p.hairStyle, kHairColours[p.hairColour]);
                void *file = archiveShapes(kHair, name);
                // The seven images end in 'a' to 'g', so the 'm' column asks for "mhra" to "mhrg".
                for (int32_t k = 0; k < 7 && file; k++) {
                    char image[8];
                    std::snprintf(image, sizeof image, "%chr%c", letter, 'a' + k);
                    setImage(s[18 + k], file, image, true);
                }
            }
        }
        if (s[17] != PMODEL_NOSLOT) {
            char name[24];
            void *file = nullptr;
            // A unique head numbered 100 or more looks for a face of its own first. If there is
            // none, the general face is named from four pairs of digits: head 12, tone 2, hair
            // colour class 1 and variant 3 give "12020103.fsh". Without a known tone the general
            // face is not tried.
            if (p.uniqueHeadNumber >= 100) {
                std::snprintf(name, sizeof name, "face%03d.fsh", p.uniqueHeadNumber % 1000);
                file = archiveShapes(kFaces, name);
            }
            if (!file && toneKnown) {
                std::snprintf(name, sizeof name, "%02d%02d%02d%02d.fsh", p.headNumber % 100, p.skinTone,
                              p.hairColourClass % 100, p.faceVariant % 100);
                file = archiveShapes(kFaces, name);
            }
            char image[8];
            std::snprintf(image, sizeof image, "%cifa", letter);
            setImage(s[17], file, image, false);
        }
    }
}

// Ties the slot names the meshes ask for to the slots picked for this person. It reads the table
// that loadHeadTextures fills, so that has to run first.
void bindTextures(PlayerModelRecord &r)
{
    for (int32_t level = g.firstLevel; level < kLevels; level++) {
        char letter = PMODEL_levelColumn(level);
        for (int32_t row = 0; row < PMODEL_ROWS; row++) {
            uint16_t slot = r.levels[level][row];
            if (slot == PMODEL_NOSLOT)
                continue;
            char name[8];
            std::memcpy(name, KitPartTable[row].code, 5);
            // The same three rows keep their names in PMODEL_slotName. The two places must agree,
            // or the instance would be bound under a name other than the one the slot was claimed
            // with.
            if (row != 5 && row != 6 && row != 8)
                name[0] = letter;
            TPAGE_bindToInstance(r.instance, name, slot);
        }
    }
    int32_t k = r.entry->kitSet;
    if (k < 0 || k > 3)
        return;
    int32_t digits[3];
    // The order first, second, centre matches the columns of kNames. Unused places are bound to
    // the empty image rather than skipped, so a change from 23 to 7 also takes away the 2 and the
    // 3.
    PMODEL_numberDigits(r.entry->shirtNumber, &digits[0], &digits[1], &digits[2]);
    static const char *const kNames[2][3] = {{"lfnm", "lsnm", "lcnm"}, {"fnum", "snum", "cnum"}};
    for (int32_t s = 0; s < 2; s++)
        for (int32_t i = 0; i < 3; i++)
            if (g.numbers[k][s][digits[i]] != PMODEL_NOSLOT)
                TPAGE_bindToInstance(r.instance, kNames[s][i], g.numbers[k][s][digits[i]]);
}

// Adds the parts of model levels 0 to 3 to an instance whose old meshes have been cleared. A part
// whose file or mesh group cannot be had is left out and the rest go on.
void buildModel(PlayerModelRecord &r)
{
    const ScenePerson &p = *r.entry;
    const KitSet &kit = desc().kitSets[p.kitSet >= 0 && p.kitSet < kKitSets ? p.kitSet : 0];
    // The old group belonged to the meshes that were cleared, so the pointer must not outlive
    // them.
    r.hands = nullptr;
    for (int32_t level = 0; level < 4; level++) {
        PmodelPart parts[8];
        int32_t n = PMODEL_modelParts(p, kit, level, parts);
        for (int32_t i = 0; i < n; i++) {
            ModelFile *file = model(parts[i].archive, parts[i].file);
            // Only a unique head at level 0 carries a fallback name; for the other parts it is
            // empty.
            if (!file && parts[i].fallback[0])
                file = model(parts[i].archive, parts[i].fallback);
            if (!file)
                continue;
            MeshGroup *group = R3D_addMeshes(file, parts[i].prefix, r.instance, (uint32_t)level, 0);
            if (!group)
                continue;
            std::string prefix = parts[i].prefix;
            bool number = prefix == "odn" || prefix == "tdn";
            if (prefix == "crest" || number)
                R3D_setGroupState(group, R3D_CORE + 0x10, g.preview ? 116 : -7);
            if (number)
                R3D_setGroupState(group, 10, 2);
            if (level == 0 && (prefix == "hand_" || prefix == "glov_"))
                r.hands = group;
            if (level == 0 && std::strncmp(parts[i].file, "hhair", 5) == 0) {
                R3D_setGroupState(group, 2, 0);
                R3D_setGroupState(group, R3D_CORE + 2, 1);
                R3D_setGroupState(group, 10, 2);
            }
        }
    }
    // Comes after the loop, when all the parts are on the instance.
    R3D_prelight(r.instance);
}

// Switches off all the hands and cards, then switches on one mesh per side. The order matters, as
// the names switched on begin with the prefixes switched off.
void setHands(PlayerModelRecord &r)
{
    const ScenePerson &p = *r.entry;
    const char *prefix = p.gloves ? "glov_" : "hand_";
    R3D_enableMeshes(r.instance, 0, prefix, 0);
    // The "glov_" prefix does not cover the card meshes, which a gloved person has as well, so
    // they are switched off by their own prefix.
    R3D_enableMeshes(r.instance, 0, "hand_card_", 0);
    const char *names[2];
    PMODEL_handNames(p.gloves != 0, p.rightHand, p.leftHand, r.poseFlags, names);
    R3D_enableMeshes(r.instance, 0, names[0], 1);
    R3D_enableMeshes(r.instance, 0, names[1], 1);
    const char *slot = nullptr;
    uint8_t rgb[3];
    // PMODEL_card sets the slot and the colour only when it returns true, so both are used inside
    // this branch alone.
    if (PMODEL_card(r.poseFlags, &slot, rgb)) {
        TPAGE_bindToInstance(r.instance, "card", TPAGE_findSlot(slot));
        if (r.hands)
            R3D_setMaterialColour(r.hands, 7, 0, 0, 0, rgb[0], rgb[1], rgb[2]);
    }
}

// Carries out what the dirty bits ask: 4 rebuilds the meshes, 8 sets the hands, 1 or 2 renews the
// textures. It returns 1 when textures were renewed, so that the caller can upload them. While
// there is no instance the bits stay set.
int32_t refresh(PlayerModelRecord &r)
{
    uint32_t dirty = r.entry->dirty;
    if (!dirty || !r.instance)
        return 0;
    if (dirty & 4) {
        R3D_clearLods(r.instance, 0);
        buildModel(r);
        // Nodes 8 and 12 are the ones PMODEL_flagFor can name for a flag. They are requested again
        // after each rebuild.
        if (r.person == 23 || r.person == 24) {
            R3D_useNode(r.instance, 8);
            R3D_useNode(r.instance, 12);
        }
        // A head change, for instance, arrives as 5 and goes on as 15, so the hands and textures
        // below follow in the same call.
        dirty |= 8 | 2; // the rebuilt meshes need their textures again
    }
    if (dirty & 8)
        setHands(r);
    r.entry->dirty = 0;
    if (dirty & 3) {
        loadHeadTextures(r);
        bindTextures(r);
        return 1;
    }
    return 0;
}

} // namespace

// Puts the present detail options into all the instances: distance bands, shadows and lighting.
// PMODEL_load runs it once the instances exist, and PMODEL_frame runs it again when the detail
// level has changed.
void PMODEL_applyDetail()
{
    int32_t scale = WORLD_detail(DETAIL_PLAYERLOD);
    bool blob = WORLD_detail(DETAIL_SIMPLESHADOWS) != 0;
    float body[4][2], shadow[2][2];
    PMODEL_bodyBands(scale, body);
    PMODEL_shadowBands(scale, desc().shadowSourceCount, shadow);
    RenderLight *light = g.preview ? g.sceneLight : WORLD_manager().light;
    for (int32_t i = 0; i < g.count; i++) {
        RenderInstance *inst = g.records[i].instance;
        if (!inst)
            continue;
        R3D_setLod(inst, 0);
        for (uint32_t l = 0; l < 4; l++)
            R3D_setLodRange(inst, 0, l, body[l][0], body[l][1]);
        // The second mesh set of an instance holds the projected shadows. Neither the preview nor
        // simple shadows use it, so its bands are left alone there.
        if (!g.preview && !blob)
            for (uint32_t l = 0; l < 2; l++)
                R3D_setLodRange(inst, 1, l, shadow[l][0], shadow[l][1]);
        if (light) {
            // With player lighting off the light is taken away and the instance prelit anew;
            // otherwise the light is attached to it.
            if (WORLD_detail(DETAIL_PLAYERLIGHT) == 0) {
                R3D_removeLight(light, inst);
                R3D_prelight(inst);
            } else {
                R3D_addLight(light, inst);
            }
        }
        R3D_setCopiesVisible(inst, blob ? 0 : 1);
    }
    if (!g.preview) {
        RenderStateBlock *layer = &R3D_getLayer(8)->states;
        // Simple shadows rule out blending whatever the blend option says. The four states below
        // switch together on this one value.
        bool blend = !blob && WORLD_detail(DETAIL_BLENDSHADOWS);
        R3D_setState(layer, 4, blend ? 1 : 0);
        R3D_setState(layer, 40, blend ? 3 : 7);
        R3D_setState(layer, R3D_CORE + 0x0E, blend ? 1 : 0);
        R3D_setState(layer, R3D_CORE + 0x09, blend ? 0 : 1);
    }
    // Remembered so that PMODEL_frame repeats this work only after a change of level.
    g.appliedLevel = WORLD_viewSettings()->detailLevel;
}

namespace {

// The front end's preview: one person at full detail in layer 0, under a
// light of its own, drawn with the core's own options and states.
void setUpPreview()
{
    bool soft = DISPLAY_issoftware() != 0;
    // Comes before PMODEL_load reads any detail option, so that the layouts and bands follow level
    // 100.
    WORLD_setDetailLevel(100);
    for (uint32_t option : {7u, 6u, 1u, 4u, 12u})
        R3D_setOption(option, 1);
    if (!soft)
        R3D_setOption(0, 1);
    if (DISPLAY_machineprofile()->word[7] == 1) // a 3dfx board
        R3D_setOption(8, 1);
    struct State {
        uint32_t code;
        intptr_t value;
    };
    static constexpr State kSoftware[] = {
        {4, 0}, {40, 7}, {R3D_CORE + 2, 1}, {R3D_CORE + 9, 0x10001}, {R3D_CORE + 8, 0}};
    static constexpr State kHardware[] = {{9, 0},  {4, 1}, {40, 3}, {R3D_CORE + 2, 0}, {R3D_CORE + 9, 1},
                                          {R3D_CORE + 8, 3}};
    static constexpr State kBoth[] = {{R3D_CORE + 3, 0}, {2, 2},  {R3D_CORE + 0, 1}, {11, 0},
                                      {13, 0},           {8, 0},  {6, 1},            {R3D_CORE + 6, 1},
                                      {R3D_CORE + 0x0C, 0}, {R3D_CORE + 0x10, 0}};
    // The block is cleared before any state is set; clearing it later would lose them. One of the
    // two driver lists is applied first and the list common to both after it.
    RenderStateBlock *d = R3D_defaultStates();
    *d = RenderStateBlock{};
    for (const State &st : soft ? std::span<const State>(kSoftware) : std::span<const State>(kHardware))
        R3D_setState(d, st.code, st.value);
    for (const State &st : kBoth)
        R3D_setState(d, st.code, st.value);
    R3D_setStatef(d, R3D_CORE + 0x0A, 50.0f);
    R3D_setStatef(d, R3D_CORE + 0x0B, 400.0f);
    R3D_setViewMatrix(0, R3D_identity());
    g.sceneLight = R3D_createLight();
    if (g.sceneLight) {
        R3D_setLightDirection(g.sceneLight, 0.5f, 1, -1);
        R3D_setLightColour(g.sceneLight, 1, 1, 1);
        R3D_setLightAmbient(g.sceneLight, 60, 60, 60);
    }
    // The preview starts with head 1 and no unique head, whatever the scene description held.
    // PMODEL_load builds the model only after this.
    desc().persons[0].headNumber = 1;
    desc().persons[0].uniqueHeadNumber = 0;
}

// The shirt, shorts or socks image of column 'h' from the loaded file of
// the row, with kit set 0's palette of the row's kind.
void setPreviewKitPart(int32_t row, int32_t KitSet::*field, int32_t value)
{
    ScenePerson &p = desc().persons[0];
    p.kitSet = 0;
    // Stored even when the value is the same, and the image is given again on every call, unlike
    // in setPreviewLook.
    desc().kitSets[0].*field = value;
    uint16_t slot = g.slots[row][0][2];
    int32_t entry = sourceEntry(row, 0);
    void *file = entry >= 0 ? shapes(entry) : nullptr;
    char image[8];
    if (slot != PMODEL_NOSLOT && file && PMODEL_imageName(row, 'h', image, sizeof image))
        if (ShapeHeader *shape = SHAPE_find(file, image))
            giveImage(slot, shape, paletteOf(row, 0));
    // Bit 2 makes the next PMODEL_drawPreview bind and upload the textures.
    p.dirty |= 2;
}

// Sets the field and the dirty bits when the value changes.
void setPreviewLook(int32_t ScenePerson::*field, int32_t value, uint32_t dirty)
{
    // An equal value leaves the bits alone, so repeated calls from a menu cost no rebuild.
    ScenePerson &p = desc().persons[0];
    if (p.*field == value)
        return;
    p.*field = value;
    p.dirty |= dirty;
}

} // namespace

void PMODEL_setPreviewShirt(int32_t n)
{
    // All five rows are filled from the one kit number, each with its own image and palette.
    for (int32_t row : {0, 1, 8, 2, 3})
        setPreviewKitPart(row, &KitSet::kitNumber, n);
}

void PMODEL_setPreviewShorts(int32_t n)
{
    setPreviewKitPart(7, &KitSet::shortsNumber, n);
}

void PMODEL_setPreviewSocks(int32_t n)
{
    setPreviewKitPart(9, &KitSet::socksNumber, n);
}

void PMODEL_setPreviewColour(int32_t i, int32_t colour)
{
    // The words after the eight kit colours go on counting: 8 and 9 the
    // number's colours, 10 its style (the digits' contrast colour).
    KitSet &kit = desc().kitSets[0];
    // Only stores the value; palettes and digits change when PMODEL_rebuildPreviewKit runs. An
    // index outside 0 to 10 is ignored.
    if (i >= 0 && i < 8)
        kit.colours[i] = colour;
    else if (i == 8 || i == 9)
        kit.numberColours[i - 8] = colour;
    else if (i == 10)
        kit.numberStyle = colour;
}

// Works in the palettes and number slots that exist already, so nothing has to be claimed again.
void PMODEL_rebuildPreviewKit()
{
    buildPalettes();
    loadNumbers();
}

// Gloves and sleeves are meshes chosen in PMODEL_modelParts, so the change needs bit 4, a rebuild,
// and not just new textures.
void PMODEL_setPreviewKeeper(int32_t on)
{
    ScenePerson &p = desc().persons[0];
    p.gloves = p.longSleeves = on ? 1 : 0;
    p.dirty |= 4;
}

void PMODEL_setPreviewNumber(int32_t n)
{
    setPreviewLook(&ScenePerson::shirtNumber, n, 1);
}

void PMODEL_setPreviewSkin(int32_t n)
{
    setPreviewLook(&ScenePerson::skinTone, n, 1);
}

void PMODEL_setPreviewHairColour(int32_t n)
{
    // Maps a hair colour to the class used in the general face's file name: colours 1 and 2 share
    // class 1, colours 3 and 4 share class 3. Any other value of n gives class 0.
    static constexpr int32_t kClass[5] = {0, 1, 1, 3, 3};
    ScenePerson &p = desc().persons[0];
    if (p.hairColour == n)
        return;
    p.hairColour = n;
    p.hairColourClass = n >= 0 && n < 5 ? kClass[n] : 0;
    p.dirty |= 1;
}

void PMODEL_setPreviewHairStyle(int32_t n)
{
    // The model number decides which mesh is loaded and needs a rebuild; the style number decides
    // only the images.
    setPreviewLook(&ScenePerson::hairModel, n, 4);
    setPreviewLook(&ScenePerson::hairStyle, n, 1);
}

void PMODEL_setPreviewHead(int32_t n)
{
    // The value 5 joins bit 4 for the head mesh and bit 1 for the face image, as both are named
    // from the head number.
    setPreviewLook(&ScenePerson::headNumber, n, 5);
}

void PMODEL_setPreviewFace(int32_t n)
{
    setPreviewLook(&ScenePerson::faceVariant, n, 1);
}

// Draws a whole frame by itself: pending changes first, then the pose, then the render. It does
// nothing unless PMODEL_load has made a preview instance.
void PMODEL_drawPreview(const PoseBuffer *pose, const float position[3], float heading)
{
    if (!g.preview || !g.count || !g.records[0].instance)
        return;
    PlayerModelRecord &r = g.records[0];
    R3D_setView(0, 0, DISPLAY_width(), DISPLAY_height(), 0.35f, 4.0f / 3.0f);
    if (refresh(r))
        TPAGE_upload();
    // Node 0 carries the place and heading of the whole figure. The 20 bone matrices go to the
    // nodes from 1 on.
    R3D_setNodeMatrix(r.instance, 0, R3D_matrixFromAngles(0, heading, 0, position[0], position[1], position[2]));
    // The face is worked out, but the model takes the bones only.
    PMODEL_buildBoneMatrices(pose, g.matrices, 0, 1);
    R3D_setNodeMatrices(r.instance, 1, 20, g.matrices);
    R3D_renderFrame();
}

void PMODEL_load()
{
    // Releases whatever an earlier load left, so loading twice in a row does not leak the palettes
    // or models.
    PMODEL_free();
    // A scene with exactly one person is the preview. Its texture work starts at level 4, so it
    // uses the 'h' images only.
    g.preview = desc().personCount == 1;
    g.firstLevel = g.preview ? 4 : 0;
    g.count = g.preview ? 1 : kPeople;
    g.light = DISPLAY_issoftware() ? nullptr : R3D_createLight();
    if (g.light) {
        R3D_setLightDirection(g.light, 0, 1, 0.67f);
        R3D_setLightColour(g.light, 1.3f, 1.2f, 1.2f);
        R3D_setLightAmbient(g.light, 47, 60, 83);
    }
    if (g.preview)
        setUpPreview();
    for (int32_t i = 0; i < g.count; i++) {
        g.records[i] = PlayerModelRecord{};
        g.records[i].person = i;
        g.records[i].entry = &desc().persons[i];
    }
    int32_t half = WORLD_detail(DETAIL_REDUCEDPLAYERS);
    // The layouts come before the claims below.
    loadLayout(91, half);
    loadLayout(88, half);
    if (!g.preview) {
        loadLayout(89, half);
        loadLayout(90, half);
    }
    for (auto &kind : g.palettes)
        for (ShapeHeader *&p : kind) {
            // All 15 palettes are made even for the preview. The 1024 bytes are 256 colours of
            // four bytes, zeroed because buildPalettes reads them back and keeps the entries no
            // table covers.
            p = SHAPE_create(256, 1, 32, 0);
            if (p) {
                SHAPE_settype(p, 42);
                std::memset(SHAPE_pixels(p), 0, 1024);
            }
        }
    buildPalettes();
    claimSlots();
    claimNumbers();
    loadNumbers();
    // The pages' textures exist before anything is bound to them.
    TPAGE_createPages();
    ModelFile *body = model(kPlayer, "hbody.rav");
    if (!body) {
        PRINT_printf(PRINT_3D, "PMODEL_load - no player models\n");
        // With a count of 0 PMODEL_frame and PMODEL_drawPreview return at once. The palettes and
        // slots made so far stay until PMODEL_free.
        g.count = 0;
        return;
    }
    int32_t sources = g.preview ? 0 : desc().shadowSourceCount;
    ModelFile *shadows[2] = {model(kPlayer, "hshadow.rav"), model(kPlayer, "lshadow.rav")};
    uint32_t shadowColour = WORLD_viewSettings()->shadowColour ? WORLD_viewSettings()->shadowColour : kShadowDay;
    for (int32_t i = 0; i < g.count; i++) {
        PlayerModelRecord &r = g.records[i];
        r.instance = g.preview ? R3D_createInstanceLods(body, "", 0, 0, 4, 0, 0, 1)
                               : R3D_createInstanceLods(body, "", 11, 8, 4, 2, (uint32_t)sources, 1);
        if (!r.instance)
            continue;
        if (i == 0) {
            const float box[6] = {-99, -14, -99, 96, 154, 89};
            R3D_setBounds(r.instance, box);
        }
        if (g.light)
            R3D_setPrelight(g.light, r.instance);
        // The two shadow models become the two levels for which PMODEL_shadowBands makes ranges.
        // Without shadow sources none are added.
        for (uint32_t l = 0; l < 2 && sources > 0; l++)
            if (shadows[l])
                if (MeshGroup *group = R3D_addMeshes(shadows[l], "", r.instance, l, 1))
                    R3D_setGroupColour(group, shadowColour);
        // Sets all four dirty bits, so refresh builds the meshes, hands and textures from nothing.
        r.entry->dirty = 15;
        refresh(r);
    }
    if (!g.preview && DISPLAY_issoftware())
        PMODEL_loadBlobShadows();
    if (g.preview) {
        DTEX_releasevram();
        DTEX_loadvram();
        TPAGE_upload();
    }
    PMODEL_applyDetail();
}

namespace {

// Makes the object take its place from a node of another instance through two of its states; no
// matrix is copied here.
void hang(RenderInstance *object, RenderInstance *from, int32_t node)
{
    RenderStateBlock *s = R3D_getInstanceStates(object);
    R3D_setState(s, R3D_CORE + R3D_STATE_FOLLOW, (intptr_t)from);
    R3D_setState(s, R3D_CORE + R3D_STATE_FOLLOWNODE, node);
}

// The trophy in its holder's hand, an assistant's flag in his.
void attach(PlayerModelRecord &r, int32_t person)
{
    const MatchSceneDescription &d = desc();
    RenderInstance *trophy = PMODEL_trophy();
    // The trophy always hangs from node 8, which is also where flag 0 goes.
    if (trophy && d.trophyHeld && d.trophyHolder == person)
        hang(trophy, r.instance, 8);
    int32_t k = 0, node = 0;
    RenderInstance *flag = PMODEL_flagFor(*r.entry, &k, &node) ? PMODEL_linesmanFlag(k) : nullptr;
    if (!flag)
        return;
    R3D_setState(R3D_getInstanceStates(flag), R3D_CORE + 0x10, DISPLAY_issoftware() && person == 23 ? 167 : 0);
    hang(flag, r.instance, node);
    // PMODEL_frame hides both flags at its start, so only a flag that somebody carries this frame
    // is shown.
    R3D_setVisible(flag, 1);
}

} // namespace

bool PMODEL_flagFor(const ScenePerson &person, int32_t *flag, int32_t *node)
{
    // The first member of group 2 carries no flag. On false the outputs are left unset, so callers
    // test the result before using them.
    if (person.group != 2 || person.indexInGroup == 0)
        return false;
    bool raised = person.leftHand == 3;
    *flag = raised ? 0 : 1;
    *node = raised ? 8 : 12;
    return true;
}

// Runs in two passes: the first brings models, textures and visibility up to date, the second sets
// the poses and hangs the carried objects. Between them the textures are uploaded once, however
// many persons changed.
void PMODEL_frame()
{
    if (!g.count)
        return;
    if (WORLD_viewSettings()->detailLevel != g.appliedLevel)
        PMODEL_applyDetail();
    for (int32_t k = 0; k < 2; k++)
        if (RenderInstance *flag = PMODEL_linesmanFlag(k))
            R3D_setVisible(flag, 0);
    MatchSceneDescription &d = desc();
    bool blob = WORLD_detail(DETAIL_SIMPLESHADOWS) != 0;
    if (d.shadowSourceCount > 0 && !blob) {
        for (int32_t i = 0; i < g.count; i++) {
            if (!g.records[i].instance)
                continue;
            // At most four sources are served, each with its own copy matrix made from the
            // person's position.
            for (int32_t s = 0; s < d.shadowSourceCount && s < 4; s++) {
                Matrix34 m;
                std::memcpy(m.m, WORLD_getShadowMatrix(s, d.persons[i].position), sizeof m.m);
                R3D_setCopyMatrix(g.records[i].instance, (uint32_t)s, &m);
            }
        }
    }
    bool changed = false;
    // During a cut scene in state 8 the referee options are not applied, so the scene's own choice
    // of visible people stands.
    bool cutScene = CUTSCENE_getState() == 8;
    for (int32_t i = 0; i < g.count; i++) {
        PlayerModelRecord &r = g.records[i];
        ScenePerson &p = *r.entry;
        // The option can only hide the referee; it never shows one the scene has hidden.
        if (!cutScene && i == 22)
            p.visible = WORLD_detail(DETAIL_REFEREE) ? p.visible : 0;
        if (!cutScene && i > 22)
            p.visible = WORLD_detail(DETAIL_ASSISTANTS) ? p.visible : 0;
        r.inView = 0;
        if (r.instance && p.visible) {
            // A hidden person is not refreshed. The dirty bits stay set and the work is done on
            // the frame that shows him again.
            changed |= refresh(r) != 0;
            R3D_setNodeMatrix(r.instance, 0, R3D_matrixFromAngles(0, 0, 0, p.position[0], p.position[1], p.position[2]));
            // The core tests only shown instances, so its answer is last
            // frame's: hiding by it would keep a person who left the view
            // hidden for good. Shown people are tested as they are drawn.
            r.inView = R3D_isVisible(r.instance) ? 1 : 0;
        }
        if (r.instance)
            R3D_setVisible(r.instance, r.instance && p.visible ? 1 : 0);
        p.drawn = r.inView;
    }
    if (changed)
        TPAGE_upload();
    for (int32_t i = 0; i < g.count; i++) {
        PlayerModelRecord &r = g.records[i];
        if (!r.instance || !r.entry->visible || !WORLD_isPersonShown(i))
            continue;
        int32_t count = 0;
        uint32_t flags = WORLD_getPersonPose(i, g.matrices, &count);
        // The hand meshes are touched only when the pose flags differ from the last ones, as when
        // 0 becomes 8 and the right hand takes a card. A change of rightHand or leftHand alone
        // takes effect through dirty bit 8.
        if (flags != r.poseFlags) {
            r.poseFlags = flags;
            setHands(r);
        }
        R3D_setNodeMatrices(r.instance, 1, (uint32_t)count, g.matrices);
        attach(r, i);
    }
}

// The file is not entered in the list of opened models, so PMODEL_free does not close it.
void *PMODEL_loadHeadFile(const char *name)
{
    uint32_t size = 0;
    void *bytes = name ? member(kHeads, name, &size) : nullptr;
    return bytes ? RES_relocate(bytes, size) : nullptr;
}

// The model files are views of the archives: the instances made of them go
// first.
void PMODEL_free()
{
    if (!g.models.empty())
        R3D_freeScene();
    for (auto &kind : g.palettes)
        for (ShapeHeader *&p : kind) {
            if (p)
                MEM_free(p);
            // Cleared so that a second call finds nothing left to free.
            p = nullptr;
        }
    for (OpenedModel &m : g.models)
        R3D_closeModel(m.file);
    g.models.clear();
    g.count = 0;
    g.appliedLevel = -1;
    g.light = g.sceneLight = nullptr; // the scene's lights went with it
    g.preview = false;
}
