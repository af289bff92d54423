// Packed data: the packed-block header, the unpackers of every packing type
// and the type-0x10 compressor.
//
// A packed block begins with a big-endian header: type (0x10, 0x18, 0x30, 0x32,
// 0x34 or 0x46; the low bit set marks the long form), marker 0xFB or 0x32, in
// the long form 3 bytes not used here, then the unpacked size in 24 bits.
#pragma once

#include <cstdint>

// Results of the unpackers besides the unpacked size.
constexpr int32_t PACK_NOTPACKED = 0;   // no packed-block header
constexpr int32_t PACK_ETRUNCATED = -1; // the source ends inside the packed data
constexpr int32_t PACK_EOVERRUN = -2;   // the data needs more room than the destination, or than its header says
constexpr int32_t PACK_EBADDATA = -3;   // the packed data is damaged or of a form no unpacker reads

// The unpacked size from the header; 0 when the length bytes at source hold no
// packed-block header.
int32_t PACK_size(const void *source, int32_t length);
int32_t PACK_unpackedsize(const void *source, int32_t length);

// Unpacks length bytes of packed data into a destination of capacity bytes.
// Returns the unpacked size, PACK_NOTPACKED, or a negative PACK_E... code.
// Nothing is written past capacity; after a failure the destination holds
// whatever was unpacked before the fault was found.
int32_t PACK_unpack(const void *source, int32_t length, void *destination, int32_t capacity);
int32_t PACK_unpackto(const void *source, int32_t length, void *destination, int32_t capacity);

// Writes the type-0x10 packed form of length bytes into destination and
// returns its length, header included; with a null destination or store 0 it
// only measures (call it so first to size the destination). 0 when length is
// negative or above the 24-bit size field, or when the compressor's hash table
// "hashtbl" cannot be allocated (it comes from the heap MEM_defaultflags names).
int32_t PACK_compress(const void *source, int32_t length, void *destination, int32_t store);

// For shapes, whose 16-byte header starts with a little-endian word holding the
// type in its low byte and the offset of the next item in its upper 24 bits:
// a shape whose type has bit 7 clear comes back as it is. Otherwise the data
// behind the header (length bytes hold header and data) is unpacked into a new
// block "unshp" of heap 0 behind a copy of the header, the type's bit 7 is
// cleared, and a non-zero offset is changed so that it still reaches the same
// item. Null when the block cannot be had, the data does not unpack, or the
// item lies out of a 24-bit offset's reach from the new block. The packed shape
// stays.
void *PACK_unpackshape(void *shape, int32_t length);
