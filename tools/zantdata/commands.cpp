// The subcommands of zantdata:
//   pack IN OUT                          OUT is IN packed (type 0x10)
//   big -k 1|2 -o OUT [NAME=]FILE ...    a BIG archive of the files, each named
//                                        NAME or its file name
//   crc FILE [OUT]                       FILE with the CRC trailer appended
//                                        (written to OUT, else in place)
//   list ARCHIVE                         kind, size, then offset, size and name
//                                        of each entry
#include "tools/zantdata/commands.h"

#include "engine/file/big.h"
#include "engine/file/bigfile.h"
#include "engine/mem/heap.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/pack_writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char *kUsageText = "usage: zantdata pack IN OUT\n"
                                   "       zantdata big -k 1|2 -o OUT [NAME=]FILE ...\n"
                                   "       zantdata crc FILE [OUT]\n"
                                   "       zantdata list ARCHIVE\n";

using Bytes = std::vector<uint8_t>;

int usage()
{
    std::fputs(kUsageText, stderr);
    return kUsage;
}

int failed(const std::string &message)
{
    std::fprintf(stderr, "zantdata: %s\n", message.c_str());
    return kFailed;
}

bool readFile(const std::string &path, Bytes *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a failed write leaves the old file.
bool writeFile(const std::string &path, const Bytes &bytes)
{
    std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
        if (!out.flush())
            return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

std::string baseName(const std::string &path)
{
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int packCommand(int argc, char **argv)
{
    if (argc != 2)
        return usage();
    Bytes source, packed;
    if (!readFile(argv[0], &source))
        return failed(std::string("cannot read ") + argv[0]);
    if (!PACKW_pack(source.data(), source.size(), &packed))
        return failed(std::string("cannot pack ") + argv[0] + " (at most 16 MB)");
    if (!writeFile(argv[1], packed))
        return failed(std::string("cannot write ") + argv[1]);
    return kDone;
}

int bigCommand(int argc, char **argv)
{
    int kind = 0;
    std::string output;
    std::vector<BigMember> members;
    for (int i = 0; i < argc; i++) {
        std::string word = argv[i];
        if ((word == "-k" || word == "-o") && i + 1 < argc) {
            std::string value = argv[++i];
            if (word == "-o")
                output = value;
            else if (value == "1" || value == "2")
                kind = value[0] - '0';
            else
                return usage();
            continue;
        }
        size_t equals = word.find('=');
        BigMember member;
        std::string path = equals == std::string::npos ? word : word.substr(equals + 1);
        member.name = equals == std::string::npos ? baseName(word) : word.substr(0, equals);
        if (!readFile(path, &member.data))
            return failed("cannot read " + path);
        members.push_back(std::move(member));
    }
    if (!kind || output.empty())
        return usage();
    Bytes archive;
    std::string error;
    if (!BIGW_write(kind, members, &archive, &error))
        return failed(error);
    if (!writeFile(output, archive))
        return failed("cannot write " + output);
    return kDone;
}

int crcCommand(int argc, char **argv)
{
    if (argc != 1 && argc != 2)
        return usage();
    Bytes data;
    if (!readFile(argv[0], &data))
        return failed(std::string("cannot read ") + argv[0]);
    if (CRCW_check(data.data(), data.size()))
        return failed(std::string(argv[0]) + " already ends with a CRC trailer");
    CRCW_append(&data);
    const char *output = argc == 2 ? argv[1] : argv[0];
    if (!writeFile(output, data))
        return failed(std::string("cannot write ") + output);
    return kDone;
}

int listCommand(int argc, char **argv)
{
    if (argc != 1)
        return usage();
    size_t held = 0;
    uint64_t size = 0;
    void *header = BIG_readheader(argv[0], 0, &held, &size);
    if (!header)
        return failed(std::string(argv[0]) + " is not a readable BIG archive");
    uint32_t count = BIG_entrycount(header, held);
    std::printf("kind %d, %u entries, %llu bytes\n", BIG_kind(header, held), count, (unsigned long long)size);
    char name[1024];
    uint32_t offset = 0, length = 0;
    for (int32_t i = 0; BIG_findentry(header, held, size, nullptr, i, &offset, &length); i++) {
        BIG_entryname(header, held, i, name, sizeof name);
        std::printf("%10u %10u %s\n", offset, length, name);
    }
    MEM_free(header);
    return kDone;
}

struct Command {
    const char *name;
    int (*run)(int argc, char **argv);
};

constexpr Command kCommands[] = {
    {"pack", packCommand},
    {"big", bigCommand},
    {"crc", crcCommand},
    {"list", listCommand},
};

} // namespace

int ZANTDATA_run(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    for (const Command &command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    }
    return usage();
}
