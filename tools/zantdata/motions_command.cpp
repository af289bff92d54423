// The motion clip compiler: reads the clip scripts of a folder (format at the
// top of motion_script.h and in the scripts' own header), builds the
// reference pose "AAAAAA" and every clip, and writes them as one "BIGF"
// archive: delta-coded keys unless a clip asks for whole keys.
#include "tools/zantdata/motions_command.h"

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/face_writer.h"
#include "tools/zantdata/motion_script.h"
#include "tools/zantdata/motion_writer.h"

#include <algorithm>
#include <filesystem>

namespace {

#ifdef ZANT_ASSETS
constexpr const char *kDefaultFolder = ZANT_ASSETS "/motions";
#else
constexpr const char *kDefaultFolder = "assets/motions";
#endif
constexpr const char *kDefaultOutput = "moai.viv";

} // namespace

bool MOTIONS_compile(const std::string &folder, std::vector<unsigned char> *archive, std::string *error)
{
    std::vector<std::string> files;
    std::error_code failed;
    for (const auto &item : std::filesystem::directory_iterator(folder, failed)) {
        if (item.is_regular_file() && item.path().extension() == ".mot")
            files.push_back(item.path().string());
    }
    if (failed || files.empty()) {
        *error = "no .mot scripts in " + folder;
        return false;
    }
    std::sort(files.begin(), files.end());
    MotionScript script;
    for (const std::string &file : files) {
        std::vector<uint8_t> text;
        if (!ZDCLI_readfile(file, &text, error))
            return false;
        if (!MOTSCRIPT_parse(std::string(text.begin(), text.end()), file, &script, error))
            return false;
    }
    if (!MOTSCRIPT_build(&script, error))
        return false;
    std::vector<BigMember> members;
    for (const MotionScriptClip &clip : script.clips) {
        BigMember member;
        member.name = clip.name;
        if (!MOTW_encode(clip.words, &member.data, error)) {
            *error = clip.name + ": " + *error;
            return false;
        }
        members.push_back(std::move(member));
    }
    BigMember faces;
    faces.name = "!FACES";
    if (!FACEW_writeList(FACEW_defaultClips(), &faces.data, error))
        return false;
    members.push_back(std::move(faces));
    return BIGW_write(2, members, archive, error);
}

bool MOTIONS_writedata(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/cmn/be";
    std::vector<unsigned char> archive;
    if (!MOTIONS_compile(kDefaultFolder, &archive, error))
        return false;
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/moai.viv", archive))
        return true;
    *error = "cannot write " + folder + "/moai.viv";
    return false;
}

int MOTIONS_command(int argc, char **argv)
{
    if (argc > 2)
        return ZDCLI_failed("usage: zantdata motions [SCRIPTS [OUT]]");
    std::string folder = argc > 0 ? argv[0] : kDefaultFolder, output = argc > 1 ? argv[1] : kDefaultOutput;
    std::vector<unsigned char> archive;
    std::string error;
    if (!MOTIONS_compile(folder, &archive, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, archive))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}
