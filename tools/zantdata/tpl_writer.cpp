// Packing slots into texture pages and writing the description.
#include "tools/zantdata/tpl_writer.h"

#include "engine/shape/shapefile.h"
#include "engine/shape/shapeheader.h"
#include "engine/shape/shpdir.h"

#include <algorithm>
#include <numeric>

namespace {

// Places slots on texture pages and turns the pages into description text. TPLW_slotsfromshapes
// can supply the slot list from a shape file, TPLW_pack gives each slot a page and a position, and
// TPLW_text writes the pages out. The steps share nothing but the vectors handed from one to the
// next, so the name rule in nameok is applied both when packing and when writing.
constexpr size_t NAME_MOST = 15;
constexpr int32_t SIDE_MOST = 2048;
constexpr const char *TYPES[] = {"ARGB_4444", "ARGB_1555", "INDEX_8", "RGB_565"};

bool nameok(const std::string &name, const char *what, std::string *error)
{
    if (!name.empty() && name.size() <= NAME_MOST && name.find_first_of(" \t\r\n") == std::string::npos)
        return true;
    *error = std::string(what) + " name '" + name + "' is not 1 to 15 characters without blanks";
    return false;
}

void line(std::string *text, const std::string &s)
{
    *text += s;
    *text += '\n';
}

} // namespace

// A failure part way leaves the pages filled so far in the output, so they count only when the
// result is true.
bool TPLW_pack(const std::vector<TplSlotSize> &slots, const TplPageLayout &layout, std::vector<TplPage> *pages,
               std::string *error)
{
    pages->clear();
    if (std::find(std::begin(TYPES), std::end(TYPES), layout.type) == std::end(TYPES)) {
        *error = "unknown texture type '" + layout.type + "'";
        return false;
    }
    if (layout.width < 1 || layout.width > SIDE_MOST || layout.height < 1 || layout.height > SIDE_MOST) {
        *error = "page size " + std::to_string(layout.width) + "x" + std::to_string(layout.height) + " outside 1..2048";
        return false;
    }
    std::vector<size_t> order(slots.size());
    std::iota(order.begin(), order.end(), 0);
    // Falling height makes the first slot of a shelf its tallest, so later ones cannot stick out
    // below it. Ties go wider first, then in input order, which keeps equal slots of a repeated
    // name in sequence.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return slots[a].height != slots[b].height ? slots[a].height > slots[b].height : slots[a].width > slots[b].width;
    });
    int32_t x = 0, y = 0, shelf = 0;
    for (size_t i : order) {
        const TplSlotSize &s = slots[i];
        if (!nameok(s.name, "slot", error))
            return false;
        if (s.width < 1 || s.height < 1 || s.width > layout.width || s.height > layout.height) {
            *error = "slot " + s.name + " of " + std::to_string(s.width) + "x" + std::to_string(s.height) +
                     " does not fit a page";
            return false;
        }
        // With 64x128 slots on a 256x256 page, four fill a shelf, the fifth starts another at y
        // 128, and the ninth comes to y 256 and so opens a new page below.
        if (x + s.width > layout.width) {
            x = 0;
            y += shelf;
            shelf = 0;
        }
        // The size check above guarantees that the slot fits at 0,0 of an empty page, so one new
        // page is enough.
        if (pages->empty() || y + s.height > layout.height) {
            std::string name = layout.prefix + std::to_string(pages->size());
            if (!nameok(name, "page", error))
                return false;
            pages->push_back({name, layout.width, layout.height, layout.mipmaps, layout.type, {}});
            x = y = shelf = 0;
        }
        pages->back().slots.push_back({s.name, s.width, s.height, x, y});
        x += s.width;
        shelf = std::max(shelf, s.height);
    }
    return true;
}

bool TPLW_text(const std::vector<TplPage> &pages, std::string *text, std::string *error)
{
    text->clear();
    for (const TplPage &page : pages) {
        if (!nameok(page.name, "page", error))
            return false;
        line(text, "TPAGE");
        line(text, "{");
        line(text, "NAME=" + page.name);
        line(text, "WIDTH=" + std::to_string(page.width));
        line(text, "HEIGHT=" + std::to_string(page.height));
        if (page.mipmaps)
            line(text, "MIPMAPS=" + std::to_string(page.mipmaps));
        line(text, "TYPE=" + page.type);
        for (const TplSlot &slot : page.slots) {
            if (!nameok(slot.name, "slot", error))
                return false;
            line(text, "TSLOT");
            line(text, "{");
            line(text, "NAME=" + slot.name);
            line(text, "WIDTH=" + std::to_string(slot.width));
            line(text, "HEIGHT=" + std::to_string(slot.height));
            line(text, "UOFFSET=" + std::to_string(slot.u));
            line(text, "VOFFSET=" + std::to_string(slot.v));
            line(text, "}");
        }
        line(text, "}");
    }
    // This brace belongs to no page: it closes the text as a whole and is written even for an
    // empty page list.
    line(text, "}");
    return true;
}

// Appends to slots without clearing them, so the entries of several files can be gathered in one
// list.
bool TPLW_slotsfromshapes(const std::vector<uint8_t> &file, std::vector<TplSlotSize> *slots, std::string *error)
{
    if (!SHAPE_checkfile(file.data(), (int32_t)file.size())) {
        *error = "a damaged shape file";
        return false;
    }
    for (int32_t n = 0; n < SHPDIR_count(file.data()); n++) {
        uint32_t word;
        SHPDIR_name(file.data(), n, &word);
        std::string name;
        // The word holds the first character in its lowest byte; a zero byte ends a name shorter
        // than four.
        for (int i = 0; i < 4 && (word >> (8 * i) & 0xFF); i++)
            name += (char)(word >> (8 * i) & 0xFF);
        // For a name of blanks alone, npos + 1 wraps to 0 and the name becomes empty, which
        // TPLW_pack then refuses.
        name.erase(name.find_last_not_of(' ') + 1);
        const auto *shape = static_cast<const ShapeHeader *>(SHPDIR_data(file.data(), n));
        slots->push_back({name, SHAPE_width(shape), SHAPE_height(shape)});
    }
    return true;
}
