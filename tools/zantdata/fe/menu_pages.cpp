// Each picture keeps its size and its pixels; only the pixel kind changes,
// so the menu drawn over a replay shows what it shows over a still.
#include "tools/zantdata/fe/menu_pages.h"

#include "engine/shape/shapetype.h"
#include "tools/zantdata/fe/fe_art.h"

#include <set>

namespace {

// Collects the shapes of one art package as texture shapes, and filters such a list against
// another by name. MENUPAGES_shapes goes from the package list to each member's recipe and
// converts its pixels; MENUPAGES_untaken then drops the names the other list already has.
constexpr const char *MENU_PACKAGE = "pause";

} // namespace

bool MENUPAGES_shapes(const std::string &assets, std::vector<FshShape> *out, std::string *error)
{
    std::vector<FeArtPackage> packages;
    if (!FEART_readpackages(assets + "/art/packages.txt", &packages, error))
        return false;
    std::set<std::string> keys;
    for (const FeArtPackage &package : packages) {
        if (package.name != MENU_PACKAGE)
            continue;
        for (const std::string &member : package.members) {
            FeArtRecipe recipe;
            if (!FEART_read(assets + "/art/" + member + ".txt", &recipe, error))
                return false;
            for (const FeArtShape &art : recipe.shapes) {
                // Inserting doubles as the test: a name already in the set is skipped before its
                // pixels are converted.
                if (!keys.insert(art.name).second)
                    continue;
                FshShape shape;
                shape.name = art.name;
                shape.type = art.type == SHAPE_TYPE_565 ? SHAPE_TYPE_565 : SHAPE_TYPE_4444;
                shape.width = art.width;
                shape.height = art.height;
                // The type must be set first, since it selects the format the ARGB pixels are
                // packed into. Shapes are appended, so *out keeps what it held before.
                shape.pixels = FSHW_pixels(shape.type, art.width, art.height, art.argb);
                out->push_back(std::move(shape));
            }
        }
        return true;
    }
    *error = assets + "/art/packages.txt has no package \"" + MENU_PACKAGE + "\"";
    return false;
}

std::vector<FshShape> MENUPAGES_untaken(const std::vector<FshShape> &menus, const std::vector<FshShape> &match)
{
    // Only names are compared, so a differing size or type does not keep a menu shape.
    std::set<std::string> taken;
    for (const FshShape &shape : match)
        taken.insert(shape.name);
    std::vector<FshShape> out;
    for (const FshShape &shape : menus) {
        if (!taken.count(shape.name))
            out.push_back(shape);
    }
    return out;
}
