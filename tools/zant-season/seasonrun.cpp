// The runner's set-up and play loop.
#include "tools/zant-season/seasonrun.h"

#include "game/data/tourn/tourn_career.h"
#include "game/data/tourn/tourn_init.h"
#include "game/data/tourn/tourn_prepare.h"
#include "game/data/tourn/tourn_random.h"
#include "game/data/tourn/tourn_rounds.h"
#include "game/data/tourn/tourn_savecup.h"
#include "game/data/tourn/tourn_stage.h"

#include "game/data/db/kvdb_league.h"
#include "game/match/stats.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

// A front end never needs more steps than a cup has fixtures and stages.
constexpr int32_t STEP_LIMIT = 20000;

// Three types have a fixed club and the rest take the first team listed for the type's league. A
// result of 0 means no team was listed, and SEASON_makeSetup then sets the user count to 0.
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
    // With no team chosen the club is the last of the first `want` listed: ids[15] for type 31,
    // ids[9] otherwise.
    int32_t club = o.team ? o.team : ids[want - 1];
    int32_t k = 0;
    // The club is skipped here because it is added after the loop, and would otherwise be entered
    // twice. With want 10 and the club at ids[3], the loop takes ids[0..2] and ids[4..9], nine
    // teams, and the club becomes the tenth.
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
    // Fields not assigned below, such as the user cup's in an ordinary set-up, rely on being zero.
    std::memset(static_cast<void *>(s), 0, sizeof *s);
    TournamentRecord probe{};
    probe.cupType = (uint8_t)o.cupType;
    // The range is tested on the uncast value and before the probe is used: cast to eight bits,
    // 261 would pass as type 5.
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

namespace {

// One front-end step: advance, and play the user's fixture when one is due.
// `due` runs between the two, where the front end saves the cup before the
// user's match.
template <typename Due> void step(TournamentRecord *cup, Due due)
{
    // The advance can end the cup, and then neither `due` nor a match may follow.
    TOURN_advance(cup);
    if (cup->finished)
        return;
    due();
    // A stop means there is no match to play in this step. Clearing it lets the next step advance
    // again.
    if (cup->stop) {
        cup->stop = 0;
        return;
    }
    TOURN_playUserFixture(cup);
    cup->stop = 0;
}

// Reaching STEP_LIMIT ends the loop with finished still 0, which is how a caller tells a stuck cup
// from a completed one.
template <typename Due> void playOn(TournamentRecord *cup, SeasonResult *result, Due due)
{
    while (!cup->finished && result->steps < STEP_LIMIT) {
        ++result->steps;
        step(cup, due);
    }
    result->finished = cup->finished;
}

template <typename Due> SeasonResult playWith(TournamentRecord *cup, const CupSetup &setup, Due due)
{
    SeasonResult result;
    result.init = TOURN_initCup(cup, &setup);
    // A negative init is returned with no steps taken and the cup not driven.
    if (result.init >= 0)
        playOn(cup, &result, due);
    return result;
}

// Cuts the same line out of both dumps, starting after the last newline of the common prefix. For
// "a\nbc\n" and "a\nbd\n" the walk stops at 3, the newline is at 1, and both cuts start at 2,
// giving "bc" and "bd".
std::string firstDifferingLine(const std::string &a, const std::string &b)
{
    size_t at = 0;
    while (at < a.size() && at < b.size() && a[at] == b[at])
        ++at;
    size_t start = a.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    auto line = [start](const std::string &s) { return s.substr(start, s.find('\n', start) - start); };
    return "cup: " + line(a) + " / rebuilt: " + line(b);
}

// What the dump does not show but the next save and restore depend on.
bool sameCounters(const TournamentRecord *a, const TournamentRecord *b)
{
    return std::memcmp(a->randomState, b->randomState, sizeof a->randomState) == 0 &&
           a->roundCounter == b->roundCounter && a->processedCount == b->processedCount &&
           a->historyCursor == b->historyCursor && a->resultCursor == b->resultCursor &&
           a->drawCount == b->drawCount;
}

} // namespace

namespace {

// One front-end step where a due user fixture goes to the match.
void matchStep(TournamentRecord *cup, const SeasonMatch &match, uint8_t *block)
{
    TOURN_advance(cup);
    if (cup->finished)
        return;
    FixtureRecord *f = cup->fixtureInHand;
    if (!cup->stop && f && (f->flagsMinute & 1) && !TOURN_isByeFixture(f)) {
        // The save comes before the preparation and the match, so the block holds the cup with
        // this fixture still to be played.
        TOURN_saveCup(cup, block, nullptr, 0, 1);
        TOURN_prepareMatch(cup);
        // A match that writes no goals counts as 0-0.
        uint32_t goals[2] = {0, 0};
        match(cup, goals);
        // The goals must be in the shared stats before the load below, since the rebuilt cup takes
        // the match's result from there.
        MatchStats *stats = STATS_get();
        stats->goals[0] = goals[0];
        stats->goals[1] = goals[1];
        TOURN_loadCup(cup, nullptr, nullptr, 0, 0, 0);
        cup->stop = 0;
        return;
    }
    if (cup->stop) {
        cup->stop = 0;
        return;
    }
    // Reached when nothing stopped the cup but the fixture in hand is missing, a bye or not the
    // user's.
    TOURN_playUserFixture(cup);
    cup->stop = 0;
}

void playMatchesOn(TournamentRecord *cup, SeasonResult *result, const SeasonMatch &match)
{
    // One block serves the whole loop; each due match overwrites the save of the one before.
    std::vector<uint8_t> block(KVTM_SAVE);
    while (!cup->finished && result->steps < STEP_LIMIT) {
        ++result->steps;
        // An empty function is false here, and the season is then played with computer scores
        // through step.
        if (match)
            matchStep(cup, match, block.data());
        else
            step(cup, [] {});
    }
    result->finished = cup->finished;
}

} // namespace

SeasonResult SEASON_playMatches(TournamentRecord *cup, const CupSetup &setup, const SeasonMatch &match)
{
    SeasonResult result;
    result.init = TOURN_initCup(cup, &setup);
    if (result.init >= 0)
        playMatchesOn(cup, &result, match);
    return result;
}

std::vector<CareerSeason> SEASON_playCareer(TournamentRecord *cup, const CupSetup &setup, const SeasonMatch &match)
{
    std::vector<CareerSeason> seasons;
    TOURN_initSeason(cup, &setup);
    for (bool more = true; more;) {
        CareerSeason season;
        playMatchesOn(cup, &season.played, match);
        // The table is taken before TOURN_nextSeason moves the cup on.
        season.table = SEASON_table(cup);
        // A season that hit the step limit ends the career: it is kept with its table, but its
        // state is not copied and no further season is asked for.
        if (!season.played.finished) {
            seasons.push_back(season);
            break;
        }
        // The state is read after this call, and the season is stored even when the call ends the
        // career, so the last one is in the list too.
        more = TOURN_nextSeason(cup) == 1;
        season.state = *TOURN_getSeason(cup);
        seasons.push_back(season);
    }
    return seasons;
}

SeasonResult SEASON_play(TournamentRecord *cup, const CupSetup &setup)
{
    return playWith(cup, setup, [] {});
}

SeasonResult SEASON_playSaving(TournamentRecord *cup, const CupSetup &setup, std::vector<uint8_t> *lastBlock)
{
    // Cleared first so that a cup with no due fixture returns an empty block, not one from an
    // earlier call.
    lastBlock->clear();
    std::vector<uint8_t> block(KVTM_SAVE);
    return playWith(cup, setup, [&] {
        // Steps without a match leave the block alone, so after the loop it still belongs to the
        // last due fixture.
        if (cup->stop || !cup->fixtureInHand)
            return;
        TOURN_saveCup(cup, block.data(), nullptr, 0, 1);
        *lastBlock = block;
    });
}

SeasonResult SEASON_resume(TournamentRecord *cup, const std::vector<uint8_t> &block)
{
    SeasonResult result;
    // The size is checked before the block is read, because TOURN_loadCup is given only a pointer
    // and no length.
    if (block.size() != (size_t)KVTM_SAVE) {
        result.init = -2;
        return result;
    }
    result.init = TOURN_loadCup(cup, block.data(), nullptr, 0, 1, 0);
    if (result.init < 0)
        return result;
    // The block was saved between an advance and its match, so the match is played first;
    // advancing straight away would break that order. This match is not counted in steps.
    TOURN_playUserFixture(cup);
    cup->stop = 0;
    playOn(cup, &result, [] {});
    return result;
}

ReplayCheck SEASON_replayCheck(TournamentRecord *cup, const CupSetup &setup)
{
    ReplayCheck check;
    std::vector<uint8_t> block(KVTM_SAVE);
    auto fresh = std::make_unique<TournamentRecord>();
    check.played = playWith(cup, setup, [&] {
        if (cup->finished)
            return;
        TOURN_saveCup(cup, block.data(), nullptr, 0, 1);
        std::string before = SEASON_dump(cup);
        // The record is cleared for each rebuild, so that values left by the previous one cannot
        // hide or cause a difference.
        std::memset(static_cast<void *>(fresh.get()), 0, sizeof *fresh);
        ++check.checked;
        if (TOURN_loadCup(fresh.get(), block.data(), nullptr, 0, 1, 0) < 0) {
            ++check.refused;
            return;
        }
        std::string after = SEASON_dump(fresh.get());
        // Equal dumps are not enough: the counters and random state are not printed, yet later
        // rounds depend on them.
        bool same = before == after && sameCounters(cup, fresh.get());
        if (same)
            return;
        // The old value is tested, so only the first difference is described while all are
        // counted. The step number is the count of saves checked so far, starting at 1.
        if (check.differing++ == 0)
            check.firstDifference = "step " + std::to_string(check.checked) + ": " +
                                    (before == after ? std::string("random state or counters")
                                                     : firstDifferingLine(before, after));
    });
    return check;
}
