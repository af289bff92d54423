// The sideline props' life in the scene: named with the scene's files,
// built from the prop list at load, shown by their kinds' detail shares
// (rolled again whenever the detail level changes), camera operators and
// photographers turned to the ball each frame, and the flares freed with them.
#include "game/present/props/props.h"

#include "engine/debug/print.h"
#include "engine/shape/shpdir.h"
#include "engine/sys/rand.h"
#include "game/app/resmanifest.h"
#include "game/match/settings.h"
#include "game/present/flare/flare.h"
#include "game/present/r3d/r3d.h"
#include "game/present/r3d/r3dmodel.h"
#include "game/present/scene/scenedesc.h"
#include "game/present/scene/scenefiles.h"
#include "game/present/scene/scenerandom.h"
#include "game/present/scene/sceneobjects.h"
#include "game/present/scene/sceneview.h"
#include "game/present/scene/worldparts.h"
#include "game/present/stadium/stadium.h"
#include "game/present/tpage/tpage.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t kList = 51, kShapes = 52, kLayout = 53, kHomeFlag = 112, kAwayFlag = 113;
constexpr uint32_t kLayer = 11;
constexpr int32_t kPractice = 1;
constexpr float kHalfTurn = 3.141592f;
constexpr int32_t kFlareDefinitions = 3, kFlareLights = 50, kLampSample = 16;
constexpr int32_t kFirstLamp = 19;

// The first count props are filled without gaps. A record of an unknown kind takes no slot, so a
// prop's index can differ from its record's place in the list.
struct PropsState {
    Prop props[PROPS_MAX];
    int32_t count;
    int32_t flareDefinitions[3];
    int32_t detailLevel;
};
PropsState g_props;

void layout(int32_t entry)
{
    const ResRecord *r = RES_record(entry);
    if (const char *text = static_cast<const char *>(RES_data(entry)); text && r)
        TPAGE_load(text, r->size, 0);
}

// Puts the file's first shape into the named slot. When the file, the shape or the slot is
// missing, the slot stays as it was.
void flagTexture(const char *slotName, int32_t entry)
{
    void *file = RES_data(entry);
    ShapeHeader *image = file ? static_cast<ShapeHeader *>(SHPDIR_data(file, 0)) : nullptr;
    uint16_t slot = TPAGE_findSlot(slotName);
    if (image && slot != TPAGE_NOSLOT)
        TPAGE_setSlotShape(slot, 0, image, nullptr, 0, 0, 0, 0);
}

// The list's x and z are mirrored here: a record at (10, 0, -20) stands at (-10, 0, 20). The
// heading comes from the caller in place of angles[1].
void place(const Prop &p, float heading)
{
    const PropRecord &r = p.record;
    R3D_setNodeMatrix(p.instance, 0,
                      R3D_matrixFromAngles(r.angles[0], heading, r.angles[2], -r.position[0], r.position[1],
                                           -r.position[2]));
}

// The kind's definition is read from its text the first time a lamp of the
// kind is met.
int32_t lampDefinition(uint32_t kind)
{
    // Kinds 19 to 21 map to slots 0 to 2, so a kind below 19 must not get here. The reference
    // stores the result for later lamps; while it stays negative, the next lamp of the kind tries
    // again.
    int32_t &definition = g_props.flareDefinitions[kind - kFirstLamp];
    if (definition < 0) {
        int32_t entry = PROPS_kinds[kind].flareEntry;
        const ResRecord *r = RES_record(entry);
        const char *text = static_cast<const char *>(RES_data(entry));
        if (text && r)
            definition = FLARE_parseDefinition(text, r->size);
    }
    return definition;
}

// Returns null when the model file or the instance cannot be had, and the prop then stays listed
// without a model.
RenderInstance *createModel(const PropRecord &r)
{
    const PropKind &k = PROPS_kinds[r.kind];
    ModelFile *file = WORLD_openModel(k.modelEntry);
    RenderInstance *instance = file ? R3D_createInstance(file, k.modelName, kLayer, 0, 0, 1) : nullptr;
    if (!instance)
        return nullptr;
    RenderStateBlock *states = R3D_getInstanceStates(instance);
    if (k.solid) {
        R3D_setState(states, 10, 2);
        R3D_setState(states, 56, 0);
    }
    if (k.idle) {
        // A draw of 0 gives -1 and one of 32767 gives 1. The same number sets the rate below, so
        // for a base of 5.0 and a range of 1.5 those draws give 3.5 and 6.5.
        float phase = (float)WORLD_random() * 2.0f / 32767.0f - 1.0f;
        R3D_setStatef(states, R3D_CORE + R3D_STATE_MORPHPHASE, phase);
        R3D_setStatef(states, R3D_CORE + R3D_STATE_MORPHRATE, phase * k.idleRange + k.idleBase);
        if (k.idleBounce)
            R3D_setState(states, R3D_CORE + R3D_STATE_MORPHBOUNCE, 1);
    }
    R3D_addMeshes(file, k.prefix, instance, 0, 0);
    // Both poles share one model. Its "flgl" texture is bound to the home slot for kind 16 and to
    // the "flla" slot for kind 17, which is how each shows its own flag.
    if (r.kind == 16 || r.kind == 17) {
        R3D_setState(states, 2, 0);
        TPAGE_bindToInstance(instance, "poll", TPAGE_findSlot("poll"));
        TPAGE_bindToInstance(instance, "flgl", TPAGE_findSlot(r.kind == 16 ? "flgl" : "flla"));
    } else if (void *shapes = RES_data(kShapes)) {
        TPAGE_applyToModel(instance, shapes, 0);
    }
    return instance;
}

void build(const PropRecord &r, int32_t index, bool practice)
{
    // Must come before any lookup in PROPS_kinds. A bad record is reported and left out, and the
    // rest of the list still loads.
    if (r.kind >= (uint32_t)PROPS_KINDS) {
        PRINT_printf(PRINT_3D, "PROPS_load - prop %d is of kind %u, not 0 to 21: skipped\n", (int)index,
                     (unsigned)r.kind);
        return;
    }
    // The slot is taken before it is known whether anything can be shown, so placeholders and
    // failed models count too, with a null instance. The reader's limit of PROPS_MAX keeps this
    // index inside the array.
    Prop &p = g_props.props[g_props.count++];
    p.record = r;
    p.floodlight = -1;
    p.instance = nullptr;
    const PropKind &k = PROPS_kinds[r.kind];
    if (k.flareEntry >= 0) {
        int32_t definition = lampDefinition(r.kind);
        if (definition >= 0)
            p.floodlight = FLARE_addLight(definition, r.position[0], r.position[1], r.position[2], kLampSample,
                                          kLampSample);
        return;
    }
    // In a practice match the flag poles stay in the list but get no model.
    if (k.modelEntry < 0 || (practice && (r.kind == 16 || r.kind == 17)))
        return;
    if ((p.instance = createModel(r)))
        place(p, r.angles[1] + kHalfTurn);
}

} // namespace

// For stadium 7 the name is "slp07", then the weather letter, the time letter and ".slk".
void PROPS_initNames()
{
    const MatchSceneDescription *d = WORLD_sceneDescription();
    char name[32];
    std::snprintf(name, sizeof name, "slp%02d%c%c.slk", (int)d->stadium, WORLD_weatherLetter(d->weather),
                  WORLD_timeLetter(d->timeOfDay));
    RES_setname(kList, name);
}

// The texture slots are set up before the list is built, because flagTexture and createModel look
// them up by name.
void PROPS_load()
{
    g_props = PropsState{};
    FLARE_init(kFlareDefinitions, kFlareLights);
    // Zero would pass for a parsed definition, so the cleared state needs -1 to make
    // lampDefinition read the text.
    for (int32_t &d : g_props.flareDefinitions)
        d = -1;
    layout(kLayout);
    if (void *shapes = RES_data(kShapes))
        TPAGE_fillFromShapes(shapes);
    TPAGE_createPages();
    flagTexture("flgl", kHomeFlag);
    flagTexture("flla", kAwayFlag);
    const ResRecord *r = RES_record(kList);
    if (const uint8_t *data = static_cast<const uint8_t *>(RES_data(kList)); data && r) {
        // Static to keep 344 records of 36 bytes, 12384 in all, off the stack.
        static PropRecord records[PROPS_MAX];
        char error[128];
        int32_t n = PROPS_readList(data, r->size, records, error, sizeof error);
        // After an error n is -1, so the loop below does nothing and the load ends with an empty
        // list.
        if (n < 0)
            PRINT_printf(PRINT_3D, "PROPS_load - %s: no props\n", error);
        bool practice = SETTINGS_getMatchType(SETTINGS_get()) == kPractice;
        for (int32_t i = 0; i < n; i++)
            build(records[i], i, practice);
    }
    PROPS_rollVisibility();
}

void PROPS_rollVisibility()
{
    for (int32_t i = 0; i < g_props.count; i++) {
        Prop &p = g_props.props[i];
        // A share of 70 shows the prop on draws 0 to 69. A share of 0 hides it and 100 shows it
        // whatever the draw. Props without an instance use up no draw.
        if (p.instance)
            R3D_setVisible(p.instance,
                           (int32_t)(RAND_next() % 100) < WORLD_detail(PROPS_kinds[p.record.kind].shownSetting));
    }
    // Stored after each roll so that PROPS_updatePoles rolls again only once the level differs.
    g_props.detailLevel = WORLD_viewSettings()->detailLevel;
}

void PROPS_updatePoles()
{
    if (WORLD_viewSettings()->detailLevel != g_props.detailLevel)
        PROPS_rollVisibility();
    const float *ball = WORLD_sceneDescription()->ballPosition;
    for (int32_t i = 0; i < g_props.count; i++) {
        const Prop &p = g_props.props[i];
        if (!p.instance || !PROPS_kinds[p.record.kind].turnsToBall)
            continue;
        // The prop stands at the negated x and z, so adding the stored position gives the vector
        // from prop to ball. With the ball at the centre and a stored position of x 10, z 0, this
        // is atan2(10, 0), a quarter turn.
        float heading = std::atan2(ball[0] + p.record.position[0], ball[2] + p.record.position[2]);
        place(p, heading + p.record.angles[1]);
    }
}

void PROPS_free()
{
    FLARE_free();
    // With the count at zero PROPS_get returns null for every index; the array itself is cleared
    // by the next load.
    g_props.count = 0;
}

int32_t PROPS_count()
{
    return g_props.count;
}

// The pointer leads into the shared state, so its contents change with the next load.
const Prop *PROPS_get(int32_t i)
{
    return i >= 0 && i < g_props.count ? &g_props.props[i] : nullptr;
}

// Takes the slot 0 to 2, not the kind number.
int32_t PROPS_flareDefinition(int32_t k)
{
    return k >= 0 && k < 3 ? g_props.flareDefinitions[k] : -1;
}
