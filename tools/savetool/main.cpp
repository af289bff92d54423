// savetool dump|verify FILE; savetool corrupt FILE OUT offset N | piece NAME
// | cut LENGTH; savetool highlight FILE. A name beginning "game" is a saved
// game, any other a user data file. verify exits 0 when the file is sound,
// else 1 and names each bad piece; highlight likewise for a highlight file;
// a file that cannot be read exits 2.
#include "tools/savetool/savecheck.h"

#include "engine/mem/heap.h"
#include "game/data/db/kvdb_table.h"
#include "game/present/replay.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: savetool dump|verify|highlight FILE\n"
                         "       savetool corrupt FILE OUT offset N | piece NAME | cut LENGTH\n");
    return 2;
}

bool readFile(const char *path, SaveBytes *bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool writeFile(const char *path, const SaveBytes &bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), (std::streamsize)bytes.size());
    return (bool)out;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3)
        return usage();
    const char *command = argv[1], *path = argv[2];
    SaveBytes file;
    if (!readFile(path, &file)) {
        std::fprintf(stderr, "savetool: cannot read %s\n", path);
        return 2;
    }
    // The change blocks' checks take the tables' record sizes.
    MEM_init(4 << 20);
    if (std::strcmp(command, "highlight") == 0) {
        // The block's checks and the playback need the replay buffer.
        REPLAY_create(REPLAY_MATCHBYTES);
        std::string text;
        int32_t verdict = SAVETOOL_highlight(file, &text);
        std::fputs(text.c_str(), stdout);
        if (verdict != 1)
            std::fprintf(stderr, "savetool: %s is not a sound highlight file\n", path);
        return verdict == 1 ? 0 : 1;
    }
    KVDB_init(0, 0, 0, 0, 0, 0, 0, 7000);
    SaveFileKind kind = SAVETOOL_kindOf(path);
    if (std::strcmp(command, "dump") == 0) {
        std::fputs(SAVETOOL_dump(kind, file).c_str(), stdout);
        return 0;
    }
    if (std::strcmp(command, "verify") == 0) {
        std::vector<std::string> bad = SAVETOOL_verify(kind, file);
        for (const std::string &piece : bad)
            std::printf("bad: %s\n", piece.c_str());
        if (bad.empty())
            std::printf("sound\n");
        return bad.empty() ? 0 : 1;
    }
    if (std::strcmp(command, "corrupt") == 0 && argc == 6) {
        const char *how = argv[4], *what = argv[5];
        bool done = false;
        if (std::strcmp(how, "offset") == 0)
            done = SAVETOOL_flipAt(file, std::strtoll(what, nullptr, 0));
        else if (std::strcmp(how, "piece") == 0)
            done = SAVETOOL_flipPiece(kind, file, what);
        else if (std::strcmp(how, "cut") == 0)
            done = SAVETOOL_cut(file, std::strtoll(what, nullptr, 0));
        else
            return usage();
        if (!done) {
            std::fprintf(stderr, "savetool: %s %s does not fit %s\n", how, what, path);
            return 2;
        }
        if (!writeFile(argv[3], file)) {
            std::fprintf(stderr, "savetool: cannot write %s\n", argv[3]);
            return 2;
        }
        return 0;
    }
    return usage();
}
