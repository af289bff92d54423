// Bounded whole-file reads and non-destructive writes for the tools.
#include "tools/toolfile/toolfile.h"

#include "platform/fs/filehandle.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool refuse(const std::string &path, const std::string &why, std::string *error)
{
    if (error)
        *error = path + ": " + why;
    return false;
}

// Writes every byte to an open descriptor; the reason on failure.
std::string writeall(int file, const uint8_t *at, size_t size)
{
    // write() may take only part of the bytes, so the loop goes on from where it stopped. A return
    // of 0 counts as a failure, or the loop might never end.
    while (size > 0) {
        ssize_t n = write(file, at, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? std::strerror(errno) : "takes no more bytes";
        at += n;
        size -= (size_t)n;
    }
    return "";
}

} // namespace

bool TOOLFILE_read(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    std::string why;
    // O_NONBLOCK keeps open() from waiting on a pipe that has no writer; the type check then
    // refuses it. fstat looks at the open descriptor, so the file checked is the file read.
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (file < 0 || fstat(file, &info) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        why = "is a directory";
    else if (!S_ISREG(info.st_mode))
        why = "is not a regular file";
    else if ((uint64_t)info.st_size > TOOLFILE_INPUTMAX)
        why = "holds more than the " + std::to_string(TOOLFILE_INPUTMAX >> 20) + " MB an input may";
    if (why.empty()) {
        bytes->resize((size_t)info.st_size);
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = read(file, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            // 0 means the file ended before the size that fstat gave.
            if (n <= 0) {
                why = n < 0 ? std::strerror(errno) : "changed while it was read";
                break;
            }
            done += (size_t)n;
        }
    }
    if (file >= 0)
        close(file);
    if (why.empty())
        return true;
    // A failed read hands back no bytes, not the part that was read.
    bytes->clear();
    return refuse(path, why, error);
}

bool TOOLFILE_readtext(const std::string &path, std::string *text, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!TOOLFILE_read(path, &bytes, error)) {
        text->clear();
        return false;
    }
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool TOOLFILE_replaceable(const std::string &path)
{
    struct stat info;
    // lstat does not follow links, so a link is not replaceable. A path it cannot look up, such as
    // that of a new file, counts as replaceable.
    return lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode);
}

bool TOOLFILE_write(const std::string &path, const void *data, size_t size, std::string *error)
{
    struct stat info;
    if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return refuse(path, "is a directory", error);
    if (TOOLFILE_replaceable(path)) {
        if (filereplace(path.c_str(), data, size))
            return true;
        return refuse(path, errno ? std::strerror(errno) : "cannot be written", error);
    }
    // Links, devices and pipes get here and are opened as they stand. Without O_CREAT, a link to
    // nothing fails at this call.
    int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (file < 0)
        return refuse(path, std::strerror(errno), error);
    std::string why = writeall(file, static_cast<const uint8_t *>(data), size);
    // close() can report a late write error; a reason found earlier is kept.
    if (close(file) != 0 && why.empty())
        why = std::strerror(errno);
    return why.empty() ? true : refuse(path, why, error);
}
