// The file side of chunked streams: file requests open their file (or read
// on in the one already open), read 8192 bytes at a time into the ring with
// file operations chained by completion callbacks, and close it again.
#include "engine/file/stream.h"

#include "engine/debug/abort.h"
#include "engine/file/filesys.h"
#include "engine/file/streamblock.h"

#include <cstring>

namespace {

// Passed with every close queued here, in place of the stream's own start and running priorities.
constexpr int32_t kClosePriority = 100;

StreamRequest *currentrequest(Stream *s)
{
    // STREAM_NOREQUEST is -1, so indexing with it would step in front of the array; callers get
    // null and must test for it.
    return s->current == STREAM_NOREQUEST ? nullptr : &s->requests[s->current];
}

// A request whose file cannot be opened or read has no more data.
void endrequest(Stream *s)
{
    // Only a request still being read becomes read. One cancelled meanwhile keeps its state, and
    // the queue moves on either way.
    if (StreamRequest *r = currentrequest(s); r && r->state == STREAM_REQREADING)
        r->state = STREAM_REQREAD;
    STREAM_startnext(s, s->runpriority);
}

// Works from the id alone, because the close is queued with 0 as its user value. It needs neither
// the stream nor its lock.
void closedone(uint32_t id, int32_t, uintptr_t) { FILESYS_completeop(id); }

// Second half of STREAM_startfile, run when the open completes. It takes the stream's lock itself
// and clears opid before anything that may queue the next operation and set opid again.
void opendone(uint32_t id, int32_t status, uintptr_t user)
{
    auto *s = reinterpret_cast<Stream *>(user);
    LockHold hold(s->lock);
    intptr_t handle = FILESYS_completeop(id);
    s->opid = 0;
    StreamRequest *r = currentrequest(s);
    if (!r)
        return;
    if (status != 1 || handle == 0) {
        // Status -1 ends the request without a message; other failures are reported first.
        if (status != -1)
            DBG_fail(__FILE__, __LINE__, "STREAM - unable to open file '%s'\n", r->name);
        s->filehandle = 0;
        s->filename[0] = 0;
        endrequest(s);
        return;
    }
    s->filehandle = (int32_t)handle;
    // Both arrays are STREAM_NAMESIZE bytes, so the whole array is copied, terminator included.
    // STREAM_startfile compares this name to decide whether the open file can serve the next
    // request.
    std::memcpy(s->filename, r->name, sizeof s->filename);
    // A request cancelled during the open reads nothing, but the file stays open for a following
    // request of the same name.
    if (r->state == STREAM_REQCANCELLED)
        STREAM_startnext(s, s->runpriority);
    else
        STREAM_readnext(s);
}

void readdone(uint32_t id, int32_t status, uintptr_t user)
{
    auto *s = reinterpret_cast<Stream *>(user);
    LockHold hold(s->lock);
    intptr_t bytes = FILESYS_completeop(id);
    s->opid = 0;
    // A failed read is passed on as 0 bytes, so the unsigned cast never sees a negative count.
    if (status != 1 || bytes < 0)
        bytes = 0;
    STREAM_readdone(s, (uint32_t)bytes);
}

} // namespace

uint32_t STREAM_queuefile(StreamHandle handle, const char *name, uint32_t offset, uint32_t endtag)
{
    Stream *s = STREAM_block(handle, "STREAM_queuefile");
    // The terminator needs a byte too: 259 characters fit, 260 are refused. This comes before the
    // lock, since a null stream has none to take.
    if (!s || !name || std::strlen(name) >= (size_t)STREAM_NAMESIZE)
        return 0;
    LockHold hold(s->lock);
    StreamRequest *r = STREAM_takerequest(s);
    if (!r)
        return 0;
    r->kind = STREAM_KINDFILE;
    std::memcpy(r->name, name, std::strlen(name) + 1);
    r->offset = offset;
    r->endtag = endtag;
    // Copied before the queue starts, so the result doesn't depend on what starting does to the
    // record.
    uint32_t id = r->id;
    STREAM_begin(s);
    return id;
}

void STREAM_startfile(Stream *s, StreamRequest *r, int32_t priority)
{
    // Set before the branch, because both the reused file and a newly opened one are read from
    // this position.
    s->position = r->offset;
    if (s->filehandle && std::strcmp(s->filename, r->name) == 0) {
        STREAM_readnext(s);
        return;
    }
    STREAM_closefile(s);
    uint32_t id = FILESYS_open(r->name, FILEOPEN_READ, priority, reinterpret_cast<uintptr_t>(s));
    if (!id) {
        DBG_fail(__FILE__, __LINE__, "STREAM - unable to initiate file open\n");
        endrequest(s);
        return;
    }
    // Stored before the callback is attached: opendone clears opid, and a later store would put
    // back the id of a finished operation.
    s->opid = id;
    FILESYS_callbackop(id, opendone);
}

// Reads to the fill position without checking for room, so the caller must have STREAM_READSIZE
// bytes free there.
void STREAM_readfile(Stream *s, int32_t priority)
{
    s->asked = STREAM_READSIZE;
    uint32_t id = FILESYS_read(s->filehandle, s->position, s->ring + s->fill, STREAM_READSIZE, priority,
                               reinterpret_cast<uintptr_t>(s));
    if (!id) {
        DBG_fail(__FILE__, __LINE__, "STREAM - unable to initiate file read\n");
        endrequest(s);
        return;
    }
    s->opid = id;
    FILESYS_callbackop(id, readdone);
}

void STREAM_hurryread(Stream *s)
{
    // The pending operation may be an open as well as a read. Closes are not recorded in opid and
    // keep their priority.
    if (s->opid)
        FILESYS_setpriority(s->opid, s->runpriority);
}

void STREAM_closefile(Stream *s)
{
    if (!s->filehandle)
        return;
    uint32_t id = FILESYS_close(s->filehandle, kClosePriority, 0);
    // Forgotten as soon as the close is asked for, even if it fails to start, so no later request
    // reuses this handle.
    s->filehandle = 0;
    s->filename[0] = 0;
    if (!id) {
        DBG_fail(__FILE__, __LINE__, "STREAM - unable to initiate file close\n");
        return;
    }
    FILESYS_callbackop(id, closedone);
}
