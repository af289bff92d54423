// Whole-file jobs, each an atomic step of the file's device: the open at the
// step's priority, every further operation one lower so that it overtakes
// the device's background work.
#include "engine/file/fileload.h"

#include "engine/debug/abort.h"
#include "engine/file/big.h"
#include "engine/file/file.h"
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

intptr_t sizeworker(int32_t p, void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    int32_t handle;
    if (!openjob(job, p, &handle, "FILE_size - unable to open file %s\n"))
        return 0;
    uint32_t size = FILE_getsize(handle, p - 1);
    FILE_close(handle, p - 1);
    return size;
}

intptr_t loadworker(int32_t p, void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    int32_t handle;
    if (!openjob(job, p, &handle, "FILE_load - unable to open file %s\n"))
        return 0;
    uint32_t size = FILE_getsize(handle, p - 1);
    void *block = size <= 0x7FFFFFFF ? MEM_alloc(job.name, (int32_t)size, job.flags) : nullptr;
    if (!block) {
        FILE_close(handle, p - 1);
        report(job, "FILE_load - unable to reserve memory for file %s\n");
        return 0;
    }
    FILE_read(handle, 0, block, size, p - 1);
    FILE_close(handle, p - 1);
    return reinterpret_cast<intptr_t>(block);
}

intptr_t loadatworker(int32_t p, void *argument)
{
    Job &job = *static_cast<Job *>(argument);
    int32_t handle;
    if (!openjob(job, p, &handle, "FILE_loadat - unable to open file %s\n"))
        return 0;
    uint32_t most = job.most > 0 ? (uint32_t)job.most : 0x7FFFFFFF;
    uint32_t got = FILE_read(handle, 0, job.buffer, most, p - 1);
    FILE_close(handle, p - 1);
    return got;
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
