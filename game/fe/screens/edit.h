// The editors of the customise menu: the player and team editors over the
// detail editors, and the transfers screen that moves club players between
// teams within the squad and money rules.
#pragma once

#include <cstdint>

struct Screen;
struct KvdbTeamRecord;
struct TeamRosterList;
struct PlayerRowEntry;

constexpr int32_t TRANSFER_UNDOLIST = 200; // the ids the transfers' undo copy can hold

struct TransferState {
    TeamRosterList *upper;
    TeamRosterList *lower;
    uint32_t pendingPlayer, pendingFrom, pendingTo;
    uint32_t busy;
    int32_t chosenRow;
    int32_t entryCount;
    uint32_t done;
    uint32_t changes;
    uint32_t *removals; // "TRANFUNDO"
    int32_t removalCount;
    int32_t removalCapacity;
};

void XEDIT_registerPlayer();
void EDITTEAM_register();
int32_t editplyr(Screen *screen, int32_t message, intptr_t object, intptr_t value);
int32_t editteam(Screen *screen, int32_t message, intptr_t object, intptr_t value);
void EDITTEAM_showGarment(Screen *screen);
void EDITTEAM_showThirdColour(Screen *screen);
// Forgets the team chosen for the editors (and on the customise menu).
void XEDIT_clearTeam();
// The front end's team selection was reset: nothing is left to save.
void XEDIT_resetDirtyFlags();

void TRANSFER_register();
int32_t transfrs(Screen *screen, int32_t message, intptr_t object, intptr_t value);
TransferState *TRANSFER_state();

void TRANSFER_showBudget(Screen *screen, const KvdbTeamRecord *team);
int32_t TRANSFER_playerRowText(TeamRosterList *list, int32_t shown, PlayerRowEntry *entry, char16_t *text,
                               int32_t size);
void TRANSFER_tryTransfer(Screen *screen, int32_t row);
void TRANSFER_leave(Screen *screen);
void TRANSFER_showPlayer(Screen *screen);
void TRANSFER_onSaved(int32_t result);
// The first league of the club leagues whose team list holds the team, 0 for none.
int32_t TRANSFER_findLeague(int32_t team);
// Adds the id unless it is listed already or the list is full.
void TRANSFER_addRemoval(uint32_t playerId);
