// The records a stream keeps in its caller's buffer, and the steps the
// stream's memory side and file side share. Only the stream's own files
// include this.
#pragma once

#include "engine/file/stream.h"
#include "engine/thread/lock.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t STREAM_MAGIC = 0x4D525453u; // "STRM" in memory order
constexpr uint32_t STREAM_NOCHUNK = 0xFFFFFFFFu;
constexpr int16_t STREAM_NOREQUEST = -1;
constexpr int32_t STREAM_NAMESIZE = 260;

constexpr int32_t STREAM_KINDFILE = 0;
constexpr int32_t STREAM_KINDMEMORY = 1;

// Ring positions are byte offsets from the ring start; queue links are
// indexes into the request array, so the records keep their sizes on a
// 64-bit machine.
struct StreamRequest {
    uint32_t id; // index in the low 8 bits, serial above
    uint8_t state;
    uint8_t kind;
    int16_t previous;
    int16_t next;
    uint16_t spare;
    char name[STREAM_NAMESIZE];
    const uint8_t *address; // memory requests
    uint32_t offset;        // file offset, or memory length
    uint32_t endtag;
    uint32_t ringpos;
    uint32_t spare2;
};
static_assert(sizeof(StreamRequest) <= 296, "a request record fits its share of the overhead");

struct StreamFilter {
    uint32_t mask;
    uint32_t value;
    int32_t tap;
};
static_assert(sizeof(StreamFilter) == 12, "a filter record is 12 bytes");

struct Stream;

// The tap number is the record's place in the tap array plus one.
struct StreamTap {
    Stream *stream;
    uint32_t pending; // bytes of chunks waiting for this tap
    uint32_t next;    // ring offset of its next chunk, STREAM_NOCHUNK when none
};
static_assert(sizeof(StreamTap) == 16, "a tap record is 16 bytes");

struct Stream {
    uint32_t magic;
    LockHandle lock;
    StreamRequest *requests;
    int32_t requestcount;
    StreamFilter *filters;
    int32_t filtercount;
    StreamTap *taps;
    int32_t tapcount;
    uint8_t *ring;
    uint32_t ringsize;
    int32_t state;
    int32_t startpriority;
    int32_t runpriority;
    uint32_t greedylevel;
    int32_t greedy;
    uint32_t delivered;
    uint32_t oldest; // first chunk not yet released
    uint32_t parse;  // where the next chunk header begins
    uint32_t fill;   // end of the data read so far
    int16_t head, current, tail, freelist;
    int32_t endseen; // the current request's end-tag chunk was parsed
    char filename[STREAM_NAMESIZE];
    int32_t filehandle;
    uint32_t position; // within the current file, or bytes copied of a memory request
    uint32_t opid;     // the file operation in flight, 0 when none
    uint32_t asked;    // bytes asked of the current read
};
static_assert(sizeof(Stream) + 8 <= 496, "the control block fits the overhead, aligned");

// The steps the file side calls back into (under the stream's lock).
void STREAM_readnext(Stream *stream);
void STREAM_readdone(Stream *stream, uint32_t bytes);
void STREAM_startnext(Stream *stream, int32_t priority);
Stream *STREAM_block(StreamHandle handle, const char *caller);
// A free request record appended to the queue as queued, null when none.
StreamRequest *STREAM_takerequest(Stream *stream);
// An idle stream starts on its queue.
void STREAM_begin(Stream *stream);

// The file side: start a file request (open, or read on in the open file),
// queue the next read at the fill position, move a pending read to the
// running priority, and close the open file.
void STREAM_startfile(Stream *stream, StreamRequest *request, int32_t priority);
void STREAM_readfile(Stream *stream, int32_t priority);
void STREAM_hurryread(Stream *stream);
void STREAM_closefile(Stream *stream);
