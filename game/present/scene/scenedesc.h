// What the match scene shows, as one record the match fills and the scene
// objects read: time and weather, the kit sets, the 25 people, camera, ball,
// kick arrow, pitch sizes and the overlay words. Highlight files store it
// byte for byte, so its layout is fixed: each offset is checked below.
// Words that hold addresses in memory (team names, a person's label) are
// 32-bit here and stay 0; the scene keeps those texts elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Lays out the scene as plain nested records: five kit sets, then the people, who refer to those
// sets by index, then ball, overlay, arrow and pitch words. The build clears and fills the single
// instance that WORLD_sceneDescription returns, WORLD_fillPerson later rewrites single people in
// it, and the render parameters and texture tint take weather, time and season stage from it. All
// of them share that instance without a copy, so a reader sees whatever was written last. Moving
// or resizing a member breaks a static check below.
struct KitSet {
    int32_t kitNumber;     // pattern kit 1..53, goalkeeper kit 1..10, referee kit 1..4
    // The build leaves this at 0 by its clearing; the word keeps shortsNumber at offset 8.
    int32_t zero4;
    int32_t shortsNumber;  // 0..12
    int32_t shortsChosen;  // as chosen, not clamped
    int32_t socksNumber;   // 0..3
    int32_t team;          // 0 for sets 0, 1 and 4; 1 for sets 2 and 3
    // The build copies all eight in one block, so the kit choice must hold the same eight words in
    // the same order.
    int32_t colours[8];    // colour indices 0..23: three shirt, three shorts, two socks
    int32_t numberColours[2];
    // Holds a colour value: the second shirt colour, or the contrast to the first when both are of
    // one class.
    int32_t numberStyle;
    int32_t teamNumber;    // the club's number, -1 for the officials
    // Set by the build for the outfield sets 0 and 2 only, and never together with crest.
    uint8_t patternKit;
    uint8_t crest;
    // Two bytes and this 16-bit value fill one word, so the next set starts on a four-byte
    // boundary without padding.
    int16_t awayStrip;
};

// People 0 to 10 are home, 11 to 21 away and 22 to 24 officials, so an index gives the place
// directly: person 15 starts at 452 + 15 * 288 = 4772. Unless noted, a fill that gets a value out
// of range leaves the field alone, so it may still describe the slot's previous player.
struct ScenePerson {
    float position[3];
    int32_t indicatorA;       // 0 none, 1..4 the active control slot
    int32_t indicatorAColour; // 0..9
    int32_t unused20;
    int32_t indicatorB;       // 0 none, 5 meter, 7..9 set-piece marker, 10, 11 action marker
    int32_t indicatorBColour;
    float indicatorBValue;    // -1..1
    int32_t indicatorC;       // 0 none, 12 gauge, 13 marker
    int32_t indicatorCFlag;
    float indicatorCValue;
    int32_t controlled;
    // A set of bits, so causes can be combined; a fill assigns 13 and thereby drops a kit texture
    // bit that was waiting.
    uint32_t dirty;           // 1 appearance, 2 kit texture, 4 model parts, 8 hands
    int32_t visible;
    // A 32-bit word instead of a pointer, whose size would differ between platforms and move
    // everything after it.
    uint32_t label;           // an address in memory; 0 here
    // 34 units of two bytes and the 4 below take 76 bytes, which brings shirtNumber to offset 140.
    char16_t name[34];
    // Three characters and a terminator; a longer shirt number is cut to its first three.
    char16_t numberText[4];
    int32_t shirtNumber;      // -1 none
    int32_t playerId;
    // 1 for a goalkeeper, which also selects the goalkeeper kit set, kit style 1 and long sleeves.
    int32_t gloves;
    float velocityX;
    int32_t kitStyle;
    // A fill gives hairStyle the same value: 0..15 for a player, 1..6 for an official.
    int32_t hairModel;
    int32_t headClass;
    int32_t longSleeves;
    int32_t rightHand;        // 0 open, 1 closed, 2 a third pose
    int32_t leftHand;         // as rightHand; 3 holds the flag
    int32_t zero180;
    // Comes with headClass from one row of the face table, so the two belong together; officials
    // have 0 in both.
    int32_t headNumber;
    int32_t uniqueHeadNumber;
    int32_t hairStyle;
    int32_t faceVariant;
    int32_t skinTone;         // 0..3
    int32_t hairColour;       // 0..4
    // For players it is chosen along with hairColour: colours 0 to 4 have classes 0, 1, 1, 3 and
    // 3.
    int32_t hairColourClass;
    uint8_t unused212[8];
    // Decides which fill a person gets, so it must be right before WORLD_fillPerson is called.
    int32_t group;            // 0 home, 1 away, 2 officials
    int32_t indexInGroup;     // officials: 0 referee, 1 and 2 assistants
    int32_t kitSet;           // 0..4
    uint8_t unused232[48];
    float depthOfField;
    // A fill sets this back to 0 along with the new dirty bits.
    uint32_t drawn;
};

struct SceneTeamCaption {
    uint32_t name; // an address in memory; 0 here
    int32_t goals;
};

// Two teams of eleven and three officials. The count is part of the stored layout: another person
// would move everything from ballPosition on by 288 bytes.
constexpr int32_t SCENE_PERSONS = 25;
constexpr int32_t SCENE_KITSETS = 5;

struct MatchSceneDescription {
    // Any nonzero source value is stored as 1. The render parameters use time 0 for day and time 2
    // for night.
    int32_t timeOfDay;        // 0 day, 1 night
    int32_t weather;          // 0 clear, 1 hot, 2 rain, 3 snow
    // The build turns a stage outside 1..5 into 0. Stages 2 and 3 tint textures lightly, 4 and 5
    // strongly; 0 and 1 leave them alone.
    int32_t seasonStage;      // 0..5
    int32_t personCount;      // 25 in a match, 1 in the player preview
    // Indexed like a person's group; the build sets the officials' entry to 3, or to 0 for match
    // type 1.
    int32_t groupCount[3];
    float cameraPosition[3];
    float cameraHeading;
    float cameraPitch;        // the camera's pitch negated
    float cameraExtra;
    float fieldOfView;
    int32_t shadowSourceCount; // 1 by day, 4 at night
    float constant60;          // always -0.2
    float cutSceneHeading;     // cameraHeading - 2.0954423 in a cut-scene, else -1
    int32_t zero68;
    // Home, home goalkeeper, away, away goalkeeper, referee; a person's kitSet is an index into
    // this.
    KitSet kitSets[SCENE_KITSETS];
    ScenePerson persons[SCENE_PERSONS];
    float ballPosition[3];
    float ballRoll;            // radians, (-pi, pi]
    float ballHeading;
    // Not the source's number: the build maps 0..4 to 4, 8, 5, 6 and 7, and gives 4 for anything
    // else.
    int32_t stadium;
    int32_t adBoardSet;
    int32_t crowdSetting;
    int32_t effectLevel;
    float cameraDepthOfField;
    float pitchCorners[12];
    int32_t clockShown;
    int32_t scoreShown;
    int32_t clockSeconds;
    int32_t addedSeconds;
    int32_t clockHighlight;
    int32_t menuShown;
    int32_t replayLogoShown;
    int32_t captionShown;
    int32_t teamTactic[2];     // 0..2, 3 none
    int32_t shownSetPlay[2];   // 0..5, -1 none
    int32_t offsideTrapState[2];
    int32_t setPlayFrames;
    SceneTeamCaption teamNameAndScore[2];
    uint32_t officialsName;    // an address in memory; 0 here
    uint32_t unused7820;
    int32_t indicatorsShown;
    int32_t zero7828;
    uint32_t radarColours[4];
    // Two x, y, z points, the negative end first; penaltySpots follows the same order.
    float goalLineCentres[6];
    int32_t menuMode;          // 0 scene only, 1 front-end screen only, 2 screen over the scene
    int32_t arrowShown;
    float arrowAim;
    float arrowLift;
    float arrowPosition[3];
    float arrowLength;
    float arrowBend[6];
    int32_t stadiumCopy;
    // Width and length, then penalty area width and depth, goal area width and depth, and the
    // centre circle's radius.
    float pitchSize[7];
    float constant7960[2];     // 48, 48
    float penaltySpots[6];
    int32_t trophyHeld;
    int32_t trophyHolder;
    uint8_t unused8000[64];
    // WORLD_setKitCompetition writes this and the file name together; changing one alone would
    // make them disagree.
    int32_t competitionKitSet; // 0 "wcup", 1 "euro", 2 "copp", 3 "utwo"
    char competitionKitFile[40];
    int32_t cardShown;
    uint32_t cardFlags;
    int32_t teamCaptionShown[2];
    int32_t setPieceCursorShown;
    float setPieceCursor[3];
    int32_t faceChannelsRead;
    int32_t powerBar;
};

// The match's one description.
MatchSceneDescription *WORLD_sceneDescription();

// The field's name becomes the message, so a failed check says which member moved.
#define SCENEDESC_AT(record, field, offset) static_assert(offsetof(record, field) == (offset), #field)
SCENEDESC_AT(KitSet, kitNumber, 0);
SCENEDESC_AT(KitSet, zero4, 4);
SCENEDESC_AT(KitSet, shortsNumber, 8);
SCENEDESC_AT(KitSet, shortsChosen, 12);
SCENEDESC_AT(KitSet, socksNumber, 16);
SCENEDESC_AT(KitSet, team, 20);
SCENEDESC_AT(KitSet, colours, 24);
SCENEDESC_AT(KitSet, numberColours, 56);
SCENEDESC_AT(KitSet, numberStyle, 64);
SCENEDESC_AT(KitSet, teamNumber, 68);
SCENEDESC_AT(KitSet, patternKit, 72);
SCENEDESC_AT(KitSet, crest, 73);
SCENEDESC_AT(KitSet, awayStrip, 74);
// Eighteen words make 72 bytes; two single bytes and one 16-bit value bring it to 76.
static_assert(sizeof(KitSet) == 76, "a kit set is 76 bytes");

SCENEDESC_AT(ScenePerson, position, 0);
SCENEDESC_AT(ScenePerson, indicatorA, 12);
SCENEDESC_AT(ScenePerson, indicatorAColour, 16);
SCENEDESC_AT(ScenePerson, unused20, 20);
SCENEDESC_AT(ScenePerson, indicatorB, 24);
SCENEDESC_AT(ScenePerson, indicatorBColour, 28);
SCENEDESC_AT(ScenePerson, indicatorBValue, 32);
SCENEDESC_AT(ScenePerson, indicatorC, 36);
SCENEDESC_AT(ScenePerson, indicatorCFlag, 40);
SCENEDESC_AT(ScenePerson, indicatorCValue, 44);
SCENEDESC_AT(ScenePerson, controlled, 48);
SCENEDESC_AT(ScenePerson, dirty, 52);
SCENEDESC_AT(ScenePerson, visible, 56);
SCENEDESC_AT(ScenePerson, label, 60);
SCENEDESC_AT(ScenePerson, name, 64);
SCENEDESC_AT(ScenePerson, numberText, 132);
SCENEDESC_AT(ScenePerson, shirtNumber, 140);
SCENEDESC_AT(ScenePerson, playerId, 144);
SCENEDESC_AT(ScenePerson, gloves, 148);
SCENEDESC_AT(ScenePerson, velocityX, 152);
SCENEDESC_AT(ScenePerson, kitStyle, 156);
SCENEDESC_AT(ScenePerson, hairModel, 160);
SCENEDESC_AT(ScenePerson, headClass, 164);
SCENEDESC_AT(ScenePerson, longSleeves, 168);
SCENEDESC_AT(ScenePerson, rightHand, 172);
SCENEDESC_AT(ScenePerson, leftHand, 176);
SCENEDESC_AT(ScenePerson, zero180, 180);
SCENEDESC_AT(ScenePerson, headNumber, 184);
SCENEDESC_AT(ScenePerson, uniqueHeadNumber, 188);
SCENEDESC_AT(ScenePerson, hairStyle, 192);
SCENEDESC_AT(ScenePerson, faceVariant, 196);
SCENEDESC_AT(ScenePerson, skinTone, 200);
SCENEDESC_AT(ScenePerson, hairColour, 204);
SCENEDESC_AT(ScenePerson, hairColourClass, 208);
SCENEDESC_AT(ScenePerson, unused212, 212);
SCENEDESC_AT(ScenePerson, group, 220);
SCENEDESC_AT(ScenePerson, indexInGroup, 224);
SCENEDESC_AT(ScenePerson, kitSet, 228);
SCENEDESC_AT(ScenePerson, unused232, 232);
SCENEDESC_AT(ScenePerson, depthOfField, 280);
SCENEDESC_AT(ScenePerson, drawn, 284);
static_assert(sizeof(ScenePerson) == 288, "a scene person is 288 bytes");

SCENEDESC_AT(MatchSceneDescription, timeOfDay, 0);
SCENEDESC_AT(MatchSceneDescription, weather, 4);
SCENEDESC_AT(MatchSceneDescription, seasonStage, 8);
SCENEDESC_AT(MatchSceneDescription, personCount, 12);
SCENEDESC_AT(MatchSceneDescription, groupCount, 16);
SCENEDESC_AT(MatchSceneDescription, cameraPosition, 28);
SCENEDESC_AT(MatchSceneDescription, cameraHeading, 40);
SCENEDESC_AT(MatchSceneDescription, cameraPitch, 44);
SCENEDESC_AT(MatchSceneDescription, cameraExtra, 48);
SCENEDESC_AT(MatchSceneDescription, fieldOfView, 52);
SCENEDESC_AT(MatchSceneDescription, shadowSourceCount, 56);
SCENEDESC_AT(MatchSceneDescription, constant60, 60);
SCENEDESC_AT(MatchSceneDescription, cutSceneHeading, 64);
SCENEDESC_AT(MatchSceneDescription, zero68, 68);
SCENEDESC_AT(MatchSceneDescription, kitSets, 72);
// 72 bytes of leading words and five kit sets of 76 give 452.
SCENEDESC_AT(MatchSceneDescription, persons, 452);
// 452 + 25 * 288 = 7652, so this check also catches a change in the size or number of people.
SCENEDESC_AT(MatchSceneDescription, ballPosition, 7652);
SCENEDESC_AT(MatchSceneDescription, ballRoll, 7664);
SCENEDESC_AT(MatchSceneDescription, ballHeading, 7668);
SCENEDESC_AT(MatchSceneDescription, stadium, 7672);
SCENEDESC_AT(MatchSceneDescription, adBoardSet, 7676);
SCENEDESC_AT(MatchSceneDescription, crowdSetting, 7680);
SCENEDESC_AT(MatchSceneDescription, effectLevel, 7684);
SCENEDESC_AT(MatchSceneDescription, cameraDepthOfField, 7688);
SCENEDESC_AT(MatchSceneDescription, pitchCorners, 7692);
SCENEDESC_AT(MatchSceneDescription, clockShown, 7740);
SCENEDESC_AT(MatchSceneDescription, scoreShown, 7744);
SCENEDESC_AT(MatchSceneDescription, clockSeconds, 7748);
SCENEDESC_AT(MatchSceneDescription, addedSeconds, 7752);
SCENEDESC_AT(MatchSceneDescription, clockHighlight, 7756);
SCENEDESC_AT(MatchSceneDescription, menuShown, 7760);
SCENEDESC_AT(MatchSceneDescription, replayLogoShown, 7764);
SCENEDESC_AT(MatchSceneDescription, captionShown, 7768);
SCENEDESC_AT(MatchSceneDescription, teamTactic, 7772);
SCENEDESC_AT(MatchSceneDescription, shownSetPlay, 7780);
SCENEDESC_AT(MatchSceneDescription, offsideTrapState, 7788);
SCENEDESC_AT(MatchSceneDescription, setPlayFrames, 7796);
SCENEDESC_AT(MatchSceneDescription, teamNameAndScore, 7800);
SCENEDESC_AT(MatchSceneDescription, officialsName, 7816);
SCENEDESC_AT(MatchSceneDescription, unused7820, 7820);
SCENEDESC_AT(MatchSceneDescription, indicatorsShown, 7824);
SCENEDESC_AT(MatchSceneDescription, zero7828, 7828);
SCENEDESC_AT(MatchSceneDescription, radarColours, 7832);
SCENEDESC_AT(MatchSceneDescription, goalLineCentres, 7848);
SCENEDESC_AT(MatchSceneDescription, menuMode, 7872);
SCENEDESC_AT(MatchSceneDescription, arrowShown, 7876);
SCENEDESC_AT(MatchSceneDescription, arrowAim, 7880);
SCENEDESC_AT(MatchSceneDescription, arrowLift, 7884);
SCENEDESC_AT(MatchSceneDescription, arrowPosition, 7888);
SCENEDESC_AT(MatchSceneDescription, arrowLength, 7900);
SCENEDESC_AT(MatchSceneDescription, arrowBend, 7904);
SCENEDESC_AT(MatchSceneDescription, stadiumCopy, 7928);
SCENEDESC_AT(MatchSceneDescription, pitchSize, 7932);
SCENEDESC_AT(MatchSceneDescription, constant7960, 7960);
SCENEDESC_AT(MatchSceneDescription, penaltySpots, 7968);
SCENEDESC_AT(MatchSceneDescription, trophyHeld, 7992);
SCENEDESC_AT(MatchSceneDescription, trophyHolder, 7996);
SCENEDESC_AT(MatchSceneDescription, unused8000, 8000);
SCENEDESC_AT(MatchSceneDescription, competitionKitSet, 8064);
SCENEDESC_AT(MatchSceneDescription, competitionKitFile, 8068);
SCENEDESC_AT(MatchSceneDescription, cardShown, 8108);
SCENEDESC_AT(MatchSceneDescription, cardFlags, 8112);
SCENEDESC_AT(MatchSceneDescription, teamCaptionShown, 8116);
SCENEDESC_AT(MatchSceneDescription, setPieceCursorShown, 8124);
SCENEDESC_AT(MatchSceneDescription, setPieceCursor, 8128);
SCENEDESC_AT(MatchSceneDescription, faceChannelsRead, 8140);
SCENEDESC_AT(MatchSceneDescription, powerBar, 8144);
// The last word starts at 8144 and ends the record at 8148; this catches anything added after
// powerBar, which the offset checks would miss.
static_assert(sizeof(MatchSceneDescription) == 8148, "the scene description is 8148 bytes");
// offsetof is only guaranteed to work on a standard-layout type, so the checks above depend on
// this.
static_assert(std::is_standard_layout_v<MatchSceneDescription>, "the description is one plain record");
#undef SCENEDESC_AT
