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
// Motion scripts go in as folders and come out as archives. The script files are listed in name
// order, parsed into one shared script, built together, and each resulting clip is encoded as an
// archive member. The full archive also gets a face list; the preview archive holds a fixed set of
// clips instead. Archives are completed in memory before a file is written, so a script error
// leaves an existing archive untouched.
constexpr const char *kDefaultFolder = ZANT_ASSETS "/motions";
constexpr const char *kPreviewFolder = ZANT_ASSETS "/previewmotions";
#else
// Without a configured asset path the folders are taken relative to the working directory.
constexpr const char *kDefaultFolder = "assets/motions";
constexpr const char *kPreviewFolder = "assets/previewmotions";
#endif
// Used by the command line alone; MOTIONS_writedata names its own file under the install root.
constexpr const char *kDefaultOutput = "moai.viv";

} // namespace

namespace {

// The ".mot" scripts of a folder in name order (appended to files).
bool scriptsOf(const std::string &folder, std::vector<std::string> *files, std::string *error)
{
    // Names are gathered and sorted apart from what files already holds, so a second folder's
    // scripts stay behind those of the first.
    std::vector<std::string> found;
    std::error_code failed;
    for (const auto &item : std::filesystem::directory_iterator(folder, failed)) {
        if (item.is_regular_file() && item.path().extension() == ".mot")
            found.push_back(item.path().string());
    }
    // A folder that cannot be opened and one without scripts give the same error.
    if (failed || found.empty()) {
        *error = "no .mot scripts in " + folder;
        return false;
    }
    // Directory iteration has no defined order; sorting makes the parse order, and with it the
    // archive, repeatable.
    std::sort(found.begin(), found.end());
    files->insert(files->end(), found.begin(), found.end());
    return true;
}

// The clips of the scripts (every one, or those named in keep) as members.
bool compileFiles(const std::vector<std::string> &files, const std::vector<std::string> *keep,
                  std::vector<BigMember> *members, std::string *error)
{
    // All files feed this one script, which lets clips in a later file use the skeleton and poses
    // of an earlier one. Building waits until the last file is parsed.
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
    for (const MotionScriptClip &clip : script.clips) {
        // The filter applies after the build, so an error in a clip that is not wanted still stops
        // the run. A wanted name that no clip has is passed over silently here.
        if (keep && std::find(keep->begin(), keep->end(), clip.name) == keep->end())
            continue;
        BigMember member;
        member.name = clip.name;
        // The encoder's reason does not say which clip failed, so the name is put in front.
        if (!MOTW_encode(clip.words, &member.data, error)) {
            *error = clip.name + ": " + *error;
            return false;
        }
        members->push_back(std::move(member));
    }
    return true;
}

} // namespace

bool MOTIONS_compile(const std::string &folder, std::vector<unsigned char> *archive, std::string *error)
{
    std::vector<std::string> files;
    std::vector<BigMember> members;
    if (!scriptsOf(folder, &files, error) || !compileFiles(files, nullptr, &members, error))
        return false;
    // The face list is not a motion from the scripts; it joins as the last member, after the
    // clips.
    BigMember faces;
    faces.name = "!FACES";
    if (!FACEW_writeList(FACEW_defaultClips(), &faces.data, error))
        return false;
    members.push_back(std::move(faces));
    return BIGW_write(2, members, archive, error);
}

bool MOTIONS_compilepreview(const std::string &folder, const std::string &previewFolder,
                            std::vector<unsigned char> *archive, std::string *error)
{
    const std::vector<std::string> keep = {"AAAAAA",  "QSEDIZ",  "QSEDZZ2", "QSEDIB1",
                                           "QSEDIA5", "QSEDIB2", "QSEDIA4", "QSEDIB5"};
    std::vector<std::string> files;
    std::vector<BigMember> members;
    // The main folder comes first because the preview clips are written over its skeleton and
    // poses.
    if (!scriptsOf(folder, &files, error) || !scriptsOf(previewFolder, &files, error) ||
        !compileFiles(files, &keep, &members, error))
        return false;
    // compileFiles does not report missing names, so a missing preview clip shows up as a count
    // below the eight asked for.
    if (members.size() != keep.size()) {
        *error = "the preview motions are not all in " + previewFolder;
        return false;
    }
    return BIGW_write(2, members, archive, error);
}

bool MOTIONS_writepreview(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/cmn/be";
    std::vector<unsigned char> archive;
    if (!MOTIONS_compilepreview(kDefaultFolder, kPreviewFolder, &archive, error))
        return false;
    // The folders must exist before the file can be written; failure of either step gives the same
    // message.
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/mofe.viv", archive))
        return true;
    *error = "cannot write " + folder + "/mofe.viv";
    return false;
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
    // Arguments start after the command word, so argv[0] is already the script folder.
    std::string folder = argc > 0 ? argv[0] : kDefaultFolder, output = argc > 1 ? argv[1] : kDefaultOutput;
    std::vector<unsigned char> archive;
    std::string error;
    if (!MOTIONS_compile(folder, &archive, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(output, archive))
        return ZDCLI_failed("cannot write " + output);
    return ZDCLI_DONE;
}
