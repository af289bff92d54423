// RIFF WAVE reading and writing: the "fmt " and "data" chunks, any other
// chunk passed over, sizes checked against the bytes there are.
#include "tools/zantdata/wav_file.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/byte_writer.h"

#include <cstring>

namespace {

// Converts between 16-bit samples held per channel and the interleaved bytes of a WAVE image.
// WAV_encode writes a fixed header and then the frames; WAV_decode walks the chunks, takes the
// format from "fmt " and returns as soon as it has read a "data" chunk. The format must therefore
// come before the data.
bool tagis(const uint8_t *p, const char *tag)
{
    return std::memcmp(p, tag, 4) == 0;
}

void appendtag(std::vector<uint8_t> *out, const char *tag)
{
    for (int32_t i = 0; i < 4; i++)
        out->push_back((uint8_t)tag[i]);
}

} // namespace

// A bits value other than 8 gives 16-bit samples. The first channel's length is used for all, so
// the others must be at least as long.
std::vector<uint8_t> WAV_encode(const WavSound &sound, int32_t bits)
{
    int32_t channels = (int32_t)sound.channels.size();
    size_t frames = channels ? sound.channels[0].size() : 0;
    int32_t bytes = bits == 8 ? 1 : 2;
    uint32_t data = (uint32_t)(frames * (size_t)channels * (size_t)bytes);
    std::vector<uint8_t> out;
    appendtag(&out, "RIFF");
    // The RIFF size leaves out its own tag and size field: 44 header bytes less 8 is 36.
    BYTEW_appendle(&out, 36 + data, 4);
    appendtag(&out, "WAVE");
    appendtag(&out, "fmt ");
    BYTEW_appendle(&out, 16, 4);
    BYTEW_appendle(&out, 1, 2);
    BYTEW_appendle(&out, (uint32_t)channels, 2);
    BYTEW_appendle(&out, (uint32_t)sound.rate, 4);
    BYTEW_appendle(&out, (uint32_t)(sound.rate * channels * bytes), 4);
    BYTEW_appendle(&out, (uint32_t)(channels * bytes), 2);
    BYTEW_appendle(&out, (uint32_t)(bytes * 8), 2);
    appendtag(&out, "data");
    BYTEW_appendle(&out, data, 4);
    out.reserve(out.size() + data);
    for (size_t i = 0; i < frames; i++) {
        for (int32_t c = 0; c < channels; c++) {
            int16_t v = sound.channels[(size_t)c][i];
            // Eight-bit samples are unsigned around 128: -32768 becomes 0, 0 becomes 128 and 32767
            // becomes 255. The low byte is lost, so 255 decodes to 32512.
            if (bytes == 1)
                out.push_back((uint8_t)((v >> 8) + 128));
            else
                BYTEW_appendle(&out, (uint16_t)v, 2);
        }
    }
    return out;
}

// After a failure *out may already hold the rate from the fmt chunk, so use it only on true.
bool WAV_decode(const std::vector<uint8_t> &bytes, WavSound *out, std::string *error)
{
    *out = {};
    const uint8_t *p = bytes.data();
    size_t size = bytes.size();
    if (size < 12 || !tagis(p, "RIFF") || !tagis(p + 8, "WAVE")) {
        *error = "not a RIFF WAVE file";
        return false;
    }
    // The zeros stand for "no fmt chunk yet" and fail the format test if data comes first.
    int32_t channels = 0, bits = 0, format = 0;
    size_t at = 12;
    while (at + 8 <= size) {
        uint32_t length = MEM_getle(p + at + 4, 4);
        const uint8_t *body = p + at + 8;
        // The loop condition keeps at + 8 within size, so this subtraction cannot wrap, as adding
        // a huge length might.
        if (length > size - at - 8) {
            *error = "a chunk runs past the end of the file";
            return false;
        }
        if (tagis(p + at, "fmt ")) {
            if (length < 16) {
                *error = "its fmt chunk is too short";
                return false;
            }
            format = (int32_t)MEM_getle(body, 2);
            channels = (int32_t)MEM_getle(body + 2, 2);
            out->rate = (int32_t)MEM_getle(body + 4, 4);
            bits = (int32_t)MEM_getle(body + 14, 2);
        } else if (tagis(p + at, "data")) {
            if (format != 1 || (bits != 8 && bits != 16) || channels < 1 || channels > 4 || out->rate <= 0) {
                *error = "only 8- or 16-bit PCM of 1 to 4 channels is read";
                return false;
            }
            size_t frame = (size_t)channels * (size_t)(bits / 8);
            // The division drops an incomplete last frame: 10 bytes of 16-bit stereo give 2
            // frames. An empty data chunk succeeds with empty channels.
            size_t frames = length / frame;
            out->channels.assign((size_t)channels, std::vector<int16_t>(frames));
            for (size_t i = 0; i < frames; i++) {
                for (int32_t c = 0; c < channels; c++) {
                    const uint8_t *s = body + i * frame + (size_t)c * (size_t)(bits / 8);
                    out->channels[(size_t)c][i] =
                        bits == 8 ? (int16_t)((s[0] - 128) * 256) : (int16_t)MEM_getle(s, 2);
                }
            }
            return true;
        }
        // Chunks start on even offsets, so an odd length has a pad byte after it: length 5 moves
        // on by 14.
        at += 8 + length + (length & 1);
    }
    *error = "it has no fmt and data chunks";
    return false;
}
