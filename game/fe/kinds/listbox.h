// The list box (object kind 4): a grid of text items that the user walks
// with the directions, selects with the pointer and scrolls. Rows are
// UTF-16 texts whose fields are separated by ';'; a column format turns
// each row into up to 12 cells with their own width, position, alignment,
// colour and font; a cell may name another object placed over it.
#pragma once

#include "game/fe/kinds/editline.h"

#include <cstdint>

struct FrontEndObject;
struct FeKindLayout;
struct TextureEntry;

constexpr uint8_t KIND_LISTBOX = 4;
constexpr int32_t LIST_COLUMNS = 12;
constexpr int32_t LIST_TEMPLATECHARS = 64;
constexpr int32_t LIST_FORMATCHARS = 257; // 256 and the terminator
constexpr int32_t LIST_FORMATBYTES = 256; // in the layout: 255 and a NUL

// List flags.
constexpr uint16_t LIST_VERTICAL = 1u << 0;
constexpr uint16_t LIST_HORIZONTAL = 1u << 1;
constexpr uint16_t LIST_WRAP = 1u << 2;
constexpr uint16_t LIST_EDITING = 1u << 3;
constexpr uint16_t LIST_HOLD = 1u << 4;
constexpr uint16_t LIST_RING = 1u << 5;
constexpr uint16_t LIST_SCROLLED = 1u << 6;
constexpr uint16_t LIST_ROWPOINT = 1u << 7;
constexpr uint16_t LIST_WHOLE = 1u << 9;

// Item states.
constexpr uint8_t ITEM_SELECTED = 1u << 0;
constexpr uint8_t ITEM_MARKED = 1u << 1;
constexpr uint8_t ITEM_DISABLED = 1u << 2;
constexpr uint8_t ITEM_SET = 1u << 4;

// Highlight style.
constexpr uint32_t HIGHLIGHT_BOX = 1u << 0;
constexpr uint32_t HIGHLIGHT_TEXTURE = 1u << 1;
constexpr uint32_t HIGHLIGHT_SHAPEFLAG = 1u << 2;
constexpr uint32_t HIGHLIGHT_TEXTCOLOUR = 1u << 3;
constexpr uint32_t HIGHLIGHT_ALWAYS = 1u << 4;

// The given flags of a column, in order.
enum : int32_t { GIVEN_WIDTH, GIVEN_X, GIVEN_Y, GIVEN_ALIGN, GIVEN_COLOUR, GIVEN_FONT, GIVEN_TEMPLATE };
constexpr uint8_t CELL_NONE = 0;
constexpr uint8_t CELL_TEXT = 1;
constexpr uint8_t CELL_OBJECT = 2;
constexpr uint8_t ALIGN_LEFT = 0;
constexpr uint8_t ALIGN_CENTRE = 1;
constexpr uint8_t ALIGN_RIGHT = 2;
constexpr uint8_t ALIGN_S = 100;

struct ColumnFormat {
    uint32_t given[7];
    uint8_t cellKind;
    float width;
    float x;
    float y;
    uint8_t align;
    uint8_t colour;
    int8_t font;
    char16_t cellTemplate[LIST_TEMPLATECHARS];
};

struct ListCell {
    char16_t *text;
    float width;
    uint8_t flags; // bit 0: the cell carries its own colour
    uint8_t colour;
};

using ListFillCallback = void (*)(FrontEndObject *list, int32_t item);

struct ListBoxPart {
    uint16_t flags;
    uint8_t columns;
    ColumnFormat column[LIST_COLUMNS];
    int8_t font;
    uint8_t plainColour, selectedColour, markedColour, disabledColour;
    char16_t format[LIST_FORMATCHARS];
    char16_t *items;
    uint8_t *states;
    ListCell *cells;
    int16_t count;
    int16_t capacity;
    int16_t charsPerItem;
    int16_t perRow;
    int16_t rows;
    int16_t rowHeight;
    int16_t itemWidth;
    int16_t visiblePerRow;
    int16_t visibleRows;
    int16_t selected;
    int16_t ringSlot;
    int16_t ringSlots; // the text slots made at load (visible rows + 1 in ring mode)
    float offsetX, offsetY;
    uint32_t style;
    float box[4];
    char highlightName[64];
    uint32_t highlightShape;
    TextureEntry *highlight;
    uint32_t boxColours[4];
    char cursorName[64];
    uint32_t cursorShape;
    int16_t editItem, editColumn;
    int16_t editLongest;
    EditLine edit;
    int16_t rememberedItem, rememberedColumn;
    EditFilter filter;
    int32_t repeat;
    ListFillCallback fill;
    int16_t pointerX, pointerY;
    int16_t releaseX, releaseY;
    FrontEndObject *link;
};

// Private messages.
enum : int32_t {
    LIST_SCROLLUP = 1000,
    LIST_SCROLLDOWN = 1001,
    LIST_SETFORMAT = 1002,
    LIST_APPEND = 1003,
    LIST_DELETE = 1004,
    LIST_EMPTY = 1005,
    LIST_VISIBLEROWS = 1006,
    LIST_VISIBLEPERROW = 1007,
    LIST_COUNT = 1008,
    LIST_CAPACITY = 1009,
    LIST_SETROW = 1010,
    LIST_SELECT = 1011,
    LIST_CLAMPSELECTION = 1012,
    LIST_RELEASECOLUMN = 1013,
    LIST_SELECTONLY = 1014,
    LIST_MOVEUP = 1015,
    LIST_MOVEDOWN = 1016,
    LIST_MOVERIGHT = 1017,
    LIST_MOVELEFT = 1018,
    LIST_FINEUP = 1019,
    LIST_FINEDOWN = 1020,
    LIST_FINERIGHT = 1021,
    LIST_FINELEFT = 1022,
    LIST_FIRSTCOLUMN = 1023,
    LIST_FIRSTROW = 1024,
    LIST_SETPERROW = 1025,
    LIST_SETROWS = 1026,
    LIST_SETSTATE = 1027,
    LIST_CLEARSTATE = 1028,
    LIST_GETSTATE = 1029,
    LIST_ITEMTEXT = 1030,
    LIST_EDITSTART = 1031,
    LIST_EDITEND = 1032,
    LIST_ISEDITING = 1033,
    LIST_REMEMBER = 1034,
    LIST_COPYREMEMBERED = 1035,
    LIST_CANMOVE = 1036,
    LIST_CANSCROLL = 1037,
    LIST_SETFILTER = 1038,
    LIST_HOLDON = 1039,
    LIST_HOLDOFF = 1040,
    LIST_ISHELD = 1041,
    LIST_SETFILL = 1042,
    LIST_SETCOUNT = 1043,
    LIST_PLACEOBJECT = 1044,
    LIST_LINK = 1045,
    LIST_ROWPOINTING = 1046,
    LIST_PERROW = 1048,
    LIST_ROWS = 1049,
    SCROLL_CONTENTWIDTH = 1200,
    SCROLL_CONTENTHEIGHT = 1201,
    SCROLL_VISIBLEWIDTH = 1202,
    SCROLL_VISIBLEHEIGHT = 1203,
    SCROLL_OFFSETX = 1204,
    SCROLL_OFFSETY = 1205,
    SCROLL_SETX = 1206,
    SCROLL_SETY = 1207,
    SCROLL_UP = 1208,
    SCROLL_DOWN = 1209,
    SCROLL_RIGHT = 1210,
    SCROLL_LEFT = 1211,
    SCROLL_PAGEUP = 1212,
    SCROLL_PAGEDOWN = 1213,
    SCROLL_PAGERIGHT = 1214,
    SCROLL_PAGELEFT = 1215,
    SCROLL_SNAP = 1216,
};
// Screen message: the selection changed.
constexpr int32_t SMSG_LISTSELECTION = 1047;

// Directions of 1036 and 1037.
constexpr uint32_t DIR_UP = 1u << 26;
constexpr uint32_t DIR_DOWN = 1u << 27;
constexpr uint32_t DIR_RIGHT = 1u << 28;
constexpr uint32_t DIR_LEFT = 1u << 29;

int32_t LISTBOX_handler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b);
extern const FeKindLayout LISTBOX_layout;
ListBoxPart *LISTBOX_part(FrontEndObject *object);

// The column format parser: the columns read (up to 12), stopping at the
// first one that does not parse. An unknown command character ends the
// parse with the columns read so far.
int32_t LISTBOX_parseFormat(const char16_t *format, ColumnFormat *columns);
