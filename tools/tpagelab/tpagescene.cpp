// The texture pages of a layout and its shapes, made as the match makes
// them, and the picture of them.
#include "tools/tpagelab/tpagescene.h"

#include "engine/gfx/display.h"
#include "engine/shape/shapefile.h"
#include "engine/shape/shapetype.h"
#include "engine/shape/shpdir.h"
#include "game/present/scene/renderparams.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/tpage/tanim.h"
#include "game/present/tpage/tpage.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/modellab/modelscene.h"

#include <algorithm>

namespace {

// These are the capacities given to TPAGE_init. The error text in makepages spells out both
// numbers, so change them together.
constexpr int32_t PAGES = 70, SLOTS = 1000;
constexpr int32_t GAP = 4;
constexpr uint32_t BACKGROUND = 0xFF202020u, OUTLINE = 0xFFFF00FFu, SHOWN = 0xFFFFFF00u;
constexpr int32_t TINT_STAGE[3] = {0, 4, 2}; // a season stage that gives each tint

// Repeats the high bits in the low ones so that the full value reaches 255: 31 in 5 bits gives 248
// | 7 = 255, and 16 gives 128 | 4 = 132. For 4 bits, times 17 does the same. Any other width is
// taken as a single on or off bit.
uint32_t widen(uint32_t v, int32_t bits)
{
    return bits == 4 ? v * 17 : bits == 5 ? (v << 3 | v >> 2) : bits == 6 ? (v << 2 | v >> 4) : v ? 255 : 0;
}

// One texel of the page as opaque ARGB.
uint32_t texel(const ShapeHeader *shape, int32_t x, int32_t y)
{
    // The stride counts bytes, and the 64-bit product keeps the row offset from overflowing.
    int32_t type = SHAPE_type(shape);
    const uint8_t *p = SHAPE_pixels(shape) + (int64_t)y * SHAPE_stride(shape);
    uint32_t v = 0, r = 0, g = 0, b = 0;
    switch (type) {
    case SHAPE_TYPE_8888:
        // The bytes lie in the order blue, green, red, alpha. Alpha is passed over, so a
        // see-through texel still shows its colour.
        p += 4 * x;
        return 0xFF000000u | (uint32_t)p[2] << 16 | (uint32_t)p[1] << 8 | p[0];
    case SHAPE_TYPE_8:
        v = p[x];
        return 0xFF000000u | v << 16 | v << 8 | v;
    case SHAPE_TYPE_565:
    case SHAPE_TYPE_4444:
    case SHAPE_TYPE_1555:
        // Put together low byte first from single bytes, so the row needs no 16-bit alignment.
        v = (uint32_t)p[2 * x] | (uint32_t)p[2 * x + 1] << 8;
        break;
    default:
        return 0xFF000000u;
    }
    // For 0xFFE0 the 5:6:5 fields are 31, 63 and 0, which widen to yellow, 0xFFFFFF00. The two
    // branches below ignore the alpha bits at the top of the value.
    if (type == SHAPE_TYPE_565) {
        r = widen(v >> 11, 5), g = widen(v >> 5 & 63, 6), b = widen(v & 31, 5);
    } else if (type == SHAPE_TYPE_4444) {
        r = widen(v >> 8 & 15, 4), g = widen(v >> 4 & 15, 4), b = widen(v & 15, 4);
    } else {
        r = widen(v >> 10 & 31, 5), g = widen(v >> 5 & 31, 5), b = widen(v & 31, 5);
    }
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The lines lie on the rectangle's own outermost pixels: x0 = 10 with w = 32 marks columns 10 and
// 41. Pixels outside the picture are skipped, so a rectangle reaching past the edge cannot write
// out of bounds.
void outline(ImagePicture *p, int32_t x0, int32_t y0, int32_t w, int32_t h, uint32_t colour)
{
    auto put = [&](int32_t x, int32_t y) {
        if (x >= 0 && y >= 0 && x < p->width && y < p->height)
            p->argb[(size_t)y * p->width + x] = colour;
    };
    for (int32_t i = 0; i < w; i++) {
        put(x0 + i, y0);
        put(x0 + i, y0 + h - 1);
    }
    for (int32_t j = 0; j < h; j++) {
        put(x0, y0 + j);
        put(x0 + w - 1, y0 + j);
    }
}

// Runs the animation to its time; each target's slot is noted (and bound
// on the instance when there is one).
bool animate(const TpageLabView &view, RenderInstance *instance, TpageLabResult *out, std::vector<int32_t> *shown,
             std::string *error)
{
    // No animation asked for counts as success, and shown stays empty.
    if (view.animation.empty())
        return true;
    TanimBlock *block = TANIM_relocate(view.anim.data(), (uint32_t)view.anim.size());
    TanimAnimation *a = TANIM_find(block, view.animation.c_str());
    if (!a) {
        *error = block ? "no animation " + view.animation + " in the block" : "a damaged animation block";
        // Both failures come through here: a block that would not load, and a good block without
        // the named animation, which still has to be freed.
        TANIM_free(block);
        return false;
    }
    // Advances in single ticks, so a time of 3 makes three updates and a time of 0 leaves the
    // animation as it was found.
    for (int32_t t = 0; t < view.time; t++)
        TANIM_update(a, 1);
    for (const TanimTarget &target : block->targets) {
        const TextureSlot *slot = TPAGE_getSlot(target.slot);
        out->targets.push_back(std::string(target.name) + " " + (slot ? slot->name : "-"));
        shown->push_back(target.slot);
        if (instance)
            TPAGE_bindToInstance(instance, target.name, target.slot);
    }
    // Freed last because the loop reads its targets from the block. The result keeps its own
    // strings.
    TANIM_free(block);
    return true;
}

// Counts over all pages. makepages takes the difference around each shape file to learn how many
// entries found a slot.
int32_t filledslots()
{
    int32_t n = 0;
    for (int32_t s = 0; s < TPAGE_slotCount(); s++)
        n += TPAGE_getSlot(s)->shape ? 1 : 0;
    return n;
}

// The first pass finds each page's left edge and the picture's size, the second copies texels and
// the third draws the outlines, last so that no page covers them. Two pages of 128 x 128 start at
// x 4 and 136 and give a picture of 268 x 136.
ImagePicture compose(const std::vector<int32_t> &shown)
{
    ImagePicture p;
    std::vector<int32_t> left;
    for (int32_t i = 0; i < TPAGE_pageCount(); i++) {
        left.push_back(p.width + GAP);
        p.width += GAP + TPAGE_getPage(i)->width;
        p.height = std::max(p.height, TPAGE_getPage(i)->height);
    }
    p.width += GAP;
    p.height += 2 * GAP;
    p.argb.assign((size_t)p.width * p.height, BACKGROUND);
    for (int32_t i = 0; i < TPAGE_pageCount(); i++) {
        const ShapeHeader *shape = TPAGE_pageShape(i);
        const TexturePage *page = TPAGE_getPage(i);
        // A page without a shape is skipped and stays in the background colour.
        for (int32_t y = 0; shape && y < page->height; y++)
            for (int32_t x = 0; x < page->width; x++)
                p.argb[(size_t)(y + GAP) * p.width + left[i] + x] = texel(shape, x, y);
    }
    for (int32_t s = 0; s < TPAGE_slotCount(); s++) {
        const TextureSlot *slot = TPAGE_getSlot(s);
        // The page number is the distance from page 0, which relies on the pages lying in one
        // array.
        int32_t page = (int32_t)(slot->page - TPAGE_getPage(0));
        bool lit = std::find(shown.begin(), shown.end(), s) != shown.end();
        outline(&p, left[page] + slot->u, GAP + slot->v, slot->width, slot->height, lit ? SHOWN : OUTLINE);
    }
    return p;
}

// The pages made and drawn as the match makes them, with the driver open;
// the shape files' copies live in files until the pages are shut down.
bool makepages(const std::string &layout, std::vector<std::vector<uint8_t>> *files, const TpageLabView &view,
               TpageLabResult *out, std::string *error)
{
    // A tint outside 0 to 2 falls back to 0 before it is used as an index. The stage is set before
    // WORLD_initTextureTint, which is given no argument to choose the tint by.
    WORLD_sceneDescription()->seasonStage = TINT_STAGE[view.tint >= 0 && view.tint <= 2 ? view.tint : 0];
    WORLD_initTextureTint();
    TPAGE_init(PAGES, SLOTS);
    if (TPAGE_load(layout.data(), (uint32_t)layout.size(), view.half ? 1 : 0) != 1) {
        *error = "the layout is cut short or holds more than 70 pages or 1000 slots";
        return false;
    }
    for (size_t i = 0; i < files->size(); i++) {
        std::vector<uint8_t> &file = (*files)[i];
        // Checked before the file is used to fill slots. The number in the message counts from 1,
        // in the order the files were given.
        if (!SHAPE_checkfile(file.data(), (int32_t)file.size())) {
            *error = "shape file " + std::to_string(i + 1) + " is damaged";
            return false;
        }
        // With 7 entries in a file and 5 slots newly filled, 2 are added to unplaced.
        int32_t before = filledslots();
        TPAGE_fillFromShapes(file.data());
        out->unplaced += SHPDIR_count(file.data()) - (filledslots() - before);
    }
    // Runs once every file has filled its slots, so the pages are made from the complete set.
    TPAGE_createPages();
    TPAGE_upload();
    TPAGE_loadTextures();
    out->pages = TPAGE_pageCount();
    out->slots = TPAGE_slotCount();
    out->filled = filledslots();
    return true;
}

// Callers run this after a failed makepages too. Besides the pages it puts the global season stage
// back to 0, so a later draw does not inherit this one's tint.
void endpages()
{
    TPAGE_shutdown();
    WORLD_sceneDescription()->seasonStage = 0;
    WORLD_initTextureTint();
}

} // namespace

bool TPAGELAB_draw(const std::string &layout, const std::vector<std::vector<uint8_t>> &shapeFiles,
                   const TpageLabView &view, TpageLabResult *out, std::string *error)
{
    *out = TpageLabResult{};
    if (!LAB_open(view.bits, error))
        return false;
    // A copy, because the shape calls are handed pointers that are not const. It is declared here
    // so that it outlives endpages.
    std::vector<std::vector<uint8_t>> files = shapeFiles;
    std::vector<int32_t> shown;
    bool ok = makepages(layout, &files, view, out, error) && animate(view, nullptr, out, &shown, error);
    // The picture reads the page shapes, so it is made before endpages. The pages are then shut
    // down before the driver is closed.
    if (ok)
        out->picture = compose(shown);
    endpages();
    LAB_close();
    return ok;
}

bool TPAGELAB_drawModel(const std::string &layout, const std::vector<std::vector<uint8_t>> &shapeFiles,
                        const std::vector<uint8_t> &model, const TpageLabView &view, TpageLabResult *out,
                        std::string *error)
{
    *out = TpageLabResult{};
    std::vector<std::vector<uint8_t>> files = shapeFiles;
    // Stays false unless the callback below has run to its end, so a draw that never calls it is
    // reported as a failure.
    bool made = false;
    ModelLabView mv;
    mv.bits = view.bits;
    mv.light = true;
    // The pages are made inside MLAB_draw, which hands over the instance to bind them to. The
    // callback captures this function's locals by reference, so it must not be called after this
    // function returns.
    mv.textures = [&](RenderInstance *instance) {
        std::vector<int32_t> shown;
        made = makepages(layout, &files, view, out, error);
        // Every file is applied before the animation runs, so the animation's bindings are made
        // last.
        for (size_t i = 0; made && i < files.size(); i++)
            TPAGE_applyToModel(instance, files[i].data(), 0);
        made = made && animate(view, instance, out, &shown, error);
    };
    // Kept apart so that a reason the callback wrote to error is replaced only when the drawing
    // itself fails.
    std::string drawerror;
    bool drawn = MLAB_draw(model, mv, &out->picture, &drawerror);
    endpages();
    if (!drawn)
        *error = drawerror;
    // A picture can be drawn although the pages failed. That still returns false, with the
    // callback's reason in error.
    return drawn && made;
}
