// Reading and writing ranges of the user data file. Every write loads the
// file, patches its range and writes the whole file back through the
// replacing write (a new file beside the old, synced, renamed over it), so
// an interrupted write leaves the old file whole and never a mixture.
#include "game/data/save/saveint.h"
#include "game/data/save/save.h"
#include "game/data/save/savelayout.h"

#include "engine/mem/byteorder.h"
#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/mem/heap.h"

#include <cstring>

uint8_t *SAVE_readRange(int32_t offset, int32_t length)
{
    SaveState &s = SAVE_state();
    uint8_t *file = static_cast<uint8_t *>(FILE_tryload(s.userFile, MEM_defaultflags));
    if (!file) {
        s.result = SAVE_MISSING;
        return nullptr;
    }
    // A short file's pieces past its end are missing, never read past the
    // loaded bytes.
    int32_t size = MEM_blocksize(file);
    uint8_t *range = nullptr;
    if (offset >= 0 && length > 0 && (int64_t)offset + length <= size)
        range = static_cast<uint8_t *>(MEM_alloc("loadsync", length, MEM_defaultflags));
    if (range)
        std::memcpy(range, file + offset, (size_t)length);
    MEM_free(file);
    s.result = range ? SAVE_DONE : SAVE_MISSING;
    return range;
}

int32_t SAVE_ensureUserFile()
{
    SaveState &s = SAVE_state();
    if (FILE_exists(s.userFile))
        return 1;
    uint8_t *zeros = static_cast<uint8_t *>(MEM_alloc("tmpcrf", SAVE_USERFILE_SIZE, MEM_defaultflags));
    int32_t done = 0;
    if (zeros) {
        std::memset(zeros, 0, SAVE_USERFILE_SIZE);
        // Quietly: a full disk is the player's to hear about from the prompt,
        // not a reason to stop the program.
        done = FILE_trysave(s.userFile, zeros, SAVE_USERFILE_SIZE);
        MEM_free(zeros);
    }
    if (!done)
        s.result = SAVE_WRITEFAILED;
    return done;
}

void SAVE_saveRange(int32_t offset, const uint8_t *bytes, int32_t length)
{
    SaveState &s = SAVE_state();
    s.result = SAVE_DONE;
    if (!SAVE_ensureUserFile())
        return;
    uint8_t *file = static_cast<uint8_t *>(FILE_tryload(s.userFile, MEM_defaultflags));
    uint8_t *image = static_cast<uint8_t *>(MEM_alloc("tmpcrf", SAVE_USERFILE_SIZE, MEM_defaultflags));
    int32_t done = 0;
    if (file && image) {
        // A short file is written back at its full size: the pieces it lacked
        // stay zero and untagged.
        int32_t size = MEM_blocksize(file);
        std::memset(image, 0, SAVE_USERFILE_SIZE);
        std::memcpy(image, file, (size_t)(size < SAVE_USERFILE_SIZE ? size : SAVE_USERFILE_SIZE));
        std::memcpy(image + offset, bytes, (size_t)length);
        done = FILE_trysave(s.userFile, image, SAVE_USERFILE_SIZE);
    }
    if (file)
        MEM_free(file);
    if (image)
        MEM_free(image);
    if (!done)
        s.result = SAVE_WRITEFAILED;
}
