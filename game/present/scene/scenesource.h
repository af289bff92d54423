// What the scene's build reads at match load, as one plain record: the
// settings' words, the kits the match chose, both clubs and their players'
// looks, the competition. SCENE_captureSource fills it from the match being
// loaded; tests and tools fill it by hand.
#pragma once

#include <cstdint>

constexpr int32_t SCENE_NAMEUNITS = 34;
constexpr int32_t SCENE_TEAMNAMEUNITS = 64;

// One kit as the match's kit choice gives it.
struct SceneKitChoice {
    int32_t kitNumber, shortsNumber, socksNumber;
    int32_t colours[8];
    int32_t awayStrip;
};

// The database's player record as the scene reads it.
struct ScenePlayerSource {
    int32_t playerId;
    int32_t goalkeeper;
    char16_t name[SCENE_NAMEUNITS];
    int32_t shirtNumbers[2];
    int32_t skin, hair, head, face, uniqueHead, faceVariant, kitStyle;
};

struct SceneTeamSource {
    char16_t name[SCENE_TEAMNAMEUNITS];
    int32_t clubNumber;
    int32_t crest;            // the club's crest flag
    int32_t patternKit;       // the team uses a pattern kit
    int32_t shirtSelector;    // 1 takes the first shirt number
    int32_t competitionWord;  // the team set-up's competition
    int32_t playerCount;
    ScenePlayerSource players[11];
};

struct SceneSource {
    int32_t gameMode, matchType;
    int32_t timeOfDay, weather, stadium;
    int32_t seasonStage;      // the home team set-up's season-stage word
    int32_t competitionKind, stage;
    // Home, away, home goalkeeper, away goalkeeper, referee.
    SceneKitChoice kits[5];
    SceneTeamSource teams[2];
};

SceneSource *SCENE_source();
struct KitRecord;
// One kit as the kit choice filled it (a goalkeeper's numbered from 1).
void SCENE_kitFromRecord(const KitRecord &record, bool keeper, SceneKitChoice *out);
// Fills the source from the match being loaded.
void SCENE_captureSource();
