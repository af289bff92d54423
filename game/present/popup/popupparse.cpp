// The layout language's lines: reading them out of an entry, finding each
// one's keyword and value, and setting an object's fields by its kind.
#include "game/present/popup/popuplayout.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns the bytes of an entry into object fields in three steps: POPUP_readLine copies one line
// out of a stream and moves the stream on, POPUP_parseLine finds the keyword and cuts out the
// value, and POPUP_setField stores the value where the object's kind keeps it. POPUP_openStream
// must set the stream before the first read. The stream's position is the only state kept between
// lines. A keyword for which a kind has no field is ignored without an error.
bool lineEnd(uint8_t byte)
{
    return byte == '\r' || byte == 0 || byte == 0xFF;
}

} // namespace

// The sum wraps rather than overflowing on a hostile run of digits.
int32_t POPUP_number(const char *text)
{
    while (*text == ' ' || *text == '\t')
        text++;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    uint32_t value = 0;
    // Reading stops at the first character that is not a digit, so "12px" gives 12 and "abc" gives
    // 0.
    while (*text >= '0' && *text <= '9')
        value = value * 10u + (uint32_t)(*text++ - '0');
    // Negating while still unsigned keeps the lowest value defined: "-2147483648" sums to
    // 2147483648 and comes out as INT32_MIN.
    return (int32_t)(negative ? 0u - value : value);
}

namespace {

uint32_t colour(const char *text)
{
    unsigned value = 0;
    // The text must start with "0x" exactly. "0xFF8000" is read, while "FF8000" or a blank before
    // the zero gives 0.
    if (std::sscanf(text, "0x%x", &value) != 1)
        return 0;
    return value;
}

// Copies a name into a field of capacity bytes; 1 when it had to be cut.
int32_t copyName(char *field, size_t capacity, const char *value)
{
    size_t length = std::strlen(value);
    // A value of exactly capacity characters is already too long, since one byte is kept for the
    // terminator: with capacity 4, "ABCD" is stored as "ABC" and 1 is returned.
    int32_t cut = length >= capacity;
    if (cut)
        length = capacity - 1;
    std::memcpy(field, value, length);
    field[length] = 0;
    return cut;
}

void vertex(PopupObject *object, int32_t k, const char *value)
{
    if (object->kind != 28)
        return;
    int x = 0, y = 0;
    // Both numbers must be read, or the corner keeps its old position.
    if (std::sscanf(value, "%d,%d", &x, &y) == 2) {
        object->triangle.vx[k] = x;
        object->triangle.vy[k] = y;
    }
}

// Spreads the stored size over the two end points, so position and size must be set before this
// runs, and running it twice adds the size twice. With position 10,20 and size 30 by 5, a non-zero
// value gives a line from 10,20 to 40,25, and zero gives one from 10,25 to 40,20.
void direction(PopupLine *line, const char *value)
{
    int v = 0;
    std::sscanf(value, "%d", &v);
    line->x1 += line->w;
    if (v)
        line->y1 += line->h;
    else
        line->y0 += line->h;
}

// The x, y, width and height fields of a kind; null where it takes none.
int32_t *geometry(PopupObject *object, int32_t keyword)
{
    // Gives 0 to 3 for x, y, width and height, which needs the four keyword ids to be consecutive
    // in that order. The cases that add k to the address of x also need those four members to lie
    // side by side in the same order.
    int32_t k = keyword - POPUP_KEY_X;
    switch (object->kind) {
    case 0:
        return &object->shape.x + k;
    case 1: {
        int32_t *fields[4] = {&object->text.x, &object->text.y, &object->text.width, &object->text.height};
        return fields[k];
    }
    case 4:
        return &object->textBox.x + k;
    case 12:
    case 13:
        return &object->box4.x + k;
    case 24:
    case 25:
    case 27:
        return &object->rounded.x + k;
    case 28:
        return &object->triangle.x + k;
    default:
        return nullptr;
    }
}

void setGeometry(PopupObject *object, int32_t keyword, int32_t value)
{
    // A line keeps two end points instead of a box. A position moves both ends together, and the
    // size waits in w and h until the direction is set.
    if (object->kind == 26) {
        PopupLine &line = object->line;
        if (keyword == POPUP_KEY_X)
            line.x0 = line.x1 = value;
        else if (keyword == POPUP_KEY_Y)
            line.y0 = line.y1 = value;
        else if (keyword == POPUP_KEY_WIDTH)
            line.w = value;
        else
            line.h = value;
        return;
    }
    if (int32_t *field = geometry(object, keyword))
        *field = value;
}

void setColour(PopupObject *object, int32_t k, uint32_t value)
{
    switch (object->kind) {
    case 12:
    case 13:
        // The first colour fills all the corners and a later one replaces a single corner, so it
        // has to come first in the entry or it wipes out the others.
        if (k == 0)
            for (uint32_t &c : object->box4.colour)
                c = value;
        else
            object->box4.colour[k] = value;
        return;
    case 24:
    case 25:
    case 27:
        // The two tests are deliberately not exclusive: k 0 sets both colours, k 1 only the
        // second, and k 2 or 3 neither.
        if (k == 0)
            object->rounded.colour = value;
        if (k <= 1)
            object->rounded.colour2 = value;
        return;
    case 26:
        if (k == 0)
            object->line.colour = value;
        if (k <= 1)
            object->line.colour2 = value;
        return;
    case 28:
        if (k == 0)
            for (uint32_t &c : object->triangle.colour)
                c = value;
        else if (k < 3)
            object->triangle.colour[k] = value;
        return;
    default:
        return;
    }
}

void setTextKey(PopupObject *object, int32_t keyword, int32_t value)
{
    if (object->kind == 1) {
        PopupText &text = object->text;
        if (keyword == POPUP_KEY_ALIGN)
            text.align = value;
        else if (keyword == POPUP_KEY_TEXTCOLOUR)
            text.textColourID = value;
        else if (keyword == POPUP_KEY_FONT)
            text.fontID = value;
        else
            text.textID = value;
    } else if (object->kind == 4) {
        // This kind takes only a font and a text; alignment and text colour are ignored.
        if (keyword == POPUP_KEY_FONT)
            object->textBox.fontID = value;
        else if (keyword == POPUP_KEY_TEXT)
            object->textBox.textID = value;
    }
}

} // namespace

// The stream borrows the bytes, so they must outlive it. Null data gets size 0 and reads as an
// empty entry.
void POPUP_openStream(PopupStream *stream, const void *data, uint32_t size)
{
    stream->start = static_cast<const uint8_t *>(data);
    stream->next = stream->start;
    stream->size = data ? size : 0;
}

// The line buffer needs POPUP_LINE_MAX + 1 bytes. A zero or 0xFF byte is not stepped over, so once
// the stream reaches one, each further call returns length 0 and the text is at its end.
int32_t POPUP_readLine(PopupStream *stream, char *line, int32_t *cut)
{
    const uint8_t *end = stream->start + stream->size;
    const uint8_t *p = stream->next;
    int32_t length = 0;
    *cut = 0;
    for (; p < end && !lineEnd(*p); p++) {
        // Characters past the limit are dropped but still consumed, so the next call starts at the
        // next line and not in the tail of this one.
        if (length < POPUP_LINE_MAX)
            line[length++] = (char)*p;
        else
            *cut = 1;
    }
    line[length] = 0;
    // The whole run of line ends is skipped, which passes over blank lines as well.
    while (p < end && (*p == '\r' || *p == '\n'))
        p++;
    stream->next = p;
    return length;
}

// Returns the keyword's id, or -1 for a comment, an empty line, a line marked {PSX}, or one
// without a usable keyword. The value buffer needs POPUP_LINE_MAX + 1 bytes. The noValue flag may
// be null, and becomes 1 only when a keyword was found but no equals sign.
int32_t POPUP_parseLine(const char *line, char *value, int32_t *noValue)
{
    if (noValue)
        *noValue = 0;
    value[0] = 0;
    if (line[0] == ';' || line[0] == 0 || std::strstr(line, "{PSX}"))
        return -1;
    // The keyword is searched for anywhere in the line and the first matching row wins, so a
    // keyword whose text contains another's must stand before it in the table.
    for (const PopupKeywordRow &row : POPUP_keywords) {
        if (!std::strstr(line, row.text))
            continue;
        // These two keywords hand back the whole line and need no equals sign.
        if (row.id == POPUP_KEY_OBJECT || row.id == POPUP_KEY_SELECT) {
            std::snprintf(value, POPUP_LINE_MAX + 1, "%s", line);
            return row.id;
        }
        const char *equals = std::strchr(line, '=');
        if (!equals) {
            if (noValue)
                *noValue = 1;
            return -1;
        }
        // Blanks after the equals sign are kept and only trailing ones are trimmed: "= 12 " gives
        // " 12". POPUP_number skips such a blank, but colour does not.
        std::snprintf(value, POPUP_LINE_MAX + 1, "%s", equals + 1);
        size_t length = std::strlen(value);
        while (length > 0 && (value[length - 1] == ' ' || value[length - 1] == '\t'))
            value[--length] = 0;
        return row.id;
    }
    return -1;
}

int32_t POPUP_cornerMask(const char *value)
{
    int a = 0, b = 0;
    if (std::sscanf(value, "%d-%d", &a, &b) != 2)
        return 0;
    int32_t mask = 0;
    // Walks in quarter turns from 0 and sets a bit for each one from a up to but not including b;
    // j wraps after four. "0-180" gives bits 0 and 1, so 3, and "270-450" gives bits 3 and 0, so
    // 9.
    for (int32_t k = 0, j = 0; k < b; k += 90, j = (j + 1) & 3)
        if (k >= a)
            mask |= 1 << j;
    return mask;
}

// Returns 1 only when a name was cut to fit its field; otherwise 0, also for a null object or a
// keyword the kind does not take.
int32_t POPUP_setField(PopupObject *object, int32_t keyword, const char *value)
{
    if (!object)
        return 0;
    switch (keyword) {
    case POPUP_KEY_X:
    case POPUP_KEY_Y:
    case POPUP_KEY_WIDTH:
    case POPUP_KEY_HEIGHT:
        setGeometry(object, keyword, POPUP_number(value));
        return 0;
    case POPUP_KEY_SNAME:
        if (object->kind == 0)
            return copyName(object->shape.shapeName, sizeof object->shape.shapeName, value);
        return 0;
    case POPUP_KEY_COLOUR:
    case POPUP_KEY_COLOUR2:
    case POPUP_KEY_COLOUR3:
    case POPUP_KEY_COLOUR4: {
        // Maps the four keywords to 0 to 3. The second to fourth must have consecutive ids; the
        // first may have any.
        int32_t k = keyword == POPUP_KEY_COLOUR ? 0 : keyword - POPUP_KEY_COLOUR2 + 1;
        setColour(object, k, colour(value));
        return 0;
    }
    case POPUP_KEY_ALIGN:
    case POPUP_KEY_TEXTCOLOUR:
    case POPUP_KEY_FONT:
    case POPUP_KEY_TEXT:
        setTextKey(object, keyword, POPUP_number(value));
        return 0;
    case POPUP_KEY_ANGLE:
        if (object->kind == 24 || object->kind == 25 || object->kind == 27)
            object->rounded.cornerMask = POPUP_cornerMask(value);
        return 0;
    case POPUP_KEY_DIRECTION:
        if (object->kind == 26)
            direction(&object->line, value);
        return 0;
    case POPUP_KEY_VERTEX1:
    case POPUP_KEY_VERTEX2:
    case POPUP_KEY_VERTEX3:
        vertex(object, keyword - POPUP_KEY_VERTEX1, value);
        return 0;
    case POPUP_KEY_FLIPH:
        if (object->kind == 0)
            object->shape.flipH = POPUP_number(value);
        return 0;
    case POPUP_KEY_FLIPV:
        if (object->kind == 0)
            object->shape.flipV = POPUP_number(value);
        return 0;
    case POPUP_KEY_NAME:
        return copyName(object->name, sizeof object->name, value);
    default:
        return 0;
    }
}
