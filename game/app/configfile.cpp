// Configuration files on the host: the game's names below the install
// folder, through the host path layer ("user\" names land in the per-user
// folder).
#include "game/app/configfile.h"

#include "game/app/install.h"
#include "platform/fs/fspath.h"

namespace {

constexpr size_t PATH_SIZE = 4096;
constexpr size_t CHUNK = 4096;

bool hostpath(const char *name, char *out, int lastmaymiss)
{
    char full[INSTALL_PATHSIZE];
    return name && INSTALL_makepath(full, name) && FSPATH_resolve(full, out, PATH_SIZE, lastmaymiss) == 1;
}

} // namespace

bool CONFIGFILE_load(const char *name, size_t limit, std::vector<char> *text)
{
    char path[PATH_SIZE];
    text->clear();
    if (!hostpath(name, path, 0))
        return false;
    std::FILE *file = std::fopen(path, "rb");
    if (!file)
        return false;
    char chunk[CHUNK];
    while (text->size() < limit) {
        size_t want = limit - text->size() < CHUNK ? limit - text->size() : CHUNK;
        size_t got = std::fread(chunk, 1, want, file);
        text->insert(text->end(), chunk, chunk + got);
        if (got < want)
            break;
    }
    std::fclose(file);
    return true;
}

std::FILE *CONFIGFILE_create(const char *name)
{
    char path[PATH_SIZE];
    if (!hostpath(name, path, 1))
        return nullptr;
    return std::fopen(path, "w");
}
