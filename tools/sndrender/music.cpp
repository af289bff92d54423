// The music of the install tree, rendered through the sound library.
#include "tools/sndrender/music.h"

#include "tools/sndrender/render.h"
#include "tools/zantdata/audio/seq_score.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/scene_writer.h"
#include "tools/zantdata/stream_writer.h"
#include "tools/zantdata/wav_file.h"

#include <algorithm>
#include <filesystem>

namespace {

// The scores and the bank come from the asset folder fixed at build time; only the output goes
// under the root.
const std::string ASSETS = std::string(ZANT_ASSETS) + "/audio";
// The playlist's first track is the title's.
const char *const TRACKS[] = {"anthem", "terrace", "victory"};
// Each track renders for this long, so a longer score is cut here and a shorter one leaves silence
// for writetrack to trim.
constexpr double MAXSECONDS = 95;

// Low byte first, and only the low 16 bits: 3 becomes 03 00.
void put16(std::vector<uint8_t> &b, uint32_t v)
{
    b.push_back((uint8_t)v);
    b.push_back((uint8_t)(v >> 8));
}

// Always eight bytes: a shorter name is filled with zeros, a longer one is cut, and one of exactly
// eight has no zero after it.
void name8(std::vector<uint8_t> &b, const std::string &name)
{
    for (size_t i = 0; i < 8; i++)
        b.push_back(i < name.size() ? (uint8_t)name[i] : 0);
}

// One score rendered through the music bank into a stereo XA stream file.
bool writetrack(const std::vector<uint8_t> &bank, const std::string &folder, const char *track, std::string *error)
{
    RenderJob job;
    job.bank = bank;
    if (!SEQS_compilefile(ASSETS + "/music/" + track + ".score", &job.sequence, error))
        return false;
    job.out = (std::filesystem::temp_directory_path() / ("zant-music-" + std::string(track) + ".wav")).string();
    job.seconds = MAXSECONDS;
    job.channels = 2;
    job.quality = 100;
    std::vector<uint8_t> bytes;
    WavSound sound;
    // Each step runs only if the one before succeeded and leaves its own error. The sound is in
    // memory by the end, so the temporary file goes on success and failure alike.
    bool ok = SNDR_render(job, error) && ZDCLI_readfile(job.out, &bytes, error) && WAV_decode(bytes, &sound, error);
    std::filesystem::remove(job.out);
    if (!ok)
        return false;
    // The render runs on past the sequence's end: the silence goes.
    size_t end = sound.channels[0].size();
    // A frame is dropped only when both channels are quiet, so a tail in one channel keeps the
    // other as long.
    while (end > 0 && std::abs(sound.channels[0][end - 1]) < 8 && std::abs(sound.channels[1][end - 1]) < 8)
        end--;
    // Up to 2205 of the quiet frames stay after the last loud one; min() keeps this from adding
    // any.
    for (auto &c : sound.channels)
        c.resize(std::min(c.size(), end + 2205));
    StreamSpec wanted;
    wanted.rate = sound.rate;
    wanted.channels = sound.channels;
    wanted.format = StreamSpec::XA;
    std::vector<uint8_t> str;
    // ZDCLI_writefile takes no error string, so an empty one here means that the write failed.
    if (!STRW_write(wanted, &str, error) || !ZDCLI_writefile(folder + "/" + track + ".str", str))
        return (*error = error->empty() ? "cannot write " + folder + "/" + track + ".str" : *error, false);
    return true;
}

} // namespace

bool SNDR_writemusic(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/audio/music";
    if (!ZDCLI_makefolders(folder))
        return (*error = "cannot make " + folder, false);
    std::vector<uint8_t> bank;
    if (!BANK_buildfile(ASSETS + "/banks/music.txt", &bank, error))
        return false;
    std::vector<uint8_t> list, jingles;
    // A count, then eight bytes a name in TRACKS order: 2 + 3 * 8 = 26 bytes.
    put16(list, (uint32_t)std::size(TRACKS));
    for (const char *track : TRACKS) {
        if (!writetrack(bank, folder, track, error))
            return false;
        name8(list, track);
    }
    // With no jingles the list is still written, as a bare zero count.
    put16(jingles, (uint32_t)std::size(SCENEW_JINGLES));
    for (const char *jingle : SCENEW_JINGLES) {
        if (!writetrack(bank, folder, jingle, error))
            return false;
        name8(jingles, jingle);
    }
    // The lists come last, so a track that fails leaves no new list naming it.
    if (!ZDCLI_writefile(folder + "/music.inf", list) || !ZDCLI_writefile(folder + "/oop.inf", jingles))
        return (*error = "cannot write the music lists in " + folder, false);
    return true;
}
