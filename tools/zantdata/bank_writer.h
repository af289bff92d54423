// Sample banks (".bnk"): the image the sound library registers. Bytes 0-3
// "ZBNK", byte 4 = 4 (the sample table at 20), u16 sample count at 6, u32
// version 1 at 8, u32 image length at 12; then one self-relative i32 per
// sample (0: no sample). A sample is four zero bytes (byte 3 bit 1 set: eight
// bytes), its headers in tag syntax each closed by 254 or, the last, 255, the
// tables its offset tags point at, then its channel data, planar, each block
// 4-aligned. Every multi-byte directory field is little-endian; tag values
// are big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One element of a header as written.
struct BankTag {
    enum Kind : uint8_t {
        VALUE,   // value in width bytes (0: the fewest that read back as the value)
        DATA,    // the bytes as the element's data (a length of 255 or more is extended)
        OFFSET,  // the bytes placed after the headers; the value points at them
        CHANNEL, // the bank offset of the layer's channel data block `channel`
        PAD,     // `width` bytes of 252
        MARK,    // a 253
    };
    Kind kind = VALUE;
    uint8_t tag = 0;
    int32_t value = 0;
    int32_t width = 0;
    int32_t channel = 0;
    std::vector<uint8_t> data;
};

struct BankLayer {
    std::vector<BankTag> tags;
    std::vector<std::vector<uint8_t>> channels; // data blocks, in the format's bytes
};

struct BankSample {
    bool present = false;
    bool longhead = false; // headers start at 8 instead of 4
    std::vector<BankLayer> layers;
};

constexpr uint32_t BANKW_VERSION = 1;

// The image of the samples (index = position): false with *error when a
// sample has no layer or the image would pass 2 GB.
bool BANKW_write(const std::vector<BankSample> &samples, std::vector<uint8_t> *out, std::string *error);

// Appends one element of a value, data, pad or mark kind (a stream header
// is written with it too); false, nothing written, for the offset kinds.
bool BANKW_appendtag(std::vector<uint8_t> *out, const BankTag &tag);

// Helpers for layers.
BankTag BANKW_value(uint8_t tag, int32_t value, int32_t width = 0);
BankTag BANKW_data(uint8_t tag, std::vector<uint8_t> data);
BankTag BANKW_offset(uint8_t tag, std::vector<uint8_t> table);
BankTag BANKW_channel(uint8_t tag, int32_t channel);
BankTag BANKW_pad(int32_t count);
BankTag BANKW_mark();
