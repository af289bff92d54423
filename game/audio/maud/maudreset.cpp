// The cues' life per match: the cue blocks' load and free, the sound bank,
// the match reset with the commentary's rest values, and the period restart.
#include "game/audio/maud/maudstate.h"

#include "engine/mem/heap.h"
#include "engine/sys/rand.h"
#include "game/audio/audio.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/comm/commstate.h"
#include "game/audio/commentary.h"
#include "game/audio/crowd.h"
#include "game/audio/music.h"
#include "game/match/ai.h"
#include "game/match/team.h"

namespace {

// Takes the address of the field, not its value, so the field itself becomes null: a repeated free
// does nothing and a later load allocates afresh.
template <typename T> void release(T **block)
{
    if (*block)
        MEM_free(*block);
    *block = nullptr;
}

} // namespace

void MAUD_loadMatchAudio()
{
    MaudState &s = MAUD_state();
    MAUD_loadParams(s.soundBank);
    int32_t heap = AUD_heap();
    // Each block is allocated only while its field is null, so a second load without a free keeps
    // the blocks it has.
    if (!s.sfxTable)
        s.sfxTable = static_cast<uint8_t *>(MEM_alloc("sfx tbl", 212, heap));
    if (!s.crowdTable)
        s.crowdTable = static_cast<uint8_t *>(MEM_alloc("crowd tbl", 64, heap));
    if (!s.timerList)
        s.timerList = static_cast<CueTimer *>(MEM_alloc("timer list", MAUD_TIMERS * sizeof(CueTimer), heap));
    // One slot more than there are timers, because the stack raises its top before storing: the
    // ten records fill slots 1 to 10 and slot 0 stays null.
    if (!s.freeList)
        s.freeList = static_cast<CueTimer **>(MEM_alloc("free list", (MAUD_TIMERS + 1) * sizeof(CueTimer *), heap));
    // Must follow both timer allocations, since the clear fills the free stack only when both
    // blocks exist.
    MAUD_clearTimers();
    // The permutation has room for 127 entries: larger speech data keeps its
    // higher variants unused.
    int32_t most = 0;
    for (int32_t id = 0; id < MAUD_PHRASES; id++) {
        int32_t n = COMM_speechLayer().variants((uint16_t)id);
        most = n > most ? n : most;
    }
    s.maxVariants = (uint8_t)(most > MAUD_PERMUTATION ? MAUD_PERMUTATION : most);
}

void MAUD_freeMatchAudio()
{
    MaudState &s = MAUD_state();
    // Raising the clear count tells a timer visit in progress to stop, so it does not touch
    // records freed below.
    s.activeHead = nullptr;
    s.clears++;
    release(&s.sfxTable);
    release(&s.crowdTable);
    release(&s.timerList);
    release(&s.freeList);
    s.freeTop = 0;
}

void MAUD_setSoundBank(int32_t bank)
{
    MAUD_state().soundBank = bank;
}

void MAUD_switchSoundBank(int32_t bank)
{
    MaudState &s = MAUD_state();
    if (bank == s.soundBank)
        return;
    // The bank is stored before the load, and the crowd level is read after it, so the level comes
    // from the new record, or from the unchanged one if the load fails.
    s.soundBank = bank;
    s.switches++;
    MAUD_loadParams(bank);
    if (MAUD_inRain())
        CROWD_setmood(bank == 1 ? 75 : 50);
    CROWD_setlevel((uint16_t)MAUD_params()->crowdLayerLevel);
}

int32_t MAUD_soundBank()
{
    return MAUD_state().soundBank;
}

int32_t MAUD_switchCount()
{
    return MAUD_state().switches;
}

void MAUD_reset()
{
    MUSIC_setvolume(MAUD_params()->jingleLevel);
    MAUD_clearTimers();
    COMM_resetFacts();
    MAUD_resetTeamCounters(0);
    MAUD_resetTeamCounters(1);
    CommFacts &f = COMM_state()->facts;
    f.timeMarkTick = 0;
    f.timeMarkSlot = RAND_next() % 6;
    f.timeMarkSaid = 1;
    // Needs the variant maximum that MAUD_loadMatchAudio works out; while that is 0 the shuffle
    // returns without drawing.
    MAUD_shuffleVariants();
    COMM_resetPhraseHistory();
    MAUD_resetCrowdState();
    MAUD_resetPlayerCall();
}

void MAUD_periodRestart()
{
    MAUD_clearTimers();
    MAUD_selectCrowdScript();
    COMM_resetPeriodFacts();
    CommFacts &f = COMM_state()->facts;
    f.challengeKind = 4;
    f.offender = f.victim = f.challenged = nullptr;
    f.severity = f.outcome = f.decision = f.fromBehind = f.refereeWaved = 0;
    f.advantageActive = f.advantageTick = f.ballWasOwned = f.victimFlag = f.decisionPending = 0;
    f.challengeExtra = 0;
    f.lastKeeperFouler = f.lastDefenderFouler = nullptr;
    f.kicker = nullptr;
    f.event106Seen = 0;
    f.firstSubstitute = nullptr;
    f.scoredSide = 2;
    // The head count is taken only at period index 0 and then stands for the later periods.
    if (AI_getState()->periodIndex == 0)
        for (uint32_t t = 0; t < 2; t++)
            COMM_state()->teams[t].playersAtStart = MATCH_getTeam(t)->onPitch;
}
