// Drawing the front end's art from its recipes and packing it. Every
// generator works in whole numbers on pixel centres, so the same recipe gives
// the same bytes on every machine.
#include "tools/zantdata/fe/fe_art.h"
#include "tools/zantdata/fe/fe_art_devices.h"

#include "engine/shape/shapetype.h"
#include "tools/imageio/imageio.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/source_reader.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <sstream>

namespace {

// Turns text recipes into packed picture archives. FEART_writeinstall reads the package list,
// loads each named recipe through FEART_read, converts it with FEART_shapefile and writes one
// archive per package. Within a recipe, parseline checks a line's words against the generator
// table and draw turns them into 32-bit ARGB pixels, which are converted to the shape's own format
// only when the shape file is made. Errors travel through a SourceReader that holds the file and
// the current line, and the first one stops the run.
constexpr size_t SHAPE_NAME = 4;
constexpr size_t ENTRY_NAME = 12; // the 13-byte fields of the front end
constexpr int32_t MAX_SIZE = 1024;
constexpr int32_t BUTTON_STATES = 4;
constexpr int32_t BUTTON_BORDER = 2;
constexpr const char *GROUP_CODE = "FEAR";

// One recipe line split into words but not yet interpreted; the field values stay text until draw
// asks for them.
struct ShapeLine {
    std::string name, generator;
    std::map<std::string, std::string> fields;
};

// Lists the fields each generator accepts, and parseline refuses the rest. A new generator needs a
// row here as well as a branch in draw, and a second colour must also be named in draw's test for
// colour2. The table is built on the first call and then shared.
const std::map<std::string, std::set<std::string>> &generators()
{
    static const std::set<std::string> common = {"width", "height", "format", "hotspot"};
    // Takes its set by value, so the shared fields are merged into a copy.
    auto with = [](std::set<std::string> own) {
        own.insert(common.begin(), common.end());
        return own;
    };
    static const std::map<std::string, std::set<std::string>> table = {
        {"solid", with({"colour"})},
        {"gradient", with({"colour", "colour2"})},
        {"panel", with({"colour", "colour2", "border", "radius"})},
        {"button", with({"colour", "colour2", "radius"})},
        {"arrow", with({"colour", "direction"})},
        {"outline", with({"colour", "border"})},
        {"pad", with({"colour", "colour2", "buttons", "sticks", "grips"})},
        {"keyboard", with({"colour", "colour2"})},
        {"key", with({"colour", "colour2", "cap", "radius"})},
    };
    return table;
}

bool colourvalue(const std::string &text, uint32_t *out)
{
    // Demanding exactly eight hexadecimal digits up front means the conversion below cannot
    // overflow, stop early or accept a sign or a 0x prefix.
    if (text.size() != 8 || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    *out = (uint32_t)std::strtoul(text.c_str(), nullptr, 16);
    return true;
}

uint32_t channel(uint32_t argb, int shift)
{
    return (argb >> shift) & 0xFF;
}

uint32_t make(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return (a << 24) | (r << 16) | (g << 8) | b;
}

// Mixes the four channels separately, alpha included. Step 0 gives from and step equal to steps
// gives to exactly. The sums are signed because a channel may fall: 200 to 100 at step 1 of 4 is
// 200 - 25 = 175.
uint32_t blend(uint32_t from, uint32_t to, int32_t step, int32_t steps)
{
    // A gradient one row high arrives with 0 steps, which would otherwise divide by zero.
    if (steps <= 0)
        return from;
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        int32_t a = (int32_t)channel(from, shift), b = (int32_t)channel(to, shift);
        out |= (uint32_t)(a + (b - a) * step / steps) << shift;
    }
    return out;
}

// Moves each colour channel a third of the way to 255, so 100 becomes 151; alpha is kept.
uint32_t lighter(uint32_t c)
{
    return make(channel(c, 24), channel(c, 16) + (255 - channel(c, 16)) / 3, channel(c, 8) + (255 - channel(c, 8)) / 3,
                channel(c, 0) + (255 - channel(c, 0)) / 3);
}

// Takes two thirds of each colour channel, so 100 becomes 66; alpha is kept.
uint32_t darker(uint32_t c)
{
    return make(channel(c, 24), channel(c, 16) * 2 / 3, channel(c, 8) * 2 / 3, channel(c, 0) * 2 / 3);
}

// Averages the colour channels and halves the alpha, so the result is also more transparent.
uint32_t greyed(uint32_t c)
{
    uint32_t grey = (channel(c, 16) + channel(c, 8) + channel(c, 0)) / 3;
    return make(channel(c, 24) / 2, grey, grey, grey);
}

// Whether the pixel centre lies in the rectangle inset by inset pixels with
// corners of the radius (doubled coordinates keep the centres whole).
bool inside(int32_t x, int32_t y, int32_t w, int32_t h, int32_t inset, int32_t radius)
{
    int32_t px = 2 * x + 1, py = 2 * y + 1;
    int32_t left = 2 * inset, top = 2 * inset, right = 2 * (w - inset), bottom = 2 * (h - inset);
    // An inset of more than half the shape puts left beyond right, and then every pixel is turned
    // away here before the clamp below sees a reversed range.
    if (px < left || px > right || py < top || py > bottom)
        return false;
    // The corner radius shrinks with the inset, so the inner and outer arcs share a centre and the
    // border keeps its thickness round the corner.
    int32_t r = 2 * std::max(radius - inset, 0);
    // Finds the nearest point of the rectangle spanned by the corner centres; along the straight
    // sides the distance stays within r. The radius must be at most half the smaller side or the
    // clamp's bounds cross. In a 4 by 4 shape with radius 2, pixel (0,0) gives 9 + 9 = 18 against
    // 16 and is outside, while (1,0) gives 1 + 9 = 10 and is inside.
    int32_t cx = std::clamp(px, left + r, right - r), cy = std::clamp(py, top + r, bottom - r);
    int64_t dx = px - cx, dy = py - cy;
    return dx * dx + dy * dy <= (int64_t)r * r;
}

// Tests each pixel twice: outside the outer shape it becomes 0, fully transparent, between the two
// outlines it takes the edge colour, and within the inner one the fill. A border of 0 makes both
// tests equal, so no edge shows.
void panel(FeArtShape *shape, uint32_t fill, uint32_t edge, int32_t border, int32_t radius)
{
    for (int32_t y = 0; y < shape->height; y++) {
        for (int32_t x = 0; x < shape->width; x++) {
            uint32_t c = 0;
            if (inside(x, y, shape->width, shape->height, 0, radius))
                c = inside(x, y, shape->width, shape->height, border, radius) ? fill : edge;
            shape->argb[(size_t)(y * shape->width + x)] = c;
        }
    }
}

// A triangle pointing right, turned for the other directions.
void arrow(FeArtShape *shape, uint32_t colour, const std::string &direction)
{
    // The shape is treated as a length from base to tip and a span across it, so one formula
    // serves four directions. Left and up just count the length from the other end.
    bool across = direction == "up" || direction == "down";
    int32_t length = across ? shape->height : shape->width;
    int32_t span = across ? shape->width : shape->height;
    for (int32_t y = 0; y < shape->height; y++) {
        for (int32_t x = 0; x < shape->width; x++) {
            int32_t along = across ? y : x, side = across ? x : y;
            if (direction == "left" || direction == "up")
                along = length - 1 - along;
            int64_t off = std::abs(2 * side + 1 - span);
            // The half-width allowed falls evenly from base to tip, written without division to
            // stay exact. In a 4 by 4 shape pointing right, the first column fills all four rows,
            // the next two the middle pair and the last none.
            bool in = off * 2 * length <= (int64_t)span * (2 * length - (2 * along + 1));
            shape->argb[(size_t)(y * shape->width + x)] = in ? colour : 0;
        }
    }
}

// Fetches typed fields of one shape line and reports a missing or malformed one against that line.
// The source is a copy taken when draw starts, so a Reader serves a single line only.
struct Reader {
    SourceReader source;
    const ShapeLine *item;

    bool colour(const char *field, uint32_t *out)
    {
        auto found = item->fields.find(field);
        if (found == item->fields.end())
            return source.fail(std::string("shape ") + item->name + " needs " + field);
        if (!colourvalue(found->second, out))
            return source.fail("colour \"" + found->second + "\" is not 8 hexadecimal digits (ARGB)");
        return true;
    }

    // A negative fallback marks the field as required, as draw does for width and height with -1.
    // Otherwise an absent field takes the fallback, and a given one must lie from low to high,
    // both included.
    bool number(const char *field, long low, long high, long fallback, long *out)
    {
        auto found = item->fields.find(field);
        if (found == item->fields.end()) {
            if (fallback < 0)
                return source.fail(std::string("shape ") + item->name + " needs " + field);
            *out = fallback;
            return true;
        }
        if (!SRCR_number(found->second, low, high, out))
            return source.fail(std::string(field) + " \"" + found->second + "\" is not a number from " +
                               std::to_string(low) + " to " + std::to_string(high));
        return true;
    }
};

bool parseline(const std::string &line, ShapeLine *item, SourceReader *source)
{
    std::istringstream in(line);
    std::string word;
    in >> item->name >> item->generator;
    if (item->generator.empty())
        return source->fail("a shape is a name, a generator and its fields");
    auto known = generators().find(item->generator);
    if (known == generators().end())
        return source->fail("unknown generator \"" + item->generator + "\"");
    while (in >> word) {
        // Splits at the first equals sign, so "width=64" gives the key width and the value 64.
        // Without a sign the key becomes the whole word, which is what the message then shows.
        size_t equals = word.find('=');
        std::string key = word.substr(0, equals);
        if (equals == std::string::npos || !known->second.count(key))
            return source->fail("unknown field \"" + key + "\" of " + item->generator);
        // emplace leaves an existing key alone and reports false, which is how a repeated field is
        // noticed.
        if (!item->fields.emplace(key, word.substr(equals + 1)).second)
            return source->fail("field " + key + " is given twice");
    }
    return true;
}

// Reads and checks the fields before any pixels are drawn, then appends the result to out: four
// shapes for a button, one for the other generators. The generator name has already been checked
// by parseline, so the chain below has no final else.
bool draw(const ShapeLine &item, SourceReader *source, std::vector<FeArtShape> *out)
{
    Reader r{*source, &item};
    long width = 0, height = 0, format = 0, hotx = 0, hoty = 0;
    if (!r.number("width", 1, MAX_SIZE, -1, &width) || !r.number("height", 1, MAX_SIZE, -1, &height) ||
        !r.number("format", 565, 8888, 565, &format))
        return false;
    // The range check above lets through numbers such as 600; they end up as 0 here and are
    // refused below.
    int32_t type = format == 565 ? SHAPE_TYPE_565 : format == 4444 ? SHAPE_TYPE_4444
                   : format == 8888 ? SHAPE_TYPE_8888 : 0;
    if (!type)
        return source->fail("format " + std::to_string(format) + " is not 565, 4444 or 8888");
    auto hot = item.fields.find("hotspot");
    if (hot != item.fields.end()) {
        size_t comma = hot->second.find(',');
        // The upper bounds are the width and height themselves, so a hotspot may sit on the far
        // edge, one past the last pixel.
        if (comma == std::string::npos || !SRCR_number(hot->second.substr(0, comma), 0, width, &hotx) ||
            !SRCR_number(hot->second.substr(comma + 1), 0, height, &hoty))
            return source->fail("hotspot \"" + hot->second + "\" is not X,Y inside the shape");
    }
    FeArtShape shape;
    shape.name = item.name;
    shape.type = type;
    shape.width = (int32_t)width;
    shape.height = (int32_t)height;
    shape.hotx = (int32_t)hotx;
    shape.hoty = (int32_t)hoty;
    shape.argb.assign((size_t)(width * height), 0);
    uint32_t colour = 0, colour2 = 0;
    long border = 0, radius = 0;
    const std::string &g = item.generator;
    if (!r.colour("colour", &colour))
        return false;
    if ((g == "gradient" || g == "panel" || g == "button" || g == "pad" || g == "keyboard" ||
         g == "key") &&
        !r.colour("colour2", &colour2))
        return false;
    // Half the smaller side is the largest radius for which the corner centres in inside do not
    // cross.
    long most = std::min(width, height) / 2;
    if ((g == "panel" || g == "outline") && !r.number("border", 0, most, 1, &border))
        return false;
    // The key generator reads its radius in its own branch, where the default is 3 instead of 0.
    if ((g == "panel" || g == "button") && !r.number("radius", 0, most, 0, &radius))
        return false;
    if (g == "solid") {
        std::fill(shape.argb.begin(), shape.argb.end(), colour);
    } else if (g == "gradient") {
        // Dividing by height - 1 makes the first row exactly colour and the last exactly colour2.
        for (int32_t y = 0; y < shape.height; y++)
            std::fill_n(shape.argb.begin() + y * shape.width, shape.width, blend(colour, colour2, y, shape.height - 1));
    } else if (g == "panel") {
        panel(&shape, colour, colour2, (int32_t)border, (int32_t)radius);
    } else if (g == "outline") {
        // An outline is a square-cornered panel with a fully transparent fill.
        panel(&shape, 0, colour, (int32_t)border, 0);
    } else if (g == "arrow") {
        auto direction = item.fields.find("direction");
        // An absent direction becomes an empty string and so fails the test below, which makes the
        // field required.
        std::string d = direction == item.fields.end() ? "" : direction->second;
        if (d != "left" && d != "right" && d != "up" && d != "down")
            return source->fail("direction \"" + d + "\" is not left, right, up or down");
        arrow(&shape, colour, d);
    } else if (g == "pad") {
        long buttons = 0, sticks = 0, grips = 0;
        if (!r.number("buttons", 2, 8, 4, &buttons) || !r.number("sticks", 0, 2, 0, &sticks) ||
            !r.number("grips", 0, 1, 1, &grips))
            return false;
        FEART_drawPad(&shape, FeArtPadLook{colour, colour2, (int32_t)buttons, (int32_t)sticks, (int32_t)grips});
    } else if (g == "keyboard") {
        FEART_drawKeyboard(&shape, colour, colour2);
    } else if (g == "key") {
        long cap = 0;
        if (!r.number("cap", 1, width, width, &cap) || !r.number("radius", 0, most, 3, &radius))
            return false;
        FEART_drawKey(&shape, colour, colour2, (int32_t)cap, (int32_t)radius);
    } else if (g == "button") {
        // The states in order are plain, lighter, darker and greyed. The third keeps the plain
        // edge, so only its face changes.
        const uint32_t faces[BUTTON_STATES] = {colour, lighter(colour), darker(colour), greyed(colour)};
        const uint32_t edges[BUTTON_STATES] = {colour2, lighter(colour2), colour2, greyed(colour2)};
        for (int32_t state = 0; state < BUTTON_STATES; state++) {
            // Each state is a copy of the prepared shape with its digit added to the name, so "ok"
            // yields ok0 to ok3. The return after the loop keeps the undrawn original out of the
            // list.
            FeArtShape one = shape;
            one.name = item.name + std::to_string(state);
            panel(&one, faces[state], edges[state], BUTTON_BORDER, (int32_t)radius);
            out->push_back(one);
        }
        return true;
    }
    out->push_back(shape);
    return true;
}

// A line counts as a comment only when # is its first character after spaces and tabs; later in a
// line it is ordinary text.
bool blank(const std::string &line)
{
    size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos || line[first] == '#';
}

// Drops the folders and the last extension: "art/title.txt" gives "title".
std::string basename(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

} // namespace

bool FEART_read(const std::string &file, FeArtRecipe *out, std::string *error)
{
    std::vector<std::string> text;
    if (!SRCR_lines(file, &text, error))
        return false;
    SourceReader source{file, 0, error};
    out->name = basename(file);
    out->shapes.clear();
    std::set<std::string> names;
    for (const std::string &line : text) {
        // Counted before blank lines are skipped, so the number in a message matches the line in
        // the file.
        source.line++;
        if (blank(line))
            continue;
        ShapeLine item;
        if (!parseline(line, &item, &source))
            return false;
        // A button name must leave room for the state digit that draw appends, so it may have
        // three characters where others have four.
        size_t longest = item.generator == "button" ? SHAPE_NAME - 1 : SHAPE_NAME;
        if (item.name.size() > longest)
            return source.fail("shape name \"" + item.name + "\" is longer than " + std::to_string(longest) +
                               " characters");
        size_t before = out->shapes.size();
        if (!draw(item, &source, &out->shapes))
            return false;
        // Checks the names that were drawn, not the one on the line, so a button "ok" collides
        // with a separate shape called "ok1".
        for (size_t i = before; i < out->shapes.size(); i++) {
            if (!names.insert(out->shapes[i].name).second)
                return source.fail("shape \"" + out->shapes[i].name + "\" is given twice");
        }
    }
    if (out->shapes.empty())
        return source.fail("a recipe without shapes");
    return true;
}

// Copies each shape's size and hotspot across and converts its pixels from ARGB to the format
// chosen in the recipe, leaving the recipe unchanged.
bool FEART_shapefile(const FeArtRecipe &recipe, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<FshShape> shapes;
    for (const FeArtShape &art : recipe.shapes) {
        FshShape shape;
        shape.name = art.name;
        shape.type = art.type;
        shape.width = art.width;
        shape.height = art.height;
        shape.centrex = art.hotx;
        shape.centrey = art.hoty;
        shape.pixels = FSHW_pixels(art.type, art.width, art.height, art.argb);
        shapes.push_back(shape);
    }
    return FSHW_write("SHPI", GROUP_CODE, shapes, out, error);
}

bool FEART_readpackages(const std::string &file, std::vector<FeArtPackage> *out, std::string *error)
{
    std::vector<std::string> text;
    if (!SRCR_lines(file, &text, error))
        return false;
    SourceReader source{file, 0, error};
    out->clear();
    for (const std::string &line : text) {
        source.line++;
        if (blank(line))
            continue;
        std::istringstream in(line);
        FeArtPackage package;
        std::string member;
        in >> package.name >> package.path;
        std::set<std::string> seen;
        while (in >> member) {
            if (!seen.insert(member).second)
                return source.fail("member " + member + " is given twice");
            // The 4 stands for ".fsh", which leaves eight characters for the member's own name.
            if (member.size() + 4 > ENTRY_NAME)
                return source.fail("entry name " + member + ".fsh has more than 12 characters");
            package.members.push_back(member);
        }
        // Words are read in order, so this one test also catches a line that lacks its name or
        // path.
        if (package.members.empty())
            return source.fail("a package is a name, its path and its members");
        bool lower = std::none_of(package.path.begin(), package.path.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        // The length test must come before the comparison: it ensures there are characters ahead
        // of the extension and keeps size() - 4 from wrapping round on a shorter path.
        if (!lower || package.path.find('\\') != std::string::npos || package.path.size() < 5 ||
            package.path.compare(package.path.size() - 4, 4, ".abg") != 0)
            return source.fail("package path \"" + package.path + "\" is not a lower-case \".abg\" path with '/'");
        out->push_back(package);
    }
    return true;
}

bool FEART_writeinstall(const std::string &root, const std::string &assets, const std::string &preview,
                        std::string *error)
{
    std::vector<FeArtPackage> packages;
    if (!FEART_readpackages(assets + "/art/packages.txt", &packages, error))
        return false;
    // Keeps each recipe by name for the whole run, so one used in several packages is read and
    // drawn once.
    std::map<std::string, FeArtRecipe> recipes;
    for (const FeArtPackage &package : packages) {
        std::vector<BigMember> members;
        for (const std::string &name : package.members) {
            // The count test runs before recipes[name] creates the entry. A failed read leaves an
            // incomplete entry behind, which does no harm because the function returns at once.
            if (!recipes.count(name) && !FEART_read(assets + "/art/" + name + ".txt", &recipes[name], error))
                return false;
            BigMember member{name + ".fsh", {}};
            if (!FEART_shapefile(recipes[name], &member.data, error))
                return false;
            members.push_back(member);
            for (const FeArtShape &shape : recipes[name].shapes) {
                // An empty preview folder turns the pictures off; the archives are written either
                // way.
                if (preview.empty())
                    continue;
                // Points straight at the recipe's pixels, with rows of width * 4 bytes.
                ImagePixels pixels{shape.argb.data(), shape.width, shape.height, shape.width * 4, IMAGEIO_ARGB8888,
                                   nullptr};
                if (!IMAGEIO_write(preview + "/" + package.name + "-" + name + "-" + shape.name + ".png", pixels,
                                   error))
                    return false;
            }
        }
        std::vector<uint8_t> archive;
        if (!BIGW_write(2, members, &archive, error))
            return false;
        std::string path = root + "/" + package.path;
        // The path always holds a slash because one is added after root, so the search for the
        // folder part cannot fail. Archives of earlier packages stay on disk if a later one fails.
        if (!ZDCLI_makefolders(path.substr(0, path.find_last_of('/'))) || !ZDCLI_writefile(path, archive)) {
            *error = "cannot write " + path;
            return false;
        }
    }
    return true;
}
