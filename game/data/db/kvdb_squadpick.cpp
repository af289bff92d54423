// Who plays where: the squad's candidates, the automatic line-up by the
// spots' position masks, sets 1 and 2 refilled from set 0, the takers, and
// the players left out of the match squad.
#include "game/data/db/kvdb_squadmodel.h"

#include "game/data/db/kvdb_player.h"
#include "game/data/db/kvdb_squad.h"
#include "game/data/db/kvdb_stats.h"
#include "game/match/team/lineuptables.h"

#include <cstring>

namespace {

// Decides which squad players fill a sheet, working on a temporary candidate list built from
// player records and stats. The candidates' placed and excluded marks carry the state of a fill:
// each pass sets the exclusions, and each choice marks its player so that he is not used twice in
// a set. Set 0 has to be filled first, since the other sets, the takers and the left-out list are
// all derived from its line-up.
constexpr int32_t LEAST_AVAILABLE = 6;
// Five stages from the mask table, then stage 5, where every position is accepted.
constexpr int32_t STAGES = 6;
constexpr int32_t KICK_SCORE = 100;
// For empty slots and injured players; it lies below any real score, which is 0 or more.
constexpr int32_t NO_SCORE = -1;
// Lower still than NO_SCORE, so a player already named for the shootout ranks behind every other
// slot.
constexpr int32_t NAMED_SCORE = -2;
// Slots tried for the corner takers 0 and 1.
constexpr uint8_t ORDER_A[SHEET_SLOTS] = {10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 15, 14, 13, 12, 11, 0};
// Like ORDER_A it ends with slot 0, so the goalkeeper is the last resort.
constexpr uint8_t ORDER_B[SHEET_SLOTS] = {6, 7, 8, 9, 10, 1, 2, 3, 4, 5, 11, 12, 13, 14, 15, 0};
constexpr int32_t SHOOTOUT_FIRST = 4;

bool available(const SquadCandidate &c)
{
    return !c.injured && !c.suspended;
}

int32_t countAvailable(const SquadCandidates *c)
{
    int32_t n = 0;
    for (int32_t i = 0; i < c->count; i++)
        n += available(c->entries[i]) ? 1 : 0;
    return n;
}

bool emptySlots(const TacticSet *set)
{
    for (const LaneEntry &slot : set->slots)
        if (slot.used && slot.playerId == 0)
            return true;
    return false;
}

// The pass's exclusions: 1 regulars only, 2 every fit player, 3 the injured.
void exclude(SquadCandidates *c, int32_t pass)
{
    for (int32_t i = 0; i < c->count; i++) {
        SquadCandidate &e = c->entries[i];
        // Suspended and already placed players are out in every pass; the passes differ only in
        // how they treat injuries and regulars.
        bool out = e.suspended || e.placed;
        if (pass == 1)
            out = out || e.injured || !e.regular;
        else if (pass == 2)
            out = out || e.injured;
        else
            out = out || !e.injured;
        e.excluded = out;
    }
}

// Of the candidates the mask accepts: the only one; of several, the regulars
// if any, the highest selection weight among them, first in squad order.
SquadCandidate *choose(SquadCandidates *c, uint32_t mask)
{
    SquadCandidate *best = nullptr, *bestRegular = nullptr;
    for (int32_t i = 0; i < c->count; i++) {
        SquadCandidate &e = c->entries[i];
        // The range test comes before the shift: a player without a position has 255, and shifting
        // a 32-bit mask that far is undefined.
        if (e.excluded || e.fitPosition >= 32 || !(mask >> e.fitPosition & 1))
            continue;
        if (!best || e.selectionWeight > best->selectionWeight)
            best = &e;
        if (e.regular && (!bestRegular || e.selectionWeight > bestRegular->selectionWeight))
            bestRegular = &e;
    }
    // A regular wins over a heavier non-regular: with weights 70 (not regular) and 50 (regular),
    // the 50 is chosen.
    return bestRegular ? bestRegular : best;
}

int32_t countChoosable(const SquadCandidates *c)
{
    int32_t n = 0;
    for (int32_t i = 0; i < c->count; i++)
        n += c->entries[i].excluded ? 0 : 1;
    return n;
}

// One pass of stages 0-5; false once no slot is left empty. A pass ends
// early once nobody is left to choose.
bool fillPass(TacticSet *set, SquadCandidates *c)
{
    int32_t choosable = countChoosable(c);
    // Stages are the outer loop, so every slot is offered its own position before any slot takes a
    // player from a wider group.
    for (int32_t stage = 0; stage < STAGES && choosable > 0; stage++) {
        for (uint8_t s : LINEUP_fillOrder) {
            LaneEntry &slot = set->slots[s];
            if (!slot.used || slot.playerId != 0)
                continue;
            if (SquadCandidate *e = choose(c, SQUAD_positionMask(slot.spot, (uint32_t)stage))) {
                slot.playerId = e->playerId;
                // Placed lasts into the later passes, while excluded takes him out of the rest of
                // this one.
                e->placed = 1;
                e->excluded = 1;
                choosable--;
            }
        }
        if (!emptySlots(set))
            return false;
    }
    return true;
}

bool inLineup(const TeamSheet *sheet, uint16_t playerId)
{
    return SQUAD_inSet(&sheet->tacticSets[0], playerId) != 0;
}

bool injuredPlayer(const SquadCandidates *c, uint16_t playerId)
{
    const SquadCandidate *e = SQUAD_candidate(c, playerId);
    return e && e->injured;
}

// The player of the first used slot in the order holding a fit player, else
// of the first used slot.
uint16_t firstInOrder(const TacticSet *set, const SquadCandidates *c, const uint8_t *order)
{
    for (int32_t k = 0; k < SHEET_SLOTS; k++) {
        const LaneEntry &slot = set->slots[order[k]];
        if (slot.used && slot.playerId && !injuredPlayer(c, slot.playerId))
            return slot.playerId;
    }
    // Reached when nobody in the set is fit: the result may then be an injured player, or 0 if
    // that slot is empty.
    for (int32_t k = 0; k < SHEET_SLOTS; k++)
        if (set->slots[order[k]].used)
            return set->slots[order[k]].playerId;
    return 0;
}

bool namedAmongShootout(const TeamSheet *sheet, uint16_t playerId)
{
    for (int32_t t = SHOOTOUT_FIRST; t < SHEET_TAKERCOUNT; t++)
        if (playerId && sheet->takers[t] == playerId)
            return true;
    return false;
}

// The slot of the highest score, first in slot order.
int32_t bestSlot(const int32_t *scores)
{
    int32_t best = 0;
    // Strictly greater, so a tie goes to the lower slot and slot 0 wins when all are equal.
    for (int32_t s = 1; s < SHEET_SLOTS; s++)
        if (scores[s] > scores[best])
            best = s;
    return best;
}

bool listed(const TeamSheet *sheet, int32_t n, uint16_t playerId)
{
    for (int32_t i = 0; i < n; i++)
        if (sheet->leftOut[i] == playerId)
            return true;
    return false;
}

} // namespace

void SQUAD_buildCandidates(const KvdbTeamRecord *team, SquadCandidates *out)
{
    // The zeros matter: a player whose record cannot be read keeps weight 0, no regular role and
    // SQUAD_NOPOSITION.
    std::memset(out, 0, sizeof *out);
    out->isClub = team->isClub;
    int32_t n = team->playerCount < KVDB_SQUADMAX ? team->playerCount : KVDB_SQUADMAX;
    for (int32_t i = 0; i < n; i++) {
        SquadCandidate &e = out->entries[out->count++];
        e.playerId = team->playerIds[i];
        e.lineupSlot = SQUAD_NOSLOT;
        e.position = SQUAD_NOPOSITION;
        KvdbPlayerRecord p;
        if (KVDB_getPlayer(&p, e.playerId)) {
            e.selectionWeight = p.selectionWeight;
            e.position = team->isClub ? p.clubPosition : p.nationalPosition;
            e.kickSkill = p.attributes[0];
            e.regular = (team->isClub ? p.clubRole : p.nationalRole) == 1;
        }
        KvdbStatsRecord stats;
        KVDB_getStats(&stats, e.playerId, 0);
        e.injured = stats.injury > 0;
        e.suspended = stats.suspension > 0 || stats.isOut;
        e.fitPosition = e.position;
    }
    // With 5 available and one uninjured player suspended, lifting his ban gives 6 and the loop
    // stops. Injuries are never lifted, and only this list changes, not the stats.
    for (int32_t i = 0; i < out->count && countAvailable(out) < LEAST_AVAILABLE; i++)
        out->entries[i].suspended = 0;
    out->available = countAvailable(out);
}

const SquadCandidate *SQUAD_candidate(const SquadCandidates *c, uint16_t playerId)
{
    for (int32_t i = 0; i < c->count; i++)
        if (c->entries[i].playerId == playerId)
            return &c->entries[i];
    return nullptr;
}

void SQUAD_lineupCandidates(const TeamSheet *sheet, const SquadCandidates *all, SquadCandidates *out)
{
    std::memset(out, 0, sizeof *out);
    out->isClub = all->isClub;
    const TacticSet &set0 = sheet->tacticSets[0];
    for (int32_t s = 0; s < SHEET_SLOTS; s++) {
        const LaneEntry &slot = set0.slots[s];
        const SquadCandidate *e = slot.used ? SQUAD_candidate(all, slot.playerId) : nullptr;
        // Skips ids outside the squad and repeated ones, so each player is a candidate once, with
        // the first slot he stands in.
        if (!e || SQUAD_candidate(out, slot.playerId))
            continue;
        out->entries[out->count] = *e;
        out->entries[out->count++].lineupSlot = (uint8_t)s;
    }
    out->available = countAvailable(out);
}

void SQUAD_autoFill(TacticSet *set, SquadCandidates *c)
{
    for (int32_t i = 0; i < c->count; i++) {
        SquadCandidate &e = c->entries[i];
        // Worked out afresh from the set, so players already standing in it are not placed a
        // second time.
        e.placed = (uint8_t)SQUAD_inSet(set, e.playerId);
        e.fitPosition = e.position;
    }
    // Regulars first, then anyone fit, then the injured; a later pass runs only while a slot is
    // still empty.
    for (int32_t pass = 1; pass <= 3 && emptySlots(set); pass++) {
        exclude(c, pass);
        fillPass(set, c);
    }
}

void SQUAD_refillOtherSets(TeamSheet *sheet, const SquadCandidates *all)
{
    SquadCandidates lineup;
    SQUAD_lineupCandidates(sheet, all, &lineup);
    uint16_t keeper = sheet->tacticSets[0].slots[0].used ? sheet->tacticSets[0].slots[0].playerId : 0;
    for (int32_t s = 1; s < SHEET_SETCOUNT; s++) {
        TacticSet *set = &sheet->tacticSets[s];
        for (LaneEntry &slot : set->slots)
            slot.playerId = 0;
        // A fresh copy for each set, because filling marks candidates as placed and those marks
        // belong to one set.
        SquadCandidates c = lineup;
        SQUAD_autoFill(set, &c);
        // If the fill put set 0's goalkeeper elsewhere, he changes places with whoever is in slot
        // 0: keeper in slot 5 and A in slot 0 become A in 5 and the keeper in 0.
        for (int32_t k = 1; keeper && set->slots[0].used && k < SHEET_SLOTS; k++) {
            if (set->slots[k].used && set->slots[k].playerId == keeper) {
                set->slots[k].playerId = set->slots[0].playerId;
                set->slots[0].playerId = keeper;
            }
        }
    }
}

void SQUAD_chooseTakers(TeamSheet *sheet, const SquadCandidates *c, int32_t smallSide)
{
    const TacticSet *set = &sheet->tacticSets[0];
    // Earlier choices survive only while the player is in set 0's line-up; the rest are zeroed and
    // so count as unchosen below.
    for (uint16_t &taker : sheet->takers)
        if (taker && !inLineup(sheet, taker))
            taker = 0;
    int32_t scores[SHEET_SLOTS];
    for (int32_t s = 0; s < SHEET_SLOTS; s++) {
        const LaneEntry &slot = set->slots[s];
        const SquadCandidate *e = slot.used && slot.playerId ? SQUAD_candidate(c, slot.playerId) : nullptr;
        scores[s] = e && !e->injured ? KICK_SCORE * e->kickSkill : NO_SCORE;
    }
    // Whatever his skill, the goalkeeper drops to 0, so any outfield player with a kick skill
    // above 0 goes before him.
    if (scores[0] > 0)
        scores[0] = 0;
    uint16_t *takers = sheet->takers;
    if (!smallSide && !takers[0])
        takers[0] = firstInOrder(set, c, ORDER_A);
    if (!smallSide && !takers[1])
        takers[1] = firstInOrder(set, c, ORDER_B);
    if (!takers[2])
        takers[2] = set->slots[bestSlot(scores)].playerId;
    int32_t named[SHEET_SLOTS];
    // Players already kept as shootout takers are pushed to the bottom, so the choices below
    // prefer someone else.
    for (int32_t s = 0; s < SHEET_SLOTS; s++)
        named[s] = namedAmongShootout(sheet, set->slots[s].playerId) && set->slots[s].used ? NAMED_SCORE : scores[s];
    if (!takers[3])
        takers[3] = set->slots[bestSlot(named)].playerId;
    // Taker 3 is not marked as named, so he can also open the shootout. From empty takers, with
    // slot 9 at 800 and slot 10 at 750 as the best scores, takers 2, 3 and 4 are slot 9 and taker
    // 5 is slot 10.
    for (int32_t t = SHOOTOUT_FIRST; t < SHEET_TAKERCOUNT && !smallSide; t++) {
        if (takers[t])
            continue;
        int32_t s = bestSlot(named);
        takers[t] = set->slots[s].playerId;
        named[s] = NAMED_SCORE;
    }
}

void SQUAD_settleLeftOut(TeamSheet *sheet, const SquadCandidates *c)
{
    uint16_t kept[SHEET_LEFTOUT];
    int32_t n = 0;
    for (uint16_t id : sheet->leftOut) {
        // An entry stays only if he is still in the squad, is not in the line-up and has not been
        // listed already.
        bool keep = id && SQUAD_candidate(c, id) && !inLineup(sheet, id);
        for (int32_t k = 0; keep && k < n; k++)
            keep = kept[k] != id;
        if (keep)
            kept[n++] = id;
    }
    std::memset(sheet->leftOut, 0, sizeof sheet->leftOut);
    std::memcpy(sheet->leftOut, kept, sizeof(uint16_t) * (size_t)n);
    int32_t size = c->isClub ? KVDB_CLUBSQUAD : KVDB_NATIONALSQUAD;
    // Everyone not left out counts as in the match squad: a club with 20 players and 1 kept entry
    // has 19 and must lose 3 more.
    int32_t inSquad = c->count - n;
    if (inSquad < size) {
        // Too many were left out, so entries are cleared from the front: a club of 18 with 3
        // listed has 15, and clearing one brings it to 16.
        int32_t back = size - inSquad < SHEET_LEFTOUT ? size - inSquad : SHEET_LEFTOUT;
        for (int32_t i = 0; i < back; i++)
            sheet->leftOut[i] = 0;
        return;
    }
    // Suspended players go first, then the injured, then the fit ones from the
    // lowest selection weight up.
    for (int32_t need = inSquad - size; need > 0 && n < SHEET_LEFTOUT; need--) {
        const SquadCandidate *pick = nullptr;
        int32_t pickRank = 0;
        for (int32_t i = 0; i < c->count; i++) {
            const SquadCandidate &e = c->entries[i];
            // Line-up players are never left out, and those already listed are not picked twice.
            if (inLineup(sheet, e.playerId) || listed(sheet, n, e.playerId))
                continue;
            int32_t rank = e.suspended ? 0 : e.injured ? 1 : 2;
            // Weight decides only between fit players; among the suspended or the injured, the
            // first in squad order goes.
            if (!pick || rank < pickRank || (rank == 2 && pickRank == 2 && e.selectionWeight < pick->selectionWeight)) {
                pick = &e;
                pickRank = rank;
            }
        }
        // Nobody outside the line-up remains, so the list ends here even if the squad is still
        // over its size.
        if (!pick)
            break;
        sheet->leftOut[n++] = pick->playerId;
    }
}
