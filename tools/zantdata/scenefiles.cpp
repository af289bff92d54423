/*
 * Turns shapes and models held in memory into files on disk. Each public writer has a format
 * writer fill a local buffer and goes on to write() only if that returned true, so a failure on
 * either side ends as false. The layout writer reads only names, types and sizes from its shapes,
 * never pixels.
 */
#include "tools/zantdata/scenefiles.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/tpl_writer.h"

#include <algorithm>

namespace {

bool write(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    if (ZDCLI_writefile(path, bytes))
        return true;
    *error = "cannot write " + path;
    return false;
}

// Any type other than the first two is named INDEX_8, so callers pass only the three types of the
// layout loop.
const char *typeName(int32_t type)
{
    return type == SCENEF_565 ? "RGB_565" : type == SCENEF_4444 ? "ARGB_4444" : "INDEX_8";
}

} // namespace

FshShape SCENEF_shape(const std::string &name, int32_t type, int32_t w, int32_t h, const std::vector<uint32_t> &px)
{
    FshShape s;
    s.name = name;
    s.type = type;
    s.width = w, s.height = h;
    s.pixels = FSHW_pixels(type, w, h, px);
    return s;
}

bool SCENEF_writeFsh(const std::string &path, const std::vector<FshShape> &shapes, std::string *error)
{
    std::vector<uint8_t> bytes;
    return FSHW_write("SHPI", "G264", shapes, &bytes, error) && write(path, bytes, error);
}

bool SCENEF_writeRav(const std::string &path, const RavFile &file, std::string *error)
{
    std::vector<uint8_t> bytes;
    return RAVW_write(file, &bytes, error) && write(path, bytes, error);
}

bool SCENEF_writeLayout(const std::string &path, const std::vector<FshShape> &shapes, std::string *error,
                        bool fitted)
{
    std::vector<TplPage> pages;
    for (int32_t type : {SCENEF_565, SCENEF_4444, SCENEF_INDEX8}) {
        std::vector<TplSlotSize> slots;
        for (const FshShape &s : shapes)
            if (s.type == type)
                slots.push_back({s.name, s.width, s.height});
        // Skipping an empty type also keeps a fitted page from being 0 by 0.
        if (slots.empty())
            continue;
        TplPageLayout layout;
        if (fitted) {
            layout.width = layout.height = 0;
            // Width and height grow separately: shapes of 64x16 and 32x128 give a 64x128 page.
            for (const FshShape &s : shapes)
                if (s.type == type)
                    layout.width = std::max(layout.width, s.width), layout.height = std::max(layout.height, s.height);
        }
        layout.type = typeName(type);
        std::string base = ZDCLI_basename(path);
        // Cuts at the first dot or at 8 characters; with no dot, find gives npos and the 8 wins.
        // The letter keeps the types' prefixes apart: "pitch.tpl" gives "pitcho" for 565.
        layout.prefix = base.substr(0, std::min<size_t>(base.find('.'), 8)) +
                        (type == SCENEF_565 ? "o" : type == SCENEF_4444 ? "a" : "i");
        std::vector<TplPage> more;
        if (!TPLW_pack(slots, layout, &more, error))
            return false;
        pages.insert(pages.end(), more.begin(), more.end());
    }
    std::string text;
    return TPLW_text(pages, &text, error) && write(path, std::vector<uint8_t>(text.begin(), text.end()), error);
}
