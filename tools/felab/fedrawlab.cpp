// felab draw: parses the script line by line and calls the 2D layer as the
// object kinds would, marking what each call drew dirty, so the frame ends
// copy just that.
#include "tools/felab/fedrawlab.h"

#include "engine/dtex/dtex.h"
#include "engine/dtex/dtexstate.h"
#include "engine/gfx/display.h"
#include "engine/gfx/window.h"
#include "engine/gfx/windowdraw.h"
#include "engine/mem/heap.h"
#include "engine/shape/shapefile.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/draw/fedrawstate.h"
#include "game/fe/draw/fesprite.h"
#include "game/fe/draw/fontman.h"
#include "game/fe/draw/rounded.h"
#include "game/fe/res/feres.h"
#include "game/fe/res/tex.h"
#include "game/fe/zone/zone.h"
#include "game/present/tpage/tpage.h"
#include "game/present/y3d/y3d.h"
#include "tools/blinthlab/labscenes.h"
#include "tools/zantdata/tpl_writer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace {

// Runs a drawing script against the game's 2D layer and gives back the display as a picture.
// FELAB_draw prepares either an off-screen window or, with the driver option, the driver that
// blinthlab uses. Between startLayer and stopLayer, runScript passes each line to line, which
// makes the call and marks the area it touched; an "end" line closes the frame through flip. A Run
// carries the options, the log, the error text and the shape files, which stay loaded for the
// whole script because drawing points into their bytes.
struct Loaded {
    std::vector<uint8_t> bytes;
};

struct Run {
    // A copy, because drawDriver replaces the width and height with those of the driver's mode.
    FeDrawLabOptions options;
    std::map<std::string, Loaded> files;
    std::string *log;
    std::string *error;
    // Frames ended so far; the zone log numbers its lines with it, from 0.
    int32_t flips = 0;
};

bool readFile(const std::string &path, std::vector<uint8_t> *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Reads and checks a shape file on first use and serves it from run.files afterwards. A file that
// cannot be read or fails the check gives null and is not kept; the message is left to the caller.
const std::vector<uint8_t> *file(Run &run, const std::string &name)
{
    auto it = run.files.find(name);
    if (it != run.files.end())
        return &it->second.bytes;
    Loaded l;
    if (!readFile(run.options.data + "/" + name, &l.bytes) || !SHAPE_checkfile(l.bytes.data(), (int32_t)l.bytes.size()))
        return nullptr;
    // Entries of a std::map do not move when others are added, so the pointer stays good while
    // more files are loaded.
    return &(run.files[name] = std::move(l)).bytes;
}

// Fails at the end of the line and on a word with text after the number. At the end of the line *v
// is untouched, so a caller can set a default first, as shape does for its flags.
bool number(std::istringstream &in, float *v)
{
    std::string word;
    if (!(in >> word))
        return false;
    char *end = nullptr;
    *v = std::strtof(word.c_str(), &end);
    return end && *end == 0;
}

// Base 0 takes the form from the prefix: 0x for hexadecimal, a leading 0 for octal, otherwise
// decimal.
bool colour(std::istringstream &in, uint32_t *c)
{
    std::string word;
    if (!(in >> word))
        return false;
    char *end = nullptr;
    *c = (uint32_t)std::strtoul(word.c_str(), &end, 0);
    return end && *end == 0;
}

bool numbers(std::istringstream &in, float *v, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (!number(in, &v[i]))
            return false;
    return true;
}

bool colours(std::istringstream &in, uint32_t *c, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        if (!colour(in, &c[i]))
            return false;
    return true;
}

// Takes everything between the first and the last quote, so quotes inside stay in the text;
// without a pair the result is empty. Each byte becomes one character of the same value, and the
// cast through uint8_t keeps bytes above 127 from turning into 0xFFxx.
std::u16string quoted(const std::string &line)
{
    const size_t a = line.find('"'), b = line.rfind('"');
    std::u16string out;
    if (a == std::string::npos || b <= a)
        return out;
    for (size_t i = a + 1; i < b; i++)
        out.push_back((char16_t)(uint8_t)line[i]);
    return out;
}

// Packs the first character into the top byte, pads short ids with spaces and ignores what follows
// the fourth character: "ab" becomes 0x61622020.
uint32_t fourcc(const std::string &id)
{
    uint32_t k = 0;
    for (size_t i = 0; i < 4; i++)
        k = k << 8 | (uint8_t)(i < id.size() ? id[i] : ' ');
    return k;
}

void flip(Run &run)
{
    FEDRAW_endFrame();
    int32_t n = 0;
    // Read before the next frame begins, so that the log shows the zones of the frame just ended.
    // One covering 10,10 to 59,29 prints as " 10,10-59,29".
    const Zone *z = ZONE_merged(&n);
    if (run.options.zones) {
        *run.log += "flip " + std::to_string(run.flips) + ":";
        for (int32_t i = 0; i < n; i++) {
            const Zone &r = z[i];
            // The whole-window zone of a start shows as the window.
            const int32_t right = std::min(r.right, run.options.width - 1), bottom = std::min(r.bottom, run.options.height - 1);
            *run.log += " " + std::to_string(r.left) + "," + std::to_string(r.top) + "-" + std::to_string(right) +
                        "," + std::to_string(bottom);
        }
        *run.log += "\n";
    }
    run.flips++;
    FEDRAW_beginFrame();
}

bool shape(Run &run, std::istringstream &in, bool stretch)
{
    std::string name, id;
    float v[4] = {};
    if (!(in >> name >> id) || !numbers(in, v, stretch ? 4 : 2))
        return false;
    float flags = 0;
    // The flags are optional, so the result is ignored and 0 stands when the line has no more
    // words.
    number(in, &flags);
    const std::vector<uint8_t> *bytes = file(run, name);
    if (!bytes) {
        *run.error = "cannot read the shape file " + name;
        return false;
    }
    TextureEntry entry = {};
    // The entry was zeroed and one byte is held back, so a name that is too long is cut and still
    // ends in a zero.
    std::strncpy(entry.name, name.c_str(), sizeof entry.name - 1);
    entry.id = fourcc(id);
    entry.shape = SHAPE_find((void *)bytes->data(), id.c_str());
    if (!entry.shape) {
        *run.error = "no shape " + id + " in " + name;
        return false;
    }
    entry.width = SHAPE_width(entry.shape);
    entry.height = SHAPE_height(entry.shape);
    FEDRAW_setShapeFlags((uint32_t)flags);
    if (stretch)
        FEDRAW_drawShapeQuad(&entry, v[0], v[1], v[2], v[3]);
    else
        FEDRAW_drawShape(&entry, v[0], v[1]);
    // The marked area has to match where the shape lands. A plain shape hangs from its centre
    // point: with centre 8,4 at 100,50 the area starts at 92,46. Stretched and mirrored shapes
    // start at the given point.
    const float cx = stretch ? 0 : (float)SHAPE_centrex(entry.shape), cy = stretch ? 0 : (float)SHAPE_centrey(entry.shape);
    const bool mirrored = !stretch && (flags != 0) && ((uint32_t)flags & (FEDRAW_MIRRORX | FEDRAW_MIRRORY));
    const float x = mirrored ? v[0] : v[0] - cx, y = mirrored ? v[1] : v[1] - cy;
    FEDRAW_markDirty(x, y, (stretch ? v[2] : (float)entry.width) - 1, (stretch ? v[3] : (float)entry.height) - 1);
    // The flags stay set in the layer, so without this the next shape drawn would inherit them.
    FEDRAW_setShapeFlags(0);
    return true;
}

bool sprite(Run &run, std::istringstream &in)
{
    std::string name;
    float v[3];
    if (!(in >> name) || !numbers(in, v, 3))
        return false;
    const std::vector<uint8_t> *bytes = file(run, name);
    if (!bytes) {
        *run.error = "cannot read the sequence file " + name;
        return false;
    }
    // The sprite works on its own block, and the cached bytes stay with run.files. If no slot
    // takes the block, it is freed here.
    void *copy = FERES_alloc("felab", (int32_t)bytes->size(), 0);
    std::memcpy(copy, bytes->data(), bytes->size());
    // A little-endian 16-bit count at byte 8: bytes 03 01 mean 259 frames. A file under 12 bytes
    // counts as having none.
    const int32_t frames = (int32_t)(bytes->size() >= 12 ? (*bytes)[8] | (*bytes)[9] << 8 : 0);
    const int32_t slot = FESPRITE_open(copy, (int32_t)bytes->size(), frames);
    if (slot < 0) {
        FERES_free(copy);
        *run.error = "no sprite slot for " + name;
        return false;
    }
    FESPRITE_setFrame(slot, (int32_t)v[0]);
    FESPRITE_draw(slot, v[1], v[2]);
    // Frame entries are 8 bytes each from byte 16, with the shape's offset in the last four, low
    // byte first: frame 2 has its offset in bytes 36 to 39. The shape found there gives the size
    // to mark.
    const uint8_t *d = bytes->data();
    const uint32_t at = d[16 + 8 * (uint32_t)v[0] + 4] | d[16 + 8 * (uint32_t)v[0] + 5] << 8 |
                        d[16 + 8 * (uint32_t)v[0] + 6] << 16 | (uint32_t)d[16 + 8 * (uint32_t)v[0] + 7] << 24;
    if ((int32_t)v[0] < frames && at + 16 <= bytes->size()) {
        const ShapeHeader *s = (const ShapeHeader *)(d + at);
        FEDRAW_markDirty(v[1], v[2], (float)SHAPE_width(s) - 1, (float)SHAPE_height(s) - 1);
    }
    FESPRITE_close(slot);
    return true;
}

// Blank lines and '#' lines count as done. On false the error may still be empty, which runScript
// turns into "bad line".
bool line(Run &run, const std::string &text)
{
    std::istringstream in(text);
    std::string verb;
    if (!(in >> verb) || verb[0] == '#')
        return true;
    float v[6];
    uint32_t c[4];
    if (verb == "end") {
        flip(run);
        return true;
    }
    if (verb == "fill") {
        if (!numbers(in, v, 4) || !colour(in, &c[0]))
            return false;
        // The first colour fills all four corners, then up to three more are read over them. The
        // result is ignored because the extra colours are optional.
        c[1] = c[2] = c[3] = c[0];
        colours(in, &c[1], 3);
        FEDRAW_fillBox(v[0], v[1], v[2], v[3], c[0], c[1], c[2], c[3]);
        FEDRAW_markDirty(v[0], v[1], v[2] - 1, v[3] - 1);
        return true;
    }
    if (verb == "frame") {
        if (!numbers(in, v, 4) || !colour(in, &c[0]))
            return false;
        FEDRAW_frameBox(v[0], v[1], v[2], v[3], c[0]);
        // frame takes two corners where fill takes a size, so the extent is a difference: 10 10 50
        // 30 marks 40 by 20 from 10,10.
        FEDRAW_markDirty(v[0], v[1], v[2] - v[0], v[3] - v[1]);
        return true;
    }
    if (verb == "gradient" || verb == "quad") {
        if (!numbers(in, v, 4) || !colours(in, c, 4))
            return false;
        if (verb == "gradient") {
            // FEDRAW_gradientRect is given whole pixels with the layer's offset already added; the
            // dirty mark below keeps the script's own coordinates, as for the other verbs.
            const FedrawLayer &l = FEDRAW_layer();
            FEDRAW_gradientRect(FEDRAW_round(v[0] + l.offsetx), FEDRAW_round(v[1] + l.offsety), (int32_t)v[2],
                                (int32_t)v[3], c);
        } else {
            FEDRAW_quad(-1, v[0], v[1], v[2], v[3], c, 1, 0);
        }
        FEDRAW_markDirty(v[0], v[1], v[2] - 1, v[3] - 1);
        return true;
    }
    if (verb == "round") {
        if (!numbers(in, v, 5) || !colours(in, c, 2))
            return false;
        FEDRAW_roundedShape((int32_t)v[0], v[1], v[2], v[3], v[4], c);
        FEDRAW_markDirty(v[1], v[2], v[3], v[4]);
        return true;
    }
    if (verb == "text") {
        if (!numbers(in, v, 4))
            return false;
        const std::u16string t = quoted(text);
        FEDRAW_setFont((int32_t)v[0]);
        FEDRAW_setTextColour((int32_t)v[1]);
        FEDRAW_drawText(t.c_str(), v[2], v[3]);
        int32_t l = 0, top = 0, w = 0, h = 0;
        // Measured with the font just set. l and top are offsets from the pen position, so they
        // are added to it to find the area.
        FEDRAW_measureText(t.c_str(), &l, &top, &w, &h);
        FEDRAW_markDirty(v[2] + (float)l, v[3] + (float)top, (float)w, (float)h);
        return true;
    }
    if (verb == "shape" || verb == "stretch")
        return shape(run, in, verb == "stretch");
    if (verb == "sprite")
        return sprite(run, in);
    *run.error = "unknown call " + verb;
    return false;
}

void loadFonts(Run &run)
{
    FELAB_loadFonts(run.options.data, run.options.language);
}

} // namespace

void FELAB_loadFonts(const std::string &folder, int32_t language)
{
    FedrawLayer &layer = FEDRAW_layer();
    for (int32_t i = 0; i < FEDRAW_FONTS; i++) {
        // Set before the file is tried, so a font that is missing, unreadable or shorter than 8
        // bytes stays at -1 and the others still load.
        layer.fonthandles[i] = -1;
        const char *name = FEDRAW_fontFile(language, i);
        std::vector<uint8_t> bytes;
        if (!name || !readFile(folder + "/data/feart/" + name, &bytes) || bytes.size() < 8)
            continue;
        void *data = MEM_alloc("felab font", (int32_t)bytes.size(), 0);
        std::memcpy(data, bytes.data(), bytes.size());
        // The font manager was handed this block, so it must outlive the function; the layer keeps
        // the pointer.
        layer.fontfiles[i] = data;
        layer.fonthandles[i] = FM_addFont(data);
    }
}

namespace {

} // namespace

namespace {

// The display must be set up before this. FM_init comes before loadFonts, which adds fonts to it,
// and the zones are started before the switch to 3D mode; stopLayer undoes that switch before it
// frees them.
void startLayer(Run &run)
{
    FM_init(5, 25, run.options.driver ? FM_PATHDRIVER : FM_PATHSOFT);
    FEDRAW_setMatchMode(0);
    FEDRAW_initTextState();
    FEDRAW_initBoxTables();
    FEDRAW_createSurface();
    FEDRAW_initZones();
    FESPRITE_init();
    loadFonts(run);
    FEDRAW_set3DMode(run.options.driver ? 1 : 0);
    FEDRAW_beginFrame();
}

void stopLayer()
{
    // Nothing may stay selected while the surface, and later the caller's display, are freed.
    WINDOW_setnone();
    FESPRITE_shutdown();
    // Back to off screen first: the zones were started there, and only the
    // off-screen layer frees them.
    FEDRAW_set3DMode(0);
    FEDRAW_freeZones();
    FEDRAW_destroySurface();
    FEDRAW_freeFonts();
}

bool runScript(Run &run, const std::string &script)
{
    std::istringstream in(script);
    std::string text;
    for (int32_t number = 1; std::getline(in, text); number++) {
        if (!line(run, text)) {
            if (run.error->empty())
                *run.error = "bad line";
            *run.error = "line " + std::to_string(number) + ": " + *run.error;
            return false;
        }
    }
    return true;
}

// 3D mode draws shapes from texture pages, as a menu over a replay does:
// every shape of the files the script's shape and stretch lines name gets a
// slot of its own name, in pages of 4:4:4:4 (the shapes keep their alpha).
constexpr int32_t LAB_PAGES = 16, LAB_SLOTS = 256;

// Collects each file name once, sizes a slot for every shape, packs the slots into pages and loads
// that layout before filling it with pixels. The files stay in run.files, so the script's own
// shape lines find them already read.
bool makePages(Run &run, const std::string &script)
{
    std::vector<std::string> names;
    std::istringstream in(script);
    for (std::string text; std::getline(in, text);) {
        std::istringstream words(text);
        std::string verb, name;
        if ((words >> verb >> name) && (verb == "shape" || verb == "stretch") &&
            std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    }
    std::vector<TplSlotSize> sizes;
    for (const std::string &name : names) {
        const std::vector<uint8_t> *bytes = file(run, name);
        if (!bytes) {
            *run.error = "cannot read the shape file " + name;
            return false;
        }
        if (!TPLW_slotsfromshapes(*bytes, &sizes, run.error))
            return false;
    }
    TplPageLayout layout;
    layout.type = "ARGB_4444";
    std::vector<TplPage> pages;
    std::string text;
    if (!TPLW_pack(sizes, layout, &pages, run.error) || !TPLW_text(pages, &text, run.error))
        return false;
    TPAGE_init(LAB_PAGES, LAB_SLOTS);
    // A script that names no shape file has no pages, and the load is skipped.
    if (!pages.empty() && TPAGE_load(text.data(), (uint32_t)text.size(), 0) != 1) {
        *run.error = "more texture pages than felab keeps";
        return false;
    }
    for (const std::string &name : names)
        TPAGE_fillFromShapes(run.files[name].bytes.data());
    TPAGE_createPages();
    TPAGE_upload();
    TPAGE_loadTextures();
    return true;
}

bool drawDriver(Run &run, const std::string &script, ImagePicture *out)
{
    if (!LAB_open(run.options.bits, run.error))
        return false;
    DISPLAY_setsize(640, 480, run.options.bits);
    // flip clamps the logged zones to these, so they must follow the mode that was really set.
    run.options.width = 640;
    run.options.height = 480;
    LAB_clear(0xFF000000u);
    Y3D_resetViewport();
    DTEX_reset();
    DTEX_readdriver();
    bool ok = makePages(run, script);
    // Started even when makePages failed, so that the teardown below is the same on every path;
    // only the script is skipped.
    startLayer(run);
    ok = ok && runScript(run, script);
    // Taken while the driver is still open, and from window 1, the shown page, not from the hidden
    // one that LAB_capture reads by default.
    if (ok)
        *out = LAB_capture(1);
    stopLayer();
    TPAGE_shutdown();
    DTEX_reset();
    LAB_close();
    return ok;
}

} // namespace

bool FELAB_draw(const std::string &script, const FeDrawLabOptions &o, ImagePicture *out, std::string *log,
                std::string *error)
{
    if (o.bits != 16 && o.bits != 32) {
        *error = o.driver ? "refz draws at 16 or 32 bits" : "the off-screen surface draws at 16 or 32 bits";
        return false;
    }
    Run run{o, {}, log, error};
    if (o.driver) {
        const bool ok = drawDriver(run, script, out);
        // The alpha left in the page says nothing about the picture, so every pixel is made
        // opaque: 0x00102030 becomes 0xFF102030. After a failure with an empty picture the loop
        // does nothing.
        for (uint32_t &p : out->argb)
            p |= 0xFF000000u;
        return ok;
    }
    DISPLAY_setsize(o.width, o.height, o.bits);
    Window *display = WINDOW_create(o.width, o.height, o.bits, 0);
    if (!display) {
        *error = "no memory for the display";
        return false;
    }
    WINDOW_set(display);
    WINDOW_clear(0);
    // The display record is shared with other code, so it is saved, pointed at this window for the
    // run and put back before the window is freed; otherwise it would still describe freed pixels.
    const Window kept = *WINDOW_displayrecord();
    *WINDOW_displayrecord() = *display;
    startLayer(run);
    const bool ok = runScript(run, script);
    // The pixels belong to the display window, so the picture is made before the window goes.
    if (ok)
        *out = IMAGEIO_picture({display->pixels, display->width, display->height, display->pitch,
                                o.bits == 16 ? IMAGEIO_RGB565 : IMAGEIO_ARGB8888, nullptr});
    for (uint32_t &p : out->argb)
        p |= 0xFF000000u;
    stopLayer();
    *WINDOW_displayrecord() = kept; // the driver's display page again, for whatever runs next
    WINDOW_free(display);
    return ok;
}
