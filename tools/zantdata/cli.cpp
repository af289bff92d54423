// Shared helpers of the zantdata subcommands.
#include "tools/zantdata/cli.h"

#include "platform/fs/filestale.h"
#include "tools/toolfile/toolfile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

// Gives the subcommands one way to report a failure, whose return value can serve directly as the
// exit code, and to reach files, passing whole-file reads and writes on to the tool file layer.
int ZDCLI_failed(const std::string &message)
{
    std::fprintf(stderr, "zantdata: %s\n", message.c_str());
    return ZDCLI_FAILED;
}

bool ZDCLI_readfile(const std::string &path, std::vector<uint8_t> *bytes, std::string *error)
{
    return TOOLFILE_read(path, bytes, error);
}

bool ZDCLI_writefile(const std::string &path, const std::vector<uint8_t> &bytes)
{
    return TOOLFILE_write(path, bytes.data(), bytes.size());
}

void ZDCLI_removestale(const std::string &folder)
{
    if (int removed = fileremovestale(folder.c_str()))
        std::fprintf(stderr, "zantdata: removed %d temporar%s an interrupted run left in %s\n", removed,
                     removed == 1 ? "y" : "ies", folder.c_str());
}

bool ZDCLI_makefolders(const std::string &path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Asks for the end state instead of trusting create_directories, which also returns false when
    // the folder was already there.
    return std::filesystem::is_directory(path, error);
}

std::string ZDCLI_basename(const std::string &path)
{
    // Without a slash the whole path is the name; "a/b/" gives an empty one.
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
