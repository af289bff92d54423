// Writes face clip lists: list header and entries, each clip's header and
// channel widths, then its frame records.
#include "tools/zantdata/face_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/byte_writer.h"

#include <algorithm>

namespace {

// Packs facial animation clips into one binary list with 16-bit little-endian fields.
// FACEW_writeList lays out a header and an entry table, then has writeClip append each clip and
// fills in that clip's entry. writeClip first measures how many bits each channel's changes need,
// then writes a whole first frame and bit-packed changes for the later ones. This helper pads to a
// multiple of four, which the entry table needs because it stores offsets in units of four bytes.
void align4(std::vector<uint8_t> &out)
{
    while (out.size() % 4)
        out.push_back(0);
}

// Counts the bits of the narrowest two's complement field for a change: 0 needs none, -1 needs 1,
// 1 needs 2 and 5 needs 4 (-8 to 7). The cap of 16 is enough because change yields 16-bit values.
int32_t widthOf(int32_t delta)
{
    int32_t w = 1;
    while (w < 16 && (delta < -(1 << (w - 1)) || delta >= (1 << (w - 1))))
        w++;
    return delta == 0 ? 0 : w;
}

// Keeps the low 16 bits, so a large jump wraps: 30000 to -30000 gives 5536, and adding that back
// in 16 bits yields -30000 again. Needs f of at least 1.
int16_t change(const std::vector<std::vector<int16_t>> &frames, size_t f, size_t c)
{
    return (int16_t)(frames[f][c] - frames[f - 1][c]);
}

bool writeClip(const FaceClipSource &clip, std::vector<uint8_t> &out, std::string *error)
{
    size_t channels = clip.frames.empty() ? 0 : clip.frames[0].size();
    if (clip.frames.empty() || channels > 51 || clip.keyLength == 0) {
        *error = "face clip " + std::to_string(clip.id) + ": needs frames, at most 51 channels and a key length";
        return false;
    }
    for (const auto &frame : clip.frames) {
        if (frame.size() != channels) {
            *error = "face clip " + std::to_string(clip.id) + ": frames of different channel counts";
            return false;
        }
    }
    // A channel that holds still through the clip keeps width 0 and takes no space in the later
    // records. With a single frame that is the case for every channel.
    std::vector<int32_t> widths(channels, 0);
    int32_t bits = 0;
    for (size_t c = 0; c < channels; c++) {
        for (size_t f = 1; f < clip.frames.size(); f++)
            widths[c] = std::max(widths[c], widthOf(change(clip.frames, f, c)));
        bits += widths[c];
    }
    size_t start = out.size();
    BYTEW_appendle(&out, 0, 2);
    BYTEW_appendle(&out, 0, 2); // first record, below
    BYTEW_appendle(&out, (uint32_t)clip.frames.size(), 2);
    BYTEW_appendle(&out, 0, 2);
    BYTEW_appendle(&out, (uint32_t)channels, 2);
    BYTEW_appendle(&out, clip.keyLength, 2);
    for (int32_t w : widths)
        out.push_back((uint8_t)w);
    align4(out);
    // The offset counts from the clip's own start. With 51 channels, 12 header bytes and 51 widths
    // make 63, padded to 64. The address is taken afresh because the appends may have moved the
    // buffer.
    MEM_putle(out.data() + (start + 2), (uint32_t)(out.size() - start), 2);
    // A record's length includes its own two bytes, so 51 channels give 104.
    BYTEW_appendle(&out, (uint32_t)(2 + 2 * channels), 2);
    for (int16_t v : clip.frames[0])
        BYTEW_appendle(&out, (uint16_t)v, 2);
    // Rounding down and adding 2 leaves at least one zero word spare: 15 bits take 2 words, 16
    // bits take 3.
    size_t words = 2 + (size_t)bits / 16;
    for (size_t f = 1; f < clip.frames.size(); f++) {
        std::vector<uint16_t> packed(words, 0);
        size_t at = 0;
        for (size_t c = 0; c < channels; c++) {
            uint32_t v = (uint16_t)change(clip.frames, f, c);
            // Fields run from the high bit down and may cross into the next word. A first change
            // of 5 in a 4-bit field makes the word 0x5000.
            for (int32_t b = widths[c] - 1; b >= 0; b--, at++) {
                if (v >> b & 1)
                    packed[at / 16] |= (uint16_t)(0x8000 >> (at % 16));
            }
        }
        BYTEW_appendle(&out, (uint32_t)(2 + 2 * words), 2);
        for (uint16_t w : packed)
            BYTEW_appendle(&out, w, 2);
    }
    align4(out);
    return true;
}

} // namespace

bool FACEW_writeList(const std::vector<FaceClipSource> &clips, std::vector<uint8_t> *out, std::string *error)
{
    // Built apart from out, which stays untouched if a clip is refused.
    std::vector<uint8_t> list;
    BYTEW_appendle(&list, 0, 2);
    BYTEW_appendle(&list, 0, 2);
    BYTEW_appendle(&list, (uint32_t)clips.size(), 2);
    BYTEW_appendle(&list, 0, 2);
    BYTEW_appendle(&list, 0, 2);
    BYTEW_appendle(&list, 0, 2);
    size_t entries = list.size();
    list.resize(entries + 4 * clips.size(), 0);
    for (size_t i = 0; i < clips.size(); i++) {
        align4(list);
        if (list.size() / 4 > 0xFFFF) {
            *error = "face clip list too long";
            return false;
        }
        MEM_putle(list.data() + (entries + 4 * i), clips[i].id, 2);
        // Three clips put the first at byte 24 (12 of header, 12 of entries), stored as 6. The
        // check above keeps this value within 16 bits.
        MEM_putle(list.data() + (entries + 4 * i + 2), (uint32_t)(list.size() / 4), 2);
        if (!writeClip(clips[i], list, error))
            return false;
    }
    *out = std::move(list);
    return true;
}

std::vector<FaceClipSource> FACEW_defaultClips()
{
    constexpr int32_t kChannels = 51;
    std::vector<FaceClipSource> clips;
    // Neutral: one frame at rest.
    clips.push_back({0, 4, {std::vector<int16_t>(kChannels, 0)}});
    // Smile: the mouth channels (0..11) rise over six keys, the rest ease.
    FaceClipSource smile = {1, 4, {}};
    for (int32_t f = 0; f < 6; f++) {
        std::vector<int16_t> frame(kChannels, 0);
        // In the last key channel 11 reaches 6000 and channel 0 reaches 500, while the others stay
        // at 60 or below.
        for (int32_t c = 0; c < kChannels; c++)
            frame[(size_t)c] = (int16_t)(c < 12 ? f * 1200 * (c + 1) / 12 : (c % 5) * f * 3);
        smile.frames.push_back(frame);
    }
    clips.push_back(smile);
    // Blink: the lid channels (20..23) close and open again.
    FaceClipSource blink = {2, 2, {}};
    // The steps of 21000 lie beyond the 15-bit range, so the lid channels use the full width of
    // 16.
    static const int16_t kLid[] = {0, 9000, 30000, 9000, 0};
    for (int16_t lid : kLid) {
        std::vector<int16_t> frame(kChannels, 0);
        for (int32_t c = 20; c < 24; c++)
            frame[(size_t)c] = lid;
        blink.frames.push_back(frame);
    }
    clips.push_back(blink);
    return clips;
}
