// The kinds' record layouts as the layout compiler writes them.
#include "tools/zantdata/fe/layout_kinds.h"

#include <deque>
#include <vector>

namespace {

using T = LayoutFieldType;

// Each entry gives a field's name, its byte offset in the record, its type and, for names and
// texts, the bytes reserved. No table in this file has an offset below 184, and the kinds with
// nothing of their own are 184 bytes long. The file name ends at 184 + 64 = 248, where "frames"
// begins, and the five shapes lie 16 bytes apart.
constexpr LayoutField PICTURE_FIELDS[] = {
    {"file", 184, T::TEXTURE, 64}, {"frames", 248, T::I16},     {"frame", 250, T::I16},
    {"shape0", 260, T::SHAPEID},   {"shape1", 276, T::SHAPEID}, {"shape2", 292, T::SHAPEID},
    {"shape3", 308, T::SHAPEID},   {"shape4", 324, T::SHAPEID}, {"pictureflags", 1544, T::U8}};
// The file name has only 16 bytes here, against 64 in the other kinds, because the shape follows
// at 200. A longer name would run into it.
constexpr LayoutField POINTER_FIELDS[] = {{"file", 184, T::TEXTURE, 16}, {"shape", 200, T::SHAPEID}};
// The text id takes two bytes at 184 and the next named field is at 192; the bytes between them
// have no name a source could set.
constexpr LayoutField TEXT_FIELDS[] = {
    {"text", 184, T::TEXTID}, {"font", 192, T::I8}, {"align", 193, T::U8}, {"colour", 194, T::U8}};
// Shared by "shape", "shape13" and "shape28", so a change here reaches all three. The first two
// records end with colour3 at 200, while that of "shape28" goes on to 232.
constexpr LayoutField SHAPE_FIELDS[] = {
    {"colour0", 184, T::COLOUR}, {"colour1", 188, T::COLOUR}, {"colour2", 192, T::COLOUR}, {"colour3", 196, T::COLOUR}};
// Shared by the three "rounded" kinds. The last colour ends at 192 + 4 = 196, which is exactly
// their record size.
constexpr LayoutField ROUNDED_FIELDS[] = {
    {"corners", 184, T::U32}, {"colour0", 188, T::COLOUR}, {"colour1", 192, T::COLOUR}};

// A list box has two shape files, so each shape names the field of its own file in the last
// column. Without that, "highlightshape" could be checked against the cursor's file. The 0 before
// it fills the byte count, which shapes do not use.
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
// The file names start at odd offsets, 185 and 249, because they are plain characters; offsets
// must be taken from the table and not rounded to an alignment. As in the list box, each shape is
// tied to its file, since there are two.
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

// An animated flag's mode bits (1 held, 2 a sequence file of its own), the
// frame list or sequence file it plays, and its frame-step counter.
constexpr LayoutField FLAG_FIELDS[] = {
    {"flagbits", 184, T::U8}, {"name", 185, T::TEXT, 64}, {"first", 520, T::I16},
    {"last", 522, T::I16},    {"time", 528, T::U32},      {"loop", 532, T::U32}};

// The shapes name no file field. There is just one file in the record, so the check against the
// last file named finds the right one.
constexpr LayoutField CHECKBOX_FIELDS[] = {
    {"checked", 188, T::I32},   {"file", 192, T::TEXTURE, 64}, {"shape0", 256, T::SHAPEID},
    {"shape1", 260, T::SHAPEID}, {"shape2", 264, T::SHAPEID},   {"shape3", 268, T::SHAPEID},
    {"markon", 272, T::SHAPEID}, {"markoff", 276, T::SHAPEID}};
// Back pictures by state (normal, focused, pressed or on, disabled), the
// knob, and the geometry on the slider's axis.
// A gauge's shape file (segments: its shapes in order, middle, first, last)
// and the direction it fills in. The file is the frame list's name in
// segment mode, so only the stretch bar's shape is checked against it.
constexpr LayoutField GAUGE_FIELDS[] = {
    {"file", 184, T::TEXTURE, 64}, {"bar", 248, T::SHAPEID}, {"word", 252, T::U16},
    {"maximum", 328, T::I32},      {"value", 332, T::I32},   {"direction", 336, T::U8}};
// "lineheight" is a single byte here but a float in the edit box. Fields of the same name in
// different kinds share nothing, and their type must be read from the kind's own table.
constexpr LayoutField TEXTITEM_FIELDS[] = {
    {"font", 316, T::I8},         {"align", 317, T::U8},       {"revealcounter", 356, T::U8},
    {"reveallength", 357, T::U8}, {"revealmode", 358, T::U8}, {"lineheight", 360, T::U8}};

// The tournament tree's art and geometry: a cell with its two texts and
// score areas, the gaps between cells, the winner's header, the second box.
constexpr LayoutField TREE_FIELDS[] = {
    {"headeralign", 192, T::U32},  {"font", 196, T::U32},        {"colour", 200, T::U32},
    {"file", 204, T::TEXTURE, 64}, {"header", 268, T::SHAPEID, 0, "file"}, {"cell", 272, T::SHAPEID, 0, "file"},
    {"second", 276, T::SHAPEID, 0, "file"}, {"cellw", 300, T::F32}, {"cellh", 304, T::F32},
    {"gapx", 308, T::F32},         {"gapy", 312, T::F32},        {"firstx", 316, T::F32},
    {"firsty", 320, T::F32},       {"textax", 324, T::F32},      {"textay", 328, T::F32},
    {"textbx", 332, T::F32},       {"textby", 336, T::F32},      {"scoreax", 340, T::F32},
    {"scoreay", 344, T::F32},      {"scorebx", 348, T::F32},     {"scoreby", 352, T::F32},
    {"teamwidth", 356, T::F32},    {"scorewidth", 364, T::F32},  {"headerx", 388, T::F32},
    {"headery", 392, T::F32},      {"headerw", 396, T::F32},     {"headerh", 400, T::F32},
    {"headertextx", 404, T::F32},  {"headertexty", 408, T::F32}, {"headertextwidth", 412, T::F32},
    {"secondx", 420, T::F32},      {"secondy", 424, T::F32},     {"secondw", 428, T::F32},
    {"secondh", 432, T::F32},      {"teamalign", 436, T::U32},   {"bits", 440, T::U32}};

// The kinds whose records hold numbered rows of fields (a cycler's choices,
// a shape row's groups and pictures) get their tables made once at start.
constexpr int CYCLER_CHOICES = 16, CYCLER_AT = 220, CYCLER_CHOICE_BYTES = 100;
// These bounds go with the offsets in shapeRowFields: 80 pictures of 16 bytes starting at 420 end
// at 1700, inside the record's 1708. Raising one means working out the offsets and the size again.
constexpr int SHAPEROW_GROUPS = 16, SHAPEROW_PERGROUP = 4, SHAPEROW_PICTURES = 80;

// A table made at run time together with the names it points to. The fields keep plain character
// pointers, so a copy of the table would still point at the names of the one it was copied from;
// users take it by reference.
struct FieldTable {
    std::deque<std::string> names; // stable storage for the fields' names
    std::vector<LayoutField> fields;
    void add(std::string name, uint16_t offset, T type, uint16_t bytes = 0, const char *texture = nullptr)
    {
        // The name is stored first and its pointer taken from the stored copy. Adding to the end
        // of a deque leaves the earlier strings where they are, whereas a vector could move them
        // when it grows and spoil the pointers already handed out. A texture pointer must live as
        // long as the table too.
        names.push_back(std::move(name));
        fields.push_back({names.back().c_str(), offset, type, bytes, texture});
    }
};

// Hands out one table that is built on the first call and lives until the program ends, so
// pointers into it can be kept.
const FieldTable &cyclerFields()
{
    static const FieldTable table = [] {
        FieldTable t;
        t.add("locked", 184, T::U16);
        t.add("font", 186, T::I16);
        t.add("caption", 188, T::TEXTID);
        t.add("align", 196, T::U16);
        // Four 16-bit colours, at 198, 200, 202 and 204.
        for (int s = 0; s < 4; s++)
            t.add("colour" + std::to_string(s), (uint16_t)(198 + 2 * s), T::U16);
        t.add("captionx", 208, T::F32);
        t.add("captiony", 212, T::F32);
        t.add("choices", 216, T::I8);
        t.add("current", 217, T::I8);
        for (int c = 0; c < CYCLER_CHOICES; c++) {
            const std::string choice = "choice" + std::to_string(c);
            // Each choice takes 100 bytes. Choice 1 starts at 220 + 100 = 320: its flags are at
            // 320, its file at 322 and its shapes at 388, 392, 396 and 400. The last one ends at
            // 220 + 1600 = 1820, the record size given in KINDS.
            const uint16_t at = (uint16_t)(CYCLER_AT + CYCLER_CHOICE_BYTES * c);
            t.add(choice + "flags", at, T::U16);
            t.add(choice + "file", (uint16_t)(at + 2), T::TEXTURE, 64);
            // Must be taken straight after the file has been added, while it is still the last
            // name. It ties the four shapes to this choice's file, so choices with different files
            // are checked apart.
            const char *file = t.names.back().c_str();
            for (int s = 0; s < 4; s++)
                t.add(choice + "shape" + std::to_string(s), (uint16_t)(at + 68 + 4 * s), T::SHAPEID, 0, file);
        }
        return t;
    }();
    return table;
}

// Built once like the cycler's table. With 3 + 16 * 5 + 80 = 163 fields it is the longest one,
// which matters because a kind keeps its field count in 8 bits.
const FieldTable &shapeRowFields()
{
    static const FieldTable table = [] {
        FieldTable t;
        t.add("file", 184, T::TEXTURE, 64);
        t.add("count", 248, T::I16);
        t.add("direction", 250, T::U8);
        for (int g = 0; g < SHAPEROW_GROUPS; g++) {
            const std::string group = "group" + std::to_string(g);
            // The 16 counts fill 252 up to 284, where the picture numbers begin. Each group has
            // four of those, 8 bytes together: "group1pic2" is at 284 + 8 + 4 = 296.
            t.add(group + "count", (uint16_t)(252 + 2 * g), T::I16);
            for (int i = 0; i < SHAPEROW_PERGROUP; i++)
                t.add(group + "pic" + std::to_string(i), (uint16_t)(284 + 8 * g + 2 * i), T::I16);
        }
        // The ids lie 16 bytes apart, and only the first 4 bytes of each step can be set by name.
        // "shape79", the last, is at 420 + 1264 = 1684.
        for (int i = 0; i < SHAPEROW_PICTURES; i++)
            t.add("shape" + std::to_string(i), (uint16_t)(420 + 16 * i), T::SHAPEID);
        return t;
    }();
    return table;
}

// The formation diagram: its shape file, the pitch, the marker, the three
// further pictures, each strategy's pictures with their places, the arrows
// of attacking wide players and their offsets.
const FieldTable &formationFields()
{
    static const FieldTable table = [] {
        // Three arrays read side by side, one column per strategy: how many pictures it has, where
        // their ids start and where their places start. A change to one column has to be made in
        // all three.
        constexpr int PICTURES[5] = {5, 3, 3, 2, 2};
        // Not in ascending order: strategy 3 lies before strategy 2. The blocks touch each other,
        // as 936 + 3 * 4 = 948, 948 + 2 * 4 = 956 and 956 + 3 * 4 = 968, so one more picture in a
        // strategy would overwrite its neighbour's ids.
        constexpr uint16_t IDS[5] = {668, 936, 956, 948, 968};
        constexpr uint16_t PLACES[5] = {688, 776, 856, 816, 896};
        FieldTable t;
        t.add("file", 542, T::TEXTURE, 64);
        t.add("pitch", 608, T::SHAPEID);
        t.add("marker", 620, T::SHAPEID);
        // At 628, 636 and 644: the ids are 8 bytes apart although an id takes only 4.
        for (int i = 0; i < 3; i++)
            t.add("further" + std::to_string(i), (uint16_t)(628 + 8 * i), T::SHAPEID);
        for (int s = 0; s < 5; s++) {
            for (int k = 0; k < PICTURES[s]; k++) {
                // Strategy and picture number both go into the name. "strategy2_1" has its id at
                // 956 + 4 = 960, its x at 856 + 8 = 864 and its y at 868.
                const std::string n = "strategy" + std::to_string(s) + "_" + std::to_string(k);
                t.add(n, (uint16_t)(IDS[s] + 4 * k), T::SHAPEID);
                t.add(n + "x", (uint16_t)(PLACES[s] + 8 * k), T::F32);
                t.add(n + "y", (uint16_t)(PLACES[s] + 8 * k + 4), T::F32);
            }
        }
        // The ids come first and the offsets after them: arrow 1 has its id at 980, x at 992 and y
        // at 996.
        for (int a = 0; a < 2; a++) {
            t.add("arrow" + std::to_string(a), (uint16_t)(976 + 4 * a), T::SHAPEID);
            t.add("arrow" + std::to_string(a) + "x", (uint16_t)(984 + 8 * a), T::F32);
            t.add("arrow" + std::to_string(a) + "y", (uint16_t)(988 + 8 * a), T::F32);
        }
        return t;
    }();
    return table;
}

// The colour box's data block, byte by byte; its hooks are the screen's.
const FieldTable &colourBoxFields()
{
    static const FieldTable table = [] {
        FieldTable t;
        // "data0" to "data71" cover the bytes 184 to 255. The record is 288 bytes long, and the
        // rest of it has no field names.
        for (int i = 0; i < 72; i++)
            t.add("data" + std::to_string(i), (uint16_t)(184 + i), T::U8);
        return t;
    }();
    return table;
}

// Takes the length from the array, so adding a field needs no second edit. The result has 8 bits,
// so a table must stay at 255 entries or fewer.
template <size_t N> constexpr uint8_t count(const LayoutField (&)[N])
{
    return (uint8_t)N;
}

// The kind keeps a pointer to the table's entries, so the table must be complete and must outlive
// it. The tables passed in are the static ones above, which meet both conditions.
LayoutKind made(const char *name, uint8_t kind, uint16_t size, const FieldTable &table)
{
    return {name, kind, size, table.fields.data(), (uint8_t)table.fields.size()};
}

// The second column is the kind's number in the record, not its place in this list: 11 and 16 do
// not occur, so a kind has to be searched for and not indexed. Names and numbers are each used
// once. Four entries call made(), so the list is filled when the program starts and should not be
// used by start-up code of other source files.
const LayoutKind KINDS[] = {
    {"picture", 0, 1564, PICTURE_FIELDS, count(PICTURE_FIELDS)},
    {"text", 1, 196, TEXT_FIELDS, count(TEXT_FIELDS)},
    made("cycler", 2, CYCLER_AT + CYCLER_CHOICE_BYTES * CYCLER_CHOICES, cyclerFields()),
    {"pointer", 3, 224, POINTER_FIELDS, count(POINTER_FIELDS)},
    {"listbox", 4, 3120, LIST_FIELDS, count(LIST_FIELDS)},
    {"gauge", 5, 340, GAUGE_FIELDS, count(GAUGE_FIELDS)},
    {"scrollbar", 6, 184, nullptr, 0},
    {"flag", 7, 560, FLAG_FIELDS, count(FLAG_FIELDS)},
    {"button", 8, 672, BUTTON_FIELDS, count(BUTTON_FIELDS)},
    {"slider", 9, 360, SLIDER_FIELDS, count(SLIDER_FIELDS)},
    {"checkbox", 10, 304, CHECKBOX_FIELDS, count(CHECKBOX_FIELDS)},
    {"shape", 12, 200, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    {"shape13", 13, 200, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    {"editbox", 14, 412, EDIT_FIELDS, count(EDIT_FIELDS)},
    made("formation", 15, 1008, formationFields()),
    {"tree", 17, 444, TREE_FIELDS, count(TREE_FIELDS)},
    {"video", 18, 184, nullptr, 0},
    made("colourbox", 19, 288, colourBoxFields()),
    {"group", 20, 188, nullptr, 0},
    {"chatbox", 21, 432, nullptr, 0},
    {"textitem", 22, 364, TEXTITEM_FIELDS, count(TEXTITEM_FIELDS)},
    {"sound", 23, 184, nullptr, 0},
    {"rounded24", 24, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"rounded25", 25, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"plain", 26, 184, nullptr, 0},
    {"rounded27", 27, 196, ROUNDED_FIELDS, count(ROUNDED_FIELDS)},
    {"shape28", 28, 232, SHAPE_FIELDS, count(SHAPE_FIELDS)},
    made("shaperow", 29, 1708, shapeRowFields()),
};

} // namespace

// The name must match exactly, case included; null means there is no such kind.
// LAYOUTC_readManifest relies on that null to refuse a bad line. The result points into KINDS and
// stays valid.
const LayoutKind *LAYOUTK_byName(const std::string &name)
{
    for (const LayoutKind &k : KINDS) {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

// Null for a number that is not in the list, such as 11. Number 0 is a real kind, the picture, so
// 0 cannot be used to mean "none".
const LayoutKind *LAYOUTK_byKind(uint8_t kind)
{
    for (const LayoutKind &k : KINDS) {
        if (k.kind == kind)
            return &k;
    }
    return nullptr;
}

// Accepts a null kind and returns null, so the result of LAYOUTK_byName can be passed on untested.
// Kinds without a table have a count of 0, and their null pointer is never followed.
const LayoutField *LAYOUTK_field(const LayoutKind *kind, const std::string &name)
{
    for (uint8_t i = 0; kind && i < kind->fieldCount; i++) {
        if (name == kind->fields[i].name)
            return &kind->fields[i];
    }
    return nullptr;
}

// The bytes a field takes in the record, counted from its offset. The field must not be null.
uint32_t LAYOUTK_width(const LayoutField *field)
{
    switch (field->type) {
    case T::TEXTURE:
    case T::TEXT:
        // Only names and texts bring their own length: 16 for the pointer's file, 256 for the list
        // box's format. For the other types the entry's byte count is 0 and plays no part.
        return field->bytes;
    case T::U8:
    case T::I8:
        return 1;
    case T::U16:
    case T::I16:
    // A text id is two bytes wide, which is why LAYOUTC_check narrows the value to 16 bits before
    // looking it up.
    case T::TEXTID:
        return 2;
    // Colours, shape ids, floats and 32-bit numbers all take 4 bytes. A new type of another width
    // needs a case of its own, or it would be counted as 4 without any warning.
    default:
        return 4;
    }
}
