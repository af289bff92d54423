// The front end's data, writer by writer.
#include "tools/zantdata/fe/fe_command.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/fe_art.h"
#include "tools/zantdata/fe/fe_credits.h"
#include "tools/zantdata/fe/fe_fonts.h"
#include "tools/zantdata/fe/fe_keys.h"
#include "tools/zantdata/fe/fe_texts.h"
#include "tools/zantdata/fe/fe_flags.h"
#include "tools/zantdata/fe/flag_anims.h"
#include "tools/zantdata/fe/layout_command.h"

#include <cstdio>
#include <cstring>

// Runs the writers one after another and stops at the first that fails, leaving its message in
// error. Files written before that stay on disk.
bool FE_writedata(const std::string &root, const std::string &assets, const std::string &preview, std::string *error)
{
    // Made before any writer runs, since the font and art writers put their pictures there; an
    // empty name means no pictures.
    if (!preview.empty() && !ZDCLI_makefolders(preview)) {
        *error = "cannot make " + preview;
        return false;
    }
    // The flags are drawn from the database sources, which lie in db beside the assets folder,
    // hence the step up.
    return FETEXT_writeinstall(root, assets + "/texts", error) && FEFONT_writeinstall(root, assets, preview, error) &&
           FEKEYS_writeinstall(root, assets, error) && FEART_writeinstall(root, assets, preview, error) &&
           LAYOUTC_writeinstall(root, assets, error) && FEFLAGS_writeinstall(root, assets + "/../db", error) &&
           FLAGANIM_writeinstall(root, assets, error) && FECRED_writeinstall(root, assets, error);
}

bool FE_writeinstall(const std::string &root, std::string *error)
{
    return FE_writedata(root, std::string(ZANT_ASSETS) + "/fe", "", error);
}

// argv starts after the word fe, so "fe OUT --preview PICS" arrives as three words with the folder
// first. Any other count or order prints the usage line and writes nothing.
int FE_command(int argc, char **argv)
{
    std::string root, preview;
    if (argc == 3 && std::strcmp(argv[1], "--preview") == 0) {
        root = argv[0];
        preview = argv[2];
    } else if (argc == 2 && std::strcmp(argv[0], "--preview") == 0) {
        // The pictures alone were asked for: the data they come from go
        // into the same folder.
        root = preview = argv[1];
    } else if (argc == 1 && std::strcmp(argv[0], "--preview") != 0) {
        // A lone --preview is kept out of this branch, or it would be taken for the name of the
        // install folder.
        root = argv[0];
    } else {
        std::fputs("usage: zantdata fe DIR [--preview PDIR] | zantdata fe --preview PDIR\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string error;
    if (!FE_writedata(root, std::string(ZANT_ASSETS) + "/fe", preview, &error))
        return ZDCLI_failed("fe: " + error);
    return ZDCLI_DONE;
}
