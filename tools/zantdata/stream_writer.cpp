// The stream file writer: the header through the bank writer's tag writer,
// then the sound cut into data chunks in the format's layout (interleaved
// frames, planes behind offsets, XA heads and nibble pairs, speech frames).
#include "tools/zantdata/stream_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/bank_writer.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/period_table.h"
#include "tools/zantdata/speech_encoder.h"
#include "tools/zantdata/xa_encoder.h"

namespace {

// Builds a whole stream file in memory from a StreamSpec. STRW_write first has STRW_check refuse
// what the layouts cannot hold, then cuts the sound into steps of frames and encodes each into a
// chunk body through pcmbody, xabody or the speech encoder. Only when all the bodies exist does it
// put out the header, the optional chunk count, the data chunks and the end chunk. The helpers do
// not repeat the checks, so they rely on equal channel lengths and on a channel count that suits
// the format.
constexpr int32_t SPEECHFRAME = 432;

// The size field counts its own 8-byte head: a 4-byte body is written with size 12, and the empty
// end chunk with size 8. The tag must have at least four characters.
void chunk(std::vector<uint8_t> *out, const char *tag, const std::vector<uint8_t> &body)
{
    out->insert(out->end(), tag, tag + 4);
    BYTEW_appendle(out, (uint32_t)body.size() + 8, 4);
    out->insert(out->end(), body.begin(), body.end());
}

std::vector<uint8_t> header(const StreamSpec &wanted, int32_t frames)
{
    int32_t channels = (int32_t)wanted.channels.size();
    // XA and speech also state 16 bits, since only PCM8 is treated apart; the compression tag is
    // what tells them from PCM16.
    std::vector<BankTag> tags = {
        BANKW_value(0x84, wanted.rate),
        BANKW_value(0x82, channels),
        BANKW_value(0x81, wanted.format == StreamSpec::PCM8 ? 8 : 16),
        BANKW_value(0x83, wanted.format == StreamSpec::XA ? 7 : wanted.format == StreamSpec::SPEECH ? 9 : 0),
        BANKW_value(0x85, frames, 4),
    };
    if (wanted.planar) {
        tags.push_back(BANKW_value(0x80, 1));
        tags.push_back(BANKW_value(0xA0, wanted.format == StreamSpec::PCM8 ? 2 : 0));
    }
    for (size_t c = 0; c < wanted.angles.size() && c < 4; c++)
        tags.push_back(BANKW_value((uint8_t)(0x9C + c), wanted.angles[c], 2));
    // Each channel gets its own table under the next tag. With at most four channels the tags end
    // at 0x9B and do not run into the angle tags at 0x9C.
    if (wanted.stretch)
        for (size_t c = 0; c < wanted.channels.size(); c++)
            tags.push_back(BANKW_data((uint8_t)(0x98 + c), PERIODS_table(wanted.channels[c].data(), frames,
                                                                          wanted.stretch)));
    // The four zero bytes are the head that stands before the first tag.
    std::vector<uint8_t> body(4, 0);
    for (const BankTag &t : tags)
        BANKW_appendtag(&body, t);
    // The 255 ends the tag list, so the zeros after it are padding only. They bring the body to a
    // multiple of 4: 26 bytes with the 255 become 28, and the 8-byte chunk head keeps that
    // alignment.
    body.push_back(255);
    while (body.size() & 3)
        body.push_back(0);
    return body;
}

void appendsample(std::vector<uint8_t> *out, int16_t v, StreamSpec::Format format)
{
    // PCM8 keeps the signed high byte and drops the low one without rounding: 0x1234 becomes 0x12,
    // and -1 becomes 0xFF.
    if (format == StreamSpec::PCM8)
        out->push_back((uint8_t)(int8_t)(v >> 8));
    else
        BYTEW_appendle(out, (uint16_t)v, 2);
}

// Frames at..at+n of every channel as one data chunk's body.
std::vector<uint8_t> pcmbody(const StreamSpec &wanted, size_t at, size_t n)
{
    std::vector<uint8_t> body;
    BYTEW_appendle(&body, (uint32_t)n, 4);
    size_t channels = wanted.channels.size();
    if (!wanted.planar) {
        for (size_t i = at; i < at + n; i++)
            for (size_t c = 0; c < channels; c++)
                appendsample(&body, wanted.channels[c][i], wanted.format);
        return body;
    }
    // The offsets are in bytes and start at 0 for channel 0, so they count from the end of the
    // offset list. For 100 stereo PCM16 frames a plane is 200 bytes and the offsets are 0 and 200.
    size_t plane = n * (wanted.format == StreamSpec::PCM8 ? 1 : 2);
    for (size_t c = 0; c < channels; c++)
        BYTEW_appendle(&body, (uint32_t)(c * plane), 4);
    for (size_t c = 0; c < channels; c++)
        for (size_t i = at; i < at + n; i++)
            appendsample(&body, wanted.channels[c][i], wanted.format);
    return body;
}

// XA: each channel's head, then (stereo) each byte pair carrying channel 0
// in its high nibbles and channel 1 in its low ones; mono keeps an unused
// second head.
std::vector<uint8_t> xabody(const std::vector<std::vector<uint8_t>> &planes, size_t n)
{
    std::vector<uint8_t> body;
    BYTEW_appendle(&body, (uint32_t)n, 4);
    body.insert(body.end(), planes[0].begin(), planes[0].begin() + 4);
    // Mono bytes follow the zeroed second head just as encoded, with no regrouping of nibbles.
    if (planes.size() == 1) {
        body.insert(body.end(), 4, 0);
        body.insert(body.end(), planes[0].begin() + 4, planes[0].end());
        return body;
    }
    body.insert(body.end(), planes[1].begin(), planes[1].begin() + 4);
    // Starts past the 4-byte heads and relies on both planes being equally long. With c0 = 0xAB
    // and c1 = 0xCD the pair written is 0xAC, 0xBD: high nibbles first, then low ones.
    for (size_t k = 4; k < planes[0].size(); k++) {
        uint8_t c0 = planes[0][k], c1 = planes[1][k];
        body.push_back((uint8_t)((c0 & 0xF0) | c1 >> 4));
        body.push_back((uint8_t)((c0 & 0x0F) << 4 | (c1 & 0x0F)));
    }
    return body;
}

} // namespace

bool STRW_check(const StreamSpec &wanted, std::string *error)
{
    size_t channels = wanted.channels.size();
    // The count is tested first, so channels[0] is known to exist when its samples are looked at.
    if (channels < 1 || channels > 4 || wanted.channels[0].empty())
        return (*error = "a stream has 1 to 4 channels of samples", false);
    // The writers take the frame count from channel 0 and index every channel with it, so a
    // shorter one would be read past its end.
    for (const std::vector<int16_t> &c : wanted.channels)
        if (c.size() != wanted.channels[0].size())
            return (*error = "the channels differ in length", false);
    if (wanted.format == StreamSpec::XA && channels > 2)
        return (*error = "an XA stream has 1 or 2 channels", false);
    if (wanted.format == StreamSpec::SPEECH && channels != 1)
        return (*error = "a speech stream has 1 channel", false);
    if (wanted.planar && (wanted.format == StreamSpec::XA || wanted.format == StreamSpec::SPEECH))
        return (*error = "only PCM is written planar", false);
    // A chunk of 0 frames would make the step 0, and the loop in STRW_write would never advance.
    if (wanted.chunkframes < 1 || wanted.rate < 1 || wanted.rate > 65535)
        return (*error = "chunk frames and rate must be positive (rate at most 65535)", false);
    // The frame count is later cast to int32_t for the header and the speech encoder.
    if (wanted.channels[0].size() > 0x7FFFFFFF)
        return (*error = "too many frames", false);
    return true;
}

bool STRW_write(const StreamSpec &wanted, std::vector<uint8_t> *out, std::string *error,
                std::vector<std::vector<float>> *decoded)
{
    if (!STRW_check(wanted, error))
        return false;
    size_t channels = wanted.channels.size();
    size_t frames = wanted.channels[0].size();
    size_t step = (size_t)wanted.chunkframes;
    // Rounds up to whole speech frames: the default 2205 gives (2205 + 431) / 432 = 6 frames, a
    // step of 2592.
    if (wanted.format == StreamSpec::SPEECH)
        step = (step + SPEECHFRAME - 1) / SPEECHFRAME * SPEECHFRAME;
    std::vector<std::vector<uint8_t>> bodies;
    if (decoded)
        decoded->assign(channels, {});
    auto decodedof = [decoded](size_t c) { return decoded ? &(*decoded)[c] : nullptr; };
    if (wanted.format == StreamSpec::SPEECH) {
        std::vector<std::vector<uint8_t>> parts = SPEECHENC_chunks(wanted.channels[0].data(), (int32_t)frames,
                                                                   (int32_t)(step / SPEECHFRAME), decodedof(0));
        for (size_t k = 0; k < parts.size(); k++) {
            // The last chunk states the samples that are really left, not a full step: 6000 frames
            // with a step of 2592 give 2592, 2592 and 816.
            size_t n = std::min(step, frames - k * step);
            std::vector<uint8_t> body;
            BYTEW_appendle(&body, (uint32_t)n, 4);
            body.insert(body.end(), parts[k].begin(), parts[k].end());
            bodies.push_back(std::move(body));
        }
    } else {
        // One history per channel, kept outside the loop so that each XA chunk is encoded with the
        // state the previous one left.
        std::vector<XaChunkHistory> history(channels);
        for (size_t at = 0; at < frames; at += step) {
            size_t n = std::min(step, frames - at);
            if (wanted.format != StreamSpec::XA) {
                bodies.push_back(pcmbody(wanted, at, n));
                // PCM needs no decoder. PCM8 clears the low byte and stays on the 16-bit scale, so
                // 0x1234 is reported as 4608 (0x1200).
                for (size_t c = 0; decoded && c < channels; c++)
                    for (size_t i = at; i < at + n; i++)
                        (*decoded)[c].push_back(wanted.format == StreamSpec::PCM8
                                                    ? (float)(int16_t)(wanted.channels[c][i] & 0xFF00)
                                                    : (float)wanted.channels[c][i]);
                continue;
            }
            std::vector<std::vector<uint8_t>> planes;
            for (size_t c = 0; c < channels; c++)
                planes.push_back(XAENC_chunk(wanted.channels[c].data() + at, (int32_t)n, &history[c], decodedof(c)));
            bodies.push_back(xabody(planes, n));
        }
    }
    // *out is first touched here, so a refused stream leaves the caller's bytes as they were.
    out->clear();
    chunk(out, "SCHl", header(wanted, (int32_t)frames));
    // The count covers data chunks only and stands before them, which is one reason the bodies are
    // built first.
    if (wanted.count) {
        std::vector<uint8_t> count;
        BYTEW_appendle(&count, (uint32_t)bodies.size(), 4);
        chunk(out, "SCCl", count);
    }
    for (const std::vector<uint8_t> &b : bodies)
        chunk(out, "SCDl", b);
    chunk(out, "SCEl", {});
    return true;
}
