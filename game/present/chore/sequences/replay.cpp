// The action replay: the live recording played back under a script, the
// match frozen meanwhile; at the script's end (or a skip) the screen fades
// out, the playback stops and play is restarted behind the fade.
#include "game/present/chore/chorestate.h"

#include "game/match/ai.h"
#include "game/match/scenes.h"
#include "game/match/team/lineup.h"
#include "game/motion/face.h"
#include "game/present/cam.h"
#include "game/present/replay.h"

namespace {

// Drives one replay as a step machine on a ChoreSequence entry. Step 1 sets the playback up; then
// 12 takes a script command and 8 plays it, in turns until the script runs out. The stop goes
// through 24, or through 11 when CHORE_skip cuts in, and normally parks in 13 behind the fade
// until wake step 23 tears everything down and removes the entry. Return value 0 means that the
// entry is gone.
constexpr uint32_t kReplayRunning = 1u << 11; // of the match flag word

void stop(ChoreSequence &s)
{
    ChoreState &c = *CHORE_state();
    REPLAY_advance(0);
    // CHORE_skip passes over entries with this flag, so a further skip cannot run the stop a
    // second time.
    s.flags |= SQ_NOSKIP;
    if (!(c.flags & CF_FADING)) {
        c.flags |= CF_RECORDPAUSED | CF_RESTARTAFTER | CF_REPOSITION;
        uint32_t team = 0, slot = 0;
        if (LINEUP_findPendingChange(&team, &slot) || CHORE_isPractice())
            CHORE_raise(145);
        c.fadeKind = 0;
        CHORE_fade();
        // Step 13 never leaves by itself; the move on to the teardown in 23 has to come through
        // wake.
        s.step = 13;
        s.wake = 23;
    } else {
        // A fade is already running, so no new one is started and the next call goes straight to
        // the teardown.
        CHORE_refRequest(0);
        s.step = 23;
    }
}

} // namespace

int32_t CHORE_stepReplay(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    for (;;) {
        switch (s.step) {
        case 1:
            FACE_setEnabled(0);
            AI_getState()->aiFlags |= kReplayRunning;
            // Flagged first: the playback's start event tells the director's
            // own replay from the others by it.
            c.flags |= CF_REPLAY;
            c.flags &= ~(CF_REPLAYWANTED | CF_RECORDPAUSED);
            REPLAY_start(nullptr, -1);
            CHORE_log("replay start");
            s.flags |= SQ_NOSKIP;
            CUTSCENE_reset(0);
            CHORE_chooseScript();
            CHORE_raise(126);
            s.step = 12;
            continue;
        case 12:
            if (CHORE_runScript()) {
                s.step = 8;
                return 1;
            }
            s.step = 24;
            continue;
        case 8:
            // Skips stay blocked for as long as a fade runs.
            if (!(c.flags & CF_FADING))
                s.flags &= ~SQ_NOSKIP;
            if (c.sceneGroup == 2 && (c.flags & CF_SHAKE) && CAM_getCurrent() != 20 && REPLAY_getCurrent() &&
                REPLAY_getCurrent()[REPLAY_COUNT0])
                CHORE_select(20, 0);
            if (CAM_getCurrent() == 17)
                CUTSCENE_step(REPLAY_getPlaybackFactor());
            // Zero still plays: with framesLeft 100 and speed 50 the playback advances at 100, 50
            // and 0, and -50 fetches the next command within the same call.
            if (c.framesLeft < 0) {
                s.step = 12;
                continue;
            }
            c.framesLeft -= c.replaySpeed;
            REPLAY_advance(c.replaySpeed);
            return 1;
        case 24:
        case 11:
            stop(s);
            return 1;
        case 23: {
            c.flags |= CF_REPLAYSHOWN;
            REPLAY_stop(-1);
            CHORE_log("replay stop");
            AI_getState()->aiFlags &= ~kReplayRunning;
            c.flags |= CF_RECORDPAUSED;
            if (c.sceneGroup == 2)
                CHORE_raiseValue(129, -1);
            c.sceneGroup = 0;
            CHORE_raise(127);
            c.flags &= ~(CF_REPLAY | CF_SHAKE);
            // The slot may hold another entry after this, so nothing below may use s.
            CHORE_removeSequence(index);
            if (c.fadeKind == 1) {
                int32_t payload[2] = {1, 15};
                CHORE_raise(142, payload, sizeof payload);
                c.fadeRequest |= 1;
            }
            return 0;
        }
        case 13:
            REPLAY_advance(0);
            return 1;
        default:
            return 1;
        }
    }
}
