// The LPC vocoder's encoder: the analysis, frame after frame.
#include "tools/zantdata/lpc_encoder.h"

#include "game/audio/codec/lpccodec.h"

// Carries one analysis state from frame to frame, so the frames must go in order. 161 samples give
// two records, the second made from one sample and 159 zeros; an n of 0 gives none.
std::vector<uint8_t> LPCENC_encode(const int16_t *samples, int32_t n)
{
    LpcAnalysisState state;
    SND_lpcanalysisinit(&state);
    std::vector<uint8_t> records;
    for (int32_t at = 0; at < n; at += LPC_FRAME) {
        int16_t frame[LPC_FRAME];
        for (int32_t i = 0; i < LPC_FRAME; i++)
            frame[i] = at + i < n ? samples[at + i] : 0;
        uint8_t record[LPC_RECORDBYTES];
        SND_lpcanalyse(&state, frame, record);
        records.insert(records.end(), record, record + LPC_RECORDBYTES);
    }
    return records;
}
