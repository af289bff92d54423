// Bank images as the library reads them: the sample directory (a layout
// byte, the sample count, one self-relative offset per sample) and the
// headers of each sample, with the check that a sample can be played from
// its image. Usable without the library running.
#pragma once

#include "game/audio/snd/sndheader.h"

#include <cstdint>

struct SndBankDirectory {
    const uint8_t *table; // the offset words
    int32_t count;
};

// 1, or 0 when the image is too short for its directory.
int32_t SND_bankdirectory(const uint8_t *data, int32_t bytes, SndBankDirectory *out);
// Where sample n's tag stream starts, or null: no such sample, an empty
// slot, or a sample that starts outside the image.
const uint8_t *SND_samplestart(const uint8_t *data, int32_t bytes, int32_t n);
// Null when sample n is absent or every one of its headers can be played
// from the image; else why not.
const char *SND_checksample(const uint8_t *data, int32_t bytes, int32_t n);
// Calls f(header) for every header of sample n, in order, until one ends
// the sample or the image ends; the count of headers seen.
template <typename F>
int32_t SND_eachheader(const uint8_t *data, int32_t bytes, int32_t n, F f)
{
    const uint8_t *start = SND_samplestart(data, bytes, n);
    if (!start)
        return 0;
    SndTagReader reader = {data, data + bytes, start, 0, 0, nullptr, 0};
    int32_t seen = 0;
    for (;;) {
        SampleHeader header;
        int32_t more = SND_parseheader(&reader, &header);
        if (more < 0)
            return seen;
        seen++;
        f(header);
        if (more == 0)
            return seen;
    }
}
