// The waving flags: three bands of the team's colours, across or along the
// flag by its kit design, each column lifted by a sine wave whose phase
// moves one quarter a frame, and shaded by the wave's slope.
#include "tools/zantdata/fe/flag_anims.h"

#include "engine/shape/shapetype.h"
#include "tools/toolfile/toolfile.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/fsh_writer.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"
#include "tools/zantdata/players/kittextures.h"

#include <cmath>
#include <set>
#include <sstream>

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int32_t LIFT = 3; // pixels the wave lifts a column at most

// Scales red, green and blue and forces alpha to opaque. Results are cut to whole numbers and held
// within a byte: at factor 1.25, 200 becomes 250 while 240 would be 300 and stops at 255.
uint32_t shade(uint32_t argb, double factor)
{
    auto channel = [&](int shift) {
        double v = (double)((argb >> shift) & 0xFF) * factor;
        return (uint32_t)(v > 255.0 ? 255 : v < 0.0 ? 0 : (int)v) << shift;
    };
    return 0xFF000000u | channel(16) | channel(8) | channel(0);
}

// Draws frame f of the wave. Pixels the lifted columns do not cover stay 0, with zero alpha, which
// gives the flag its wavy edge.
std::vector<uint32_t> frame(const uint32_t colours[3], bool across, int32_t f)
{
    const int32_t w = FLAGANIM_WIDTH, h = FLAGANIM_HEIGHT;
    std::vector<uint32_t> pixels((size_t)(w * h), 0);
    for (int32_t x = 0; x < w; x++) {
        // One full wave spans the width. The frame steps add up to a whole turn, so the picture
        // after the last frame would be the first again and the sequence loops without a jump.
        double phase = 2.0 * PI * ((double)x / w + (double)f / FLAGANIM_FRAMES);
        // The pole end hangs still; the wave grows towards the free end.
        double reach = (double)x / (w - 1);
        // In frame 0, column 12 has phase a quarter turn and reach 12/47, so it moves 0.77 rounded
        // to 1 pixel; column 36 moves -2. Positive values go down the picture.
        int32_t lift = (int32_t)std::lround(LIFT * reach * std::sin(phase));
        double light = 1.0 - 0.25 * reach * std::cos(phase);
        // Leaving LIFT rows free above and below gives the wave room: rows 3 to 28 moved by at
        // most 3 stay within 0 to 31.
        for (int32_t y = LIFT; y < h - LIFT; y++) {
            // Taken from the row before lifting, so the bands bend with the wave. Across, the 26
            // rows split into 9, 9 and 8; along, each band is 16 columns.
            int32_t band = across ? (y - LIFT) * 3 / (h - 2 * LIFT) : x * 3 / w;
            int32_t at = y + lift;
            if (at >= 0 && at < h)
                pixels[(size_t)(at * w + x)] = shade(colours[band], light);
        }
    }
    return pixels;
}

} // namespace

bool FLAGANIM_readtable(const std::string &file, std::vector<std::pair<std::string, int32_t>> *out,
                        std::string *error)
{
    std::string text;
    if (!TOOLFILE_readtext(file, &text, error))
        return false;
    std::istringstream in(text);
    std::string line;
    std::set<std::string> seen;
    for (int32_t number = 1; std::getline(in, line); number++) {
        size_t hash = line.find('#');
        // A '#' cuts the line wherever it stands, so a comment may follow an entry.
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::string name, extra;
        long team = -1;
        if (!(words >> name))
            continue;
        // The name needs at least one character before ".ssh" and may have twelve in all. The
        // extra word is read only to refuse lines with more than two.
        bool good = (bool)(words >> team) && !(words >> extra) && team > 0 && team < 65536 &&
                    name.size() > 4 && name.size() < 13 && name.compare(name.size() - 4, 4, ".ssh") == 0;
        // A malformed line never reaches the set, so the message below can tell a repeated name
        // from a bad line by good alone.
        if (!good || !seen.insert(name).second) {
            *error = file + ":" + std::to_string(number) + ": " +
                     (good ? name + " is given twice" : "a line is a .ssh name and a team id");
            return false;
        }
        out->push_back({name, (int32_t)team});
    }
    return true;
}

bool FLAGANIM_sequence(const uint32_t colours[3], bool across, std::vector<uint8_t> *out, std::string *error)
{
    std::vector<FshShape> shapes;
    for (int32_t f = 0; f < FLAGANIM_FRAMES; f++) {
        FshShape s;
        // The names run from fl00 to fl03; a single digit is enough while FLAGANIM_FRAMES is below
        // eleven.
        s.name = "fl0" + std::to_string(f);
        s.type = SHAPE_TYPE_8888;
        s.width = FLAGANIM_WIDTH;
        s.height = FLAGANIM_HEIGHT;
        s.pixels = FSHW_pixels(s.type, s.width, s.height, frame(colours, across, f));
        shapes.push_back(s);
    }
    return FSHW_write("SHPS", "G264", shapes, out, error);
}

bool FLAGANIM_writeinstall(const std::string &root, const std::string &assets, std::string *error)
{
    std::vector<std::pair<std::string, int32_t>> table;
    KvdbSources sources;
    KvdbwWorld world;
    KvdbWorldTables tables;
    // The steps depend on each other from left to right: the world is built from the sources just
    // read, and the first failure stops the chain with its own error.
    if (!FLAGANIM_readtable(assets + "/art/flags.txt", &table, error) ||
        !KVDBS_read(assets + "/../db", &sources, error) ||
        !KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, error))
        return false;
    std::string folder = root + "/data/feart/flags";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    for (const auto &[name, id] : table) {
        const KvdbwTeam *team = nullptr;
        // Runs through all teams without stopping, so the last team with the id would win; team
        // stays null when none has it.
        for (const KvdbwTeam &t : world.teams)
            team = t.id == id ? &t : team;
        if (!team || team->club) {
            *error = name + ": team " + std::to_string(id) + " is no national team of the database";
            return false;
        }
        // Entries 1 to 3 of the first kit choose the three band colours; entry 0 is its design,
        // and an odd one lays the bands across.
        const uint32_t colours[3] = {KITS_colour(team->kit1[1]), KITS_colour(team->kit1[2]),
                                     KITS_colour(team->kit1[3])};
        std::vector<uint8_t> bytes;
        if (!FLAGANIM_sequence(colours, team->kit1[0] % 2 == 1, &bytes, error))
            return false;
        if (!ZDCLI_writefile(folder + "/" + name, bytes)) {
            *error = "cannot write " + folder + "/" + name;
            return false;
        }
    }
    return true;
}
