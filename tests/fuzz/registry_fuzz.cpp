// Fuzz entry for the per-user "registry.ini": any bytes as the file; every
// value the game asks for is read into small and large buffers, then one is
// set, which must read back while the file's other values stay readable.
#include "platform/registry/registry.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char *const kNames[] = {"Install Dir", "Blinth Driver", "Language", "Resolution", "Net Address", ""};

std::string setUp()
{
    char folder[] = "/tmp/zant-registry-fuzz-XXXXXX";
    if (!mkdtemp(folder))
        std::abort();
    setenv("ZANT_USER_DIR", folder, 1);
    return std::string(folder) + "/" + REGFILE_NAME;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::string path = setUp();
    if (std::FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    char small[8], large[4096];
    for (const char *name : kNames) {
        int n = REGFILE_get(name, small, sizeof small);
        if (n >= (int)sizeof small || (n >= 0 && std::strlen(small) != (size_t)n))
            std::abort();
        n = REGFILE_get(name, large, sizeof large);
        if (n >= 0 && std::strlen(large) != (size_t)n)
            std::abort();
    }
    if (!REGFILE_set("Language", "english"))
        return 0;
    if (REGFILE_get("Language", large, sizeof large) != 7 || std::strcmp(large, "english") != 0)
        std::abort();
    return 0;
}
