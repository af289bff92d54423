// The buffered file stream: a 4096-byte read buffer over a C runtime file,
// kept in step with the file's position so seeks inside the buffer cost
// nothing.
#include "engine/file/bufstream.h"

#include "engine/mem/heap.h"
#include "platform/fs/fspath.h"

#include <climits>
#include <cstring>

namespace {

bool isconsole(const char *name) { return std::strncmp(name, "con:", 4) == 0; }

BufStream *make(std::FILE *file, int32_t writemode, int32_t console)
{
    auto *stream = static_cast<BufStream *>(BUF_alloc((int32_t)sizeof(BufStream)));
    if (!stream) {
        if (!console)
            std::fclose(file);
        return nullptr;
    }
    stream->file = file;
    stream->position = 0;
    stream->size = 0;
    stream->readptr = stream->end = stream->buffer;
    stream->writemode = writemode;
    stream->console = console;
    return stream;
}

// The host spelling of the game's name, found as every other file is found
// (backslashes, letter case, "user\" names); a new file may be missing.
bool hostname(const char *name, char *path, int newfile)
{
    return FSPATH_resolve(name, path, PATH_MAX, newfile) != 0;
}

void emptybuffer(BufStream *stream) { stream->readptr = stream->end = stream->buffer; }

} // namespace

BufStream *BUF_open(const char *name)
{
    if (!name)
        return nullptr;
    if (isconsole(name))
        return make(stdin, 0, 1);
    char path[PATH_MAX];
    if (!hostname(name, path, 0))
        return nullptr;
    std::FILE *file = std::fopen(path, "r+b");
    if (!file)
        file = std::fopen(path, "rb");
    if (!file)
        return nullptr;
    BufStream *stream = make(file, 0, 0);
    if (!stream)
        return nullptr;
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Positions are 32-bit: a larger file is read as far as they reach.
    stream->size = size < 0 ? 0 : size > INT32_MAX ? INT32_MAX : (int32_t)size;
    return stream;
}

BufStream *BUF_create(const char *name)
{
    if (!name)
        return nullptr;
    if (isconsole(name))
        return make(stdout, 1, 1);
    char path[PATH_MAX];
    if (!hostname(name, path, 1))
        return nullptr;
    std::FILE *file = std::fopen(path, "w+b");
    if (!file)
        file = std::fopen(path, "wb");
    if (!file)
        return nullptr;
    return make(file, 1, 0);
}

int32_t BUF_close(BufStream *stream)
{
    if (!stream)
        return 1;
    if (stream->console)
        std::fflush(stream->file);
    else
        std::fclose(stream->file);
    BUF_free(stream);
    return 1;
}

int32_t BUF_read(BufStream *stream, void *destination, int32_t count)
{
    auto *out = static_cast<uint8_t *>(destination);
    int32_t done = 0;
    while (count > 0) {
        int32_t held = (int32_t)(stream->end - stream->readptr);
        if (held > 0) {
            int32_t n = held < count ? held : count;
            std::memcpy(out + done, stream->readptr, (size_t)n);
            stream->readptr += n;
            stream->position += n;
            done += n;
            count -= n;
            continue;
        }
        int32_t want = stream->size - stream->position;
        if (want > BUF_BUFFERSIZE)
            want = BUF_BUFFERSIZE;
        if (want <= 0)
            break;
        size_t got = std::fread(stream->buffer, 1, (size_t)want, stream->file);
        if (got == 0)
            break;
        stream->readptr = stream->buffer;
        stream->end = stream->buffer + got;
    }
    return done;
}

int32_t BUF_write(BufStream *stream, const void *source, int32_t count)
{
    if (count <= 0)
        return 0;
    // The file stands ahead of the position by the buffered bytes; a write
    // goes where the position is (and the C runtime asks for a seek between
    // reading and writing anyway).
    if (stream->end != stream->buffer) {
        std::fseek(stream->file, stream->position, SEEK_SET);
        emptybuffer(stream);
    }
    int32_t written = (int32_t)std::fwrite(source, 1, (size_t)count, stream->file);
    stream->position += written;
    if (stream->position > stream->size)
        stream->size = stream->position;
    return written;
}

int32_t BUF_seek(BufStream *stream, int32_t position)
{
    int32_t target = position;
    int32_t result = 1;
    bool clamped = false;
    if (position < 0) {
        target = 0;
        clamped = true;
    } else if (!stream->writemode && position > stream->size) {
        target = stream->size;
        clamped = true;
    }
    if (clamped)
        result = 0;
    if (!stream->writemode && !clamped) {
        // Keep the buffer when the new read address still lies in it.
        int64_t at = (stream->readptr - stream->buffer) + (int64_t)target - stream->position;
        if (at >= 0 && at < stream->end - stream->buffer) {
            stream->readptr = stream->buffer + at;
            stream->position = target;
            return result;
        }
    }
    stream->position = target;
    emptybuffer(stream);
    if (std::fseek(stream->file, target, SEEK_SET) != 0)
        result = 0;
    return result;
}

int32_t BUF_tell(const BufStream *stream) { return stream->position; }

int32_t BUF_size(const BufStream *stream) { return stream->size; }

void *BUF_alloc(int32_t size) { return MEM_alloc(nullptr, size, MEM_defaultflags); }

void BUF_free(void *block) { MEM_free(block); }
