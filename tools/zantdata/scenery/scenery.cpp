// Both sources are read and checked before the first file is written, so a
// refused source writes nothing. Files that only a weather or time letter
// tells apart (the models) share their bytes: they are made once and
// written under each name.
#include "tools/zantdata/scenery/scenery.h"

#include "tools/zantdata/cli.h"
#include "tools/zantdata/fe/menu_pages.h"
#include "tools/zantdata/scenefiles.h"
#include "tools/zantdata/scenery/nets.h"
#include "tools/zantdata/scenery/overlay_shapes.h"
#include "tools/zantdata/scenery/props.h"
#include "tools/zantdata/scenery/sponsors.h"
#include "tools/zantdata/scenery/stadia.h"

#include <cstdio>

namespace {

// Turns the two text sources and the built-in models and pictures into the files of one folder.
// SCENERY_writeInstall reads the texts and the menus' art and hands them to SCENERY_write, which
// parses, joins the shape lists, makes the folder, then writes each stadium's files and after them
// the shared ones. Each step returns false with the reason in *error, and the chains of && and ||
// stop at the first failure. Files written before a failed write stay on disk.
constexpr const char kWeathers[] = "chrs";
constexpr const char kTimes[] = "dn";
// The board set the scene names, and the trophies by competition.
constexpr int32_t kBoardSet = 14;
// Each name serves as file, model and texture name, and has to be one PROPS_trophy knows to get
// its own silhouette.
constexpr const char *kTrophies[4] = {"wcup", "euro", "copp", "u22"};

// The arguments go in the order number, weather, time. A format with only the number is fine too,
// as printf ignores surplus arguments: \"/adbds%02dcd.rav\" with 4 gives /adbds04cd.rav.
std::string name(const char *format, int32_t stadium, char weather, char time)
{
    char out[32];
    std::snprintf(out, sizeof out, format, stadium, weather, time);
    return out;
}

bool writeBytes(const std::string &path, const std::vector<uint8_t> &bytes, std::string *error)
{
    if (ZDCLI_writefile(path, bytes))
        return true;
    *error = "cannot write " + path;
    return false;
}

bool modelBytes(const RavFile &file, std::vector<uint8_t> *bytes, std::string *error)
{
    return RAVW_write(file, bytes, error);
}

// Both files come from the same list, so the layout describes the pictures beside it. fitted
// concerns the layout alone.
bool shapes(const std::string &base, const std::vector<FshShape> &s, std::string *error, bool fitted = false)
{
    return SCENEF_writeFsh(base + ".fsh", s, error) && SCENEF_writeLayout(base + ".tpl", s, error, fitted);
}

// All five models are turned into bytes before the first write, so a model that cannot be built
// leaves none of this stadium's files behind.
bool writeStadium(const StadiumSource &s, const std::string &folder, std::string *error)
{
    const int32_t n = s.number;
    std::vector<uint8_t> stadium, sides, crowd, sky, boards;
    if (!modelBytes(STADIA_stadium(s), &stadium, error) || !modelBytes(STADIA_sides(s), &sides, error) ||
        !modelBytes(STADIA_crowd(s), &crowd, error) || !modelBytes(STADIA_sky(), &sky, error) ||
        !modelBytes(PROPS_boards(8), &boards, error))
        return false;
    // Going through a std::string leaves out the array's closing zero, which a loop over the array
    // itself would take as a fifth weather.
    for (char w : std::string(kWeathers)) {
        for (char t : std::string(kTimes)) {
            // Made once per weather and time, since both change the brightness and tint, and used
            // for the two sets of picture files below.
            std::vector<FshShape> looks = STADIA_shapes(s, w, t);
            if (!writeBytes(folder + name("/stad%02d%c%c.rav", n, w, t), stadium, error) ||
                !writeBytes(folder + name("/side%02d%c%c.rav", n, w, t), sides, error) ||
                !writeBytes(folder + name("/crwd%02d%c%c.rav", n, w, t), crowd, error) ||
                !writeBytes(folder + name("/sky%02d%c%c.rav", n, w, t), sky, error) ||
                !writeBytes(folder + name("/adbd%02d%c%c.rav", n, w, t), boards, error) ||
                !shapes(folder + name("/stad%02d%c%c", n, w, t), looks, error, true) ||
                // The software driver's names: the same pictures until its own
                // 8-bit path is drawn.
                !SCENEF_writeFsh(folder + name("/stsw%02d%c%c.fsh", n, w, t), looks, error))
                return false;
        }
    }
    // These three exist for the clear day only, so the letters cd stand in the format itself; the
    // pitch shadow and the cover are worked out from that sun.
    return SCENEF_writeRav(folder + name("/adbds%02dcd.rav", n, 'c', 'd'), PROPS_boardShadow(), error) &&
           SCENEF_writeRav(folder + name("/pits%02dcd.rav", n, 'c', 'd'), STADIA_pitchShadow(s), error) &&
           SCENEF_writeFsh(folder + name("/cov%02dcd.fsh", n, 'c', 'd'), STADIA_cover(s), error);
}

bool readSource(const std::string &path, std::string *text, std::string *error)
{
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    text->assign(bytes.begin(), bytes.end());
    return true;
}

} // namespace

bool SCENERY_write(const std::string &stadiaText, const std::string &sponsorText, const std::string &folder,
                   std::string *error, const std::vector<FshShape> &menuArt)
{
    // The texts arrive in memory, so the paths given to the parsers serve only to name the source
    // in an error message.
    std::vector<StadiumSource> stadia;
    std::vector<SponsorSource> sponsors;
    std::vector<FshShape> boards;
    if (!STADIA_parse(stadiaText, "assets/scenery/stadia.txt", &stadia, error) ||
        !SPONSORS_parse(sponsorText, "assets/scenery/sponsors.txt", &sponsors, error) ||
        !SPONSORS_pictures(sponsors, SPONSORS_font(), &boards, error))
        return false;
    std::vector<FshShape> misc = PROPS_miscShapes();
    // The loop keeps the returned vector alive until it ends, so its shapes can be moved out
    // instead of copied.
    for (FshShape &shape : OVERLAYS_miscShapes())
        misc.push_back(std::move(shape));
    std::vector<FshShape> indicators = OVERLAYS_indicatorShapes();
    if (!menuArt.empty()) {
        // Gathers the scenery's own shapes so that menu art with a key already in use is left out.
        // The sets hold a copy of misc, so adding to misc further down does not disturb them.
        std::vector<std::vector<FshShape>> sets = {misc, indicators, PROPS_lineShapes(), boards, STADIA_crowdShapes()};
        // One weather and time is enough here, because STADIA_shapes gives the same five names for
        // every pair.
        for (const StadiumSource &s : stadia)
            sets.push_back(STADIA_shapes(s, 'c', 'd'));
        for (const char *t : kTrophies)
            sets.push_back(PROPS_trophyShapes(t));
        std::vector<FshShape> own;
        for (const std::vector<FshShape> &set : sets)
            own.insert(own.end(), set.begin(), set.end());
        for (FshShape &shape : MENUPAGES_untaken(menuArt, own))
            misc.push_back(std::move(shape));
    }
    // Comes after parsing and drawing the boards, so a refused source does not even leave an empty
    // folder.
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    for (const StadiumSource &s : stadia)
        if (!writeStadium(s, folder, error))
            return false;
    std::vector<uint8_t> flutter, crowd;
    if (!PROPS_cornerFlagAnimation(&flutter, error) || !STADIA_crowdAnimation(&crowd, error))
        return false;
    for (const char *t : kTrophies)
        if (!SCENEF_writeRav(folder + "/" + t + ".rav", PROPS_trophy(t), error) ||
            !shapes(folder + "/" + t, PROPS_trophyShapes(t), error))
            return false;
    // The picture file carries the set number, /adbord14.fsh, while its layout is plain
    // adbord.tpl.
    char set[32];
    std::snprintf(set, sizeof set, "/adbord%02d.fsh", kBoardSet);
    // The 8-bit misc files hold the same pictures until the 8-bit path is drawn.
    return SCENEF_writeRav(folder + "/net.rav", NETS_model(), error) &&
           SCENEF_writeRav(folder + "/netp.rav", NETS_bars(), error) && shapes(folder + "/misc16", misc, error) &&
           shapes(folder + "/misc8", misc, error) && shapes(folder + "/indic16", indicators, error) &&
           shapes(folder + "/indic8", indicators, error) && shapes(folder + "/indic", indicators, error) && shapes(folder + "/pitln01", PROPS_lineShapes(), error, true) &&
           SCENEF_writeRav(folder + "/crnrflag.rav", PROPS_cornerFlag(), error) &&
           writeBytes(folder + "/crnrflag.txb", flutter, error) &&
           SCENEF_writeRav(folder + "/kickarrw.rav", PROPS_arrow(), error) &&
           SCENEF_writeRav(folder + "/arrwshdw.rav", PROPS_arrowShadow(), error) &&
           SCENEF_writeRav(folder + "/lineflag.rav", PROPS_lineFlag(), error) &&
           SCENEF_writeFsh(folder + set, boards, error) && SCENEF_writeLayout(folder + "/adbord.tpl", boards, error) &&
           shapes(folder + "/crowdhi", STADIA_crowdShapes(), error, true) &&
           writeBytes(folder + "/crowdhi.txb", crowd, error);
}

bool SCENERY_writeInstall(const std::string &root, std::string *error)
{
    std::string stadia, sponsors;
    std::string base = std::string(ZANT_ASSETS) + "/scenery";
    std::vector<FshShape> menuArt;
    // The order matters: the && chain fills both texts and the menu art before SCENERY_write uses
    // them, and a failed read means nothing is written.
    return readSource(base + "/stadia.txt", &stadia, error) && readSource(base + "/sponsors.txt", &sponsors, error) &&
           MENUPAGES_shapes(std::string(ZANT_ASSETS) + "/fe", &menuArt, error) &&
           SCENERY_write(stadia, sponsors, root + "/data/enviro", error, menuArt);
}
