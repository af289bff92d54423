// The director's state and its stack of sequences: creation with the data
// block, the per-frame step, wake-ups, the getters the scene player, the
// replay control and the popups read, and the substitutes' identities.
#include "game/present/chore/chorestate.h"

#include "engine/debug/abort.h"
#include "engine/debug/print.h"
#include "engine/mem/heap.h"
#include "game/match/ai.h"
#include "game/match/shell.h"
#include "game/match/team.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kVersion[] = "$ZANTVER$CHOREV4-4-13        ";

// The state is null before CHORE_init and after CHORE_shutdown, and the getters below allow for
// that. The sink is independent of it and survives a shutdown.
struct Director {
    ChoreState *state;
    ChoreData data;
    ChoreLogSink sink;
};
Director g_dir;

using StepFunction = int32_t (*)(int32_t index);

StepFunction stepFor(uint16_t id)
{
    switch (id) {
    case SEQ_RESTART: return CHORE_stepRestart;
    case SEQ_FADE: return CHORE_stepFade;
    case SEQ_HOLDCLOSE: return CHORE_stepHoldClose;
    case SEQ_PANELS: return CHORE_stepPanels;
    case SEQ_REPLAY: return CHORE_stepReplay;
    case SEQ_HOLDEND: return CHORE_stepHoldEnd;
    case SEQ_CEREMONY: return CHORE_stepCeremony;
    case SEQ_CYCLE: return CHORE_stepCycle;
    default: return nullptr;
    }
}

// The panel entry runs only while an item is active and no replay plays.
bool panelMayRun(const ChoreSequence &s)
{
    const ChoreState &c = *g_dir.state;
    return s.id != SEQ_PANELS || ((c.present & PF_ACTIVE) && !(c.flags & CF_REPLAY));
}

} // namespace

ChoreState *CHORE_state()
{
    return g_dir.state;
}

const ChoreData *CHORE_data()
{
    return &g_dir.data;
}

void CHORE_setLogSink(ChoreLogSink sink)
{
    g_dir.sink = sink;
}

// Formats nothing without a sink. Text beyond 255 characters is cut off.
void CHORE_log(const char *format, ...)
{
    if (!g_dir.sink)
        return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_dir.sink(line);
}

// Returns 1 even when the data block is missing or refused, since the sequences must run
// regardless. A second call changes nothing and returns 0.
uint32_t CHORE_init(const void *block, uint32_t size, int32_t allocFlags)
{
    if (g_dir.state)
        return 0;
    void *memory = MEM_alloc("CHOREOMEM", (int32_t)sizeof(ChoreState), allocFlags);
    if (!memory) {
        // Without the director no referee step waiting for a sequence would
        // ever be released: the match cannot go on.
        DBG_abort("CHORE_init - no memory for the director's state");
        return 0;
    }
    g_dir.state = static_cast<ChoreState *>(memory);
    std::memset(g_dir.state, 0, sizeof(ChoreState));
    // Zero would name a real team, so the cleared state needs 2 for none; likewise the replay
    // speed needs its normal value.
    g_dir.state->ceremonyTeam = 2;
    g_dir.state->replaySpeed = CHORE_ONE;
    const char *reason = nullptr;
    if (block && !CHORE_readData(static_cast<const uint8_t *>(block), size, &g_dir.data, &reason))
        PRINT_printf(PRINT_GENERAL, "CHORE_init - \"camrep.dat\" refused: %s; no replays or stoppage scenes\n",
                     reason);
    else if (!block)
        g_dir.data = {};
    return 1;
}

void CHORE_shutdown()
{
    if (g_dir.state)
        MEM_free(g_dir.state);
    g_dir.state = nullptr;
    g_dir.data = {};
}

// The state must exist. The pointer refers to a slot of the stack, so it may name another sequence
// once CHORE_removeSequence has shifted the entries.
ChoreSequence *CHORE_find(uint16_t id)
{
    ChoreState &c = *g_dir.state;
    for (int32_t i = 0; i < c.sequenceCount; i++)
        if (c.stack[i].id == id)
            return &c.stack[i];
    return nullptr;
}

// Each id is on the stack at most once: starting a present one succeeds without restarting it. A
// new entry runs its first step inside this call, so it may already have changed the stack on
// return. Returns 0 only when the stack is full.
int32_t CHORE_startSequence(uint16_t id)
{
    ChoreState &c = *g_dir.state;
    if (CHORE_find(id))
        return 1;
    if (c.sequenceCount >= CHORE_STACK) {
        PRINT_printf(PRINT_GENERAL, "CHORE_startSequence - the stack is full: sequence %u refused\n", id);
        CHORE_log("refused sequence %u", id);
        return 0;
    }
    int32_t index = c.sequenceCount++;
    c.stack[index] = {0, 0, 3, 0, id, 1};
    c.current = (uint16_t)index;
    CHORE_log("start sequence %u step 1", id);
    CHORE_runEntry(index);
    return 1;
}

void CHORE_removeSequence(int32_t index)
{
    ChoreState &c = *g_dir.state;
    if (index < 0 || index >= c.sequenceCount)
        return;
    CHORE_log("remove sequence %u step %u", c.stack[index].id, c.stack[index].step);
    // Entries above the removed one move down a slot, which keeps their order but changes their
    // indexes. Loops over the stack must allow for this.
    for (int32_t i = index; i + 1 < c.sequenceCount; i++)
        c.stack[i] = c.stack[i + 1];
    c.sequenceCount--;
    c.stack[c.sequenceCount] = {};
}

int32_t CHORE_runEntry(int32_t index)
{
    StepFunction f = stepFor(g_dir.state->stack[index].id);
    // An id without a step function reports 1, so CHORE_update passes over it instead of visiting
    // the slot again without end.
    return f ? f(index) : 1;
}

// Resumes the entries waiting for this value, which is also the number of the step they continue
// with. Zero marks an entry that waits for nothing and wakes none.
void CHORE_wake(uint16_t value)
{
    ChoreState &c = *g_dir.state;
    for (int32_t i = 0; i < c.sequenceCount; i++) {
        ChoreSequence &s = c.stack[i];
        if (s.wake != value || value == 0)
            continue;
        s.step = value;
        // Cleared before the step runs, so that the step can set a new wait of its own.
        s.wake = 0;
        // A panel entry that may not run yet keeps its new step, and CHORE_update runs it once it
        // may.
        if (!panelMayRun(s))
            continue;
        c.current = (uint16_t)i;
        // The id is copied because s refers to the slot, which holds a different entry after a
        // removal. If entry 1 removes itself, entry 2 slides into slot 1, and stepping i back
        // makes the loop visit it.
        uint16_t id = s.id;
        if (!CHORE_runEntry(i) && (i >= c.sequenceCount || c.stack[i].id != id))
            i--;
    }
}

void CHORE_update()
{
    ChoreState *c = g_dir.state;
    if (!c || (c->flags & CF_HOLD))
        return;
    // A menu over the match holds the presentation with it: the frames a
    // menu stays open (which the match does not count) move no sequence.
    uint32_t mode = MATCH_getShellMode();
    if (mode == SHELL_MENU || mode == SHELL_MENU_REPLAY)
        return;
    uint32_t ticks = AI_getFrameTicks();
    // The count is read anew on each pass, so a sequence started by a step is reached in the same
    // update.
    for (int32_t i = 0; i < c->sequenceCount;) {
        ChoreSequence &s = c->stack[i];
        c->current = (uint16_t)i;
        // An entry carrying this flag loses it and gets no ticks, so its timer does not count the
        // frame it began in.
        if (s.flags & SQ_FIRSTFRAME)
            s.flags &= ~SQ_FIRSTFRAME;
        else
            s.timer += ticks;
        // A waiting panel entry is skipped, though its timer has already counted this frame.
        if (!panelMayRun(s)) {
            i++;
            continue;
        }
        // A step that returns 0 keeps the index where it is, so the entry that slid into a removed
        // slot runs in this update and is not missed.
        if (CHORE_runEntry(i))
            i++;
    }
}

int32_t CHORE_isHoldingPlayers()
{
    return g_dir.state && (g_dir.state->flags & CF_IDENTITIES) ? 1 : 0;
}

namespace {

// The player at a position of the side's list, or null.
MatchPlayer *listPlayer(uint32_t side, uint32_t position)
{
    MatchTeam *team = MATCH_getTeam(side);
    return team && position < (uint32_t)MATCH_TEAM_PLAYERS ? team->players[position] : nullptr;
}

uint32_t subSide()
{
    return (g_dir.state->sub[1] >> 4) & 0xF;
}

} // namespace

// Puts on the records held in words 10-11 and 14-15 of the substitution block, for the list
// positions in words 2 and 6. The upper half of word 1 counts the doubles, and the block has room
// for two.
void CHORE_restorePlayers()
{
    ChoreState *c = g_dir.state;
    if (!c)
        return;
    uint32_t doubles = c->sub[1] >> 16;
    if (!doubles)
        return;
    for (uint32_t d = 0; d < doubles && d < 2; d++) {
        MatchPlayer *p = listPlayer(subSide(), c->sub[2 + 4 * d]);
        // A record pointer is kept as two 32-bit words, low word first, so this needs 64-bit
        // pointers.
        if (p)
            p->record = reinterpret_cast<const KvdbPlayerRecord *>(
                (uintptr_t)c->sub[10 + 4 * d] | (uintptr_t)c->sub[11 + 4 * d] << 32);
    }
    c->flags |= CF_IDENTITIES;
}

// Puts back the records from words 3-4 and 7-8. It acts only while CF_IDENTITIES is set, so a
// repeated call does nothing.
void CHORE_revertPlayers()
{
    ChoreState *c = g_dir.state;
    if (!c || !(c->flags & CF_IDENTITIES))
        return;
    c->flags &= ~CF_IDENTITIES;
    uint32_t doubles = c->sub[1] >> 16;
    for (uint32_t d = 0; d < doubles && d < 2; d++) {
        MatchPlayer *p = listPlayer(subSide(), c->sub[2 + 4 * d]);
        if (p)
            p->record = reinterpret_cast<const KvdbPlayerRecord *>(
                (uintptr_t)c->sub[3 + 4 * d] | (uintptr_t)c->sub[4 + 4 * d] << 32);
    }
    // Drops the count of doubles and keeps the side bits, so a later CHORE_restorePlayers finds
    // nothing to do.
    c->sub[1] &= 0xFFFF;
}

void CHORE_getSequenceState(uint32_t out[18])
{
    if (g_dir.state)
        std::memcpy(out, g_dir.state->sub, sizeof g_dir.state->sub);
    else
        std::memset(out, 0, 18 * sizeof out[0]);
}

int32_t CHORE_getCeremonyTeam()
{
    return g_dir.state ? g_dir.state->ceremonyTeam : 2;
}

// The stored speed counts only while a replay runs; at other times the normal speed is reported.
int32_t CHORE_getReplaySpeed()
{
    const ChoreState *c = g_dir.state;
    return c && (c->flags & CF_REPLAY) ? c->replaySpeed : CHORE_ONE;
}

// The pointer leads into the director's state and is invalid after CHORE_shutdown.
const ChorePopupInfo *CHORE_getPopupInfo()
{
    return g_dir.state ? &g_dir.state->popup : nullptr;
}

const char *CHORE_getVersion()
{
    return kVersion;
}
