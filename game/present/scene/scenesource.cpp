// The one scene source the build reads, filled at match load from the
// settings, the kit choice and the database's records of both sides.
//
// The players' looks come from their records' appearance values: skin from
// pinfo5 (0..3), the head (hair) model from pinfo6, the hair colour from
// pinfo7 (0..4), the face variant from pinfo8 (0..8), the face from the
// head number pinfo9 and a player's own head from the head id pinfo10.
#include "game/present/scene/scenesource.h"

#include "game/data/db/msetup.h"
#include "game/match/kit.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

SceneSource g_source;

// Kit record words (the kit choice's layout).
enum : int32_t { kAway = 0, kColours = 3, kStyle = 17, kShorts = 19, kSocks = 20 };
// Goalkeeper kits are numbered from 0 by the choice, from 1 by their files.
enum : int32_t { kHomeKeeper = 2, kAwayKeeper = 3 };
// A head id from this on is a player's own head.
constexpr int32_t kOwnHeads = 100;

void copyName(char16_t *to, const char16_t *from, size_t units)
{
    size_t n = 0;
    for (; from && n + 1 < units && from[n]; n++)
        to[n] = from[n];
    to[n] = 0;
}

void looks(const KvdbPlayerRecord &r, ScenePlayerSource *p)
{
    p->skin = r.pinfo5;
    p->head = r.pinfo6;
    p->hair = r.pinfo7;
    p->faceVariant = r.pinfo8;
    p->face = r.pinfo9;
    p->uniqueHead = r.pinfo10 >= kOwnHeads ? r.pinfo10 : 0;
}

void captureTeam(int32_t side, SceneTeamSource *team)
{
    const MatchTeamSetup *setup = MSETUP_getSide(side);
    copyName(team->name, MSETUP_getSideName(side), SCENE_TEAMNAMEUNITS);
    team->clubNumber = setup->teamRecord ? setup->teamRecord->id : 0;
    team->crest = setup->teamRecord ? setup->teamRecord->crest : 0;
    team->shirtSelector = 1;
    uint32_t count = setup->onPitch < 11 ? setup->onPitch : 11;
    team->playerCount = (int32_t)count;
    for (uint32_t i = 0; i < count; i++) {
        const KvdbPlayerRecord *r = setup->squadPlayers[i];
        ScenePlayerSource &p = team->players[i];
        if (!r)
            continue;
        p.playerId = r->id;
        p.goalkeeper = i == 0;
        copyName(p.name, r->name, SCENE_NAMEUNITS);
        p.shirtNumbers[0] = r->clubNumber;
        p.shirtNumbers[1] = r->nationalNumber;
        looks(*r, &p);
    }
}

void captureKits(int32_t kitCheck, SceneSource *s)
{
    KitTeam teams[2] = {};
    for (int32_t side = 0; side < 2; side++)
        if (const KvdbTeamRecord *record = MSETUP_getSide(side)->teamRecord)
            KIT_teamFromRecord(record, &teams[side]);
    KitRecord kits[5] = {};
    KIT_chooseMatchKits(kitCheck, &teams[0], &teams[1], &kits[0], &kits[1], &kits[2], &kits[3], &kits[4]);
    for (int32_t k = 0; k < 5; k++)
        SCENE_kitFromRecord(kits[k], k == kHomeKeeper || k == kAwayKeeper, &s->kits[k]);
}

} // namespace

SceneSource *SCENE_source()
{
    return &g_source;
}

void SCENE_kitFromRecord(const KitRecord &record, bool keeper, SceneKitChoice *out)
{
    const int32_t *w = record.words;
    *out = SceneKitChoice{};
    out->kitNumber = w[kStyle] + (keeper ? 1 : 0);
    out->shortsNumber = w[kShorts];
    out->socksNumber = w[kSocks];
    std::memcpy(out->colours, w + kColours, sizeof out->colours);
    out->awayStrip = keeper ? 0 : w[kAway];
}

void SCENE_captureSource()
{
    SceneSource &s = *SCENE_source();
    s = SceneSource{};
    const SettingsRecord *settings = SETTINGS_get();
    s.gameMode = SETTINGS_getGameMode(settings);
    s.matchType = SETTINGS_getMatchType(settings);
    s.timeOfDay = SETTINGS_getMatchTimeOfDay(settings);
    s.weather = SETTINGS_getMatchWeather(settings);
    s.stadium = SETTINGS_getStadium(settings);
    s.competitionKind = SETTINGS_getCompetitionKind(settings);
    s.stage = SETTINGS_getCompetitionStage(settings);
    for (int32_t side = 0; side < 2; side++)
        captureTeam(side, &s.teams[side]);
    captureKits(SETTINGS_getKitCheck(settings), &s);
}
