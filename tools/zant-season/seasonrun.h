// The season runner: a cup built from a set-up and played to its end with
// computer scores, the user club's fixtures included, the way the front end
// would drive it (advance, play the user's fixture, go on after a stage end).
#pragma once

#include "game/data/tourn/tourn_record.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SeasonOptions {
    int32_t cupType = 5;
    int32_t team = 0; // 0: the first team the type's league or draw holds
    uint32_t seeds[TOURN_SEEDS] = {1, 2, 3, 4, 5, 6};
};

// The set-up the runner plays: the user club and, for the user cups, a
// default cup of the first league's teams. False when the type keeps no
// history (the runner cannot play it) or no team can be found.
bool SEASON_makeSetup(const SeasonOptions &options, CupSetup *setup, std::string *error);

struct SeasonResult {
    int32_t init = 0;      // TOURN_initCup's result
    int32_t finished = 0;  // the cup reached its end
    int32_t steps = 0;     // front-end steps taken
};

// Plays the cup to its end (the cup is the caller's, large and zeroed).
SeasonResult SEASON_play(TournamentRecord *cup, const CupSetup &setup);

// Plays the cup to its end and keeps the block saved where the club's last
// match was due (empty when none was).
SeasonResult SEASON_playSaving(TournamentRecord *cup, const CupSetup &setup, std::vector<uint8_t> *lastBlock);
// Rebuilds the cup from a saved block, plays the due match and goes on to the
// end; init is TOURN_loadCup's result.
SeasonResult SEASON_resume(TournamentRecord *cup, const std::vector<uint8_t> &block);

// The play loop with the cup saved after every advance (where the front end
// saves it before the user's match) and rebuilt by replay in a fresh record: the steps whose rebuilt dump (or random state) differs
// from the cup's, with the first difference of the first of them.
struct ReplayCheck {
    SeasonResult played;
    int32_t checked = 0;
    int32_t differing = 0;
    int32_t refused = 0; // restores that returned an error
    std::string firstDifference;
};
ReplayCheck SEASON_replayCheck(TournamentRecord *cup, const CupSetup &setup);

// The table rows of the deciding group of competition 0.
struct SeasonRow {
    int32_t id, played, won, drawn, lost, goalsFor, goalsAgainst, points;
};

// A user's match of a prepared fixture: the home and the away side's goals;
// the side records and the settings are prepared for it.
using SeasonMatch = std::function<void(TournamentRecord *cup, uint32_t goals[2])>;

// Plays the cup from its start the way the front end hands each user
// fixture to the match: the cup saved, the match prepared and played, the
// cup rebuilt from the module's block with the match's result.
SeasonResult SEASON_playMatches(TournamentRecord *cup, const CupSetup &setup, const SeasonMatch &match);

// One season of a career: competition 0's final table and the season state
// its end left (outcome, qualification, promoted and relegated, honours).
struct CareerSeason {
    SeasonResult played;
    std::vector<SeasonRow> table;
    SeasonRecord state;
};
// Plays seasons until the career ends: each user fixture through `match`
// (computer scores when it is empty).
std::vector<CareerSeason> SEASON_playCareer(TournamentRecord *cup, const CupSetup &setup, const SeasonMatch &match);

// The canonical text of the cup: every competition's stage, groups,
// standings and fixtures with dates and scores.
std::string SEASON_dump(TournamentRecord *cup);
std::vector<SeasonRow> SEASON_table(TournamentRecord *cup);

// A pre-made season through the tournament front end: the league's season
// for the team (0: the league's first) in the game mode, each screen request
// printed; with a slot of 0..29 the cup is saved there after every round and
// loaded back. The cup is the front end's own (FETM_getCup).
struct FetmRunOptions {
    int32_t league = 13;
    int32_t team = 0;
    int32_t mode = 11;
    int32_t slot = -1;
};
SeasonResult SEASON_playFetm(const FetmRunOptions &options, std::string *error);
