// Chunked streams: a sequence of chunked data (blocks in memory, or files)
// read into a ring inside one buffer the caller provides, split into chunks
// with an 8-byte header {u32 tag, u32 size with header, little-endian}, and
// handed in place to consumers ("taps") chosen by filters on the tag.
// Consumers take chunks in order and release them; reading pauses while the
// ring is full and goes on when a chunk is released.
//
// Every call takes a stream handle: the address of a tap record, whose first
// word points at the control block at the start of the caller's buffer.
#pragma once

#include <cstdint>

struct StreamTap;
using StreamHandle = StreamTap *;

// A chunk's tag marking a wrap (the next chunk is at the ring start), and
// the tag of a chunk already released.
constexpr uint32_t STREAM_WRAPTAG = 0xFFFFFFFFu;
constexpr uint32_t STREAM_RELEASEDTAG = 0xFFFFFFFEu;

// Filter taps besides 1..tap count: discard the chunk; report it.
constexpr int32_t STREAM_DISCARDTAP = -1;
constexpr int32_t STREAM_ABORTTAP = -2;

// Stream states.
constexpr int32_t STREAM_IDLE = 0;
constexpr int32_t STREAM_READING = 1;
constexpr int32_t STREAM_WAITING = 2; // for ring space

// Request states.
constexpr int32_t STREAM_REQFREE = 0;
constexpr int32_t STREAM_REQQUEUED = 1;
constexpr int32_t STREAM_REQREADING = 2;
constexpr int32_t STREAM_REQREAD = 3;
constexpr int32_t STREAM_REQCANCELLED = 4;

// Reads move at most this many bytes, and need that much free ring space.
constexpr uint32_t STREAM_READSIZE = 8192;
// The ring left after the overhead must hold at least this.
constexpr int32_t STREAM_MINRING = 24576;
// A memory request of length 0 is measured over at most this many bytes.
constexpr uint32_t STREAM_MEASURELIMIT = 0x1000000;

// Bytes of the caller's buffer taken by the control block and its arrays.
int32_t STREAM_overhead(int32_t requests, int32_t filters, int32_t taps);

// Sets up the stream in buffer (requests 2..256, filters 1..16, taps 1..the
// filter count, at least STREAM_MINRING bytes after the overhead) and returns
// the handle of tap 1; 0 with an abort report otherwise.
StreamHandle STREAM_create(int32_t requests, int32_t filters, int32_t taps, void *buffer, int32_t size);

// A chunk goes to the tap of the first filter with (tag & mask) == value;
// the last filter must be null (mask 0, value 0) so that it takes every tag.
// Only while the stream is idle.
void STREAM_setfilter(StreamHandle handle, int32_t filter, uint32_t mask, uint32_t value, int32_t tap);
// File priorities: lower is more urgent (defaults 150 to start, 50 running).
void STREAM_setpriority(StreamHandle handle, int32_t start, int32_t running);
// Greedy reading (running priority) while fewer bytes than the level are
// delivered and not released.
void STREAM_setgreedylevel(StreamHandle handle, int32_t bytes);
void STREAM_setgreedystate(StreamHandle handle, int32_t on);

StreamHandle STREAM_taphandle(StreamHandle handle, int32_t tap);
int32_t STREAM_tapnum(StreamHandle handle);

// Queue a request for the file's data from offset, or length bytes at
// address (0: measured by walking its chunks up to and including the first
// with the end tag, within STREAM_MEASURELIMIT bytes). Each ends at its data's
// end or after the chunk with the end tag. Returns the request's id; 0 when no
// request record is free or a memory request cannot be measured.
uint32_t STREAM_queuefile(StreamHandle handle, const char *name, uint32_t offset, uint32_t endtag);
uint32_t STREAM_queuemem(StreamHandle handle, const void *address, uint32_t length, uint32_t endtag);

// The tap's next chunk (its header's address, tap byte cleared), 0 when none
// is pending. The chunk stays in the ring until released.
void *STREAM_get(StreamHandle tap);
void STREAM_release(StreamHandle handle, void *chunk);

void STREAM_cancelrequest(StreamHandle handle, uint32_t id);
void STREAM_kill(StreamHandle handle);
void STREAM_destroy(StreamHandle handle);

// Queries.
struct StreamRequest;
StreamRequest *STREAM_gettable(StreamHandle handle);
int32_t STREAM_state(StreamHandle handle);
int32_t STREAM_isendofstream(StreamHandle tap);
int32_t STREAM_buffersize(StreamHandle handle);
int32_t STREAM_bufferusage(StreamHandle handle);
uint32_t STREAM_taprequestid(StreamHandle tap);
// Bytes of chunks waiting for the tap.
uint32_t STREAM_tapbytes(StreamHandle tap);
int32_t STREAM_requeststate(StreamHandle handle, uint32_t id);

// Whether the handle is a tap of a live stream.
bool STREAM_checkhandle(StreamHandle handle);
