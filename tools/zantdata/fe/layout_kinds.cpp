// The kinds' record layouts as the layout compiler writes them.
#include "tools/zantdata/fe/layout_kinds.h"

namespace {

using T = LayoutFieldType;

constexpr LayoutField PICTURE_FIELDS[] = {
    {"file", 184, T::TEXTURE, 64}, {"frames", 248, T::I16},     {"frame", 250, T::I16},
    {"shape0", 260, T::SHAPEID},   {"shape1", 276, T::SHAPEID}, {"shape2", 292, T::SHAPEID},
    {"shape3", 308, T::SHAPEID},   {"shape4", 324, T::SHAPEID}, {"flags", 1544, T::U8}};
constexpr LayoutField POINTER_FIELDS[] = {{"file", 184, T::TEXTURE, 16}, {"shape", 200, T::SHAPEID}};
constexpr LayoutField TEXT_FIELDS[] = {
    {"text", 184, T::TEXTID}, {"font", 192, T::I8}, {"align", 193, T::U8}, {"colour", 194, T::U8}};
constexpr LayoutField SHAPE_FIELDS[] = {
    {"colour0", 184, T::COLOUR}, {"colour1", 188, T::COLOUR}, {"colour2", 192, T::COLOUR}, {"colour3", 196, T::COLOUR}};
constexpr LayoutField ROUNDED_FIELDS[] = {
    {"corners", 184, T::U32}, {"colour0", 188, T::COLOUR}, {"colour1", 192, T::COLOUR}};

// A gauge's shape file (segments: its shapes in order, middle, first, last)
// and the direction it fills in.
constexpr LayoutField GAUGE_FIELDS[] = {{"file", 184, T::TEXTURE, 64}, {"direction", 336, T::U8}};
constexpr LayoutField LIST_FIELDS[] = {
    {"listflags", 184, T::U16},       {"font", 2300, T::I8},
    {"colour", 2301, T::U8},          {"selcolour", 2302, T::U8},
    {"markcolour", 2303, T::U8},      {"offcolour", 2304, T::U8},
    {"format", 2306, T::TEXT, 256},   {"count", 2832, T::I16},
    {"chars", 2836, T::I16},          {"perrow", 2838, T::I16},
    {"rows", 2840, T::I16},           {"rowheight", 2842, T::I16},
    {"itemwidth", 2844, T::I16},      {"visibleperrow", 2846, T::I16},
    {"visiblerows", 2848, T::I16},    {"selected", 2850, T::I16},
    {"style", 2864, T::U32},          {"boxx", 2868, T::F32},
    {"boxy", 2872, T::F32},           {"boxw", 2876, T::F32},
    {"boxh", 2880, T::F32},           {"highlight", 2884, T::TEXTURE, 64},
    {"highlightshape", 2948, T::SHAPEID, 0, "highlight"}, {"boxcolour0", 2956, T::COLOUR},
    {"boxcolour1", 2960, T::COLOUR},  {"boxcolour2", 2964, T::COLOUR},
    {"boxcolour3", 2968, T::COLOUR},  {"cursor", 2972, T::TEXTURE, 64},
    {"cursorshape", 3036, T::SHAPEID, 0, "cursor"}, {"editlongest", 3044, T::I16},
    {"repeat", 3100, T::I32}};
constexpr LayoutField EDIT_FIELDS[] = {
    {"file", 185, T::TEXTURE, 64},  {"cursor", 249, T::TEXTURE, 64}, {"shape0", 316, T::SHAPEID, 0, "file"},
    {"shape1", 320, T::SHAPEID, 0, "file"},    {"shape2", 324, T::SHAPEID, 0, "file"},     {"shape3", 328, T::SHAPEID, 0, "file"},
    {"cursorshape", 348, T::SHAPEID, 0, "cursor"}, {"colour0", 352, T::U8},       {"colour1", 353, T::U8},
    {"colour2", 354, T::U8},        {"colour3", 355, T::U8},         {"textx", 356, T::F32},
    {"texty", 360, T::F32},         {"rule", 368, T::U8},            {"period", 376, T::I16},
    {"editfont", 378, T::I8},       {"longest", 384, T::I16},        {"align", 386, T::U8},
    {"boxwidth", 388, T::F32},      {"lineheight", 392, T::F32},     {"lines", 396, T::I16}};
// A slider's shape file, its back by state and its knob, the track along
// which the knob moves and the range of values.
constexpr LayoutField SLIDER_FIELDS[] = {
    {"file", 184, T::TEXTURE, 64},         {"shape0", 248, T::SHAPEID, 0, "file"}, {"shape1", 252, T::SHAPEID, 0, "file"},
    {"shape2", 256, T::SHAPEID, 0, "file"}, {"shape3", 260, T::SHAPEID, 0, "file"}, {"knob", 264, T::SHAPEID, 0, "file"},
    {"vertical", 290, T::U8},              {"backx", 292, T::F32},                 {"backy", 296, T::F32},
    {"knobx", 300, T::F32},                {"knoby", 304, T::F32},                 {"hitw", 308, T::F32},
    {"hith", 312, T::F32},                 {"knobw", 316, T::F32},                 {"knobh", 320, T::F32},
    {"trackstart", 324, T::F32},           {"trackend", 328, T::F32},              {"minimum", 332, T::I32},
    {"maximum", 336, T::I32},              {"value", 340, T::I32}};
// A button's frame list and, per state (normal, focused, pressed,
// disabled), its frame-step counter's first and last frame, frame time and
// loop; its caption.
constexpr LayoutField BUTTON_FIELDS[] = {
    {"frames", 185, T::TEXTURE, 64}, {"first0", 520, T::I16}, {"last0", 522, T::I16}, {"time0", 528, T::U32},
    {"loop0", 532, T::U32},          {"first1", 552, T::I16}, {"last1", 554, T::I16}, {"time1", 560, T::U32},
    {"loop1", 564, T::U32},          {"first2", 584, T::I16}, {"last2", 586, T::I16}, {"time2", 592, T::U32},
    {"loop2", 596, T::U32},          {"first3", 616, T::I16}, {"last3", 618, T::I16}, {"time3", 624, T::U32},
    {"loop3", 628, T::U32},          {"font", 644, T::I16},   {"caption", 646, T::TEXTID}, {"align", 652, T::I16},
    {"colour0", 654, T::U16},        {"colour1", 656, T::U16}, {"colour2", 658, T::U16}, {"colour3", 660, T::U16},
    {"captionx", 664, T::F32},       {"captiony", 668, T::F32}};

template <size_t N> constexpr uint8_t count(const LayoutField (&)[N])
{
    return (uint8_t)N;
}

constexpr LayoutKind KINDS[] = {
    {"picture", 0, 1564, PICTURE_FIELDS, count(PICTURE_FIELDS)},
    {"text", 1, 196, TEXT_FIELDS, count(TEXT_FIELDS)},
    {"cycler", 2, 184, nullptr, 0},
    {"pointer", 3, 224, POINTER_FIELDS, count(POINTER_FIELDS)},
    {"listbox", 4, 3120, LIST_FIELDS, count(LIST_FIELDS)},
    {"gauge", 5, 340, GAUGE_FIELDS, count(GAUGE_FIELDS)},
    {"scrollbar", 6, 184, nullptr, 0},
    {"flag", 7, 184, nullptr, 0},
    {"button", 8, 672, BUTTON_FIELDS, count(BUTTON_FIELDS)},
    {"slider", 9, 344, SLIDER_FIELDS, count(SLIDER_FIELDS)},
    {"checkbox", 10, 184, nullptr, 0},
    {"shape", 12, 200, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    {"shape13", 13, 200, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    {"editbox", 14, 412, EDIT_FIELDS, count(EDIT_FIELDS)},
    {"formation", 15, 184, nullptr, 0},
    {"tree", 17, 184, nullptr, 0},
    {"video", 18, 184, nullptr, 0},
    {"colourbox", 19, 184, nullptr, 0},
    {"group", 20, 188, nullptr, 0},
    {"chatbox", 21, 432, nullptr, 0},
    {"textitem", 22, 184, nullptr, 0},
    {"sound", 23, 184, nullptr, 0},
    {"rounded24", 24, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"rounded25", 25, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"plain", 26, 184, nullptr, 0},
    {"rounded27", 27, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"shape28", 28, 232, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    {"shaperow", 29, 184, nullptr, 0},
};

} // namespace

const LayoutKind *LAYOUTK_byName(const std::string &name)
{
    for (const LayoutKind &k : KINDS) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

const LayoutKind *LAYOUTK_byKind(uint8_t kind)
{
    for (const LayoutKind &k : KINDS) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

const LayoutField *LAYOUTK_field(const LayoutKind *kind, const std::string &name)
{
    for (uint8_t i = 0; kind && i < kind->fieldCount; i++) {
        if (name == kind->fields[i].name)
            return &kind->fields[i];
    }
    return nullptr;
}

uint32_t LAYOUTK_width(const LayoutField *field)
{
    switch (field->type) {
    case T::TEXTURE:
    case T::TEXT:
        return field->bytes;
    case T::U8:
    case T::I8:
        return 1;
    case T::U16:
    case T::I16:
    case T::TEXTID:
        return 2;
    default:
        return 4;
    }
}
