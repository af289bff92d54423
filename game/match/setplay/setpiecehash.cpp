// The set pieces' words in record order for the state hash.
#include "game/match/setplay/setpiecehash.h"

#include "game/match/aiming.h"
#include "game/match/controllers.h"
#include "game/match/player/keeper.h"
#include "game/match/setplay.h"
#include "game/match/setplay/runner.h"
#include "game/match/setplay/takers.h"
#include "game/match/team.h"

namespace {

// Passes the set-piece state to a callback as a fixed sequence of 32-bit words: the selection, the
// runner with its tracks, the aim, the taker, the keepers and the wall. SETPIECE_hashState fetches
// each record through its module's getter and sends it field by field through Feed. Players, teams
// and controllers go in as numbers, because addresses differ from run to run. The sequence is the
// format, so adding or moving a field changes what every later word means.
struct Feed {
    SetPieceHashWord word;
    void *context;
    void u32(uint32_t v) { word(context, v); }
    void i32(int32_t v) { word(context, (uint32_t)v); }
    void player(const MatchPlayer *p) { i32(MATCH_playerIndex(p)); }
    void point(const GamePoint &p)
    {
        i32(p.x);
        i32(p.y);
        i32(p.z);
    }
};

// Fields are sent by name and not as raw memory, which keeps padding out. The view is left out, as
// initTrack derives it from the play, variant and index.
void track(Feed &f, const SetPlayTrack &t)
{
    f.i32(t.index);
    f.player(t.player);
    f.u32(t.animFlags);
    f.i32(t.savedSpeed);
    f.i32(t.walkSpeed);
    f.u32(t.flags);
    f.u32(t.step);
    f.u32(t.command);
    f.point(t.target);
    f.i32(t.run);
    // Sent even when arcActive is 0, so the values of a finished arc still count.
    const int32_t arc[] = {t.arc.steps,  t.arc.shift,  t.arc.sineX, t.arc.cosineX, t.arc.sineZ, t.arc.cosineZ,
                           t.arc.startX, t.arc.spare,  t.arc.startZ, t.arc.endX,   t.arc.endY,  t.arc.endZ};
    for (int32_t v : arc)
        f.i32(v);
    f.i32(t.arcActive);
    f.i32(t.waiting);
}

} // namespace

void SETPIECE_hashState(SetPieceHashWord word, void *context)
{
    Feed f{word, context};
    const SetPlaySelection *s = SETPLAY_getSelection();
    f.u32(s->state);
    f.u32(s->team);
    f.i32(s->offered);
    f.i32(s->play);
    f.u32(s->timer);
    f.u32(s->nextStep);
    f.i32(s->handle);
    f.i32(s->runner);
    for (const MatchPlayer *p : s->slotPlayers)
        f.player(p);
    const SetPlayRunner *r = RUNNER_get();
    f.i32(r->active);
    f.i32(r->id);
    f.i32(r->handle);
    f.u32(r->trackCount);
    // The team stays set after a run has stopped, so -1 means that no start has succeeded since
    // the runner was last wiped.
    f.i32(r->team ? (int32_t)r->team->index : -1);
    f.u32(r->variant);
    track(f, r->director);
    // Covers the whole array and not just trackCount, which keeps the number of words constant.
    // RUNNER_start has zeroed the unused entries.
    for (const SetPlayTrack &t : r->tracks)
        track(f, t);
    f.u32(r->events);
    f.u32(r->nextEvents);
    f.u32(r->doneMask);
    f.u32(r->mirror);
    // The masks are kept beside the runner record and not in it, hence the separate calls.
    f.u32(RUNNER_teamMask(0));
    f.u32(RUNNER_teamMask(1));
    const SetPieceAimWords *w = SETPLAY_getAimWords();
    f.u32(w->mode);
    f.u32(w->cursorActive);
    f.point(w->cursor);
    f.i32(w->cursorController ? (int32_t)w->cursorController->number : -1);
    f.player(w->receiver);
    f.u32(w->kickCode);
    f.u32(w->enabled);
    const SetPieceAim *a = SETPLAY_getAim();
    f.player(a->aiming);
    // Brace initialisation rejects narrowing, so a field that becomes wider stops the build
    // instead of being cut to 32 bits.
    const int32_t aim[] = {a->heading, a->curl, a->lift, a->powerRate, a->aimSkill, a->minCharge};
    for (int32_t v : aim)
        f.i32(v);
    const TakerRecord *t = SETPIECE_getTaker();
    const int32_t taker[] = {t->corner, t->standX, t->standY, t->standZ};
    for (int32_t v : taker)
        f.i32(v);
    const uint32_t takerWords[] = {t->deadline, t->firstDelay, t->secondDelay, t->penaltyReady, t->autoKick,
                                   t->runUpRequest};
    for (uint32_t v : takerWords)
        f.u32(v);
    f.player(t->kicker);
    for (uint32_t team = 0; team < 2; team++) {
        const KeeperReadState *k = KEEPER_getReadState(team);
        f.i32(k->chosenZone);
        const uint32_t read[] = {k->reactionTick, k->unused,   k->reactionLaunch, k->sideKind,   k->diveAnim,
                                 k->crossingDirty, k->sideFlag, k->diveRow,        k->crossLaunch, k->crossTick};
        for (uint32_t v : read)
            f.u32(v);
        f.point(k->crossPoint);
        f.u32(k->crossFound);
        const KeeperWords *words = KEEPER_getWords(team);
        f.u32(words->words[0]);
        f.u32(words->words[1]);
    }
    for (uint32_t n = 0; n < (uint32_t)MATCH_PLAYERS; n++) {
        // Starts uninitialised, so SETPIECE_wallIdle has to write all three values for every
        // player number.
        int32_t idle[3];
        SETPIECE_wallIdle(n, idle);
        for (int32_t v : idle)
            f.i32(v);
    }
}
