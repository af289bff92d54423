// A lock made by its first user, for the window module's records that any
// thread may touch first.
#pragma once

#include "engine/thread/lock.h"

#include <mutex>

class LazyLock {
public:
    LockHandle get()
    {
        std::call_once(made_, [this] { lock_ = LOCK_create(); });
        return lock_;
    }

private:
    std::once_flag made_;
    LockHandle lock_ = nullptr;
};
