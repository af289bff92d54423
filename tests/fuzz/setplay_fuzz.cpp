// Fuzz entry for the set plays' reader: the input's first byte picks the
// group, the rest is an unpacked play. Whatever the bytes, the check answers
// without reading outside them, and every variant of a play it passes is
// walked whole: each track's commands to their end and each move's chain of
// path points built, inside the data.
#include "game/match/setplay/playfile.h"
#include "game/match/setplay/runner.h"
#include "game/match/team.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    uint32_t group = data[0] % 3;
    std::vector<uint8_t> play(data + 1, data + size);
    const char *why = nullptr;
    if (!PLAYFILE_check(play.data(), play.size(), group, &why)) {
        if (!why)
            std::abort();
        return 0;
    }
    static MatchTeam team[2];
    team[0].opponent = &team[1];
    team[1].opponent = &team[0];
    team[1].index = 1;
    uint32_t table = PLAYFILE_u32(play.data(), 0);
    for (uint32_t v = 0; v < PLAYFILE_variantCount(group); v++) {
        uint32_t variant = PLAYFILE_u32(play.data(), table + 4 * v);
        uint32_t tracks = PLAYFILE_u32(play.data(), variant + 8);
        for (int32_t k = -1; k < (int32_t)tracks; k++) {
            PlayTrackView t = PLAYFILE_track(play.data(), variant, k);
            uint32_t at = t.commands;
            for (uint32_t n = 0;; n++) {
                if (at + PLAYFILE_COMMAND_SIZE > play.size() || n > play.size())
                    std::abort();
                uint32_t op = PLAYFILE_u32(play.data(), at);
                if (op == PLAYOP_MOVE) {
                    GamePoint from = {0, 0, 0}, end;
                    RUNNER_buildPath(play.data(), variant, PLAYFILE_u32(play.data(), at + 16),
                                     PLAYFILE_u16(play.data(), at + 8), &team[0], v & 3, &from, &end);
                }
                if (op == PLAYOP_STOP || op == PLAYOP_END)
                    break;
                at += PLAYFILE_u32(play.data(), at + 4);
            }
        }
    }
    return 0;
}
