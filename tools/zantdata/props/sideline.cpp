/*
 * Turns the sideline and stadium sources and the three flare texts into the files of the enviro
 * folder. SIDELINE_writeInstall reads the sources from the asset tree and hands them to
 * SIDELINE_write, which parses and checks all of them before it makes the folder, so a bad source
 * leaves nothing written. After that come the place lists, the flare texts, the models and the
 * pictures, in that order. The first failure stops the run with its reason in the error string,
 * and files written before it stay.
 */
#include "tools/zantdata/props/sideline.h"

#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/props/flare_data.h"
#include "tools/zantdata/props/sideline_list.h"
#include "tools/zantdata/props/sideline_models.h"
#include "tools/zantdata/scenefiles.h"

#include <cstdio>

namespace {

constexpr const char kWeathers[] = "chrs";
constexpr const char kTimes[] = "dn";
// The order is shared with the flareTexts and flares arrays, which are indexed alongside it;
// changing it here alone would put texts under the wrong names.
constexpr const char *kFlareTexts[3] = {"flare.txt", "fllight.txt", "flsm.txt"};

// ZDCLI_writefile gives no reason of its own, so the message is made here.
bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    if (ZDCLI_writefile(path, bytes))
        return true;
    *error = "cannot write " + path;
    return false;
}

bool readSource(const std::string &path, std::string *text, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

bool models(const std::string &folder, std::string *error)
{
    std::vector<BigMember> members;
    for (const SidelineModel &m : SLMOD_models()) {
        // The reference holds only until the next emplace_back, which may move the members.
        BigMember &member = members.emplace_back();
        member.name = m.file;
        if (!RAVW_write(m.model, &member.data, error))
            return false;
    }
    std::vector<uint8_t> archive;
    return BIGW_write(2, members, &archive, error) && writeBytes(folder + "/sideline.big", archive, error) &&
           SCENEF_writeRav(folder + "/fllh.rav", SLMOD_flagPole(), error);
}

} // namespace

bool SIDELINE_write(const std::string &propsText, const std::string &stadiaText, const std::string (&flareTexts)[3],
                    const std::string &folder, std::string *error)
{
    SidelineSource source;
    std::vector<StadiumSource> stadia;
    if (!SLLIST_parse(propsText, "assets/scenery/props/sideline.txt", &source, error) ||
        !STADIA_parse(stadiaText, "assets/scenery/stadia.txt", &stadia, error))
        return false;
    // The path is only a label for error messages; the text is already in memory.
    for (int k = 0; k < 3; k++)
        if (!FLAREW_check(flareTexts[k], std::string("assets/scenery/props/") + kFlareTexts[k], error))
            return false;
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    // Going through std::string leaves out the terminating zero, which a loop over the char array
    // itself would take as one more letter.
    for (const StadiumSource &s : stadia)
        for (char t : std::string(kTimes)) {
            // The places depend on the stadium and the time but not on the weather, so each list
            // is made once and written under four names.
            std::vector<uint8_t> list = SLLIST_write(SLLIST_places(source, s, t));
            for (char w : std::string(kWeathers)) {
                char name[32];
                // Stadium 3 with weather 'c' and time 'd' gives "/slp03cd.slk"; each stadium gets
                // 4 x 2 = 8 files.
                std::snprintf(name, sizeof name, "/slp%02d%c%c.slk", (int)s.number, w, t);
                if (!writeBytes(folder + name, list, error))
                    return false;
            }
        }
    for (int k = 0; k < 3; k++)
        if (!writeBytes(folder + "/" + kFlareTexts[k], std::vector<uint8_t>(flareTexts[k].begin(), flareTexts[k].end()),
                        error))
            return false;
    // The same shapes go into "flare.fsh" and "flare.tpl", so the pictures and their layout agree.
    std::vector<FshShape> flares = FLAREW_shapes();
    return models(folder, error) && SCENEF_writeFsh(folder + "/sideline.fsh", SLMOD_shapes(), error) &&
           SCENEF_writeLayout(folder + "/sideline.tpl", SLMOD_layoutShapes(), error) &&
           SCENEF_writeFsh(folder + "/flare.fsh", flares, error) &&
           SCENEF_writeLayout(folder + "/flare.tpl", flares, error);
}

// Reads every source before writing anything, so a source that cannot be read leaves the install
// as it was.
bool SIDELINE_writeInstall(const std::string &root, std::string *error)
{
    std::string base = std::string(ZANT_ASSETS) + "/scenery";
    std::string props, stadia, flares[3];
    if (!readSource(base + "/props/sideline.txt", &props, error) || !readSource(base + "/stadia.txt", &stadia, error))
        return false;
    for (int k = 0; k < 3; k++)
        if (!readSource(base + "/props/" + kFlareTexts[k], &flares[k], error))
            return false;
    return SIDELINE_write(props, stadia, flares, root + "/data/enviro", error);
}
