// Fonts made over their data, their attributes, tabs, kerning and clip, and
// the built-in default font made once.
#include "engine/debug/abort.h"
#include "engine/font/fontstate.h"
#include "engine/mem/byteorder.h"
#include "engine/shape/shapetype.h"
#include "engine/util/sort.h"

#include <cmath>
#include <cstring>

namespace {

constexpr const char *SITE = "cmn\\fontcrt";
// The older record has the same fields without the final pad byte.
constexpr int32_t OLDGLYPHSIZE = 11;

// State shared by the whole module: the current driver, the default font and the index buffer.
// Other code reaches it through FONT_module.
FontModule g_font;
// Null only for a moment inside FONT_create; callers of FONT_lasterror see a string.
const char *g_lasterror = "";

uint32_t u32(const uint8_t *data, int32_t offset)
{
    return MEM_getle(data + offset, 4);
}
uint16_t u16(const uint8_t *data, int32_t offset)
{
    return (uint16_t)MEM_getle(data + offset, 2);
}
int8_t i8(const uint8_t *data, int32_t offset)
{
    // The cast makes the byte signed, so 0xFF reads as -1; offsets and advances can be negative.
    return (int8_t)data[offset];
}

bool isfourbit(int32_t type)
{
    return type == SHAPE_TYPE_4 || type == 1;
}

bool issheettype(int32_t type)
{
    return isfourbit(type) || type == SHAPE_TYPE_8888 || type == 5;
}

// The checks that make reading the data in place safe: everything the
// layout and the drivers read lies inside the size the data claims.
const char *refusal(const uint8_t *d)
{
    // The sums are done in 64 bits so that they cannot wrap. A table offset of 0xFFFFFFF0 plus 24
    // bytes would come to 8 in 32 bits and pass.
    const uint64_t size = u32(d, 4);
    if (size < (uint64_t)FONT_HEADERSIZE)
        return "the data is smaller than its header";
    const uint64_t count = u16(d, 10);
    // The version decides the record size: 100 glyphs take 1100 bytes below version 200 and 1200
    // from it on.
    const uint64_t record = u16(d, 8) < FONT_CURRENTVERSION ? OLDGLYPHSIZE : sizeof(FontGlyph);
    const uint64_t table = u32(d, 20);
    if (table + count * record > size)
        return "the glyph table lies outside the data";
    const uint64_t sheet = u32(d, 28);
    // Must come before the SHAPE calls, which read the sheet's header.
    if (sheet + SHAPE_HEADERSIZE > size)
        return "the glyph sheet lies outside the data";
    const ShapeHeader *shape = reinterpret_cast<const ShapeHeader *>(d + sheet);
    const int32_t type = SHAPE_type(shape);
    if (!issheettype(type))
        return "the glyph sheet is of no font type";
    const int32_t width = SHAPE_width(shape), height = SHAPE_height(shape);
    // Checked before the casts below, which would turn a negative size into a huge unsigned one.
    if (width < 0 || height < 0)
        return "the glyph sheet has a negative size";
    // Two pixels share a byte in 4-bit sheets and an odd width rounds up: 5 pixels take 3 bytes.
    const uint64_t stride = isfourbit(type) ? ((uint64_t)width + 1) / 2 : (uint64_t)width * 4;
    if (sheet + SHAPE_HEADERSIZE + stride * (uint64_t)height > size)
        return "the glyph sheet's pixels lie outside the data";
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t *g = d + table + i * record;
        // A glyph may touch the edge: in a sheet 128 wide, x 120 with width 8 passes and x 121 is
        // refused.
        if (u16(g, 4) + g[2] > width || u16(g, 6) + g[3] > height)
            return "a glyph leaves the glyph sheet";
    }
    return nullptr;
}

// Older data's 11-byte records, field by field into 12-byte ones.
void widen(const uint8_t *from, int32_t count, FontGlyph *to)
{
    // Records 11 bytes apart fall on odd addresses, so the 16-bit fields go through u16 instead of
    // a cast pointer. The pad byte is not written; FONT_create has zeroed the table.
    for (int32_t i = 0; i < count; i++, from += OLDGLYPHSIZE) {
        to[i].code = u16(from, 0);
        to[i].width = from[2];
        to[i].height = from[3];
        to[i].x = u16(from, 4);
        to[i].y = u16(from, 6);
        to[i].advance = i8(from, 8);
        to[i].xoffset = i8(from, 9);
        to[i].yoffset = i8(from, 10);
    }
}

// The baseline shearing pivots on is the bottom of the capitals.
void capheight(Font *font)
{
    // The first of A to E that the font has sets the height; with none of them the header's values
    // stay. With a header ascent of 12 and an A of height 9 at y offset 1, ascent becomes 10 and
    // descent 2.
    for (uint32_t code = 'A'; code <= 'E'; code++) {
        if (const FontGlyph *g = FONT_findglyph(font, code)) {
            int32_t top = g->height + g->yoffset;
            font->descent = i8(font->header, 18) - top;
            font->ascent = top;
            return;
        }
    }
}

// Colours go into the driver block's palette, so a change marks the block stale. Setting the same
// value again leaves the flag alone and costs no reload.
bool changecolour(Font *font, int32_t slot, uint32_t value)
{
    if (font->colours[slot] == value)
        return false;
    font->colours[slot] = value;
    font->flags |= FONT_NEEDUPDATE;
    return true;
}

float fixed(int32_t value)
{
    // 16.16 fixed point: 0x18000 gives 1.5.
    return (float)((double)(uint32_t)value / 65536.0);
}

int32_t tofixed(float value)
{
    // Rounds to the nearest 1/65536 instead of cutting, so values that came from fixed point
    // return to the same number.
    return (int32_t)std::lround((double)value * 65536.0);
}

void setflag(Font *font, uint32_t bit, int32_t value)
{
    // Only exactly 1 sets the bit; any other value, 2 included, clears it.
    font->flags = value == 1 ? font->flags | bit : font->flags & ~bit;
}

} // namespace

FontModule &FONT_module()
{
    return g_font;
}

uint32_t FONT_headerflags(const Font *font)
{
    return u32(font->header, 12);
}

int32_t FONT_version(const Font *font)
{
    return u16(font->header, 8);
}

const FontDriver *FONT_setdriver(const FontDriver *driver)
{
    const FontDriver *previous = g_font.driver;
    // Null chooses the software driver, so the current driver is never set to null here. Fonts
    // that already have a driver block keep the driver that made it.
    g_font.driver = driver ? driver : &FONT_softdriver;
    return previous;
}

const FontDriver *FONT_getdriver()
{
    return g_font.driver;
}

const char *FONT_lasterror()
{
    return g_lasterror;
}

// Checks the data first, then takes the record, and for older data a widened glyph table, from the
// current driver. The record points into the caller's data and no driver block is made yet;
// FONT_NEEDUPDATE leaves that to the first draw.
Font *FONT_create(const void *data)
{
    const uint8_t *d = static_cast<const uint8_t *>(data);
    g_lasterror = d ? refusal(d) : "no data";
    if (g_lasterror)
        return nullptr;
    g_lasterror = "";
    // Bits 16 and 17 hold the encoding: flags of 0x20000 give 2, which is refused. The flags can
    // be read here because refusal has passed the header.
    if ((u32(d, 12) >> FONT_ENCODINGSHIFT & 3) == FONT_ENCODINGSJIS) {
        DBG_fail(SITE, __LINE__, "FONT_create - Shiftjis fonts no longer supported, use Unicode\n");
        g_lasterror = "Shift-JIS data";
        return nullptr;
    }
    const FontDriver *driver = g_font.driver;
    Font *font = static_cast<Font *>(driver->allocate(sizeof(Font)));
    if (!font) {
        g_lasterror = "out of memory";
        return nullptr;
    }
    // Leaves the driver block, tabs and kerning null and the offsets 0, so FONT_release has
    // nothing to free on a new font.
    std::memset(font, 0, sizeof *font);
    font->data = font->header = d;
    font->ascent = i8(d, 18);
    font->descent = i8(d, 19);
    // Taken from the header's ascent and descent, before capheight replaces those two fields.
    font->linespacing = font->lineheight = font->ascent + font->descent;
    font->glyphcount = u16(d, 10);
    font->sheet = reinterpret_cast<const ShapeHeader *>(d + u32(d, 28));
    if (u16(d, 8) < FONT_CURRENTVERSION) {
        FontGlyph *table = nullptr;
        // A font of no glyphs keeps a null table, which FONT_free tests for.
        if (font->glyphcount > 0) {
            table = static_cast<FontGlyph *>(driver->allocate(font->glyphcount * (int32_t)sizeof(FontGlyph)));
            if (!table) {
                // The record is given back too, so a failure here leaves nothing allocated.
                driver->release(font);
                g_lasterror = "out of memory";
                return nullptr;
            }
            std::memset(table, 0, font->glyphcount * sizeof(FontGlyph));
            widen(d + u32(d, 20), font->glyphcount, table);
        }
        font->glyphs = table;
    } else {
        // Current records are used where they lie; FontGlyph is packed, so any offset in the data
        // will do.
        font->glyphs = reinterpret_cast<const FontGlyph *>(d + u32(d, 20));
    }
    // Needed after the memset, which left both scales at 0.
    FONT_setattr(font, FONT_ATTR_RESET, 0);
    for (uint32_t &c : font->corners)
        c = 0xFFFFFFFFu;
    // White text over a background of alpha 0, with the third and fourth colours opaque black.
    font->colours[0] = 0xFFFFFFFFu;
    font->colours[1] = 0x00FFFFFFu;
    font->colours[2] = font->colours[3] = 0xFF000000u;
    font->w = 1.0f;
    // A plain assignment: clipping and kerning start switched off.
    font->flags = FONT_NEEDUPDATE;
    // Comes last because FONT_findglyph needs the glyph table and count in place.
    capheight(font);
    return font;
}

// Frees through the driver that made the block, which need not be the current one. The font stays
// usable, and the flag makes the next draw load the sheet again.
void FONT_release(Font *font)
{
    if (!font || !font->driverblock)
        return;
    font->driver->free(font->driverblock);
    font->driverblock = nullptr;
    font->flags |= FONT_NEEDUPDATE;
}

void FONT_free(Font *font)
{
    if (!font)
        return;
    // The driver block goes first, while the record that points to it still exists.
    FONT_release(font);
    // Only older fonts own their glyph table; newer ones point into the caller's data. The version
    // is read from that data, so it must still be there when the font is freed.
    if (FONT_version(font) < FONT_CURRENTVERSION && font->glyphs)
        g_font.driver->release(const_cast<FontGlyph *>(font->glyphs));
    g_font.driver->release(font);
}

// Scales, shear and spacing are 16.16 fixed point here, while colours and switches are plain
// values. Ids it does not handle, such as the offsets, change nothing; the colour count and
// encoding can be read but not set.
int32_t FONT_setattr(Font *font, int32_t id, int32_t value)
{
    int32_t previous = FONT_getattr(font, id);
    switch (id) {
    // Resets shear and scales only; colours, clip, tabs and spacing keep their values.
    case FONT_ATTR_RESET:
        font->shear = 0;
        font->xscale = font->yscale = 1.0f;
        break;
    case FONT_ATTR_SHEAR:
    case FONT_ATTR_XSCALE:
    case FONT_ATTR_YSCALE:
    case FONT_ATTR_SPACING:
        // Goes through the float setter, so spacing is divided by the y scale in one place.
        FONT_setattrf(font, id, fixed(value));
        break;
    case FONT_ATTR_FLAG0:
        setflag(font, FONT_FLAG0, value);
        break;
    case FONT_ATTR_CLIP:
        setflag(font, FONT_CLIPPING, value);
        break;
    case FONT_ATTR_KERN:
        setflag(font, FONT_KERNING, value);
        break;
    case FONT_ATTR_FOREGROUND:
    case FONT_ATTR_BACKGROUND:
    case FONT_ATTR_THIRD:
    case FONT_ATTR_FOURTH:
        // The ids run in slot order: FONT_ATTR_FOURTH, 11, less 8 gives slot 3.
        changecolour(font, id - FONT_ATTR_FOREGROUND, (uint32_t)value);
        break;
    // Corner colours belong to the vertices, not the palette, so they don't mark the driver block
    // stale. The value returned is the top left corner's, even if the four differed.
    case FONT_ATTR_CORNERS:
        for (uint32_t &c : font->corners)
            c = (uint32_t)value;
        break;
    case FONT_ATTR_TOPLEFT:
    case FONT_ATTR_TOPRIGHT:
    case FONT_ATTR_BOTTOMRIGHT:
    case FONT_ATTR_BOTTOMLEFT:
        font->corners[id - FONT_ATTR_TOPLEFT] = (uint32_t)value;
        break;
    default:
        break;
    }
    return previous;
}

// Handles the measures and offsets; ids of colours and switches are ignored and return 0.
float FONT_setattrf(Font *font, int32_t id, float value)
{
    float previous = FONT_getattrf(font, id);
    switch (id) {
    case FONT_ATTR_SHEAR:
        font->shear = value;
        break;
    case FONT_ATTR_XSCALE:
        font->xscale = value;
        break;
    case FONT_ATTR_YSCALE:
        font->yscale = value;
        break;
    // With a y scale of 2, a spacing of 30 is stored as 15 and reads back as 30. Rounding to whole
    // pixels shows with 31, which is stored as 16 and reads back as 32.
    case FONT_ATTR_SPACING:
        // Kept in unscaled pixels, so a later y scale scales the spacing too.
        font->linespacing = (int32_t)std::lround(value / font->yscale);
        break;
    case FONT_ATTR_UOFFSET:
        font->uoffset = value;
        break;
    case FONT_ATTR_VOFFSET:
        font->voffset = value;
        break;
    case FONT_ATTR_XOFFSET:
        font->xoffset = value;
        break;
    case FONT_ATTR_YOFFSET:
        font->yoffset = value;
        break;
    case FONT_ATTR_Z:
        font->z = value;
        break;
    case FONT_ATTR_W:
        font->w = value;
        break;
    default:
        break;
    }
    return previous;
}

int32_t FONT_getattr(const Font *font, int32_t id)
{
    switch (id) {
    case FONT_ATTR_SHEAR:
        return tofixed(font->shear);
    case FONT_ATTR_XSCALE:
        return tofixed(font->xscale);
    case FONT_ATTR_YSCALE:
        return tofixed(font->yscale);
    case FONT_ATTR_SPACING:
        return tofixed((float)font->linespacing * font->yscale);
    case FONT_ATTR_FLAG0:
        return font->flags & FONT_FLAG0 ? 1 : 0;
    case FONT_ATTR_CLIP:
        return font->flags & FONT_CLIPPING ? 1 : 0;
    case FONT_ATTR_KERN:
        return font->flags & FONT_KERNING ? 1 : 0;
    case FONT_ATTR_FOREGROUND:
    case FONT_ATTR_BACKGROUND:
    case FONT_ATTR_THIRD:
    case FONT_ATTR_FOURTH:
        return (int32_t)font->colours[id - FONT_ATTR_FOREGROUND];
    case FONT_ATTR_CORNERS:
        return (int32_t)font->corners[0];
    case FONT_ATTR_TOPLEFT:
    case FONT_ATTR_TOPRIGHT:
    case FONT_ATTR_BOTTOMRIGHT:
    case FONT_ATTR_BOTTOMLEFT:
        return (int32_t)font->corners[id - FONT_ATTR_TOPLEFT];
    case FONT_ATTR_COLOURCOUNT: {
        uint32_t flags = FONT_headerflags(font);
        // The three-colour bit is tested first, so it wins if both are set; with neither the font
        // has two colours.
        return flags & FONT_THREECOLOURS ? 3 : flags & FONT_FOURCOLOURS ? 4 : 2;
    }
    case FONT_ATTR_ENCODING:
        return (int32_t)(FONT_headerflags(font) >> FONT_ENCODINGSHIFT & 3);
    default:
        return 0;
    }
}

float FONT_getattrf(const Font *font, int32_t id)
{
    switch (id) {
    case FONT_ATTR_SHEAR:
        return font->shear;
    case FONT_ATTR_XSCALE:
        return font->xscale;
    case FONT_ATTR_YSCALE:
        return font->yscale;
    case FONT_ATTR_SPACING:
        return (float)font->linespacing * font->yscale;
    case FONT_ATTR_UOFFSET:
        return font->uoffset;
    case FONT_ATTR_VOFFSET:
        return font->voffset;
    case FONT_ATTR_XOFFSET:
        return font->xoffset;
    case FONT_ATTR_YOFFSET:
        return font->yoffset;
    case FONT_ATTR_Z:
        return font->z;
    case FONT_ATTR_W:
        return font->w;
    default:
        return 0;
    }
}

void FONT_settabs(Font *font, int32_t count, const int32_t *positions)
{
    font->tabcount = count;
    // Only the pointer is kept, so the array must outlive its use by the font, and later changes
    // to it reach the font.
    font->tabs = positions;
}

void FONT_gettabs(const Font *font, int32_t *count, const int32_t **positions)
{
    if (count)
        *count = font->tabcount;
    if (positions)
        *positions = font->tabs;
}

// Right code decides first, left code only on a tie: the pair V-a sorts before T-o because a is
// below o. Equal pairs compare as 0 whatever their adjustments.
int FONT_kerncompare(const void *a, const void *b)
{
    const FontKernPair *p = static_cast<const FontKernPair *>(a), *q = static_cast<const FontKernPair *>(b);
    if (p->right != q->right)
        return p->right < q->right ? -1 : 1;
    if (p->left != q->left)
        return p->left < q->left ? -1 : 1;
    return 0;
}

int32_t FONT_issorted(const FontKernPair *table, int32_t count)
{
    // Starts at the second record, so a count of 0 or 1 is sorted without touching the table,
    // which may then be null. Equal neighbours count as in order.
    for (int32_t i = 1; i < count; i++)
        if (FONT_kerncompare(&table[i - 1], &table[i]) > 0)
            return 0;
    return 1;
}

void FONT_setkerning(Font *font, FontKernPair *table, int32_t size)
{
    // Bytes beyond the last whole record are ignored: a size of 20 gives 2 pairs. A null table or
    // a size of 0 or less gives none.
    int32_t count = table && size > 0 ? size / (int32_t)sizeof(FontKernPair) : 0;
    if (!FONT_issorted(table, count))
        SORT_quick(table, (uint32_t)count, sizeof(FontKernPair), FONT_kerncompare);
    font->kerning = table;
    font->kerncount = count;
    // Set even for an empty table; FONT_ATTR_KERN switches it off again without dropping the
    // table.
    font->flags |= FONT_KERNING;
}

void FONT_getkerning(const Font *font, const FontKernPair **table, int32_t *size)
{
    if (table)
        *table = font->kerning;
    if (size)
        *size = font->kerncount * (int32_t)sizeof(FontKernPair);
}

void FONT_setclip(Font *font, float x, float y, float width, float height)
{
    font->clipleft = x;
    font->cliptop = y;
    // The far edges are stored, not the size: x 10 with width 100 gives a right edge of 110.
    // FONT_getclip subtracts to return the size.
    font->clipright = x + width;
    font->clipbottom = y + height;
    font->flags |= FONT_CLIPPING;
}

void FONT_getclip(const Font *font, float *x, float *y, float *width, float *height)
{
    if (x)
        *x = font->clipleft;
    if (y)
        *y = font->cliptop;
    if (width)
        *width = font->clipright - font->clipleft;
    if (height)
        *height = font->clipbottom - font->cliptop;
}

void FONT_createdefault()
{
    // Tests the flag, not the font, so a failed creation is not tried again until FONT_freedefault
    // clears the flag.
    if (g_font.defaultmade)
        return;
    // An index buffer made earlier is kept with its capacity; otherwise 0 asks for the default
    // one.
    if (!g_font.indices)
        FONT_initindices(0);
    g_font.defaultfont = FONT_create(FONT_defaultdata(nullptr));
    g_font.defaultmade = 1;
}

void FONT_freedefault()
{
    FONT_free(g_font.defaultfont);
    g_font.defaultfont = nullptr;
    // The index buffer is shared by the module, so this takes it from other fonts too, whoever
    // made it.
    FONT_freeindices();
    g_font.defaultmade = 0;
}

Font *FONT_default()
{
    // Null after FONT_freedefault, or when FONT_createdefault could not make the font.
    return g_font.defaultfont;
}
