// Shared helpers of the zantdata subcommands.
#include "tools/zantdata/cli.h"

#include "platform/fs/filehandle.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

int ZDCLI_failed(const std::string &message)
{
    std::fprintf(stderr, "zantdata: %s\n", message.c_str());
    return ZDCLI_FAILED;
}

bool ZDCLI_readfile(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    std::string why;
    int file = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info;
    if (file < 0 || fstat(file, &info) != 0)
        why = std::strerror(errno);
    else if (S_ISDIR(info.st_mode))
        why = "is a directory";
    else if (!S_ISREG(info.st_mode))
        why = "is not a regular file";
    else if ((uint64_t)info.st_size > ZDCLI_INPUTMAX)
        why = "holds more than the " + std::to_string(ZDCLI_INPUTMAX >> 20) + " MB an input may";
    if (why.empty()) {
        bytes->resize((size_t)info.st_size);
        size_t done = 0;
        while (done < bytes->size()) {
            ssize_t n = read(file, bytes->data() + done, bytes->size() - done);
            if (n < 0 && errno == EINTR)
                continue;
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
    bytes->clear();
    if (error)
        *error = path + ": " + why;
    return false;
}

bool ZDCLI_writefile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    return filereplace(path.c_str(), bytes.data(), bytes.size());
}

bool ZDCLI_makefolders(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::string ZDCLI_basename(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
