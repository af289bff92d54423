// The runner's set-up and play loop.
#include "tools/zant-season/seasonrun.h"

#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_stage.h"

#include "game/data/db/kvdb_league.h"

#include <cstring>

namespace {

// A front end never needs more steps than a cup has fixtures and stages.
constexpr int32_t STEP_LIMIT = 20000;

int32_t firstTeam(int32_t cupType)
{
    static const uint16_t FIXED[] = {982, 688};
    if (cupType == 20)
        return FIXED[0];
    if (cupType == 12 || cupType == 38)
        return FIXED[1];
    uint16_t ids[KVDB_LEAGUEIDS * 4];
    int32_t league = TOURN_typeLeague(cupType);
    int32_t n = TOURN_listLeague(league, ids, (int32_t)(sizeof ids / sizeof ids[0]));
    return n > 0 ? ids[0] : 0;
}

// The user cups: a play-off of groups (type 31) or a league (type 32) of the
// first league's teams, the user's club last.
bool userCup(const SeasonOptions &o, CupSetup *s, std::string *error)
{
    uint16_t ids[KVDB_LEAGUEIDS * 4];
    int32_t n = TOURN_listLeague(13, ids, (int32_t)(sizeof ids / sizeof ids[0]));
    int32_t want = o.cupType == 31 ? 16 : 10;
    if (n < want) {
        *error = "league 13 has too few teams for a user cup";
        return false;
    }
    int32_t club = o.team ? o.team : ids[want - 1];
    int32_t k = 0;
    for (int32_t i = 0; i < n && k < want - 1; ++i)
        if (ids[i] != club)
            s->cupTeams[k++] = ids[i];
    s->cupTeams[k++] = (uint16_t)club;
    s->userTeamTotal = (uint8_t)k;
    s->userTeams[0] = (uint16_t)club;
    if (o.cupType == 31) {
        s->userFormat = 1;
        s->userGroups = 4;
        s->userQualifiers = 2;
        s->userTieLegs = 1;
        s->userFinalLegs = 1;
        s->userMeetings = 1;
    } else {
        s->userFormat = 0;
        s->userGroups = 1;
        s->userMeetings = 2;
    }
    return true;
}

} // namespace

bool SEASON_makeSetup(const SeasonOptions &o, CupSetup *s, std::string *error)
{
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    TournamentRecord probe{};
    probe.cupType = (uint8_t)o.cupType;
    if (o.cupType < 0 || o.cupType > 255 || !TOURN_keepsHistory(&probe)) {
        *error = "cup type " + std::to_string(o.cupType) + " keeps no history: it cannot be played through";
        return false;
    }
    s->cupType = (uint8_t)o.cupType;
    s->userTeamCount = 1;
    std::memcpy(s->seeds, o.seeds, sizeof s->seeds);
    if (o.cupType == 31 || o.cupType == 32)
        return userCup(o, s, error);
    s->userTeams[0] = (uint16_t)(o.team ? o.team : firstTeam(o.cupType));
    // A type whose script draws nobody (27..30) is played without a club.
    if (s->userTeams[0] == 0)
        s->userTeamCount = 0;
    return true;
}

SeasonResult SEASON_play(TournamentRecord *cup, const CupSetup &setup)
{
    SeasonResult result;
    result.init = TOURN_initCup(cup, &setup);
    if (result.init < 0)
        return result;
    while (!cup->finished && result.steps < STEP_LIMIT) {
        ++result.steps;
        TOURN_advance(cup);
        if (cup->finished)
            break;
        if (cup->stop) {
            cup->stop = 0;
            continue;
        }
        TOURN_playUserFixture(cup);
        cup->stop = 0;
    }
    result.finished = cup->finished;
    return result;
}
