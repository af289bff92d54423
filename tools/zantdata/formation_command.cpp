// The formation data's two commands and its install writer.
#include "tools/zantdata/formation_command.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/formation_source.h"

#include <cstdio>
#include <vector>

namespace {

// Reads a formation source and writes either its binary blocks or its C++ tables. All three entry
// points parse the whole source first and open the output only when that succeeds, so a refused
// source leaves an existing output file as it was.
constexpr const char *kDefaultOutput = "formdata.kpr";

// An empty path selects the default source. Both commands come through here, so an empty SOURCE
// argument has the same effect as leaving it out.
bool readSource(const std::string &path, FormSource *source, std::string *error)
{
    if (path.empty())
        return FORMSRC_readDefault(source, error);
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    return FORMSRC_parse(std::string(bytes.begin(), bytes.end()), path, source, error);
}

} // namespace

int FORMW_command(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: zantdata formation [SOURCE [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    // Static storage keeps the source off the stack; FORMSRC_parse resets it before filling it, so
    // nothing carries over from an earlier call.
    static FormSource source;
    std::string error, output = argc > 1 ? argv[1] : kDefaultOutput;
    if (!readSource(argc > 0 ? argv[0] : "", &source, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, FORMSRC_blocks(source)))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}

int FORMW_tableCommand(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata formation-table SOURCE OUT\n", stderr);
        return ZDCLI_USAGE;
    }
    static FormSource source;
    std::string error;
    if (!readSource(argv[0], &source, &error))
        return ZDCLI_failed(error);
    std::string text = FORMSRC_tableSource(source);
    if (!ZDCLI_writefile(argv[1], std::vector<uint8_t>(text.begin(), text.end())))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}

bool FORMW_writeInstall(const std::string &root, std::string *error)
{
    static FormSource source;
    if (!FORMSRC_readDefault(&source, error))
        return false;
    // The folders are made before the file is written, and a failure of either step gives the same
    // message.
    std::string folder = root + "/data/cmn/be";
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/formdata.kpr", FORMSRC_blocks(source)))
        return true;
    *error = "cannot write " + folder + "/formdata.kpr";
    return false;
}
