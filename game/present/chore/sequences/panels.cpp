// The panel presentation: the current item waits for its moment (no fade,
// its transition over, a wake-up when it asks for one), is shown for its
// display time, and hands over to the next item.
#include "game/present/chore/chorestate.h"

#include "game/match/referee.h"

namespace {

bool listMode()
{
    return (CHORE_state()->present & PF_LISTMODE) != 0;
}

uint32_t shownKind()
{
    const ChoreState &c = *CHORE_state();
    return c.requestCount ? c.queue[0].kind : 0;
}

// Steps 11 and 13: the item ends after its minimum time.
int32_t finish(ChoreSequence &s, bool skipped)
{
    ChoreState &c = *CHORE_state();
    const PresentationItem &item = *c.item;
    // An unmet minimum leaves the step alone, so the test repeats; flag 0x100 waives it.
    if (!(item.flags & 0x100) && s.timer <= item.minimum)
        return 1;
    c.present |= PF_NEXT;
    // Taken before CHORE_runRequests, which may change the queue's head. Skipped full statistics
    // raise no event 120 and set no hold.
    bool fullStats = !listMode() && shownKind() == 25 && !skipped;
    s.step = 1;
    s.flags = 5;
    s.timer = s.extra = 0;
    s.wake = 0;
    if (fullStats) {
        c.present |= PF_END;
        CHORE_runRequests();
        c.flags |= CF_HOLD;
        CHORE_raise(120);
    } else {
        CHORE_runRequests();
    }
    return 1;
}

} // namespace

// Returns 1 on every path, so the entry stays stacked between items. An item goes from step 1 to
// 14, perhaps waiting in 12, then through 15 to 16, 10 or 13, and finish returns it to 1.
int32_t CHORE_stepPanels(int32_t index)
{
    ChoreState &c = *CHORE_state();
    ChoreSequence &s = c.stack[index];
    if (!c.item)
        return 1;
    const PresentationItem &item = *c.item;
    switch (s.step) {
    case 1:
        s.flags |= SQ_NOSKIP;
        // Adds to what the previous item left: after 60, an extra of 30 makes step 14 wait until
        // the timer passes 90.
        c.transition += (int32_t)item.extra;
        s.timer = s.extra = 0;
        if (item.wakeB) {
            // Flag 0x10 drops the wait for wakeB outside a scene. Step 12 has no case here, so it
            // idles until moved from elsewhere.
            if ((item.flags & 0x10) && !(c.flags & CF_SCENE))
                s.step = 14;
            else
                s.step = 12, s.wake = item.wakeB;
        } else if (!listMode() && shownKind() == 18 && CHORE_phase() == PHASE_GOAL) {
            // No event wakes this panel: it waits until the panels are cleared.
            s.step = 12;
            s.wake = 18;
        } else {
            s.step = 14;
        }
        return 1;
    case 14:
    case 18:
    case 20:
        s.step = 14;
        if ((c.flags & CF_FADING) || s.timer <= (uint32_t)c.transition)
            return 1;
        if (!listMode() && shownKind() == 25)
            CHORE_raise(141);
        s.step = 15;
        s.timer = 0;
        c.present |= PF_SHOWN;
        c.transition = listMode() ? 24 : 60;
        if (!CHORE_isPractice()) {
            CHORE_raise(115, &c.transition, sizeof c.transition);
        }
        // Changed only after event 115 has taken 24 or 60 as its payload. Outside list mode the
        // display time grows by the transition's 60: 180 becomes 240.
        if (listMode())
            c.transition += 24;
        else
            c.display += 60;
        if (!listMode() && shownKind() == 9)
            c.present &= ~PF_YELLOW;
        if (!listMode() && shownKind() == 10)
            c.present &= ~PF_RED;
        return 1;
    case 15:
        if (item.flags & 0x100) {
            s.flags &= ~SQ_NOSKIP;
            s.step = 16;
        } else if (item.flags & 0x1000) {
            s.step = 10;
            s.wake = item.wakeA;
        } else if (s.timer > (uint32_t)c.display) {
            s.step = 13;
            s.timer = 0;
        }
        return 1;
    case 16:
        if (s.timer > (uint32_t)c.display) {
            s.step = 13;
            s.timer = 0;
        }
        return 1;
    case 10:
        // The timer is not reset here, unlike in steps 15 and 16, so the minimum counts from the
        // panel's appearance. Without flag 0x80 the time limit is 600.
        if (((item.flags & 0x80) && s.timer > (uint32_t)c.display) || s.timer >= 600) {
            s.step = 13;
            s.wake = 0;
        }
        return 1;
    case 17:
    case 21:
        // Set first so that a retry after an unmet minimum continues at 13.
        s.step = 13;
        return finish(s, false);
    case 11:
        return finish(s, true);
    case 13:
        return finish(s, false);
    default:
        return 1;
    }
}
