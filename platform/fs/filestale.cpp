// Only names of the replacing write's exact form are touched: a file the user
// named "x.tmp" stays.
#include "platform/fs/filestale.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

// The ten-digit cap keeps the later strtol within a 64-bit long; empty text fails, so "..3" yields
// no process id.
bool digits(const std::string &text)
{
    return !text.empty() && text.size() <= 10 && text.find_first_not_of("0123456789") == std::string::npos;
}

// The writer's process id when name is ".NAME.PID.N.tmp", else 0.
long writerof(const std::string &name)
{
    const std::string suffix = ".tmp";
    // The length test runs first, so the suffix offset cannot wrap below zero on a short name.
    if (name.size() < 8 || name[0] != '.' || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
        return 0;
    std::string stem = name.substr(0, name.size() - suffix.size());
    // Parsed from the right because NAME may hold dots: ".save.dat.812.3.tmp" gives counter 3,
    // then process id 812.
    size_t counter = stem.rfind('.');
    if (counter == std::string::npos || counter == 0 || !digits(stem.substr(counter + 1)))
        return 0;
    size_t pid = stem.rfind('.', counter - 1);
    // A dot at index 0 is the leading one, so ".812.3.tmp" has no NAME and is refused.
    if (pid == std::string::npos || pid == 0 || !digits(stem.substr(pid + 1, counter - pid - 1)))
        return 0;
    return std::strtol(stem.c_str() + pid + 1, nullptr, 10);
}

bool running(long pid)
{
    // Signal 0 delivers nothing and only tests existence; EPERM means the process exists under
    // another user, so its file is kept.
    return kill((pid_t)pid, 0) == 0 || errno == EPERM;
}

} // namespace

int fileremovestale(const char *folder)
{
    namespace fs = std::filesystem;
    std::error_code walking;
    int removed = 0;
    fs::recursive_directory_iterator walk(folder, fs::directory_options::skip_permission_denied, walking);
    // A walking error, such as a missing folder, ends the loop with the count so far.
    for (fs::recursive_directory_iterator end; !walking && walk != end; walk.increment(walking)) {
        std::error_code error;
        if (!walk->is_regular_file(error))
            continue;
        long pid = writerof(walk->path().filename().string());
        // The pid > 0 test skips names writerof refused, and must precede kill, where 0 means the
        // caller's own process group.
        if (pid > 0 && !running(pid) && fs::remove(walk->path(), error))
            removed++;
    }
    return removed;
}
