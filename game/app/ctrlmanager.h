// What the input-device manager's files share: the devices, the four slots
// and their lists, and the guard that lets the tick timer's thread sample
// while the main thread opens and closes the manager.
#pragma once

#include "game/app/ctrl.h"

#include <atomic>
#include <cstdint>

struct CtrlManager {
    // A pass over the lists marks itself inside before it looks whether
    // the manager is open, and a shutdown marks it shut before it waits for
    // the passes inside to leave (one total order for both), so the shutdown
    // can delete the lock with nobody in it.
    std::atomic<bool> initialised{false};
    std::atomic<LockHandle> lock{nullptr};
    std::atomic<int> inside{0};
    bool keyboardassigned = false;
    List assigned;   // devices bound to a slot (unsorted)
    List unassigned; // the others (unsorted)
    List used;       // slots with a bound device, by slot number
    List free;       // the others, by slot number
    InputDevice devices[CTRL_MAXDEVICES];
    int count = 0;
    InputSlot slots[CTRL_SLOTS];
    InputDevice *keyboard = nullptr;
    InputDevice *mouse = nullptr;
    // Written by the tick's sampling, read by command 18 on the main thread.
    std::atomic<uint8_t> updated[CTRL_MAXDEVICES] = {};
    // The filters the last packing set.
    bool directionsallowed = false;
    bool buttonsallowed = false;
};

CtrlManager &CTRL_manager();

// Runs pass() under the manager's lock while it is open: true, false when
// it is shut (pass does not run).
template <typename Pass> bool CTRL_underLock(Pass pass)
{
    CtrlManager &m = CTRL_manager();
    m.inside.fetch_add(1);
    bool open = m.initialised.load();
    if (open) {
        LockHold hold(m.lock.load());
        open = m.initialised.load();
        if (open)
            pass(m);
    }
    m.inside.fetch_sub(1);
    return open;
}

// The three packings of this machine's record by the record mode.
void CTRL_packMenus(uint8_t record[CTRL_PORTBYTES]);
void CTRL_packSelect(uint8_t record[CTRL_PORTBYTES]);
void CTRL_packMatch(uint8_t record[CTRL_PORTBYTES]);
