// Fuzz entry for BIG archives read from disk: any bytes, written to a file,
// read back as a header and opened as a persistent archive. A header block
// must hold exactly what its header claims when that runs past the first
// read, else the first read (the whole of a smaller file), and every entry
// read through the archive must come from inside it.
#include "engine/file/big.h"
#include "engine/file/file.h"
#include "engine/file/fileload.h"
#include "engine/file/filesys.h"
#include "engine/mem/heap.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The bytes a header's load reads first.
constexpr size_t FIRST_READ = 2704;

void require(bool condition)
{
    if (!condition)
        std::abort();
}

const std::string &scratch()
{
    static const std::string path = "/tmp/zant-fuzz-bigfile-" + std::to_string(getpid()) + ".big";
    return path;
}

// The scratch file stays open for the run: rewriting it in place is far
// cheaper than making it anew for every input.
int scratchfile()
{
    static int file = -1;
    if (file >= 0)
        return file;
    MEM_init(16 << 20);
    FILESYS_init(0, 0, 0);
    file = open(scratch().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(file >= 0);
    std::atexit([] { std::remove(scratch().c_str()); });
    return file;
}

void readentries(const uint8_t *data, size_t size)
{
    int32_t number = 0;
    if (!FILE_openhandle(scratch().c_str(), 0, 100, &number))
        return;
    require(BIG_check(data, size, size) == 0);
    char name[300];
    for (int32_t i = 0; i < 8 && BIG_entryname(data, size, i, name, sizeof name); i++) {
        uint32_t offset = 0, length = 0;
        BIG_findentry(data, size, size, name, 0, &offset, &length);
        void *entry = FILE_tryload((scratch() + "|" + name).c_str(), 0);
        require(entry != nullptr && (uint32_t)MEM_blocksize(entry) == length);
        MEM_free(entry);
    }
    require(FILE_closehandle(number, 100) == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int file = scratchfile();
    require(ftruncate(file, (off_t)size) == 0);
    require(size == 0 || pwrite(file, data, size, 0) == (ssize_t)size);
    void *header = FILE_tryloadbigheader(scratch().c_str(), 0);
    if (header) {
        size_t held = (size_t)MEM_blocksize(header);
        require(held <= size && BIG_kind(header, held) != 0);
        const size_t first = size < FIRST_READ ? size : FIRST_READ;
        require(held == BIG_headersize(header, held) || (held == first && BIG_headersize(header, held) <= held));
        MEM_free(header);
    }
    readentries(data, size);
    return 0;
}
