// How many page textures of each kind the texture manager keeps resident at
// its three load stages, by the texture memory the display found.
#include "game/present/tpage/tpagestate.h"

#include "engine/gfx/displayprofile.h"

namespace {

constexpr int32_t PROFILE_VIDEOKB = 6;

// One kind of square page texture; size is both its width and its height.
struct MemoryRow {
    int32_t type, size, cluttype, mips;
    int32_t counts[3][3]; // per memory level, cumulative over the three stages
};

constexpr MemoryRow g_rows[TPAGE_MEMORYROWS] = {
    {2, 256, 4, 0, {{2, 3, 3}, {2, 3, 3}, {1, 1, 1}}},
    {4, 64, 0, 0, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
    {4, 128, 0, 0, {{3, 6, 7}, {4, 6, 7}, {1, 1, 1}}},
    {4, 256, 0, 0, {{6, 8, 12}, {7, 9, 12}, {1, 1, 1}}},
    {7, 64, 0, 0, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
    {7, 128, 0, 0, {{10, 15, 20}, {12, 20, 26}, {1, 1, 1}}},
    {7, 256, 0, 0, {{5, 10, 12}, {8, 12, 15}, {1, 1, 1}}},
};

int32_t memorylevel()
{
    int32_t kb = DISPLAY_machineprofile()->word[PROFILE_VIDEOKB];
    // 3071 KB is level 0, 3072 to 4095 KB level 1, and 4096 KB or more level 2.
    return kb < 3072 ? 0 : kb < 4096 ? 1 : 2;
}

// Finds or appends the record of a format. Each table row adds at most one after the count is
// reset, so the count cannot pass TPAGE_MEMORYROWS.
TpageMemoryRecord &recordfor(TpageState &state, int32_t type, int32_t size, int32_t cluttype, int32_t mips)
{
    for (int32_t i = 0; i < state.memoryCount; i++) {
        TpageMemoryRecord &r = state.memory[i];
        if (r.type == type && r.size == size && r.cluttype == cluttype && r.mips == mips)
            return r;
    }
    TpageMemoryRecord &r = state.memory[state.memoryCount++];
    r = TpageMemoryRecord{type, size, cluttype, mips, {0, 0, 0}};
    return r;
}

void send(const TpageState &state, const TpageMemoryRecord &r, int32_t kind, int32_t value)
{
    state.services.settypeparam(kind, value, r.size, r.size, r.type, r.cluttype, r.mips);
}

} // namespace

void TPAGE_setMemoryParams()
{
    TpageState &state = TPAGE_state();
    // Emptied before the software check, so that TPAGE_clearMemoryParams has no stale records to
    // send.
    state.memoryCount = 0;
    if (DISPLAY_issoftware())
        return;
    int32_t level = memorylevel();
    for (const MemoryRow &row : g_rows) {
        int32_t type = row.type, cluttype = row.cluttype;
        // May change the copied type and colour table type, so two rows can end up as one format;
        // their counts are then added in a single record.
        state.services.chooseformat(&type, &cluttype);
        TpageMemoryRecord &r = recordfor(state, type, row.size, cluttype, row.mips);
        for (int k = 0; k < 3; k++)
            r.counts[k] += row.counts[level][k];
    }
    for (int32_t i = 0; i < state.memoryCount; i++) {
        const TpageMemoryRecord &r = state.memory[i];
        // The cumulative counts go out as steps, the first less one. Counts 3, 6, 7 send 2, 3, 1;
        // merged with 10, 15, 20 they make 13, 21, 27 and send 12, 8, 6.
        send(state, r, 0, r.counts[0] - 1);
        send(state, r, 1, r.counts[1] - r.counts[0]);
        send(state, r, 2, r.counts[2] - r.counts[1]);
    }
}

void TPAGE_clearMemoryParams()
{
    // Zeroes the settings for exactly the formats recorded by TPAGE_setMemoryParams, which is why
    // the records are kept after sending.
    TpageState &state = TPAGE_state();
    if (!DISPLAY_issoftware())
        for (int32_t i = 0; i < state.memoryCount; i++)
            for (int32_t kind = 0; kind < 3; kind++)
                send(state, state.memory[i], kind, 0);
    state.memoryCount = 0;
}
