// Whole-file jobs, each an atomic step of the file's device: the open at the
// step's priority, every further operation one lower so that it overtakes
// the device's background work.
#include "engine/file/fileload.h"

#include "engine/debug/abort.h"
#include "engine/file/big.h"
#include "engine/file/file.h"
#include "engine/file/filechain.h"
#include "engine/mem/heap.h"
#include "engine/mem/memcopy.h"

namespace {

// What loadbigheader reads first: either header kind and most directories.
constexpr uint32_t kBigFirstRead = 2704;
// The smallest header of each kind, fixed fields only.
constexpr uint32_t kBigKind1Fixed = 6;
constexpr uint32_t kBigKind2Fixed = 16;

struct Job {
    const char *name;
    int32_t flags;
    bool report;
    void *buffer;
    int32_t most;
    const void *data;
    uint32_t length;
};

void report(const Job &job, const char *format)
{
    if (job.report)
        DBG_fail(__FILE__, __LINE__, format, job.name);
}

// Opens the job's file for reading at the step's priority; reports the
// message (with the name) when it cannot.
bool openjob(const Job &job, int32_t p, int32_t *handle, const char *message)
{
    if (FILE_open(job.name, FILEOPEN_READ, p, handle))
        return true;
    report(job, message);
    return false;
}

intptr_t run(FileAtomicFn worker, Job *job)
{
    return FILESYS_atomic(worker, FILESYS_device(job->name), FILE_defaultpriority, job);
}

// The jobs that open a file, do one thing with it and close it run as one
// chain (filechain.h): the open's completion queues the next operation and
// so on to the close, with the same operations at the same priorities as
// the blocking calls, and the caller wakes once. The steps run on the device
// thread, so a failure there only records its message; the caller reports.
struct Chain {
    FileChainStep step; // first: the operations' user word is its address
    Job *job;
    int32_t p;
    int32_t handle;
    intptr_t result;
    const char *fault;
    FileChainFn opened; // what follows a successful open
    const char *openfault;
    FileTransfer transfer;
    FileChainEnd end;
};

Chain *chainof(FileChainStep *step)
{
    return reinterpret_cast<Chain *>(step);
}

uintptr_t user(Chain *c)
{
    return reinterpret_cast<uintptr_t>(&c->step);
}

void chainclosed(FileChainStep *step, intptr_t)
{
    FILECHAIN_end(&chainof(step)->end);
}

void chainclose(Chain *c)
{
    c->step.next = chainclosed;
    FILECHAIN_follow(&c->step, FILESYS_close(c->handle, c->p - 1, user(c), FILECHAIN_stepdone));
}

void chainopened(FileChainStep *step, intptr_t handle)
{
    Chain *c = chainof(step);
    c->handle = (int32_t)handle;
    if (!handle) {
        c->fault = c->openfault;
        FILECHAIN_end(&c->end);
        return;
    }
    c->opened(step, handle);
}

// Runs the chain as the atomic step's work: open, what opened queues, close.
intptr_t runchain(Job &job, int32_t p, FileChainFn opened, const char *openfault)
{
    Chain c{};
    c.job = &job;
    c.p = p;
    c.opened = opened;
    c.openfault = openfault;
    if (!FILECHAIN_begin(&c.end))
        return 0;
    c.step.next = chainopened;
    FILECHAIN_follow(&c.step, FILESYS_open(job.name, FILEOPEN_READ, p, user(&c), FILECHAIN_stepdone));
    FILECHAIN_wait(&c.end);
    if (c.fault)
        report(job, c.fault);
    return c.result;
}

void sizegot(FileChainStep *step, intptr_t size)
{
    Chain *c = chainof(step);
    c->result = (uint32_t)size;
    chainclose(c);
}

void asksize(FileChainStep *step, FileChainFn then)
{
    Chain *c = chainof(step);
    step->next = then;
    FILECHAIN_follow(step, FILESYS_size(c->handle, c->p - 1, user(c), FILECHAIN_stepdone));
}

void sizeopened(FileChainStep *step, intptr_t)
{
    asksize(step, sizegot);
}

intptr_t sizeworker(int32_t p, void *argument)
{
    return runchain(*static_cast<Job *>(argument), p, sizeopened, "FILE_size - unable to open file %s\n");
}

void closeafter(FileTransfer *transfer)
{
    chainclose(static_cast<Chain *>(transfer->owner));
}

void loadsized(FileChainStep *step, intptr_t got)
{
    Chain *c = chainof(step);
    Job &job = *c->job;
    uint32_t size = (uint32_t)got;
    void *block = size <= 0x7FFFFFFF ? MEM_alloc(job.name, (int32_t)size, job.flags) : nullptr;
    if (!block) {
        c->fault = "FILE_load - unable to reserve memory for file %s\n";
        chainclose(c);
        return;
    }
    // A short read is no failure: the block holds what was read.
    c->result = reinterpret_cast<intptr_t>(block);
    FILECHAIN_transfer(&c->transfer, FILECHAIN_readproducer, c->handle, 0, block, size, c->p - 1, closeafter, c);
}

void loadopened(FileChainStep *step, intptr_t)
{
    asksize(step, loadsized);
}

intptr_t loadworker(int32_t p, void *argument)
{
    return runchain(*static_cast<Job *>(argument), p, loadopened, "FILE_load - unable to open file %s\n");
}

void loadatread(FileTransfer *transfer)
{
    Chain *c = static_cast<Chain *>(transfer->owner);
    c->result = c->transfer.done;
    chainclose(c);
}

void loadatopened(FileChainStep *step, intptr_t handle)
{
    Chain *c = chainof(step);
    uint32_t most = c->job->most > 0 ? (uint32_t)c->job->most : 0x7FFFFFFF;
    FILECHAIN_transfer(&c->transfer, FILECHAIN_readproducer, (int32_t)handle, 0, c->job->buffer, most, c->p - 1,
                       loadatread, c);
}

intptr_t loadatworker(int32_t p, void *argument)
{
    return runchain(*static_cast<Job *>(argument), p, loadatopened, "FILE_loadat - unable to open file %s\n");
}

// The fixed header of the archive's kind and the length it claims, checked
// against what was read and the file's size: 0 when it cannot be right.
uint32_t bigheaderlength(const void *first, uint32_t held, uint32_t filesize)
{
    int32_t kind = BIG_kind(first, held);
    if (!kind)
        return 0;
    uint32_t length = BIG_headersize(first, held);
    uint32_t fixed = kind == 1 ? kBigKind1Fixed : kBigKind2Fixed;
    if (length < fixed || length > filesize || length > 0x7FFFFFFF)
        return 0;
    return length;
}

intptr_t bigheaderworker(int32_t p, void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    int32_t handle;
    if (!openjob(job, p, &handle, "FILE_loadbigheader - unable to open file %s\n"))
        return 0;
    uint32_t filesize = FILE_getsize(handle, p - 1);
    uint32_t first = filesize < kBigFirstRead ? filesize : kBigFirstRead;
    void *block = MEM_alloc(job.name, (int32_t)first, job.flags);
    if (!block) {
        FILE_close(handle, p - 1);
        report(job, "FILE_loadbigheader - unable to reserve memory for file %s\n");
        return 0;
    }
    const char *fault = nullptr;
    uint32_t length = 0;
    if (FILE_read(handle, 0, block, first, p - 1) != first || !(length = bigheaderlength(block, first, filesize)))
        fault = "FILE_loadbigheader - invalid big file header in file %s\n";
    if (!fault && length > first) {
        void *whole = MEM_alloc(job.name, (int32_t)length, job.flags);
        if (!whole) {
            fault = "FILE_loadbigheader - unable to reserve memory for file %s\n";
        } else {
            MEM_copy(whole, block, (int32_t)first);
            MEM_free(block);
            block = whole;
            uint32_t rest = length - first;
            if (FILE_read(handle, first, static_cast<uint8_t *>(whole) + first, rest, p - 1) != rest)
                fault = "FILE_loadbigheader - invalid big file header in file %s\n";
        }
    }
    FILE_close(handle, p - 1);
    if (fault) {
        MEM_free(block);
        report(job, fault);
        return 0;
    }
    return reinterpret_cast<intptr_t>(block);
}

intptr_t saveworker(int32_t p, void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    int32_t handle;
    if (!FILE_open(job.name, FILEOPEN_CREATE | FILEOPEN_TRUNCATE | FILEOPEN_REPLACE, p, &handle)) {
        report(job, "FILE_save - unable to open file %s\n");
        return 0;
    }
    uint32_t written = FILE_write(handle, 0, job.data, job.length, p - 1);
    bool saved = written == job.length && FILESYS_commit(handle);
    // Without the commit the close removes the new file: the old one stays.
    FILE_close(handle, p - 1);
    if (!saved)
        report(job, "FILE_save - failure writing to file %s\n");
    return saved ? 1 : 0;
}

void *load(const char *name, int32_t flags, bool reporting)
{
    Job job = {name, flags, reporting, nullptr, 0, nullptr, 0};
    return reinterpret_cast<void *>(run(loadworker, &job));
}

int32_t scatterload(int32_t count, const char *const *names, void **blocks, int32_t flags, bool reporting)
{
    if (count < 1)
        return 0;
    int32_t all = 1;
    for (int32_t i = 0; i < count; i++) {
        blocks[i] = FILE_tryload(names[i], flags);
        if (!blocks[i]) {
            all = 0;
            if (reporting)
                DBG_fail(__FILE__, __LINE__, "FILE_scatterload - unable to load file %s\n", names[i]);
        }
    }
    return all;
}

struct Scatter {
    int32_t count;
    const char *const *names;
    void **blocks;
    int32_t flags;
    bool report;
};

intptr_t scatterworker(int32_t, void *argument)
{
    Scatter &s = *static_cast<Scatter *>(argument);
    return scatterload(s.count, s.names, s.blocks, s.flags, s.report);
}

int32_t runscatter(int32_t count, const char *const *names, void **blocks, int32_t flags, bool reporting)
{
    if (count < 1)
        return 0;
    Scatter scatter = {count, names, blocks, flags, reporting};
    return (int32_t)FILESYS_atomic(scatterworker, FILESYS_device(names[0]), FILE_defaultpriority, &scatter);
}

} // namespace

uint32_t FILE_size(const char *name)
{
    Job job = {name, 0, true, nullptr, 0, nullptr, 0};
    return (uint32_t)run(sizeworker, &job);
}

uint32_t FILE_trysize(const char *name)
{
    Job job = {name, 0, false, nullptr, 0, nullptr, 0};
    return (uint32_t)run(sizeworker, &job);
}

void *FILE_load(const char *name, int32_t flags)
{
    return load(name, flags, true);
}

void *FILE_tryload(const char *name, int32_t flags)
{
    return load(name, flags, false);
}

uint32_t FILE_loadat(const char *name, void *buffer, int32_t most)
{
    Job job = {name, 0, true, buffer, most, nullptr, 0};
    return (uint32_t)run(loadatworker, &job);
}

uint32_t FILE_tryloadat(const char *name, void *buffer, int32_t most)
{
    Job job = {name, 0, false, buffer, most, nullptr, 0};
    return (uint32_t)run(loadatworker, &job);
}

int32_t FILE_scatterload(int32_t count, const char *const *names, void **blocks, int32_t flags)
{
    return runscatter(count, names, blocks, flags, true);
}

int32_t FILE_tryscatterload(int32_t count, const char *const *names, void **blocks, int32_t flags)
{
    return runscatter(count, names, blocks, flags, false);
}

void *FILE_loadbigheader(const char *name, int32_t flags)
{
    Job job = {name, flags, true, nullptr, 0, nullptr, 0};
    return reinterpret_cast<void *>(run(bigheaderworker, &job));
}

void *FILE_tryloadbigheader(const char *name, int32_t flags)
{
    Job job = {name, flags, false, nullptr, 0, nullptr, 0};
    return reinterpret_cast<void *>(run(bigheaderworker, &job));
}

int32_t FILE_save(const char *name, const void *buffer, uint32_t length)
{
    Job job = {name, 0, true, nullptr, 0, buffer, length};
    return (int32_t)run(saveworker, &job);
}

int32_t FILE_trysave(const char *name, const void *buffer, uint32_t length)
{
    Job job = {name, 0, false, nullptr, 0, buffer, length};
    return (int32_t)run(saveworker, &job);
}
