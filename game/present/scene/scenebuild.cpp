// The scene description's build at match load: kits, people, pitch sizes,
// competition kit set, light and the event handlers; and the person fill
// that the frame update runs again when a player changes.
#include "game/present/world.h"

#include "game/present/scene/scene.h"
#include "game/present/scene/scenesource.h"
#include "game/present/scene/scenetables.h"
#include "game/present/scene/snapshot.h"

#include "engine/debug/print.h"
#include "engine/sys/rand.h"
#include "game/match/event.h"
#include "game/match/pitch.h"
#include "game/match/settings.h"
#include "game/match/shell.h"

#include <cstdio>
#include <cstring>

namespace {

// Fills the scene description from the scene source when a match loads, and refills single people
// on request. WORLD_buildScene clears the record, then writes kits, people, pitch, competition
// file and light, and registers two event handlers. Each person's group and index are set first,
// because WORLD_fillPerson uses them to choose between the official's fill and the player's. Team
// names and the switch for showing people live in g_build, outside the record, so clearing the
// description does not touch them.
constexpr char16_t kOfficials[] = u"Officials";
constexpr char16_t kLabel[] = u"XXX";
constexpr const char *kCompetitionFiles[4] = {"wcup", "euro", "copp", "utwo"};
constexpr int32_t kStadiums[5] = {4, 8, 5, 6, 7};

struct BuildState {
    char16_t teamNames[2][SCENE_TEAMNAMEUNITS];
    int32_t peopleShown = 1;
};
BuildState g_build;

MatchSceneDescription &desc()
{
    return *WORLD_sceneDescription();
}

// Copies at most units - 1 characters and always ends the text, so units must be at least 1. With
// units 4, a five-letter name keeps its first three letters.
void copyText(char16_t *to, const char16_t *from, size_t units)
{
    size_t n = 0;
    for (; n + 1 < units && from[n]; n++)
        to[n] = from[n];
    to[n] = 0;
}

// A floored remainder: -5 % 53 + 1 gives 49.
int32_t wrapKit(int32_t number, int32_t range)
{
    int32_t r = number % range;
    return (r < 0 ? r + range : r) + 1;
}

int32_t checkedKit(int32_t number, int32_t high, const char *message)
{
    if (number >= 1 && number <= high)
        return number;
    // The message is used as the format, so it must take exactly one integer.
    PRINT_printf(PRINT_ALERT, message, (int)number);
    // A number out of range wraps instead of being clamped: with a high of 53, 54 gives 54 % 53 +
    // 1 = 2, and 0 gives 1.
    return wrapKit(number, high);
}

void buildKits(const SceneSource &src)
{
    // The kit choice's order: home, away, home goalkeeper, away goalkeeper, referee.
    static const int32_t kSetOf[5] = {0, 2, 1, 3, 4};
    static const char *const kMessages[5] = {
        "ERROR: invalid home kit ID %d\n", "ERROR: invalid away kit ID %d\n", "ERROR: invalid home goalie kit ID %d\n",
        "ERROR: invalid away goalie kit ID %d\n", "ERROR: invalid ref goalie kit ID %d\n"};
    static const int32_t kHigh[5] = {53, 53, 10, 10, 4};
    for (int32_t k = 0; k < 5; k++) {
        const SceneKitChoice &c = src.kits[k];
        int32_t set = kSetOf[k];
        KitSet &kit = desc().kitSets[set];
        kit.kitNumber = checkedKit(c.kitNumber, kHigh[k], kMessages[k]);
        // A choice of 14 is stored as 0 here, while shortsChosen keeps the 14.
        kit.shortsNumber = c.shortsNumber > 12 ? 0 : c.shortsNumber;
        kit.shortsChosen = c.shortsNumber;
        kit.socksNumber = c.socksNumber > 3 ? 0 : c.socksNumber;
        kit.team = set == 2 || set == 3;
        std::memcpy(kit.colours, c.colours, sizeof kit.colours);
        kit.numberColours[0] = 22;
        kit.numberColours[1] = 19;
        // The second shirt colour serves for the number only if its class differs from the
        // first's; otherwise the number would not stand out, so a contrast to the first is taken.
        kit.numberStyle = scene::colourClass(c.colours[0]) == scene::colourClass(c.colours[1])
                              ? scene::contrastOf(c.colours[0])
                              : c.colours[1];
        kit.awayStrip = (int16_t)c.awayStrip;
        kit.teamNumber = set == 4 ? -1 : src.teams[kit.team].clubNumber;
        // Only the outfield sets get a pattern or crest; the goalkeeper and referee sets keep the
        // zeros from the build's clearing. A team with a pattern kit gets no crest, even with kit
        // 42, which turns the pattern itself off.
        if (set == 0 || set == 2) {
            const SceneTeamSource &team = src.teams[kit.team];
            kit.patternKit = team.patternKit && kit.kitNumber != 42;
            kit.crest = team.patternKit ? 0 : (uint8_t)(team.crest != 0);
        }
    }
}

void buildPitch(const SceneSource &src)
{
    const PitchGeometry *g = PITCH_get();
    float w = (float)g->halfWidth, l = (float)g->halfLength;
    // Four x, y, z points in order round the pitch, with the centre spot as origin and y as
    // height, so neighbours in the list share a side.
    const float corners[12] = {w, 0, l, -w, 0, l, -w, 0, -l, w, 0, -l};
    std::memcpy(desc().pitchCorners, corners, sizeof corners);
    const float centres[6] = {0, 0, -l, 0, 0, l};
    std::memcpy(desc().goalLineCentres, centres, sizeof centres);
    desc().groupCount[2] = src.matchType == 1 ? 0 : 3;
    const float sizes[7] = {(float)g->width, (float)g->length, (float)g->penaltyAreaWidth,
                            (float)g->penaltyAreaDepth, (float)g->goalAreaWidth, (float)g->goalAreaDepth,
                            (float)g->centreCircleRadius};
    std::memcpy(desc().pitchSize, sizes, sizeof sizes);
    // The spot distance is measured from the goal line, so it comes off the half length: 50 and 11
    // put the spots at -39 and 39.
    float s = (float)(g->halfLength - g->penaltySpotDistance);
    const float spots[6] = {0, 0, -s, 0, 0, s};
    std::memcpy(desc().penaltySpots, spots, sizeof spots);
}

void fillOfficial(ScenePerson &p)
{
    p.visible = 1;
    copyText(p.name, kOfficials, SCENE_NAMEUNITS);
    copyText(p.numberText, kLabel, 4);
    p.shirtNumber = -1;
    p.kitSet = 4;
    if (p.indexInGroup == 0) {
        int32_t r = (int32_t)(RAND_next() % 6) + 1;
        p.hairModel = p.hairStyle = r;
        p.skinTone = 0;
    } else {
        // The assistants copy the referee's looks, so person 22 must be filled before 23 and 24,
        // as the build's rising loop does.
        const ScenePerson &referee = desc().persons[22];
        p.hairModel = referee.hairModel;
        p.hairStyle = referee.hairStyle;
        p.skinTone = referee.skinTone;
    }
    p.hairColour = 3;
    p.kitStyle = 1;
    p.headClass = 0;
    p.longSleeves = 0;
    p.rightHand = p.leftHand = 1;
    p.zero180 = 0;
    p.headNumber = p.uniqueHeadNumber = 0;
    p.faceVariant = 6;
}

int32_t faceVariantOf(int32_t value, int32_t current)
{
    static const int32_t kVariants[9] = {4, 8, 2, 3, 4, 5, 6, 5, 8};
    // A value of 7 gives variant 5; one outside 0..8 keeps the variant the person already has.
    return value >= 0 && value <= 8 ? kVariants[value] : current;
}

void fillPlayer(ScenePerson &p, const SceneSource &src)
{
    const SceneTeamSource &team = src.teams[p.group];
    // A slot beyond the team's player count is only hidden; its name, number and looks stay as
    // they were.
    if (p.indexInGroup >= team.playerCount) {
        p.visible = 0;
        return;
    }
    const ScenePlayerSource &r = team.players[p.indexInGroup];
    p.visible = 1;
    copyText(p.name, r.name, SCENE_NAMEUNITS);
    p.playerId = r.playerId;
    p.gloves = r.goalkeeper != 0;
    p.shirtNumber = team.shirtSelector == 1 ? r.shirtNumbers[0] : r.shirtNumbers[1];
    // Twelve characters hold the longest 32-bit number, sign and terminator included. The zero
    // fill matters too: shirt 7 copies as '7' followed by zeros.
    char digits[12] = {};
    std::snprintf(digits, sizeof digits, "%d", (int)p.shirtNumber);
    for (int i = 0; i < 4; i++)
        p.numberText[i] = i < 3 ? (char16_t)(unsigned char)digits[i] : 0;
    p.numberText[3] = 0;
    // Matches the order of the kit sets: home 0, home goalkeeper 1, away 2, away goalkeeper 3.
    p.kitSet = p.group * 2 + (p.gloves ? 1 : 0);
    if (r.skin >= 0 && r.skin <= 3)
        p.skinTone = r.skin;
    static const int32_t kHair[5][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 3}, {4, 3}};
    if (r.hair >= 0 && r.hair <= 4) {
        p.hairColour = kHair[r.hair][0];
        p.hairColourClass = kHair[r.hair][1];
    }
    if (p.gloves) {
        p.kitStyle = 1;
        p.longSleeves = 1;
    } else {
        int32_t stage = src.seasonStage;
        // The season overrides the player's own kit style: stages 2 and 3 give style 4, stages 4
        // and 5 give style 3. Goalkeepers are not affected.
        p.kitStyle = stage == 2 || stage == 3 ? 4 : stage == 4 || stage == 5 ? 3 : r.kitStyle;
        p.longSleeves = 0;
    }
    p.zero180 = 0;
    p.rightHand = p.leftHand = 1;
    // Values past the tables leave the fields as they are.
    if (r.head >= 0 && r.head <= 15)
        p.hairModel = p.hairStyle = r.head;
    if (r.face >= 0 && r.face <= 18) {
        p.headClass = scene::kFaceTable[r.face][0];
        p.headNumber = scene::kFaceTable[r.face][1];
    }
    p.uniqueHeadNumber = r.uniqueHead;
    p.faceVariant = faceVariantOf(r.faceVariant, p.faceVariant);
}

// Game mode 1 shows the score and clock only, with the choreography on.
void gameModeOneDisplay()
{
    SettingsRecord *settings = SETTINGS_get();
    SETTINGS_setChoreoOption(settings, 1);
    SETTINGS_setHudFlagA(settings, 1);
    SETTINGS_setHudFlagB(settings, 1);
    SETTINGS_setHudFlagC(settings, 0);
    SETTINGS_setHudFlagD(settings, 0);
    SETTINGS_setHudFlagE(settings, 0);
    SETTINGS_setScenesOption(settings, 1);
    SETTINGS_setHudFlagSpare(settings, 0);
}

} // namespace

void WORLD_fillPerson(int32_t person)
{
    if (person < 0 || person >= SCENE_PERSONS)
        return;
    ScenePerson &p = desc().persons[person];
    p.drawn = 0;
    // 13 is 1 + 4 + 8: appearance, model parts and hands are to be redone, but the kit texture
    // bit, 2, is not set.
    p.dirty = 13;
    if (p.group == 2)
        fillOfficial(p);
    else
        fillPlayer(p, *SCENE_source());
}

const char16_t *WORLD_getTeamName(int32_t team)
{
    // The pointer leads into g_build, so the text behind it changes with the next build.
    if (team == 0 || team == 1)
        return g_build.teamNames[team];
    return kOfficials;
}

const char16_t *WORLD_getPersonLabel(int32_t person)
{
    (void)person;
    return kLabel;
}

void WORLD_setKitCompetition(int32_t kind, int32_t stage)
{
    // The kind decides only when the stage is outside 0..3. Kind 1 with stage 4 gives set 2 and
    // "copp.fsh"; with stage 3 it gives set 3 and "utwo.fsh".
    int32_t set = kind == 1 ? 2 : 1;
    if (stage == 0)
        set = 0;
    else if (stage == 1 || stage == 2)
        set = 1;
    else if (stage == 3)
        set = 3;
    desc().competitionKitSet = set;
    // Clears the bytes after the name as well, since the record is stored byte for byte and an old
    // name must not linger there.
    std::memset(desc().competitionKitFile, 0, sizeof desc().competitionKitFile);
    std::snprintf(desc().competitionKitFile, sizeof desc().competitionKitFile, "%s.fsh", kCompetitionFiles[set]);
    WORLD_initPoseSnapshot();
}

int32_t WORLD_peopleShown()
{
    return g_build.peopleShown;
}

void scene::setPeopleShown(int32_t on)
{
    g_build.peopleShown = on;
}

void WORLD_buildScene()
{
    const SceneSource &src = *SCENE_source();
    g_build.peopleShown = src.matchType != 1;
    if (src.gameMode == 1)
        gameModeOneDisplay();
    // Mode 5 leaves before the clearing, so the description keeps its earlier content and no
    // handlers are registered here.
    if (src.gameMode == 5) {
        MATCH_openMenu(12, 0);
        return;
    }
    MatchSceneDescription &d = desc();
    // Later steps rely on this: fields they skip, such as the crest of a goalkeeper set or the
    // skin of a player with an unknown value, are then 0.
    std::memset(&d, 0, sizeof d);
    d.faceChannelsRead = 1;
    d.personCount = SCENE_PERSONS;
    d.seasonStage = src.seasonStage >= 1 && src.seasonStage <= 5 ? src.seasonStage : 0;
    d.adBoardSet = 14;
    buildKits(src);
    for (int32_t t = 0; t < 2; t++)
        copyText(g_build.teamNames[t], src.teams[t].name, SCENE_TEAMNAMEUNITS);
    for (int32_t n = 0; n < SCENE_PERSONS; n++) {
        ScenePerson &p = d.persons[n];
        // Person 15 becomes group 1, index 4; person 24 becomes group 2, index 2. Both must be set
        // before the fill below.
        p.group = n < 22 ? n / 11 : 2;
        p.indexInGroup = n < 22 ? n % 11 : n - 22;
        WORLD_fillPerson(n);
    }
    buildPitch(src);
    WORLD_setKitCompetition(src.competitionKind, src.stage);
    d.timeOfDay = src.timeOfDay != 0;
    // Source weather 1 becomes 2, rain; any other value becomes clear, so the build itself never
    // gives hot or snow.
    d.weather = src.weather == 1 ? 2 : 0;
    d.stadium = d.stadiumCopy = src.stadium >= 0 && src.stadium <= 4 ? kStadiums[src.stadium] : kStadiums[0];
    d.crowdSetting = src.matchType == 1 ? 0 : 2;
    EVENT_register(125, 4, WORLD_onEffectLevel);
    // 28 is the size of this event's payload: a 20-byte name and two 4-byte words.
    EVENT_register(140, 28, WORLD_onRenderEffect);
    static const uint32_t kRadar[4] = {0xFFBB1131, 0xFF2F3986, 0xFF23781F, 0xFFFFFFFF};
    std::memcpy(d.radarColours, kRadar, sizeof kRadar);
    d.menuMode = 0;
    d.arrowShown = 0;
    d.constant7960[0] = d.constant7960[1] = 48.0f;
    static const float kSun[3] = {-9600, 12800, 9600}, kFlood[3] = {1600, 3200, 3200};
    // Tests the value stored above, so the time of day must be set before the light.
    if (d.timeOfDay) {
        d.shadowSourceCount = 4;
        std::memcpy(scene::shadowLights[0], kFlood, sizeof kFlood);
    } else {
        d.shadowSourceCount = 1;
        std::memcpy(scene::shadowLights[0], kSun, sizeof kSun);
    }
}
