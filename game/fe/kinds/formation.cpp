// The formation diagram: the line layouts are fixed tables, one row per
// style; the styles, counts and strategy values come from a team sheet,
// which may come from a save or a peer, so every index is checked against
// its table before it is used.
#include "game/fe/kinds/formation.h"

#include "game/fe/core/feobj.h"
#include "game/fe/draw/fedraw.h"
#include "game/fe/kinds/kindbase.h"
#include "game/fe/res/tex.h"
#include "game/fe/text/lang.h"
#include "game/match/team.h"

#include <cstring>

namespace {

// Turns a team's tactical set-up into a list of positioned pictures and draws it. The part is
// first filled from the layout record, and a team sheet sent with FORMATION_SETSHEET then
// overwrites its styles, counts and strategy values. Each draw rebuilds the list through
// WIDGET_formationItems, which reads the part and the shared player count, and drawItems puts it
// on screen. OMSG_LOAD fetches the pictures and sets that count to 0, so a sheet has to arrive
// after the load before markers replace the text.
constexpr uint8_t KIND_FORMATION = 15;
constexpr int32_t LINES = 4;
// These values index TABLES, the part's lines and the sheet's per-line bytes alike, so their order
// is fixed.
enum { LINE_KEEPER, LINE_DEFENCE, LINE_MIDFIELD, LINE_ATTACK };
constexpr int32_t STRATEGIES = 5;
constexpr int32_t FURTHER = 3;
constexpr int32_t MOSTPOINTS = 5;
constexpr int32_t FULLSIDE = 7;   // players on the pitch from which markers are drawn
constexpr uint32_t SHAPES_PLAIN = 129;
constexpr uint32_t SHAPES_MARKER = 137;

struct Point {
    int8_t x, y;
};
// Just the first count points are meant; the rest of the five are zero and must not be drawn.
struct LineLayout {
    uint8_t count;
    Point points[MOSTPOINTS];
};

// Percent of the diagram's width and (before the 1.2 stretch) its height.
constexpr LineLayout DEFENCE[] = {
    {3, {{21, 75}, {42, 75}, {61, 75}}},
    {3, {{21, 75}, {42, 80}, {61, 75}}},
    {4, {{1, 75}, {21, 75}, {61, 75}, {80, 75}}},
    {4, {{21, 75}, {42, 75}, {42, 85}, {61, 75}}},
    {4, {{1, 75}, {21, 75}, {61, 75}, {80, 75}}},
    {5, {{1, 75}, {21, 75}, {42, 75}, {61, 75}, {80, 75}}},
    {5, {{1, 75}, {21, 75}, {42, 85}, {61, 75}, {80, 75}}},
    {5, {{1, 75}, {21, 75}, {42, 75}, {61, 75}, {80, 75}}},
    {5, {{1, 75}, {21, 75}, {42, 85}, {61, 75}, {80, 75}}},
};
// A style is a row number, and addArrows names rows by number too, so rows must keep their places.
// Rows 4 and 7 have the same points, as do 5 and 8; the arrows tell them apart.
constexpr LineLayout MIDFIELD[] = {
    {2, {{21, 50}, {61, 50}}},
    {3, {{21, 50}, {42, 50}, {61, 50}}},
    {3, {{21, 50}, {42, 55}, {61, 50}}},
    {3, {{21, 50}, {42, 45}, {61, 50}}},
    {4, {{1, 50}, {21, 50}, {61, 50}, {80, 50}}},
    {4, {{21, 50}, {42, 45}, {42, 55}, {61, 50}}},
    {4, {{21, 45}, {21, 55}, {61, 45}, {61, 55}}},
    {4, {{1, 50}, {21, 50}, {61, 50}, {80, 50}}},
    {4, {{21, 50}, {42, 45}, {42, 55}, {61, 50}}},
    {5, {{1, 47}, {21, 53}, {42, 45}, {61, 53}, {80, 47}}},
    {5, {{1, 53}, {21, 47}, {42, 55}, {61, 47}, {80, 53}}},
    {5, {{1, 53}, {21, 47}, {42, 55}, {61, 47}, {80, 53}}},
};
constexpr LineLayout ATTACK[] = {
    {1, {{42, 30}}},
    {2, {{21, 30}, {61, 30}}},
    {2, {{42, 25}, {42, 35}}},
    {3, {{21, 30}, {42, 30}, {61, 30}}},
    {3, {{21, 30}, {42, 35}, {61, 30}}},
    {3, {{21, 30}, {42, 25}, {61, 30}}},
};

struct LineTable {
    const LineLayout *rows;
    uint32_t count;
};
// The keeper has an empty table, so each of its styles counts as outside and it gets no marker.
constexpr LineTable TABLES[LINES] = {
    {nullptr, 0},
    {DEFENCE, sizeof DEFENCE / sizeof DEFENCE[0]},
    {MIDFIELD, sizeof MIDFIELD / sizeof MIDFIELD[0]},
    {ATTACK, sizeof ATTACK / sizeof ATTACK[0]},
};

// Pictures per strategy: the slider has five values, attack and defence
// strategy three, passing and marking two.
constexpr int32_t STRATEGY_PICTURES[STRATEGIES] = {5, 3, 3, 2, 2};
// The strategy each setting of 1508 shows.
constexpr int32_t SETTING_STRATEGY[STRATEGIES] = {3, 4, 1, 2, 0};
// Record offsets of each strategy's shape ids and positions.
constexpr uint32_t STRATEGY_IDS[STRATEGIES] = {668, 936, 956, 948, 968};
// Each position is two floats, so picture p lies 8 * p bytes after its strategy's offset.
constexpr uint32_t STRATEGY_POSITIONS[STRATEGIES] = {688, 776, 856, 816, 896};

struct Line {
    uint32_t style;
    uint32_t count;
};

// The id comes from the record; the entry stays null until OMSG_LOAD and is null again after
// release.
struct Picture {
    uint32_t id;
    TextureEntry *entry;
};

// Sized for the slider's five values; strategies with fewer fill just their first
// STRATEGY_PICTURES places. Positions are offsets from the object's corner.
struct StrategyPictures {
    Picture pictures[5];
    float positions[5][2];
};

struct FormationPart {
    Line lines[LINES];
    uint8_t values[STRATEGIES];
    uint8_t shown;
    char file[TEX_NAMESIZE];
    Picture pitch, marker, further[FURTHER];
    StrategyPictures strategies[STRATEGIES];
    Picture arrows[2];
    float arrowOffsets[2][2];
};

// One count for every diagram, as the team sheet last gave it.
int32_t g_onPitch = 0;

// Fills the part from fixed record offsets. Nothing is range-checked here; styles, values and the
// shown setting are checked where they are used.
int32_t readFormation(FrontEndObject *object, const uint8_t *part, uint32_t size, const LayoutReader *)
{
    WidgetRecord bytes{part, size};
    auto *f = static_cast<FormationPart *>(object->kindPart);
    // Clears the picture entries as well, so a part that was read but not loaded has nothing to
    // draw or release.
    std::memset(f, 0, sizeof *f);
    for (int32_t l = 0; l < LINES; l++)
        f->lines[l] = {bytes.u32(184 + 88 * l), bytes.u32(188 + 88 * l)};
    // The first value is a 32-bit word of its own; the other four are single bytes at 728 to 731.
    f->values[0] = (uint8_t)bytes.u32(536);
    for (int32_t s = 1; s < STRATEGIES; s++)
        f->values[s] = (uint8_t)bytes.u8(727 + s);
    f->shown = (uint8_t)bytes.u8(732);
    bytes.name(542, f->file, TEX_NAMESIZE);
    f->pitch.id = bytes.u32(608);
    f->marker.id = bytes.u32(620);
    for (int32_t i = 0; i < FURTHER; i++)
        f->further[i].id = bytes.u32(628 + 8 * i);
    for (int32_t s = 0; s < STRATEGIES; s++) {
        // Stopping at the strategy's own number matters: strategy 3 has two ids at 948 and 952,
        // and 956 already belongs to strategy 2.
        for (int32_t p = 0; p < STRATEGY_PICTURES[s]; p++) {
            f->strategies[s].pictures[p].id = bytes.u32(STRATEGY_IDS[s] + 4 * p);
            f->strategies[s].positions[p][0] = bytes.f32(STRATEGY_POSITIONS[s] + 8 * p);
            f->strategies[s].positions[p][1] = bytes.f32(STRATEGY_POSITIONS[s] + 8 * p + 4);
        }
    }
    for (int32_t a = 0; a < 2; a++) {
        f->arrows[a].id = bytes.u32(976 + 4 * a);
        f->arrowOffsets[a][0] = bytes.f32(984 + 8 * a);
        f->arrowOffsets[a][1] = bytes.f32(988 + 8 * a);
    }
    return 1;
}

const FeKindLayout FORMATION_LAYOUT = {readFormation, sizeof(FormationPart), nullptr, 0};

// Loading and releasing share this walk, so a picture added to the part has to be visited here to
// be both fetched and given back.
template <typename F> void forEachPicture(FormationPart *f, F visit)
{
    visit(f->pitch);
    visit(f->marker);
    for (Picture &p : f->further)
        visit(p);
    for (int32_t s = 0; s < STRATEGIES; s++) {
        for (int32_t p = 0; p < STRATEGY_PICTURES[s]; p++)
            visit(f->strategies[s].pictures[p]);
    }
    for (Picture &p : f->arrows)
        visit(p);
}

// The entry is cleared after its release, because an unload followed by a destroy comes through
// here twice.
void releasePictures(FormationPart *f)
{
    forEachPicture(f, [](Picture &p) {
        TEX_release(p.entry);
        p.entry = nullptr;
    });
}

// The layout of a line's style; null for a style outside its table.
const LineLayout *lineLayout(const FormationPart *f, int32_t line)
{
    const LineTable &table = TABLES[line];
    // The style is unsigned, so one compare bounds it. The defence has nine rows: style 8 is the
    // last and style 9 gives null.
    return f->lines[line].style < table.count ? &table.rows[f->lines[line].style] : nullptr;
}

// Collects items into the caller's array. Once room is reached further items are dropped silently,
// so count does not pass it.
struct Items {
    FormationItem *out;
    int32_t room, count;
    void add(uint8_t what, TextureEntry *picture, float x, float y)
    {
        if (count < room)
            out[count++] = {what, picture, x, y};
    }
};

// At x 100 and width 200, a point at 42 percent lands on 184.
float pointX(const FrontEndObject *o, Point p)
{
    return o->x + (float)p.x * o->width * 0.01f;
}

// The height is stretched by 1.2 and the result moved up by 32. At y 50 and height 200, a point at
// 75 gives 50 + 180 - 32 = 198.
float pointY(const FrontEndObject *o, Point p)
{
    return o->y + (float)p.y * o->height * 1.2f * 0.01f - 32.0f;
}

// The picture index of the strategy's value, -1 when the value has none.
int32_t strategyIndex(const FormationPart *f, int32_t strategy)
{
    int32_t value = f->values[strategy];
    // The slider's pictures run against its values: value 0 takes picture 4 and value 4 takes
    // picture 0. A value of 5 becomes -1 and is refused below.
    int32_t index = strategy == 0 ? 4 - value : value;
    return index >= 0 && index < STRATEGY_PICTURES[strategy] ? index : -1;
}

// Adds one picture at most. A setting outside the five, a value without a picture or a picture
// that is not loaded adds nothing.
void addStrategy(FrontEndObject *o, FormationPart *f, Items &items)
{
    if (f->shown >= STRATEGIES)
        return;
    // The setting number is not the strategy number: setting 0 shows strategy 3 and setting 4
    // shows strategy 0, the slider.
    int32_t strategy = SETTING_STRATEGY[f->shown];
    int32_t index = strategyIndex(f, strategy);
    TextureEntry *picture = index >= 0 ? f->strategies[strategy].pictures[index].entry : nullptr;
    if (!picture)
        return;
    const float *at = f->strategies[strategy].positions[index];
    items.add(FORM_STRATEGY, picture, o->x + at[0], o->y + at[1]);
}

// The arrow hangs on one point of the line, moved by that arrow's offset from the record. A
// missing layout or a point past its count adds nothing.
void addArrow(FrontEndObject *o, FormationPart *f, const LineLayout *layout, uint32_t point, int32_t arrow,
              Items &items)
{
    if (!layout || point >= layout->count)
        return;
    items.add((uint8_t)(FORM_ARROW1 + arrow), f->arrows[arrow].entry,
              pointX(o, layout->points[point]) + f->arrowOffsets[arrow][0],
              pointY(o, layout->points[point]) + f->arrowOffsets[arrow][1]);
}

void addArrows(FrontEndObject *o, FormationPart *f, Items &items)
{
    // Both pictures are needed; with one missing no arrow is drawn, not even for the defence,
    // which uses just the first.
    if (!f->arrows[0].entry || !f->arrows[1].entry)
        return;
    const LineLayout *defence = lineLayout(f, LINE_DEFENCE);
    uint32_t style = f->lines[LINE_DEFENCE].style;
    // Styles 4, 7 and 8 have the same points as 2, 5 and 6; the arrows are what sets them apart.
    if (style == 4 || style == 7 || style == 8) {
        // The last point of the row: index 3 in style 4 with four players, 4 in the rows of five.
        uint32_t far = style == 4 ? 3 : 4;
        addArrow(o, f, defence, 0, 0, items);
        addArrow(o, f, defence, far, 0, items);
    }
    const LineLayout *midfield = lineLayout(f, LINE_MIDFIELD);
    style = f->lines[LINE_MIDFIELD].style;
    if (style == 7 || style == 8 || style == 9 || style == 10) {
        // Styles 7 and 8 have four points, 9 and 10 have five, so the far end is index 3 or 4.
        uint32_t far = style <= 8 ? 3 : 4;
        // Each of the two end points gets both arrows, unlike the defence.
        for (int32_t arrow = 0; arrow < 2; arrow++) {
            addArrow(o, f, midfield, 0, arrow, items);
            addArrow(o, f, midfield, far, arrow, items);
        }
    }
}

void addMarkers(FrontEndObject *o, FormationPart *f, Items &items)
{
    // With fewer than seven players one text item at the middle of the diagram stands in for all
    // markers.
    if (g_onPitch < FULLSIDE) {
        items.add(FORM_NOTEXT, nullptr, o->x + o->width * 0.5f, o->y + o->height * 0.5f);
        return;
    }
    for (int32_t line = LINE_DEFENCE; line <= LINE_ATTACK; line++) {
        const LineLayout *layout = lineLayout(f, line);
        // The number of markers is the layout's own. A style outside its table leaves that line
        // empty while the others are still drawn.
        for (uint32_t p = 0; layout && p < layout->count; p++)
            items.add(FORM_MARKER, f->marker.entry, pointX(o, layout->points[p]), pointY(o, layout->points[p]));
    }
}

// The active tactic set's counts, styles and strategy values; a set index
// outside the sheet's three changes nothing.
void takeSheet(FormationPart *f, const uint8_t *sheet)
{
    // The index comes from the sheet itself and is tested before it is used to step into the sets.
    uint32_t active = sheet[SHEET_ACTIVE_SET];
    if (active >= 3)
        return;
    const uint8_t *set = sheet + SHEET_SETS + SHEET_SET_BYTES * active;
    // Shared by all diagrams, so a sheet sent to one also decides whether the others show markers
    // or the text.
    g_onPitch = sheet[SHEET_FORMATION_COUNT];
    // The strategy values are the set's first five bytes, in the part's own order. They are
    // copied, so the sheet is not needed after the message.
    for (int32_t s = 0; s < STRATEGIES; s++)
        f->values[s] = set[s];
    for (int32_t l = 0; l < LINES; l++) {
        f->lines[l].count = set[SET_DESCRIPTOR + l];
        f->lines[l].style = set[SET_KEEPER_FLAG + l];
    }
}

void drawItems(FrontEndObject *o)
{
    // Enough for the fullest diagram: pitch, strategy, 2 + 4 arrows and 5 + 5 + 3 markers make 21
    // items.
    FormationItem items[32];
    int32_t count = WIDGET_formationItems(o, items, 32);
    for (int32_t i = 0; i < count; i++) {
        const FormationItem &item = items[i];
        if (item.what == FORM_NOTEXT) {
            const char16_t *text = LANG_text(FORMATION_NOTEXT);
            int32_t left = 0, top = 0, width = 0, height = 0;
            FEDRAW_setFont(0);
            FEDRAW_setTextColour(0);
            FEDRAW_measureText(text, &left, &top, &width, &height);
            // Measured first so that the text is centred across; its y is used as it stands.
            FEDRAW_drawText(text, item.x - (float)width * 0.5f, item.y);
            continue;
        }
        // An item whose picture is not loaded still sits in the list and is passed over here.
        if (!item.picture)
            continue;
        FEDRAW_setShapeFlags(item.what == FORM_MARKER ? SHAPES_MARKER : SHAPES_PLAIN);
        FEDRAW_drawShape(item.picture, item.x, item.y);
    }
}

int32_t formationHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    // Creation comes before the part is fetched, because it is the message that makes the object.
    if (message == OMSG_CREATE)
        return WIDGET_createObject(a, b, sizeof(FormationPart));
    auto *f = WIDGET_part<FormationPart>(object);
    if (!f)
        return FEOBJ_defaultHandler(object, message, a, b);
    switch (message) {
    case FORMATION_NOTHING:
        return 0;
    case FORMATION_REDRAW:
        FEOBJ_markDirty(object);
        return 0;
    case FORMATION_SHOWSETTING:
        // Kept as a byte, so -1 becomes 255, which is outside the five settings and shows none.
        f->shown = (uint8_t)b;
        FEOBJ_markDirty(object);
        return 0;
    case FORMATION_SETSHEET:
        // A null sheet keeps the present set-up and just asks for a redraw.
        if (a)
            takeSheet(f, reinterpret_cast<const uint8_t *>(a));
        FEOBJ_markDirty(object);
        return 0;
    case OMSG_LOAD:
        forEachPicture(f, [f](Picture &p) { p.entry = WIDGET_texture(f->file, p.id); });
        object->flags |= FEOBJ_ACTIVE;
        // Back to the text for every diagram until the next sheet gives a count.
        g_onPitch = 0;
        object->opacity = 1.0f;
        WIDGET_loadClip(object);
        return 0;
    case OMSG_UNLOAD:
        releasePictures(f);
        return 0;
    case OMSG_DESTROY:
        // Released here as well, for an object destroyed without an unload; after one the entries
        // are already null.
        releasePictures(f);
        FEOBJ_free(object);
        return 0;
    case OMSG_TICK:
        WIDGET_stepAnimators(object);
        return 0;
    case OMSG_DRAW:
    case OMSG_OVERLAP:
        WIDGET_draw(object, message, a, b, [&] { drawItems(object); });
        return 0;
    // Taken and dropped, so pointer messages do not reach the default handler.
    case OMSG_POINTER:
        return 0;
    default:
        return FEOBJ_defaultHandler(object, message, a, b);
    }
}

} // namespace

int32_t WIDGET_formationItems(FrontEndObject *diagram, FormationItem *out, int32_t room)
{
    // The kind is checked before the part is cast, since another kind's part has a different
    // layout.
    auto *f = diagram && diagram->kind == KIND_FORMATION ? WIDGET_part<FormationPart>(diagram) : nullptr;
    if (!f || !out)
        return 0;
    Items items{out, room, 0};
    // The order of these calls is the drawing order: the pitch goes first so that it lies under
    // the rest, and markers end on top of the arrows.
    items.add(FORM_PITCH, f->pitch.entry, diagram->x, diagram->y);
    addStrategy(diagram, f, items);
    addArrows(diagram, f, items);
    addMarkers(diagram, f, items);
    return items.count;
}

int32_t WIDGET_formationHandler(FrontEndObject *object, int32_t message, intptr_t a, intptr_t b)
{
    return formationHandler(object, message, a, b);
}

const FeKindLayout *WIDGET_formationLayout()
{
    return &FORMATION_LAYOUT;
}
