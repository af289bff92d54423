// The interpreter: a handler per opcode, in opcode order. Scripts come only
// from the script compiler and the user cup builder, so operands are stored as
// the table says without range checks; an opcode without a handler is a
// broken build and goes to the abort handler.
#include "game/data/tourn/tourn_script.h"

#include "game/data/tourn/tourn_opcodes.h"

#include "engine/debug/abort.h"

#include <cstring>

namespace {

using OpcodeHandler = void (*)(CompetitionRecord *);

// Runs a competition script as a stream of words: an opcode is fetched, its handler is looked up
// by number, and the handler pulls its operands from the same stream. All state sits in the
// competition record, where scriptPos is the shared cursor and selectedGroup decides which group
// the group and rule opcodes write to. A handler must read exactly as many words as its opcode
// carries, or the next operand would be run as an opcode. A script therefore selects a group first
// and then sets its values.
uint32_t operand(CompetitionRecord *c)
{
    return c->script[c->scriptPos++];
}

// The selection lasts until another group is created. It lies outside the stage block, so clearing
// the stage does not reset it.
GroupRecord &group(CompetitionRecord *c)
{
    return c->stage.groups[c->selectedGroup];
}

GroupRules &rules(CompetitionRecord *c)
{
    return group(c).rules;
}

// One operand covers several ranges, and the range it falls in gives the kind: TMSL_GROUP_BASE + 2
// selects group 2 with kind 1. Choosing a stage leaves the selected group as it was, and a value
// outside the ranges changes nothing.
void opCreate(CompetitionRecord *c)
{
    uint32_t v = operand(c);
    if (v >= TMSL_STAGE_BASE && v < TMSL_STAGE_BASE + 21) {
        c->selectorKind = 0;
        c->selectedStage = (uint16_t)(v - TMSL_STAGE_BASE);
    } else if (v >= TMSL_GROUP_BASE && v < TMSL_GROUP_BASE + TOURN_GROUPS) {
        c->selectorKind = 1;
        c->selectedGroup = (uint16_t)(v - TMSL_GROUP_BASE);
    } else if (v == TMSL_KIND2) {
        c->selectorKind = 2;
    } else if (v == TMSL_KIND3) {
        c->selectorKind = 3;
    }
}

void opStageType(CompetitionRecord *c) { c->stage.stageType = (uint8_t)operand(c); }
void opStageAmnt(CompetitionRecord *c) { c->stageCount = (uint8_t)(uint16_t)operand(c); }
void opTreeSize(CompetitionRecord *c) { c->stage.treeSizeCode = (uint8_t)operand(c); }
void opGroupAmnt(CompetitionRecord *c) { c->stage.groupCount = (uint8_t)(uint16_t)operand(c); }
void opGroupTeamAmnt(CompetitionRecord *c) { group(c).teamCount = (uint8_t)(uint16_t)operand(c); }
// Stored without the narrowing cast that the neighbouring handlers apply.
void opSchedule(CompetitionRecord *c) { group(c).schedule = operand(c); }
void opScheduleType(CompetitionRecord *c) { c->stage.scheduleType = (uint8_t)operand(c); }
void opPlayType(CompetitionRecord *c) { c->stage.playType = (uint8_t)operand(c); }
void opPointsWin(CompetitionRecord *c) { group(c).pointsWin = (uint8_t)operand(c); }
void opPointsLose(CompetitionRecord *c) { group(c).pointsLose = (uint8_t)operand(c); }
void opPointsDraw(CompetitionRecord *c) { group(c).pointsDraw = (uint8_t)operand(c); }

// The rule opcodes name their slot by their own number and count one more.
void opAdvanceRule(CompetitionRecord *c)
{
    // One handler serves eight opcodes, so the slot comes from the opcode's distance to the first:
    // the third rule gives k = 2.
    uint32_t k = c->currentOpcode - TMSL_ADVANCE_RULE1;
    // The place comes first in the script and the target second. Two separate statements keep the
    // reads in that order.
    rules(c).advancePlace[k] = (uint8_t)operand(c);
    rules(c).advanceTarget[k] = (uint8_t)operand(c);
    // The count rises once per opcode, whatever the slot. A script has to fill the slots from the
    // first without gaps or repeats for the count to cover them.
    rules(c).advanceCount++;
}

void opTieBreak(CompetitionRecord *c)
{
    rules(c).tieBreak[c->currentOpcode - TMSL_TIEBREAKER_RULE1] = (uint8_t)operand(c);
    rules(c).tieBreakCount++;
}

void opInGame(CompetitionRecord *c)
{
    // There is a single opcode for this rule, so a repeated one overwrites slot 0 but still raises
    // the count.
    rules(c).inGame[0] = (uint8_t)operand(c);
    rules(c).inGameCount++;
}

void opQualify(CompetitionRecord *c)
{
    rules(c).qualify[c->currentOpcode - TMSL_QUALIFY_RULE1] = (uint8_t)operand(c);
    rules(c).qualifyCount++;
}

void opAdvanceInto(CompetitionRecord *c) { group(c).advanceInto = (uint8_t)operand(c); }
void opTeamSource(CompetitionRecord *c) { c->teamIdSource = (uint8_t)operand(c); }
void opDbRequest(CompetitionRecord *c) { group(c).dbRequest = (uint16_t)operand(c); }
void opMatchNum(CompetitionRecord *c) { group(c).matchesPerPairing = (uint8_t)operand(c); }
// The value is not used, but it must be read so that the cursor moves past it.
void opElimRequest(CompetitionRecord *c) { operand(c); }

void opSetStorage(CompetitionRecord *c)
{
    // Both operands are read into locals to fix their order. The slot is stored with 118 added, so
    // slot 2 becomes 120.
    uint32_t slot = operand(c);
    uint32_t value = operand(c);
    rules(c).storageSlot = (uint8_t)(slot + 118);
    rules(c).storageValue = (uint8_t)value;
}

void opGetStorage(CompetitionRecord *c) { group(c).takeFromStorage = 1; }
void opSeedQualifier(CompetitionRecord *c) { group(c).seedQualifier = (uint16_t)operand(c); }
// Fills two table entries whose opcodes carry no operand and have no effect.
void opNone(CompetitionRecord *) {}

void opReturnFrontEnd(CompetitionRecord *c)
{
    // A cup being rebuilt from its save must not stop where the user did.
    if (!c->cup || !c->cup->replaying)
        c->returnToFrontEnd = 1;
}

void opReturnNoUsers(CompetitionRecord *c) { c->returnIfNoUsers = 1; }
void opReturnUsersOut(CompetitionRecord *c) { c->returnIfUsersEliminated = 1; }
void opNameStage(CompetitionRecord *c) { c->stage.stageName = (uint16_t)operand(c); }
void opNameGroup(CompetitionRecord *c) { group(c).groupName = (uint16_t)operand(c); }
void opPlayoffRound(CompetitionRecord *c) { group(c).roundCode = (uint8_t)operand(c); }
void opBestRunner(CompetitionRecord *c) { c->advanceBestRunner = 1; }
void opInitRound1(CompetitionRecord *c) { c->roundPhase = 1; }
void opInitRound2(CompetitionRecord *c) { c->roundPhase = 2; }

// A competition may be run without a cup, in which case the opcode does nothing.
void opGavpRound1(CompetitionRecord *c)
{
    if (c->cup)
        c->cup->gavpRound = 1;
}

void opGavpRound2(CompetitionRecord *c)
{
    if (c->cup)
        c->cup->gavpRound = 2;
}

void opCarryStats(CompetitionRecord *c) { c->carryForwardStats = 1; }
void opUseGroupPlayType(CompetitionRecord *c) { group(c).useGroupPlayType = 1; }
void opCopyInterZone(CompetitionRecord *c) { c->copyInterZoneTeam = 1; }

// The position in this table is the opcode number, so the order must follow the opcode list. The
// initRound and gavpRound entries alternate here, unlike the handlers above. An entry left out at
// the end would become a null pointer that the range check does not catch.
const OpcodeHandler ScriptOpcodeTable[TMSL_OPCODES] = {
    opCreate, opStageType, opStageAmnt, opTreeSize, opGroupAmnt, opGroupTeamAmnt, opSchedule,
    opScheduleType, opPlayType, opPointsWin, opPointsLose, opPointsDraw,
    opAdvanceRule, opAdvanceRule, opAdvanceRule, opAdvanceRule,
    opAdvanceRule, opAdvanceRule, opAdvanceRule, opAdvanceRule,
    opTieBreak, opTieBreak, opTieBreak, opTieBreak, opTieBreak, opTieBreak,
    opInGame, opQualify, opQualify, opQualify, opQualify, opQualify,
    opAdvanceInto, opTeamSource, opDbRequest, opMatchNum, opElimRequest, opSetStorage,
    opGetStorage, opSeedQualifier, opNone, opNone, opReturnFrontEnd, opReturnNoUsers,
    opReturnUsersOut, opNameStage, opNameGroup, opPlayoffRound, opBestRunner, opInitRound1,
    opGavpRound1, opInitRound2, opGavpRound2, opCarryStats, opUseGroupPlayType, opCopyInterZone,
};

} // namespace

uint32_t TOURN_runScript(CompetitionRecord *comp, const uint32_t *script, uint32_t start)
{
    comp->script = script;
    comp->scriptPos = start;
    for (;;) {
        uint32_t op = script[comp->scriptPos++];
        // Kept in the record because the handlers shared by several opcodes work out their slot
        // from it.
        comp->currentOpcode = op;
        // The cursor is already past the terminator here, so the returned index is where the next
        // stage starts.
        if (op == TMSL_END || op == TMSL_STAGE_END)
            break;
        if (op >= (uint32_t)TMSL_OPCODES) {
            DBG_fail("cmn\\data\\tourn", __LINE__, "TOURN_runScript - opcode %u has no handler", op);
            break;
        }
        ScriptOpcodeTable[op](comp);
    }
    return comp->scriptPos;
}

void TOURN_runStageScript(CompetitionRecord *comp, const uint32_t *script, uint32_t start)
{
    // The rule counts are raised by increments, so they must start from zero for each stage. Flags
    // outside the stage block, such as returnToFrontEnd, keep their values.
    std::memset(&comp->stage, 0, sizeof comp->stage);
    TOURN_runScript(comp, script, start);
}
