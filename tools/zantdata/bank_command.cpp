// The bank subcommand: reads the manifest, builds its samples and writes the
// image; a refused manifest writes nothing.
#include "tools/zantdata/bank_command.h"

#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/bank_writer.h"
#include "tools/zantdata/cli.h"

#include <cstdio>
#include <filesystem>

// Builds the whole bank image in memory and opens the output only once that has succeeded, so a
// manifest that fails to read, build or pack leaves an existing output file alone. Relative paths
// in the manifest start from its own folder, with "." standing in when the manifest is a bare file
// name.
bool BANK_buildfile(const std::string &manifest, std::vector<uint8_t> *image, std::string *error)
{
    std::vector<uint8_t> text;
    if (!ZDCLI_readfile(manifest, &text, error))
        return false;
    std::string folder = std::filesystem::path(manifest).parent_path().string();
    std::vector<BankSample> samples;
    if (!BANKM_build(std::string(text.begin(), text.end()), manifest, folder.empty() ? "." : folder, &samples,
                     error))
        return false;
    return BANKW_write(samples, image, error);
}

int BANK_command(int argc, char **argv)
{
    // The arguments begin after the subcommand's name, so argv[0] is the manifest.
    if (argc != 2) {
        std::fputs("usage: zantdata bank MANIFEST OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> image;
    std::string error;
    if (!BANK_buildfile(argv[0], &image, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(argv[1], image))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
