// The popup archive: every layout the match loads, checked by the match's
// own builder over the 640 x 448 design it is drawn for.
#include "tools/zantdata/popups/popups_writer.h"

#include "game/present/popup/popuplayout.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

#ifdef ZANT_ASSETS
constexpr const char *kDefaultFolder = ZANT_ASSETS "/popups";
#else
// Relative to the working directory, so the tool must then be started from the folder that holds
// assets.
constexpr const char *kDefaultFolder = "assets/popups";
#endif

// Hands out zeroed memory and ignores the name it is given. The block comes from calloc, which is
// why HEAP pairs it with std::free.
void *allocCleared(const char *, size_t size)
{
    return std::calloc(1, size);
}

constexpr PopupAllocator HEAP = {allocCleared, std::free};

struct Reports {
    std::string folder;
    std::string first;
};

// Called back by the layout builder with the Reports passed as context. Only the first report is
// kept, in the form "FOLDER/ENTRY:12: why", because the build returns a single reason.
void note(void *context, const char *entry, int32_t line, const char *why)
{
    auto *reports = static_cast<Reports *>(context);
    if (reports->first.empty())
        reports->first = reports->folder + "/" + entry + ":" + std::to_string(line) + ": " + why;
}

// The member gets the bare file name without the folder; POPW_build later finds it again by that
// name.
bool readEntry(const std::string &folder, const std::string &name, BigMember *member, std::string *error)
{
    std::vector<uint8_t> text;
    if (!ZDCLI_readfile(folder + "/" + name, &text, error))
        return false;
    member->name = name;
    member->data = POPW_entryBytes(std::string(text.begin(), text.end()));
    return true;
}

} // namespace

// Carriage returns in the source are dropped and one is put before each line feed, so LF and CR LF
// sources give the same bytes: "a\nb" becomes a, CR, LF, b. The number of line feeds is unchanged,
// so line numbers reported for the entry also fit the source file.
std::vector<uint8_t> POPW_entryBytes(const std::string &text)
{
    std::vector<uint8_t> out;
    for (char c : text) {
        if (c == '\r')
            continue;
        if (c == '\n')
            out.push_back('\r');
        out.push_back((uint8_t)c);
    }
    return out;
}

// Goes through the layouts by id, packs the two texts of each, and test-builds the layout from the
// packed bytes. The archive is written only once every id has passed.
bool POPW_build(const std::string &folder, std::vector<uint8_t> *archive, std::string *error)
{
    std::vector<BigMember> members;
    std::set<std::string> packed;
    for (int32_t id = 0; id < POPUP_LAYOUTS; id++) {
        std::string layName = POPUP_entryNames[id];
        char visName[64];
        POPUP_visName(layName.c_str(), visName, sizeof visName);
        // Several ids may share an entry name. Its texts are read and packed the first time only,
        // but each id is still built and checked.
        if (packed.insert(layName).second) {
            BigMember lay, vis;
            if (!readEntry(folder, layName, &lay, error) || !readEntry(folder, visName, &vis, error))
                return false;
            members.push_back(std::move(lay));
            members.push_back(std::move(vis));
        }
        // Looked up afresh for each id, since adding members can move the vector's storage and
        // leave older pointers dangling. Both are found because this id or an earlier one with the
        // same name packed them.
        const BigMember *lay = nullptr, *vis = nullptr;
        for (const BigMember &m : members) {
            if (m.name == layName)
                lay = &m;
            if (m.name == visName)
                vis = &m;
        }
        Reports reports{folder, ""};
        PopupLayout *layout = POPUP_buildLayout(id, layName.c_str(), lay->data.data(), (uint32_t)lay->data.size(),
                                                vis->data.data(), (uint32_t)vis->data.size(), 640, 448, HEAP, note,
                                                &reports);
        // The count has to be read before the layout is released.
        int32_t objects = layout->objectCount;
        POPUP_releaseLayout(layout, HEAP);
        if (!reports.first.empty()) {
            *error = reports.first;
            return false;
        }
        // A layout can build without any report and still be empty, so that is refused separately.
        if (objects == 0) {
            *error = folder + "/" + layName + ": no objects";
            return false;
        }
    }
    return BIGW_write(2, members, archive, error);
}

// The arguments start after the command's name: argv[0] is the folder and argv[1] the output. With
// neither, the default folder is packed into "popups.big" in the working directory.
int POPW_command(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: zantdata popups [FOLDER [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> archive;
    std::string error;
    if (!POPW_build(argc >= 1 ? argv[0] : kDefaultFolder, &archive, &error))
        return ZDCLI_failed(error);
    std::string out = argc == 2 ? argv[1] : "popups.big";
    if (!ZDCLI_writefile(out, archive))
        return ZDCLI_failed("cannot write " + out);
    return ZDCLI_DONE;
}

bool POPW_writeInstall(const std::string &root, std::string *error)
{
    std::vector<uint8_t> archive;
    if (!POPW_build(kDefaultFolder, &archive, error))
        return false;
    std::string folder = root + "/data/popups";
    // The folder must exist before the write; either step failing gives the same message.
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/popups.big", archive))
        return true;
    *error = "cannot write " + folder + "/popups.big";
    return false;
}
