// Interim scene source: the settings' words, the clubs' names and numbers
// and the players' names, ids and shirt numbers from the match set-up. The
// kit choice, the players' looks, the clubs' crests and pattern kits and the
// competition are not in the database's match side yet: fixed kits (home 1,
// away 2, goalkeepers 1 and 2, referee 1), default looks, a friendly.
#include "game/present/scene/scenesource.h"

#include "game/data/db/msetup.h"
#include "game/match/settings.h"

#include <cstring>

namespace {

void copyName(char16_t *to, const char16_t *from, size_t units)
{
    size_t n = 0;
    for (; from && n + 1 < units && from[n]; n++)
        to[n] = from[n];
    to[n] = 0;
}

void captureTeam(int32_t side, SceneTeamSource *team)
{
    const MatchTeamSetup *setup = MSETUP_getSide(side);
    copyName(team->name, MSETUP_getSideName(side), SCENE_TEAMNAMEUNITS);
    team->clubNumber = setup->teamRecord ? setup->teamRecord->id : 0;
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
    }
}

} // namespace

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
    static const int32_t kKits[5] = {1, 2, 1, 2, 1};
    static const int32_t kColours[5][8] = {{6, 7, 8, 1, 2, 0, 1, 2},
                                           {3, 4, 5, 0, 1, 2, 0, 1},
                                           {12, 13, 14, 12, 13, 14, 12, 13},
                                           {16, 17, 18, 16, 17, 18, 16, 17},
                                           {21, 22, 20, 21, 22, 20, 21, 22}};
    for (int k = 0; k < 5; k++) {
        s.kits[k].kitNumber = kKits[k];
        std::memcpy(s.kits[k].colours, kColours[k], sizeof kColours[k]);
    }
    for (int32_t side = 0; side < 2; side++)
        captureTeam(side, &s.teams[side]);
}
