// The bank image: the directory, then each sample 4-aligned with its headers,
// the tables they point at and the channel data, offsets filled in once the
// places are known.
#include "tools/zantdata/bank_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/byte_writer.h"

namespace {

// Serialises samples in one forward pass over a growing byte vector. For each present sample
// BANKW_write emits the headers first, leaving four zero bytes wherever a tag refers to a table or
// channel block, then places the tables and blocks and goes back to fill in the gaps through the
// Patch list. The BANKW_ helpers only build BankTag values; BANKW_appendtag encodes the kinds that
// need no position. If a write fails part way, *out is left holding an unfinished image.
constexpr size_t TABLE_AT = 20;

void align4(std::vector<uint8_t> *out, uint8_t fill = 0)
{
    while (out->size() & 3)
        out->push_back(fill);
}

// The fewest big-endian bytes that read back (sign-extended below 4) as value.
int32_t widthof(int32_t value)
{
    // Signed ranges decide: 127 takes one byte, but 200 takes two (00 C8), because C8 alone would
    // read back as -56.
    for (int32_t n = 1; n < 4; n++) {
        int32_t low = -(1 << (8 * n - 1)), high = (1 << (8 * n - 1)) - 1;
        if (value >= low && value <= high)
            return n;
    }
    return 4;
}

void element(std::vector<uint8_t> *out, uint8_t tag, size_t length)
{
    out->push_back(tag);
    // A length byte of 255 announces a four-byte length, so 255 itself must use the long form too:
    // 300 is written FF 00 00 01 2C.
    if (length < 255) {
        out->push_back((uint8_t)length);
    } else {
        out->push_back(255);
        BYTEW_appendbe(out, (uint32_t)length, 4);
    }
}

// A gap to fill once its target has a place. Positions are kept as indexes because the image
// vector may reallocate as it grows; tag points into the caller's samples, which stay unchanged
// during the write.
struct Patch {
    size_t at;      // where the 4-byte value goes
    size_t data;    // the element's data position (offsets count from it)
    int32_t layer;
    const BankTag *tag;
};

} // namespace

BankTag BANKW_value(uint8_t tag, int32_t value, int32_t width)
{
    BankTag t;
    t.kind = BankTag::VALUE;
    t.tag = tag;
    t.value = value;
    t.width = width;
    return t;
}

BankTag BANKW_data(uint8_t tag, std::vector<uint8_t> data)
{
    BankTag t;
    t.kind = BankTag::DATA;
    t.tag = tag;
    t.data = std::move(data);
    return t;
}

BankTag BANKW_offset(uint8_t tag, std::vector<uint8_t> table)
{
    BankTag t;
    t.kind = BankTag::OFFSET;
    t.tag = tag;
    t.data = std::move(table);
    return t;
}

BankTag BANKW_channel(uint8_t tag, int32_t channel)
{
    BankTag t;
    t.kind = BankTag::CHANNEL;
    t.tag = tag;
    t.channel = channel;
    return t;
}

BankTag BANKW_pad(int32_t count)
{
    BankTag t;
    t.kind = BankTag::PAD;
    // A pad has no value, so its byte count travels in width.
    t.width = count;
    return t;
}

BankTag BANKW_mark()
{
    BankTag t;
    t.kind = BankTag::MARK;
    return t;
}

bool BANKW_appendtag(std::vector<uint8_t> *out, const BankTag &t)
{
    switch (t.kind) {
    case BankTag::VALUE: {
        // An explicit width keeps just the low bytes of the value, so it must be wide enough, and
        // no more than 4.
        int32_t width = t.width > 0 ? t.width : widthof(t.value);
        element(out, t.tag, (size_t)width);
        BYTEW_appendbe(out, (uint32_t)t.value, width);
        return true;
    }
    case BankTag::DATA:
        element(out, t.tag, t.data.size());
        out->insert(out->end(), t.data.begin(), t.data.end());
        return true;
    case BankTag::PAD: out->insert(out->end(), (size_t)(t.width > 0 ? t.width : 0), 252); return true;
    case BankTag::MARK: out->push_back(253); return true;
    default: return false; // offsets need the image they point into
    }
}

bool BANKW_write(const std::vector<BankSample> &samples, std::vector<uint8_t> *out, std::string *error)
{
    if (samples.size() > 0xFFFF) {
        *error = "a bank holds at most 65535 samples";
        return false;
    }
    std::vector<uint8_t> &b = *out;
    // Zero filling matters: an absent sample is skipped below and its table entry must stay 0.
    b.assign(TABLE_AT + 4 * samples.size(), 0);
    b[0] = 'Z', b[1] = 'B', b[2] = 'N', b[3] = 'K';
    b[4] = 4;
    MEM_putle(&b[6], (uint32_t)samples.size(), 2);
    MEM_putle(&b[8], BANKW_VERSION, 4);
    for (size_t n = 0; n < samples.size(); n++) {
        const BankSample &s = samples[n];
        if (!s.present)
            continue;
        if (s.layers.empty()) {
            *error = "sample " + std::to_string(n) + " has no layer";
            return false;
        }
        align4(out);
        size_t start = b.size();
        // Counted from the entry itself, not from the image start. In a bank of two samples the
        // table ends at 28, so sample 0 starts there and its entry at 20 holds 8.
        MEM_putle(&b[TABLE_AT + 4 * n], (uint32_t)(start - (TABLE_AT + 4 * n)), 4);
        b.insert(b.end(), s.longhead ? 8 : 4, 0);
        if (s.longhead)
            b[start + 3] = 2;
        std::vector<Patch> patches;
        for (size_t l = 0; l < s.layers.size(); l++) {
            for (const BankTag &t : s.layers[l].tags) {
                if (t.kind == BankTag::OFFSET || t.kind == BankTag::CHANNEL) {
                    element(out, t.tag, 4);
                    // element has already written the tag and length, so b.size() is now the first
                    // byte of the value.
                    patches.push_back({b.size(), b.size(), (int32_t)l, &t});
                    b.insert(b.end(), 4, 0);
                } else {
                    BANKW_appendtag(out, t);
                }
            }
            b.push_back(l + 1 == s.layers.size() ? 255 : 254);
        }
        // The tables, then each layer's channel blocks.
        for (const Patch &p : patches) {
            if (p.tag->kind != BankTag::OFFSET)
                continue;
            // The table goes at the current end, so this must run before the insert. A value at 30
            // whose table lands at 50 gets 20.
            MEM_putbe(&b[p.at], (uint32_t)(int32_t)(b.size() - p.data), 4);
            b.insert(b.end(), p.tag->data.begin(), p.tag->data.end());
        }
        // Block positions are recorded first and patched afterwards, so a tag may name any block
        // of its own layer, and several tags may name the same one.
        std::vector<std::vector<size_t>> placed(s.layers.size());
        for (size_t l = 0; l < s.layers.size(); l++) {
            for (const std::vector<uint8_t> &block : s.layers[l].channels) {
                align4(out);
                placed[l].push_back(b.size());
                b.insert(b.end(), block.begin(), block.end());
            }
        }
        for (const Patch &p : patches) {
            if (p.tag->kind != BankTag::CHANNEL)
                continue;
            const std::vector<size_t> &blocks = placed[(size_t)p.layer];
            if (p.tag->channel < 0 || (size_t)p.tag->channel >= blocks.size()) {
                *error = "sample " + std::to_string(n) + " names a channel block it does not have";
                return false;
            }
            // Unlike a table's, this offset counts from the start of the image.
            MEM_putbe(&b[p.at], (uint32_t)blocks[(size_t)p.tag->channel], 4);
        }
        if (b.size() > 0x7FFFFFFF) {
            *error = "the image would pass 2 GB";
            return false;
        }
    }
    // Padding comes before the length is stored, so the recorded length includes it.
    align4(out);
    MEM_putle(&b[12], (uint32_t)b.size(), 4);
    return true;
}
