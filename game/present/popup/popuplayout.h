// The popup layouts: the records the loader builds from a layout's ".lay"
// entry and its vis entry, the language's tables, and the building of one
// layout from the two entries' bytes. The data builder runs the same code
// over its sources, so what it packs is what the match reads.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int32_t POPUP_LAYOUTS = 35;
constexpr int32_t POPUP_TRANSITIONS = 5;
constexpr int32_t POPUP_LINE_MAX = 255;
constexpr int32_t POPUP_FIELD_CODES = 154;
constexpr int32_t POPUP_KEYWORDS = 28;

struct PopupTransition {
    int32_t index;
    int32_t kind; // 0 from below, 2 from the left, 3 from the right, 4 fade, 6 none
    float start;
    float end;
    int32_t boxX;
    int32_t boxY;
    int32_t boxW;
    int32_t boxH;
};

struct PopupShape {
    int32_t x, y, w, h;
    int32_t flipH, flipV;
    char shapeName[14];
    uint16_t slot; // 0 until looked up
};

struct PopupText {
    int32_t textID, fontID, textColourID, align, width, height, x, y;
};

struct PopupTextBox {
    int32_t x, y, w, h, textID, fontID;
};

struct PopupBox4 {
    int32_t x, y, w, h;
    uint32_t colour[4];
};

struct PopupRounded {
    int32_t x, y, w, h;
    uint32_t colour, colour2;
    int32_t cornerMask;
};

struct PopupLine {
    int32_t x0, y0, x1, y1, w, h;
    uint32_t colour, colour2;
};

struct PopupTriangle {
    int32_t x, y, w, h;
    int32_t vx[3], vy[3];
    uint32_t colour[3];
};

struct PopupObject {
    int32_t kind; // -1 between "[object " and "objecttype"
    int32_t z;
    char name[8];
    int32_t fieldCode;
    PopupTransition *transition;
    union {
        PopupShape shape;       // kind 0
        PopupText text;         // kind 1
        PopupTextBox textBox;   // kind 4
        PopupBox4 box4;         // kinds 12, 13
        PopupRounded rounded;   // kinds 24, 25, 27
        PopupLine line;         // kind 26
        PopupTriangle triangle; // kind 28
    };
};

struct PopupLayout {
    int32_t id;
    int32_t objectCount;
    PopupObject **objects; // in z order after loading
    int32_t transitionCount;
    PopupTransition *transitions;
    int32_t originX;
    int32_t originY;
    // Owned by the layout: the block the object pointers point into.
    PopupObject *objectBlock;
};

struct PopupStream {
    const uint8_t *next;
    const uint8_t *start;
    uint32_t size;
};

struct PopupFieldCodeRow {
    char name[5];
    int32_t code;
};

struct PopupKeywordRow {
    const char *text;
    int32_t id;
};

enum : int32_t {
    POPUP_KEY_OBJECT = 1,
    POPUP_KEY_TYPE = 2,
    POPUP_KEY_X = 3,
    POPUP_KEY_Y = 4,
    POPUP_KEY_WIDTH = 5,
    POPUP_KEY_HEIGHT = 6,
    POPUP_KEY_NAME = 7,
    POPUP_KEY_FNAME = 8,
    POPUP_KEY_SNAME = 9,
    POPUP_KEY_COUNT = 10,
    POPUP_KEY_COLOUR = 11,
    POPUP_KEY_COLOUR2 = 12,
    POPUP_KEY_COLOUR3 = 13,
    POPUP_KEY_COLOUR4 = 14,
    POPUP_KEY_Z = 15,
    POPUP_KEY_ALIGN = 16,
    POPUP_KEY_TEXTCOLOUR = 17,
    POPUP_KEY_FONT = 18,
    POPUP_KEY_TEXT = 19,
    POPUP_KEY_SELECT = 21,
    POPUP_KEY_ANGLE = 22,
    POPUP_KEY_DIRECTION = 23,
    POPUP_KEY_TRANS = 24,
    POPUP_KEY_VERTEX1 = 25,
    POPUP_KEY_VERTEX2 = 26,
    POPUP_KEY_VERTEX3 = 27,
    POPUP_KEY_FLIPH = 28,
    POPUP_KEY_FLIPV = 29,
};

extern const PopupFieldCodeRow POPUP_fieldCodes[POPUP_FIELD_CODES];
extern const PopupKeywordRow POPUP_keywords[POPUP_KEYWORDS];
// The ".lay" entry of each layout id.
extern const char *const POPUP_entryNames[POPUP_LAYOUTS];

// The code of a four-letter field name, -1 for none.
int32_t POPUP_fieldCodeOf(const char *name);
// The name of a field code, null outside 0..153.
const char *POPUP_fieldNameOf(int32_t code);

// Where the building of a layout reports what it cut or ignored; the entry's
// name and its line number (1-based, counting lines read) come with it.
using PopupReport = void (*)(void *context, const char *entry, int32_t line, const char *why);
// Where the blocks of a layout come from (name: the block's tag); blocks are
// handed back cleared.
struct PopupAllocator {
    void *(*alloc)(const char *name, size_t size);
    void (*release)(void *block);
};

// A decimal number as the language reads one: leading blanks and a sign,
// up to the first non-digit.
int32_t POPUP_number(const char *text);
// Points the stream at an entry.
void POPUP_openStream(PopupStream *stream, const void *data, uint32_t size);
// Reads the next line into line (POPUP_LINE_MAX + 1 bytes); its length, 0 at
// the end of the entry. A longer line is cut and *cut set.
int32_t POPUP_readLine(PopupStream *stream, char *line, int32_t *cut);
// The keyword id of a line and its value (POPUP_LINE_MAX + 1 bytes), -1 for
// an ignored line; a line whose keyword needs a value but has no "=" is
// ignored with *noValue set.
int32_t POPUP_parseLine(const char *line, char *value, int32_t *noValue = nullptr);
// One key of the current object, as its kind takes it. 1 when a name was cut
// to its field, else 0.
int32_t POPUP_setField(PopupObject *object, int32_t keyword, const char *value);
// The corner mask of an "angle" value "a-b".
int32_t POPUP_cornerMask(const char *value);

// Builds the layout of an id from its ".lay" and vis entries (a null entry
// is a missing one: the layout gets no objects), for a display of width x
// height. Returns the layout (blocks from the allocator) and the count of
// reports made.
PopupLayout *POPUP_buildLayout(int32_t id, const char *entryName, const void *lay, uint32_t laySize,
                               const void *vis, uint32_t visSize, int32_t width, int32_t height,
                               const PopupAllocator &allocator, PopupReport report, void *context,
                               int32_t *reports = nullptr);
void POPUP_releaseLayout(PopupLayout *layout, const PopupAllocator &allocator);
// The vis entry's name of a ".lay" entry name (the last three characters
// replaced); out holds at least 32 bytes.
void POPUP_visName(const char *entryName, char *out, size_t capacity);
