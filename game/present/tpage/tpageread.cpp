// Reading ".tpl" descriptions. A line gives one token, its first word; the
// rest of the line is ignored. Keywords are prefixes of the token:
//   TPAGE { NAME=kits WIDTH=256 HEIGHT=256 MIPMAPS=0 TYPE=RGB_565
//     TSLOT { NAME=pblb WIDTH=64 HEIGHT=128 UOFFSET=64 VOFFSET=0 } }
//   }
// one token a line, and a closing "}" at file level ends the description.
#include "game/present/tpage/tpage.h"
#include "game/present/tpage/tpagestate.h"

#include "engine/debug/print.h"
#include "engine/gfx/display.h"

#include <cstring>

namespace {

constexpr int32_t TOKEN_MOST = 255;
constexpr int32_t DEFAULT_SIDE = 256;
constexpr int32_t DEFAULT_TYPE = 7; // ARGB 4:4:4:4
constexpr int32_t INDEXED_TYPE = 2;

struct TypeName {
    const char *name;
    int32_t type;
};
constexpr TypeName g_types[] = {{"ARGB_4444", 7}, {"ARGB_1555", 3}, {"INDEX_8", 2}, {"RGB_565", 4}};

bool space(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

struct Reader {
    const char *at, *end;
    char token[TOKEN_MOST + 1];
    int32_t full; // a table had no room for a page or slot

    // The next line's token; false at the end of the text.
    bool line()
    {
        while (at < end && space(*at))
            at++;
        if (at == end)
            return false;
        int32_t n = 0;
        while (at < end && !space(*at)) {
            if (n < TOKEN_MOST)
                token[n++] = *at;
            at++;
        }
        token[n] = 0;
        while (at < end && *at++ != '\n') {
        }
        return true;
    }
    // The rest of the token after the keyword, or null when it is not the keyword.
    const char *after(const char *keyword) const
    {
        size_t n = std::strlen(keyword);
        return std::strncmp(token, keyword, n) == 0 ? token + n : nullptr;
    }
};

int32_t decimal(const char *text)
{
    int64_t sign = 1, value = 0;
    if (*text == '-' || *text == '+')
        sign = *text++ == '-' ? -1 : 1;
    for (; *text >= '0' && *text <= '9'; text++)
        if (value <= INT32_MAX)
            value = value * 10 + (*text - '0');
    value *= sign;
    return value > INT32_MAX ? INT32_MAX : value < INT32_MIN ? INT32_MIN : (int32_t)value;
}

// Names longer than 15 characters are cut.
void copyname(char out[TPAGE_NAMESIZE], const char *text)
{
    size_t n = strnlen(text, TPAGE_NAMESIZE - 1);
    std::memcpy(out, text, n);
    out[n] = 0;
}

// Reads a slot block up to its "}"; false when the text ended first.
bool readslot(Reader &in, TextureSlot &slot)
{
    while (in.line()) {
        const char *rest;
        if (in.after("}"))
            return true;
        if ((rest = in.after("NAME=")))
            copyname(slot.name, rest);
        else if ((rest = in.after("WIDTH=")))
            slot.width = decimal(rest);
        else if ((rest = in.after("HEIGHT=")))
            slot.height = decimal(rest);
        else if ((rest = in.after("UOFFSET=")))
            slot.u = decimal(rest);
        else if ((rest = in.after("VOFFSET=")))
            slot.v = decimal(rest);
    }
    return false;
}

bool sideok(int32_t side)
{
    return side >= 1 && side <= TPAGE_MAXSIDE;
}

// The page's slots that fit it stay, in order; the others are dropped.
void keepslots(TpageState &state, const TexturePage &page, int32_t first)
{
    int32_t kept = first;
    for (int32_t i = first; i < state.slotCount; i++) {
        TextureSlot &slot = state.slots[i];
        bool fits = slot.width >= 1 && slot.height >= 1 && slot.u >= 0 && slot.u < page.width && slot.v >= 0 &&
                    slot.v < page.height;
        if (!fits) {
            PRINT_printf(PRINT_3D, "TPAGE_load - slot %s of %d x %d at %d, %d is off page %s\n", slot.name,
                         (int)slot.width, (int)slot.height, (int)slot.u, (int)slot.v, page.name);
            continue;
        }
        if (kept != i)
            state.slots[kept] = slot;
        kept++;
    }
    state.slotCount = kept;
}

// What a page gets at its end: the 8-bit type, half size, and the checks
// that keep later divisions by its size and reads of its rectangles sound.
void endpage(TpageState &state, TexturePage &page, bool added, int32_t first, int32_t half)
{
    if (!added)
        return;
    if (DISPLAY_bits() == 8)
        page.type = INDEXED_TYPE;
    bool sized = sideok(page.width) && sideok(page.height);
    if (sized && half) {
        page.flags |= TPAGE_HALF;
        page.width /= 2;
        page.height /= 2;
        for (int32_t i = first; i < state.slotCount; i++) {
            TextureSlot &slot = state.slots[i];
            slot.width /= 2;
            slot.height /= 2;
            slot.u /= 2;
            slot.v /= 2;
        }
        sized = page.width >= 1 && page.height >= 1;
    }
    if (!sized) {
        PRINT_printf(PRINT_3D, "TPAGE_load - page %s of %d x %d refused\n", page.name, (int)page.width,
                     (int)page.height);
        state.pageCount--;
        state.slotCount = first;
        return;
    }
    keepslots(state, page, first);
}

// Reads a page block up to its "}"; false when the text ended first.
bool readpage(Reader &in, TpageState &state, int32_t half)
{
    TexturePage spare{};
    bool added = state.pageCount < state.pageCapacity;
    if (!added)
        in.full = 1;
    TexturePage &page = added ? state.pages[state.pageCount++] : spare;
    page = TexturePage{};
    page.width = page.height = DEFAULT_SIDE;
    page.type = DEFAULT_TYPE;
    int32_t first = state.slotCount;
    bool closed = false;
    while (!closed && in.line()) {
        const char *rest;
        if (in.after("}")) {
            closed = true;
        } else if ((rest = in.after("NAME="))) {
            copyname(page.name, rest);
        } else if ((rest = in.after("WIDTH="))) {
            page.width = decimal(rest);
        } else if ((rest = in.after("HEIGHT="))) {
            page.height = decimal(rest);
        } else if ((rest = in.after("MIPMAPS="))) {
            page.mipmaps = decimal(rest);
        } else if ((rest = in.after("TYPE="))) {
            for (const TypeName &each : g_types)
                if (std::strcmp(rest, each.name) == 0)
                    page.type = each.type;
        } else if (in.after("TSLOT")) {
            TextureSlot spareslot{};
            bool slotted = added && state.slotCount < state.slotCapacity;
            if (added && !slotted)
                in.full = 1;
            TextureSlot &slot = slotted ? state.slots[state.slotCount++] : spareslot;
            slot = TextureSlot{};
            slot.page = &page;
            if (!readslot(in, slot))
                break;
        }
    }
    endpage(state, page, added, first, half);
    return closed;
}

} // namespace

int32_t TPAGE_load(const char *text, uint32_t size, int32_t half)
{
    TpageState &state = TPAGE_state();
    Reader in{text, text ? text + size : text, {}, 0};
    bool ended = false;
    while (!ended && in.line()) {
        if (in.after("}"))
            ended = true;
        else if (in.after("TPAGE") && !readpage(in, state, half))
            break;
    }
    if (in.full)
        PRINT_printf(PRINT_3D, "TPAGE_load - tables full: %d pages, %d slots\n", (int)state.pageCapacity,
                     (int)state.slotCapacity);
    return ended && !in.full ? 1 : 0;
}
