// Highlight files "hilite%02d.sav" under the user folder: a 48-byte header
// (the saver's fields and the "ZANT" tag), the body's CRC, the highlight
// area, the scene description and reserved bytes. In a network game the host
// reads the file and sends it; both machines check it the same way.
#include "game/present/hilite.h"

#include "game/present/replay/replayint.h"

#include "engine/mem/heap.h"
#include "engine/util/crc.h"
#include "game/app/installfile.h"
#include "game/comm/netgame.h"
#include "game/fe/res/feres.h"
#include "game/match/replay.h"
#include "game/present/scene/scene.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int32_t kNetIsHost = 11;
constexpr int32_t kNetInSession = 13;
constexpr int32_t kNetBarrier = 23;
constexpr int32_t kNetSend = 33;
constexpr int32_t kNetReceive = 35;

void barrier()
{
    NETGAME_control(kNetBarrier, nullptr, 0);
}

// The host's file, sent on to the other machine in a network game. Without
// a file the size 0 still goes and the barrier is passed: the other machine
// refuses the size and both pass their last barrier together.
uint8_t *hostFile(int32_t slot, int32_t *size)
{
    char name[512];
    HILITE_makeFileName(name, slot);
    *size = 0;
    uint8_t *file = static_cast<uint8_t *>(INSTALL_loadfile(name, nullptr, 0, MEM_HIGH, 0, 0, size));
    if (!file)
        *size = 0;
    if (NETGAME_control(kNetInSession, nullptr, 0)) {
        uint8_t length[4];
        REPLAY_wr32(length, *size);
        NETGAME_control(kNetSend, length, 4);
        barrier();
        if (file)
            NETGAME_control(kNetSend, file, *size);
    }
    return file;
}

// The other machine's copy. The peer's size is not trusted: anything but a
// whole file's size ends the transfer before any allocation.
uint8_t *peerFile(int32_t *size, int32_t *result)
{
    uint8_t length[4] = {};
    int32_t got = NETGAME_control(kNetReceive, length, 4);
    barrier();
    *size = REPLAY_rd32(length);
    if (got != 4 || *size != HILITE_fileSize()) {
        *result = -2;
        return nullptr;
    }
    uint8_t *file = static_cast<uint8_t *>(MEM_alloc("xfer", *size, MEM_HIGH));
    if (!file) {
        *result = -2;
        return nullptr;
    }
    if (NETGAME_control(kNetReceive, file, *size) != *size) {
        MEM_free(file);
        *result = -2;
        return nullptr;
    }
    return file;
}

} // namespace

int32_t HILITE_bodySize()
{
    return REPLAY_MATCHBYTES + HILITE_RESERVED + WORLD_getSceneSize();
}

int32_t HILITE_fileSize()
{
    return HILITE_BODY + HILITE_bodySize();
}

void HILITE_makeFileName(char *out, int32_t slot)
{
    // "%02.2d" writes what "%.2d" does (the precision pads): the compiler
    // only warns about the ignored flag.
    std::sprintf(out, "%shilite%.2d.sav", FERES_getPath(2), (int)slot);
}

int32_t HILITE_save(const uint8_t header48[48], const char *fileName)
{
    int32_t size = HILITE_fileSize();
    uint8_t *file = static_cast<uint8_t *>(MEM_alloc("replaysave", size, 0));
    if (!file)
        return -2;
    int32_t frames = REPLAY_getFrameCount();
    if (frames <= 0) {
        MEM_free(file);
        return -2;
    }
    std::memset(file, 0, (size_t)size);
    std::memcpy(file, header48, 48);
    if (!REPLAY_copyHighlight(frames, file + HILITE_BODY, REPLAY_MATCHBYTES)) {
        MEM_free(file);
        return -2;
    }
    WORLD_saveScene(file + HILITE_BODY + REPLAY_MATCHBYTES);
    REPLAY_wr32(file + HILITE_CRC, (int32_t)(CRC_calc16(file + HILITE_BODY, HILITE_bodySize()) & 0xFFFF));
    int32_t written = INSTALL_savefile(fileName, file, size);
    MEM_free(file);
    return written == size ? 1 : -1;
}

int32_t HILITE_verify(const uint8_t *file, int32_t size)
{
    if (!file || size < HILITE_fileSize())
        return -2;
    if ((uint32_t)REPLAY_rd32(file + HILITE_TAG) != HILITE_TITLETAG)
        return -1;
    uint32_t crc = CRC_calc16(file + HILITE_BODY, HILITE_bodySize()) & 0xFFFF;
    if ((uint32_t)REPLAY_rd32(file + HILITE_CRC) != crc)
        return -2;
    // A block whose count or lengths reach past its area would be walked
    // out of bounds by the playback.
    if (!REPLAY_checkBlock(file + HILITE_BODY, REPLAY_MATCHBYTES))
        return -2;
    return 1;
}

int32_t HILITE_load(int32_t slot)
{
    int32_t size = 0;
    int32_t result = -1;
    uint8_t *file = nullptr;
    if (NETGAME_control(kNetIsHost, nullptr, 0)) {
        file = hostFile(slot, &size);
    } else {
        file = peerFile(&size, &result);
    }
    if (file) {
        result = HILITE_verify(file, size);
        if (result == 1) {
            uint8_t *body = static_cast<uint8_t *>(MEM_alloc("replaybuf", HILITE_bodySize(), 0));
            if (body) {
                std::memcpy(body, file + HILITE_BODY, (size_t)HILITE_bodySize());
                WORLD_loadScene(body + REPLAY_MATCHBYTES);
                MATCH_setHighlightBuffer(body);
            } else {
                result = -2;
            }
        }
        MEM_free(file);
    }
    barrier();
    return result;
}
