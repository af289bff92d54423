// The scene description's small operations: options, highlight save and
// load, colours, shadow matrices, the render-effect events and the people's
// poses and hands for the player models.
#include "game/present/world.h"

#include "game/present/matchview.h"
#include "game/present/replay.h"
#include "game/present/players/pmodel.h"
#include "game/present/scene/scene.h"
#include "game/present/scene/scenetables.h"
#include "game/present/scene/snapshot.h"

#include "game/motion/motion_data.h"

#include <cstring>

namespace {

// Working storage for the two calls that return or pass on scene data: a pose block per person and
// the one shadow matrix.
struct PoseScratch {
    // The blend's own blocks: rendering never writes a live request block.
    PoseBuffer blocks[SCENE_PERSONS];
    // Four rows of three. x and z pass through, and the middle entries 3..5, rewritten by
    // WORLD_getShadowMatrix, slide a point sideways by its height while y drops to 0.
    float shadow[12] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
};
PoseScratch g_pose;

MatchSceneDescription &desc()
{
    return *WORLD_sceneDescription();
}

// Pointer words of the stored form: always 0.
void clearAddressWords(MatchSceneDescription *d)
{
    // These words would hold addresses of the run that stored them, so they are cleared on both
    // load and save.
    d->teamNameAndScore[0].name = d->teamNameAndScore[1].name = 0;
    d->officialsName = 0;
    for (ScenePerson &p : d->persons)
        p.label = 0;
}

// Raises dirty bit 8 only on a real change, so a pose that repeats the same hand leaves the person
// unmarked.
void setHand(ScenePerson &p, int32_t *hand, int32_t value)
{
    if (*hand != value) {
        *hand = value;
        p.dirty |= 8;
    }
}

// Turns a scene person into the code the snapshot and replay use: 0..21 for players, 22 for the
// referee, 23 and 24 for the last two persons. Index 4 of group 1 gives 15.
int32_t personCode(int32_t person)
{
    const ScenePerson &p = desc().persons[person];
    if (p.group < 2)
        return p.group * 11 + p.indexInGroup;
    int32_t count = desc().personCount;
    if (person == count - 2)
        return 23;
    if (person == count - 1)
        return 24;
    return 22;
}

} // namespace

// Selector 0 hands back the previous value so a caller can restore it; the others return 0.
int32_t WORLD_setOption(int32_t selector, int32_t value)
{
    if (selector == 0) {
        int32_t old = desc().indicatorsShown;
        desc().indicatorsShown = value;
        return old;
    }
    if (selector == 1)
        scene::setPeopleShown(value != 0);
    return 0;
}

int32_t WORLD_getOption(int32_t selector)
{
    if (selector == 0)
        return desc().indicatorsShown;
    return selector == 1 ? WORLD_peopleShown() : 0;
}

int32_t WORLD_getSceneSize()
{
    return (int32_t)sizeof(MatchSceneDescription);
}

// The stored block must hold WORLD_getSceneSize bytes. The effect level restarts at 1 whatever was
// saved.
void WORLD_loadScene(const void *stored)
{
    std::memcpy(&desc(), stored, sizeof(MatchSceneDescription));
    clearAddressWords(&desc());
    desc().effectLevel = 1;
}

// Clears the words in the copy, so the live scene keeps its own.
void WORLD_saveScene(void *out)
{
    std::memcpy(out, &desc(), sizeof(MatchSceneDescription));
    clearAddressWords((MatchSceneDescription *)out);
}

void WORLD_resetFaceFlag()
{
    desc().faceChannelsRead = 1;
}

// Keeps second unless both colours share a class. Colours 3 and 5 are both class 2, so the result
// is the contrast of 3, which is 22.
int32_t WORLD_contrastColour(int32_t colour, int32_t second)
{
    return scene::colourClass(colour) == scene::colourClass(second) ? scene::contrastOf(colour) : second;
}

uint32_t WORLD_getIndicatorColour(int32_t index)
{
    static const uint32_t kColours[10] = {0xFF000000, 0xFFFFFFFF, 0xFFD0DB20, 0xFF2F3986, 0xFF23781F,
                                          0xFF00BB00, 0xFFBB1131, 0xFFEE6F09, 0xFFA40CD5, 0xFF77A5EB};
    return index >= 0 && index < 10 ? kColours[index] : 0xFF000000;
}

// The result points at shared storage that the next call overwrites. With timeOfDay set the light
// is a place, otherwise a direction. Light 0 seen from the origin gives -0.5 and -1 in entries 3
// and 5.
const float *WORLD_getShadowMatrix(int32_t source, const float *position)
{
    if (source < 0 || source > 3)
        source = 0;
    const float *light = scene::shadowLights[source];
    float d[3];
    for (int i = 0; i < 3; i++)
        d[i] = desc().timeOfDay ? light[i] - position[i] : light[i];
    // At or above the light's height the shadow would divide by 0 or flip.
    if (!(d[1] >= 1.0f))
        d[1] = 1.0f;
    g_pose.shadow[3] = -d[0] / d[1];
    g_pose.shadow[4] = 0;
    g_pose.shadow[5] = -d[2] / d[1];
    return g_pose.shadow;
}

// Reads the pose, sets the hands from its key flags, builds the bone matrices, then returns bits
// for what is held. Call it after WORLD_updateScene, which clears the card and trophy words set
// here.
uint32_t WORLD_getPersonPose(int32_t person, float *matrices, int32_t *count)
{
    if (person < 0 || person >= SCENE_PERSONS)
        return 0;
    MatchSceneDescription &d = desc();
    ScenePerson &p = d.persons[person];
    int32_t code = personCode(person);
    PoseBuffer &block = g_pose.blocks[person];
    // A replay poses into the scene's own block, never the actor's live one.
    uint32_t result = REPLAY_isPlaying() ? REPLAY_poseActor(code, &block, 0, nullptr, nullptr, 0)
                                         : WORLD_readSnapshotPose(code, &block, 1, MATCHVIEW_get()->renderFraction);
    uint32_t flags = MOTION_mirrorKeyFlags(result);
    // Each hand has a three-bit code: left in bits 3..5, right in bits 6..8. Codes with no case
    // below leave that hand as it was.
    int32_t right = (int32_t)(flags >> 6 & 7), left = (int32_t)(flags >> 3 & 7);
    if (code >= 23)
        setHand(p, &p.rightHand, 1);
    else if (right == 0 || right == 1 || right == 4)
        setHand(p, &p.rightHand, right == 0 ? 1 : right == 1 ? 0 : 2);
    if (left == 0 || left == 1 || left == 4) {
        setHand(p, &p.leftHand, left == 0 ? 1 : left == 1 ? 0 : 2);
    } else if (left == 6) {
        // Left code 6 also decides the right hand, so it must come after the right hand's own
        // choice.
        setHand(p, &p.rightHand, 0);
        setHand(p, &p.leftHand, 3);
    }
    int32_t n = PMODEL_buildBoneMatrices(&block, matrices, code, 1);
    if (count)
        *count = n;
    uint32_t pose = 0;
    if (right == 5 || left == 5)
        pose |= 1;
    bool red = MATCHVIEW_get()->cardWord == 2;
    // The left hand wins if both show a card. Card word 2 gives 4 or 8, any other word 16 or 32,
    // left before right.
    uint32_t card = left == 4 ? (red ? 4u : 16u) : right == 4 ? (red ? 8u : 32u) : 0u;
    if (card) {
        pose |= card;
        d.cardShown = 1;
        d.cardFlags = card;
    }
    if (right == 7 || left == 7) {
        pose |= 2;
        d.trophyHeld = 1;
        d.trophyHolder = person;
    }
    return pose;
}

// The payload is a 20-byte name, a target and a 16.16 value, so 32768 means 0.5. Target -3 is the
// camera, 0 and up a person.
int32_t WORLD_onRenderEffect(uint32_t event, void *payload)
{
    (void)event;
    const uint8_t *bytes = (const uint8_t *)payload;
    // The extra byte keeps a name that fills all 20 bytes terminated for strcmp.
    char name[21] = {};
    std::memcpy(name, bytes, 20);
    int32_t target = 0, value = 0;
    std::memcpy(&target, bytes + 20, 4);
    std::memcpy(&value, bytes + 24, 4);
    if (std::strcmp(name, "depthoffield") != 0)
        return 0; // "glow" and "motionblur" have nothing to do
    float amount = (float)value / 65536.0f;
    if (target == -3)
        desc().cameraDepthOfField = amount;
    else if (target >= 0 && target < SCENE_PERSONS)
        desc().persons[target].depthOfField = amount;
    return 0;
}

int32_t WORLD_onEffectLevel(uint32_t event, void *payload)
{
    (void)event;
    int32_t level = 0;
    std::memcpy(&level, payload, 4);
    desc().effectLevel = level > 3 ? 3 : level;
    return 0;
}
