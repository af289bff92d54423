// The commentary's core: admission by match, bank, chance and repeat
// interval; the choice of the least-said id of a queue; the linking rules
// that decide whether a phrase waits, joins or cuts in; the speech tracker
// that those rules read; and the one delayed routine.
#include "game/audio/comm/commqueue.h"

#include "engine/sys/rand.h"
#include "game/audio/commentary.h"
#include "game/audio/comm/commspeech.h"
#include "game/audio/comm/commtimed.h"
#include "game/audio/maud/maudstate.h"
#include "game/match/ai.h"
#include "game/match/stats.h"

namespace {

// All three limits are in ticks: the first is compared with the silence since speech ended, the
// other two with how long the present speech has run.
constexpr uint32_t SILENTENOUGH = 60;
constexpr uint32_t POLITELATE = 500;
constexpr uint32_t CUTLATE = 1000;

CommCore &core()
{
    return COMM_state()->core;
}

uint32_t now()
{
    return AI_getTickCount();
}

// Everything but the queue's room.
bool admitted(uint16_t id)
{
    // Has to come first, as the id indexes the history further down.
    if (id >= COMM_PHRASES)
        return false;
    uint32_t type = MAUD_matchType();
    if (type == 1 || type == 3 || MAUD_soundBank() == 1 || COMM_state()->kept.commentaryOver)
        return false;
    if (COMM_speechLayer().variants(id) == 0)
        return false;
    const PhraseInfo &info = COMM_phraseInfo(id);
    // The draw is 0 to 99, so a chance of 60 passes on 0 to 59 and 100 passes each time. The
    // number is drawn even at 100, so an offer that gets this far uses up one random value.
    if (RAND_next() % 100 >= info.chance)
        return false;
    const PhraseHistory &h = core().history[id];
    // The count is tested first because the tick of a phrase not yet said means nothing. The
    // unsigned difference stays right when the tick counter wraps.
    if (h.timesSaid > 0 &&
        (info.repeatClass == COMM_ONCEAMATCH || now() - h.lastSaidTick < COMM_repeatInterval(info.repeatClass)))
        return false;
    return true;
}

// The play step: queue index 0 (queue 1 and immediate speech) is the only
// one that looks at the channel.
int32_t playLinked(int32_t queue, int32_t logQueue, uint16_t id, int32_t force, uint8_t variant)
{
    uint8_t link = COMM_phraseInfo(id).linkMode;
    const SpeechTracker &t = COMM_state()->tracker;
    int32_t mode = 1;
    bool joined = false;
    if (queue > 0) {
        // Queues 2 to 6 pass the link mode straight on as the play mode and are not joined to
        // other speech.
        mode = link;
    } else if (!t.speaking) {
        // After a pause under 60 ticks the phrase still follows on from the last speech, unless it
        // is forced or of link mode 2.
        joined = link != 2 && !force && t.silenceTicks < SILENTENOUGH;
    } else if (link == 0) {
        // A polite phrase is given up once the present speech has run over 500 ticks or more is
        // waiting behind it.
        if (t.elapsed > POLITELATE || t.backlog > 0) {
            COMM_logRefusal(id, variant, logQueue);
            return 0;
        }
        joined = true;
    } else if (link == 1) {
        joined = true;
    } else {
        // Past 1000 ticks the mode is 2 even when forced. Before that, force gives 1, and
        // otherwise a backlog decides: at 300 ticks with one waiting, an unforced phrase gets 2
        // and a forced one 1.
        mode = t.elapsed > CUTLATE ? 2 : force ? 1 : t.backlog > 0 ? 2 : 1;
    }
    if (joined)
        COMM_play(COMM_LINKPHRASE, 0, logQueue, 1);
    MAUD_speechCue();
    return COMM_play(id, variant, logQueue, mode);
}

// After the play step: a spoken phrase enters the history; a refused one
// gives its variant back, so that it is offered again next time.
int32_t finish(uint16_t id, int32_t spoken)
{
    CommCore &c = core();
    if (spoken) {
        c.lastPhraseId = id;
        c.history[id].timesSaid++;
        c.history[id].lastSaidTick = c.lastSaidTick = now();
    } else {
        uint8_t &cursor = MAUD_state().variantCursor[id];
        // Without the test an 8-bit cursor at 0 would wrap to 255.
        if (cursor > 0)
            cursor--;
    }
    return spoken;
}

// The queue must hold at least one id, or the modulo below divides by zero; COMM_flushQueues skips
// empty queues for this reason.
int32_t speakFrom(int32_t q, int32_t force)
{
    CommCore &c = core();
    uint16_t candidates[COMM_QUEUELENGTH];
    int32_t n = 0;
    uint16_t fewest = 0xFFFF;
    for (int32_t i = 0; i < c.queued[q]; i++) {
        uint16_t id = c.queue[q][i];
        uint16_t said = c.history[id].timesSaid;
        // A lower count restarts the list. With counts 2, 0, 0 the first id is dropped and the
        // draw is between the other two. An id queued twice has two chances.
        if (said < fewest) {
            fewest = said;
            n = 0;
        }
        if (said == fewest)
            candidates[n++] = id;
    }
    uint16_t id = candidates[RAND_next() % (uint32_t)n];
    if (MAUD_maxVariants() == 0)
        return 0;
    uint8_t variant = (uint8_t)MAUD_pickVariant(id);
    return finish(id, playLinked(q, q, id, force, variant));
}

} // namespace

int32_t COMM_queuePhrase(uint16_t phraseId, uint16_t queue)
{
    // Queues are numbered from 1 but stored from 0. Admission is tested last, so a bad or full
    // queue uses up no random number.
    if (queue < 1 || queue > COMM_QUEUES || core().queued[queue - 1] >= COMM_QUEUELENGTH || !admitted(phraseId))
        return 0;
    CommCore &c = core();
    c.queue[queue - 1][c.queued[queue - 1]++] = phraseId;
    return 1;
}

int32_t COMM_sayPhrase(uint16_t phraseId, int32_t force)
{
    if (MAUD_maxVariants() == 0 || !admitted(phraseId))
        return 0;
    uint8_t variant = (uint8_t)MAUD_pickVariant(phraseId);
    // Follows the rules of queue 1 but is logged under COMM_SAID.
    return finish(phraseId, playLinked(0, COMM_SAID, phraseId, force, variant));
}

int32_t COMM_flushQueues(int32_t force)
{
    bool spoke = false, refused = false;
    for (int32_t q = 0; q < COMM_QUEUES; q++) {
        if (core().queued[q] == 0)
            continue;
        // Force holds only until one queue has spoken; later queues must not force their way over
        // that phrase.
        if (speakFrom(q, spoke ? 0 : force))
            spoke = true;
        else
            refused = true;
    }
    // Phrases not chosen and phrases refused are dropped as well, not kept for the next flush.
    COMM_clearQueues();
    return spoke && !refused ? 1 : 0;
}

void COMM_clearQueues()
{
    for (uint16_t &n : core().queued)
        n = 0;
}

void COMM_clearQueue(uint16_t queue)
{
    if (queue >= 1 && queue <= COMM_QUEUES)
        core().queued[queue - 1] = 0;
}

uint16_t COMM_queueLength(uint16_t queue)
{
    return queue >= 1 && queue <= COMM_QUEUES ? core().queued[queue - 1] : 0;
}

// There is one slot, so a routine still waiting is replaced.
void COMM_setDelayed(CommRoutine routine, uint32_t delay)
{
    DelayedCommentary &d = COMM_state()->kept.delayed;
    d.startTick = now();
    d.delay = delay;
    d.routine = routine;
}

void COMM_trackSpeech()
{
    SpeechTracker &t = COMM_state()->tracker;
    // The count includes the phrase now playing: 3 means one speaking and a backlog of 2.
    int32_t c = COMM_speechLayer().busy();
    if (c > 0) {
        t.speaking = 1;
        t.backlog = (uint16_t)(c - 1);
        t.silenceTicks = 0;
        t.elapsed = (uint32_t)COMM_speechLayer().elapsed();
    } else {
        t.speaking = 0;
        t.backlog = 0;
        t.elapsed = 0;
        t.silenceTicks += AI_getFrameTicks();
    }
}

void COMM_tick()
{
    COMM_scoreUpdate();
    COMM_lateInPeriodLine();
    DelayedCommentary &d = COMM_state()->kept.delayed;
    if (d.routine && now() - d.startTick >= d.delay) {
        // A result of 0 keeps the routine and starts its delay afresh. On any other result the
        // slot is cleared after the call, so a routine that sets a successor in it must return 0.
        if (d.routine())
            d.routine = nullptr;
        else
            d.startTick = now();
    }
}

void COMM_resetPhraseHistory()
{
    CommState *s = COMM_state();
    s->core = CommCore{};
    // No phrase has this id, so nothing counts as the last one said.
    s->core.lastPhraseId = 0xFFFF;
    s->tracker = SpeechTracker{0, 0, 0, 600};
}

void COMM_resetPeriodFacts()
{
    CommState *s = COMM_state();
    CommFacts &f = s->facts;
    f.lastSaveTeam = 2;
    f.lastFoulPhraseTick = f.lastPassPraiseTick = f.passChainTick = f.passChain = 0;
    f.lastSaveTick = f.saveStreak = f.lastGoalTick = f.missStreak = 0;
    f.beatMomentTick = f.clearMomentTick = f.missMomentTick = f.skillMomentTick = 0;
    f.restartMomentTick = f.setPieceMomentTick = f.lastAttackThirdTick = f.lastInterceptTick = 0;
    f.lateGameFlag = 0;
    s->core.periodicCheckTick = 0;
    CommKeptFacts &k = s->kept;
    k.lateLineTick = 0;
    // Drops a routine still waiting, so that it does not run in the new period.
    k.delayed = DelayedCommentary{};
    // While this is set, admission refuses every phrase.
    k.commentaryOver = 0;
    k.shotInFlight = k.shotSideA = k.shotSideB = 0;
    k.noFollowUp = 0;
}
