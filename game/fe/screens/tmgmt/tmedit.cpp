// The team edit record and the tactic-set switch the family's screens share.
#include "game/fe/screens/tmgmt/tmedit.h"

#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_table.h"
#include "game/data/db/msetup.h"
#include "game/fe/kinds/formation.h"
#include "game/fe/kinds/listbox.h"
#include "game/fe/screens/screenkit.h"
#include "game/fe/screens/tmgmt/tmgmt_internal.h"
#include "game/fe/screens/tmlist.h"
#include "game/match/team/lineup.h"

#include <cstring>
#include <memory>

namespace {

// Holds the one team sheet being edited, as a working copy beside the copy first loaded.
// TMEDIT_create has to come before TMEDIT_load, which fills both from the squad table or from a
// match side. Edits go to the working copy, TMEDIT_changes measures it against the loaded one, and
// TMEDIT_store or TMEDIT_reload keeps or discards the difference. hookSheet lives beside the
// record so that a pointer to it can be handed out.
struct EditState {
    std::unique_ptr<TeamEditRecord> record;
    TeamSheet hookSheet;
};
EditState g_edit;

MatchTeam *sideTeam(const TeamEditRecord *r)
{
    // In a match the team number is a side, so anything above 1 has no MatchTeam.
    return r->team < 2 ? MATCH_getTeam(r->team) : nullptr;
}

// The side's sheet as the match holds it now.
bool readSide(const TeamEditRecord *r, TeamSheet *out)
{
    MatchTeam *team = sideTeam(r);
    if (!team)
        return false;
    LINEUP_getTeamSheet(reinterpret_cast<uint8_t *>(out), team);
    return true;
}

void applySide(const TeamEditRecord *r, TeamSheet *sheet)
{
    if (MatchTeam *team = sideTeam(r))
        LINEUP_applyTeamSheet(reinterpret_cast<uint8_t *>(sheet), team);
}

// Works on copies with activeSet levelled, so that looking at another tactic set does not count as
// a change.
bool sameBeyondActiveSet(const TeamSheet &a, const TeamSheet &b)
{
    TeamSheet x = a, y = b;
    x.activeSet = y.activeSet = 0;
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// Either output may be null and is then skipped, as when the context first loads a team.
void copyBlocks(const TeamEditRecord *r, uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS],
                uint32_t endWords[SHEET_SETCOUNT])
{
    if (formations)
        std::memcpy(formations, r->formations, sizeof r->formations);
    if (endWords)
        std::memcpy(endWords, r->endWords, sizeof r->endWords);
}

} // namespace

TeamEditRecord *TMEDIT_create(uint32_t inMatch)
{
    // The old record is dropped even when the allocation fails; the result is then null, and the
    // functions here treat that as no edit.
    g_edit.record.reset(new (std::nothrow) TeamEditRecord{});
    if (g_edit.record)
        g_edit.record->inMatch = inMatch;
    return g_edit.record.get();
}

TeamEditRecord *TMEDIT_get()
{
    return g_edit.record.get();
}

void TMEDIT_free()
{
    g_edit.record.reset();
}

int32_t TMEDIT_load(uint32_t team, uint32_t tacticSet, uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS],
                    uint32_t endWords[SHEET_SETCOUNT])
{
    TeamEditRecord *r = g_edit.record.get();
    if (!r)
        return 0;
    r->team = team;
    r->tacticSet = tacticSet % SHEET_SETCOUNT;
    TeamSheet sheet{};
    bool read = r->inMatch ? readSide(r, &sheet) : KVDB_getSquad(&sheet, (int32_t)team, 0) != 0;
    // On a failed read the working and loaded sheets stay as they were, although team and
    // tacticSet already hold the new values.
    if (!read)
        return 0;
    r->working = sheet;
    r->working.activeSet = (uint8_t)r->tacticSet;
    for (int32_t s = 0; s < SHEET_SETCOUNT; s++) {
        const TacticSet &set = r->working.tacticSets[s];
        uint32_t *words = r->formations[s];
        uint32_t sum = 0;
        for (int32_t k = 0; k < 4; k++) {
            // The line counts are widened to words and added up: 4, 4, 2 and 0 would give 10.
            // lastFormationSum is overwritten for each set and ends with the last one's.
            words[k] = set.lineCounts[k];
            sum += set.lineCounts[k];
        }
        words[4] = 3;
        r->endWords[s] = set.mentality;
        r->lastFormationSum = sum;
    }
    // Copied after activeSet is set, so a newly loaded record shows no changes.
    r->loaded = r->working;
    copyBlocks(r, formations, endWords);
    return 1;
}

void TMEDIT_setTacticSet(uint32_t set)
{
    if (TeamEditRecord *r = g_edit.record.get()) {
        r->tacticSet = set % SHEET_SETCOUNT;
        r->working.activeSet = (uint8_t)r->tacticSet;
    }
}

// The sheet is an output: what it held is replaced by the working copy.
void TMEDIT_applySheet(TeamSheet *sheet)
{
    TeamEditRecord *r = g_edit.record.get();
    if (!r || !sheet)
        return;
    *sheet = r->working;
    if (!r->inMatch) {
        KVDB_clampSquad(sheet, (int32_t)r->team);
    } else {
        // Writing to the side and reading it back returns the sheet as the match holds it. This
        // changes the live side at once, before any store.
        applySide(r, sheet);
        readSide(r, sheet);
    }
    // The working copy takes over the adjusted sheet, so the edit goes on from what was accepted.
    r->working = *sheet;
}

TeamSheet *TMEDIT_sheetHook(int32_t team)
{
    (void)team;
    if (!g_edit.record)
        return nullptr;
    // Each call refreshes the same static sheet, so an earlier result changes under whoever still
    // holds it. The team argument plays no part.
    TMEDIT_applySheet(&g_edit.hookSheet);
    return &g_edit.hookSheet;
}

int32_t TMEDIT_store()
{
    TeamEditRecord *r = g_edit.record.get();
    if (!r)
        return 0;
    if (!r->inMatch)
        return KVDB_storeSquad(&r->working, (int32_t)r->team);
    // The loaded copy is not renewed, so TMEDIT_changes goes on reporting the difference until the
    // next load.
    applySide(r, &r->working);
    return 1;
}

int32_t TMEDIT_changes(int32_t *freeCount, int32_t *hasRecord)
{
    TeamEditRecord *r = g_edit.record.get();
    int32_t changed = r && !sameBeyondActiveSet(r->working, r->loaded);
    int32_t room = 0, has = 0;
    if (r && !r->inMatch) {
        KvdbTable *table = KVDB_table(KVDB_SQUADS);
        has = table && KVDB_find(table, r->team, nullptr) >= 0;
        room = table ? KVDB_getFreeCount(table) : 0;
        // A changed team without a row will need a new one. With no free rows left this gives -1,
        // while a team that already has its row stays at 0.
        if (!has && changed)
            room--;
    }
    if (freeCount)
        *freeCount = room;
    if (hasRecord)
        *hasRecord = has;
    return changed;
}

int32_t TMEDIT_reload(uint32_t formations[SHEET_SETCOUNT][TMEDIT_FORMATIONWORDS], uint32_t endWords[SHEET_SETCOUNT])
{
    TeamEditRecord *r = g_edit.record.get();
    if (!r)
        return 0;
    if (r->inMatch) {
        // The side may already carry edits from TMEDIT_applySheet, so it gets the loaded sheet
        // back before TMEDIT_load reads it. A copy is used because the call takes a sheet it may
        // write to.
        TeamSheet loaded = r->loaded;
        applySide(r, &loaded);
    }
    return TMEDIT_load(r->team, r->tacticSet, formations, endWords);
}

void TMEDIT_getTakers(uint32_t out[SHEET_TAKERCOUNT])
{
    TeamEditRecord *r = g_edit.record.get();
    if (r && r->inMatch) {
        // In a match the takers are picked into the working sheet before they are read, so this
        // getter can alter the edit.
        if (MatchTeam *team = sideTeam(r))
            LINEUP_pickTakersForSheet(reinterpret_cast<uint8_t *>(&r->working), team);
    }
    for (int32_t i = 0; i < SHEET_TAKERCOUNT; i++)
        out[i] = r ? r->working.takers[i] : 0;
}

// Returns 0 when the taker was set and 1 when it was refused.
int32_t TMEDIT_setTaker(int32_t index, uint32_t player)
{
    TeamEditRecord *r = g_edit.record.get();
    if (!r || index < 0 || index >= SHEET_TAKERCOUNT)
        return 1;
    if (r->inMatch) {
        // The match's takers are indexes into the side's players: a player
        // who is not one of them cannot be named.
        const MatchTeamSetup *side = MSETUP_getSide((int32_t)r->team);
        uint32_t count = side ? (side->squadCount < (uint32_t)MATCH_SQUAD ? side->squadCount : (uint32_t)MATCH_SQUAD) : 0;
        // The count itself stands for not found, so a missing side, with a count of 0, is refused
        // as well. A player in squad slot 3 is stored as 3, not by id.
        uint32_t found = count;
        for (uint32_t i = 0; i < count && found == count; i++) {
            if (side->squadPlayers[i] && side->squadPlayers[i]->id == player)
                found = i;
        }
        if (found == count)
            return 1;
        player = found;
    }
    // From TAKER_SHOOTOUT on a player may stand once. The loop includes the index being set, so
    // naming the same player there again also returns 1.
    if (index >= TAKER_SHOOTOUT) {
        for (int32_t k = TAKER_SHOOTOUT; k < SHEET_TAKERCOUNT; k++) {
            if (r->working.takers[k] == player)
                return 1;
        }
    }
    r->working.takers[index] = (uint16_t)player;
    return 0;
}

void TMGMT_switchTacticSet(Screen *screen)
{
    TeamMgmtContext *c = TMGMT_context();
    // The context, the edit record and the roster list must agree on the set, so all three are
    // updated before the diagram is redrawn.
    c->tacticSet = (uint32_t)SCREENKIT_send(screen, FEID("IGMS"), LIST_CLAMPSELECTION) % SHEET_SETCOUNT;
    TMEDIT_setTacticSet(c->tacticSet);
    TMLIST_setTacticSet(c->list, c->tacticSet);
    SCREENKIT_send(screen, FEID("TMFL"), FORMATION_REDRAW);
}
