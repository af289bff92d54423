// The club cup and club league the user designs: the creation screens
// "cccreat" and "clcreat", which only edit the two design records, and the
// cup's team select "ccteam", which fills the places and has the
// tournament engine create the competition from the design.
#pragma once

#include <cstdint>

struct Screen;

constexpr int32_t CUP_NAMEUNITS = 256; // 255 units and the terminator

// The club cup's design: zero at program start, kept for the whole run.
struct ClubCupSetup {
    int16_t teamPool; // 0 the team select's 17 leagues, 1 league 78 only
    int32_t teams;
    int32_t humans;
    int16_t meetings;   // 1, 2 or 4 per pairing in a group or the league
    int16_t startMonth; // 0..11
    // The cup's name; also the running competition's name for the title
    // lines, set from the slot name when a saved game is loaded.
    char16_t name[CUP_NAMEUNITS];
    int16_t format; // 0 groups then knockout, 1 knockout, 2 league
    int16_t groups;
    int16_t advancing;
    int16_t knockoutLegs;
    int16_t finalLegs;
};

// The club league's design, written only when its screen is left forward.
struct LeagueSetup {
    int16_t teamPool;
    int32_t teams; // 2..24
    int16_t meetings;
    int16_t startMonth;
    char16_t name[CUP_NAMEUNITS];
};

ClubCupSetup *CUPCREATE_setup();
LeagueSetup *LEAGUECREATE_setup();

void COMP_registerCupCreate();
void COMP_registerLeagueCreate();
void COMP_registerCupTeam();

// The cup team select's state, cleared on every entry.
constexpr int32_t CUPTEAM_IDS = 48;
constexpr int32_t CUPTEAM_ROWS = 51;
struct CupTeamChoice {
    int32_t control[CUPTEAM_IDS]; // per chosen team: 0 human, 1 computer
    int32_t teams[CUPTEAM_IDS];   // the chosen teams, -1 after the last
    int32_t rowCount;
    int32_t required;
    int32_t humansChosen;
    int32_t rowMap[CUPTEAM_ROWS]; // list row -> chosen index, -1 header or blank
    int32_t requiredHumans;
    int32_t chosen;
    int32_t rememberedRow;
    int32_t active;
};
CupTeamChoice *CUPTEAM_choice();

// Picker hooks of the team select's lists (slot, level).
void CUPTEAM_teamSortHook(int32_t slot, int32_t level);
void CUPTEAM_chosenSortHook(int32_t slot, int32_t level);
void CUPTEAM_chosenRowHook(int32_t slot, int32_t level, int32_t entry, uint32_t *outputId, int32_t outputMode);
// Fills the free places with random teams of the offered leagues; stops
// when no offered league holds a team not chosen yet.
void CUPTEAM_fillRandom();
// The random fill, then the competition created from the design and the
// choice: 1 when it was, 0 when places stayed free (nothing is created).
int32_t CUPTEAM_startCup();
// The first stage screen of the designed cup.
const char *CUPTEAM_stageScreen();
