// "zantdata data DIR": every writer of the install tree's data folder, in
// turn. A format's writer puts its files below DIR (the install folder) with
// the game's names in lower case and '/' for '\'; each adds one line below.
#include "tools/zantdata/data_command.h"

#include "tools/zantdata/aimain_command.h"
#include "tools/zantdata/audio/audio_data.h"
#include "tools/zantdata/audio/cue_writer.h"
#include "tools/zantdata/audio/speech_data.h"
#include "tools/zantdata/camera_writer.h"
#include "tools/zantdata/chore/camrep_writer.h"
#include "tools/zantdata/popups/popups_writer.h"
#include "tools/zantdata/anims_command.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/db_command.h"
#include "tools/zantdata/formation_command.h"
#include "tools/zantdata/setplay_command.h"
#include "tools/zantdata/fe/fe_command.h"
#include "tools/zantdata/motions_command.h"
#include "tools/zantdata/scene_writer.h"
#include "tools/zantdata/padconfig_command.h"
#include "tools/zantdata/players/playerdata.h"
#include "tools/zantdata/rparms_writer.h"
#include "tools/zantdata/scenery/scenery.h"
#include "tools/zantdata/weburl_writer.h"
#include "tools/zantdata/props/sideline.h"
#include "tools/zantdata/movie/movie_writer.h"

#include <cstdio>
#include <string>

namespace {

// Fills an install folder by running a fixed table of writers one after another. Each row pairs a
// description with a function that takes the install root and an error string, and ZDDATA_run
// walks the rows in table order. The root folder is made first, then the stale-file step runs,
// then the writers. The first writer that returns false ends the run, and its error text is
// printed behind the row's description.
struct DataWriter {
    const char *what;
    bool (*write)(const std::string &root, std::string *error);
};

// Adapts PADCONFIG_write, which takes a full path and yields only a bool, to the signature of the
// table. A folder that cannot be made and a file that cannot be written end in the same message.
bool writepadconfig(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/system";
    if (ZDCLI_makefolders(folder) && PADCONFIG_write(folder + "/config.dat"))
        return true;
    *error = "cannot write " + folder + "/config.dat";
    return false;
}

// The order of the rows is the order of the writes. The first string is shown only on failure, as
// the start of the message, as in "pad configuration (data\system\config.dat): cannot write
// out/data/system/config.dat" for the root "out".
const DataWriter kDataWriters[] = {
    {"front end (data\\cmn\\fe\\*.loc, data\\feart)", FE_writeinstall},
    {"pad configuration (data\\system\\config.dat)", writepadconfig},
    {"motion archive (data\\cmn\\be\\moai.viv)", MOTIONS_writedata},
    {"preview motions (data\\cmn\\be\\mofe.viv)", MOTIONS_writepreview},
    {"scene archive (data\\cmn\\be\\aiscript.viv)", SCENES_writedata},
    {"animate table (data\\cmn\\be\\aiseqs.tbi)", ANIMS_writeInstall},
    {"match tuning (aimain.ini)", AIMAINW_writeinstall},
    {"database images (data\\cmn\\fe\\kvdb*.dbi)", DB_writeinstall},
    {"formation data (data\\cmn\\be\\formdata.kpr)", FORMW_writeInstall},
    {"set plays (data\\cmn\\be\\stplay.dti)", SETPLAYW_writeInstall},
    {"render parameters (data\\enviro\\rparms.txt)", RPARMSW_writeinstall},
    {"camera data (data\\cmn\\be\\camera.dat)", CAMW_writeInstall},
    {"replay scripts and scenes (data\\cmn\\be\\camrep.dat)", CAMREPW_writeInstall},
    {"popup layouts (data\\popups\\popups.big)", POPW_writeInstall},
    {"players, pitch and ball (data\\player, data\\enviro)", PLAYERS_writeInstall},
    {"stadia, nets and pitch-side objects (data\\enviro)", SCENERY_writeInstall},
    {"sideline props and flares (data\\enviro)", SIDELINE_writeInstall},
    {"sound banks and archives (data\\audio\\sndmisc)", AUDW_writeinstall},
    {"cue parameters (data\\audio\\audsfx.w, audsfx2.w)", CUEW_writeinstall},
    {"commentator's voice (data\\audio\\spc)", SPEECHD_writeinstall},
    {"web page addresses (data\\system\\zanturl.dat, mmurl.dat)", WEBURLW_writeInstall},
    {"movies (data\\video\\*.mad)", MOVIEW_writeinstall},
};

} // namespace

int ZDDATA_run(int argc, char **argv)
{
    // The subcommand words are already gone here, so argv[0] is DIR itself.
    if (argc != 1) {
        std::fputs("usage: zantdata data DIR\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string root = argv[0];
    if (!ZDCLI_makefolders(root))
        return ZDCLI_failed("cannot make " + root);
    // Runs once for the whole tree and has to stay ahead of the loop, since the folder holds fresh
    // files after it. DB_writeinstall relies on this call, while DB_command makes its own.
    ZDCLI_removestale(root);
    for (const DataWriter &writer : kDataWriters) {
        // A new string for each writer, so a message never carries over text from an earlier row.
        std::string error;
        if (!writer.write(root, &error))
            return ZDCLI_failed(std::string(writer.what) + ": " + error);
    }
    return ZDCLI_DONE;
}
