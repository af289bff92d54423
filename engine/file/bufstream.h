// A small buffered stream over the C runtime's files, for code that reads a
// file piece by piece (seek, read a header, read a table) instead of loading
// it whole. The name "con:" gives the console instead of a file; other names
// are the game's spelling, found as the file layer finds them.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int32_t BUF_BUFFERSIZE = 4096;

struct BufStream {
    std::FILE *file;
    int32_t position;
    int32_t size;       // grows when writing past it
    uint8_t *readptr;   // next buffered byte
    uint8_t *end;       // end of the buffered bytes
    int32_t writemode;  // 1 for streams made with BUF_create
    int32_t console;    // the console's stream, never closed
    uint8_t buffer[BUF_BUFFERSIZE];
};

// A stream for reading: "con:..." the console's input, else the file in
// update mode, or read-only when that is refused; 0 when neither opens or
// the record cannot be allocated. The size is the file's; the position 0.
BufStream *BUF_open(const char *name);
// A stream for writing: "con:..." the console's output, else the file made
// anew (update mode, or write-only when that is refused). Position and size 0.
BufStream *BUF_create(const char *name);
// Closes the file and frees the record; 1 (also for a null stream).
int32_t BUF_close(BufStream *stream);

// Copies up to count bytes, refilling the buffer with at most 4096 bytes at
// a time and never past the size; returns the bytes read.
int32_t BUF_read(BufStream *stream, void *destination, int32_t count);
// Writes straight through to the file at the position; the position grows by
// the bytes written and the size follows it. Returns the bytes written.
int32_t BUF_write(BufStream *stream, const void *source, int32_t count);
// 1 when the position is now p; 0 when p had to be clamped (to 0, or to the
// size of a read stream) or the file refused the seek.
int32_t BUF_seek(BufStream *stream, int32_t position);
int32_t BUF_tell(const BufStream *stream);
int32_t BUF_size(const BufStream *stream);

// Unnamed blocks from the engine's default heap flags.
void *BUF_alloc(int32_t size);
void BUF_free(void *block);
