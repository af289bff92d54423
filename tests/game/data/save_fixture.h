// A fixture for the save system's tests: fresh heap and database tables, a
// per-user folder of its own (where "user\" names land), the file system
// over it, aborts captured, a hook that can fail the nth host write step,
// and the save system started.
#pragma once

#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/debug/abort.h"
#include "engine/file/filesys.h"
#include "platform/fs/filehandle.h"
#include "tests/game/data/kvdb_fixture.h"
#include "tests/support/abortcapture.h"
#include "tests/support/temp_folder.h"

#include <cstdlib>
#include <string>
#include <vector>

// Write steps seen, and the write step (counted from 1) to fail; 0 none.
struct SaveWriteFaults {
    int writes = 0;
    int failAt = 0;
};

inline SaveWriteFaults &saveWriteFaults()
{
    static SaveWriteFaults faults;
    return faults;
}

inline int saveFailingWrite(int32_t, int write, uint32_t, uint32_t)
{
    SaveWriteFaults &f = saveWriteFaults();
    if (!write)
        return 1;
    f.writes++;
    return f.failAt == 0 || f.writes != f.failAt;
}

class SaveTest : public KvdbTest {
protected:
    void SetUp() override
    {
        KvdbTest::SetUp();
        ASSERT_TRUE(folder.ok());
        // A folder not made yet: the first write makes it.
        setenv("ZANT_USER_DIR", folder.file("home").c_str(), 1);
        capturedaborts().clear();
        previous = DBG_setabort(captureabort);
        ASSERT_EQ(FILESYS_init(0, 0, 0), 1);
        saveWriteFaults() = {};
        filesettransferhook(saveFailingWrite);
        SAVE_init();
    }

    void TearDown() override
    {
        SAVE_shutdown();
        filesettransferhook(nullptr);
        FILESYS_shutdown();
        DBG_setabort(previous);
        unsetenv("ZANT_USER_DIR");
        KvdbTest::TearDown();
    }

    void failWrite(int n) { saveWriteFaults() = {0, n}; }

    Bytes userFile() const { return folder.read("home/ZANT01"); }
    void writeUserFile(const Bytes &bytes) const { folder.write("home/ZANT01", bytes); }

    TempFolder folder;
    DbgAbortHandler previous = nullptr;
};
