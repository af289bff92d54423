/*
 * Turns a script into a movie file, for one script or for the whole installed set. The sound track
 * is synthesised and written as a complete stream, which is then cut into chunks and woven between
 * the encoded frames so that sound runs ahead of the picture. Frames are drawn, packed and encoded
 * strictly in order through one encoder, because predicted frames build on its reference. The file
 * is written only after the whole movie has been built.
 */
#include "tools/zantdata/movie/movie_writer.h"

#include "tools/zantdata/bank_synth.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/movie/mad_encoder.h"
#include "tools/zantdata/source_reader.h"
#include "tools/zantdata/stream_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int32_t SOUND_RATE = 22050;
// At SOUND_RATE this is a tenth of a second per chunk; LEAD is in seconds.
constexpr int32_t CHUNK_FRAMES = 2205;
constexpr double LEAD = 0.5;

bool soundTrack(const MovieScript &script, double seconds, std::vector<int16_t> *track, std::string *error)
{
    // Mixing in double lets overlapping sounds add up beyond 16 bits; the sum is clamped just
    // once, at the end.
    std::vector<double> mix((size_t)std::ceil(seconds * SOUND_RATE), 0.0);
    for (const MovieSound &s : script.sounds) {
        SynthSettings settings;
        settings.kind = s.kind;
        settings.seed = s.seed;
        settings.rate = SOUND_RATE;
        settings.seconds = s.seconds;
        SynthSound made;
        if (!SYNTH_make(settings, &made, error))
            return false;
        double gain = s.kind == "crowd" ? 0.5 : 0.8;
        size_t at = (size_t)std::lround(s.at * SOUND_RATE);
        const std::vector<int16_t> &samples = made.sound.channels[0];
        // A sound that runs past the movie is cut, and one that starts after its end adds nothing.
        for (size_t i = 0; i < samples.size() && at + i < mix.size(); i++)
            mix[at + i] += samples[i] * gain;
    }
    track->resize(mix.size());
    for (size_t i = 0; i < mix.size(); i++)
        (*track)[i] = (int16_t)std::clamp(std::lround(mix[i]), -32768L, 32767L);
    return true;
}

// The stream file cut into its chunks.
std::vector<std::vector<uint8_t>> chunks(const std::vector<uint8_t> &file)
{
    std::vector<std::vector<uint8_t>> out;
    for (size_t at = 0; at + 8 <= file.size();) {
        // The little-endian size at offset 4 counts the chunk's own 8 header bytes. A smaller
        // value ends the walk, as a size of 0 would never advance it.
        uint32_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | (uint32_t)file[at + 7] << 24;
        if (size < 8 || at + size > file.size())
            break;
        out.emplace_back(file.begin() + (long)at, file.begin() + (long)(at + size));
        at += size;
    }
    return out;
}

const char *const INSTALLED[][2] = {
    {"qologo.txt", "qologo.mad"}, {"intro.txt", "intro.mad"},     {"cross.txt", "cross.mad"},
    {"crosse.txt", "crosse.mad"}, {"credits.txt", "credits.mad"},
};

bool buildFile(const std::string &script, const std::string &out, std::string *error)
{
    std::vector<uint8_t> text, movie;
    MovieScript parsed;
    MovieArtist artist;
    // The steps run in this order and stop at the first failure, whose message is left in error.
    if (!ZDCLI_readfile(script, &text, error) ||
        !MOVIESCRIPT_parse(std::string(text.begin(), text.end()), script, &parsed, error) ||
        !MOVIEDRAW_open(&artist, error) || !MOVIEW_build(parsed, &artist, &movie, error))
        return false;
    if (!ZDCLI_writefile(out, movie)) {
        *error = "cannot write " + out;
        return false;
    }
    return true;
}

} // namespace

bool MOVIEW_build(const MovieScript &script, MovieArtist *artist, std::vector<uint8_t> *out, std::string *error)
{
    int32_t frames = MOVIESCRIPT_frames(script);
    // Taken from the rounded frame count rather than the script's seconds, so the track is as long
    // as the picture.
    double seconds = (double)frames / script.rate;
    std::vector<std::vector<uint8_t>> audio;
    if (!script.sounds.empty()) {
        StreamSpec track;
        track.rate = SOUND_RATE;
        track.chunkframes = CHUNK_FRAMES;
        track.channels.resize(1);
        std::vector<uint8_t> file;
        if (!soundTrack(script, seconds, &track.channels[0], error) || !STRW_write(track, &file, error))
            return false;
        audio = chunks(file);
    }
    // The header first; the end chunk last.
    size_t next = 0, last = audio.empty() ? 0 : audio.size() - 1;
    auto put = [&](const std::vector<uint8_t> &c) { out->insert(out->end(), c.begin(), c.end()); };
    out->clear();
    if (!audio.empty())
        put(audio[next++]);
    MadEncoder e;
    e.width = script.width, e.height = script.height, e.quantiser = script.quantiser;
    // 65536000 is 1000 ms in 16.16; at 15 frames per second the duration is 4369067.
    e.duration = (uint32_t)std::lround(65536000.0 / script.rate);
    std::vector<uint32_t> rgb;
    for (int32_t n = 0; n < frames; n++) {
        double t = (double)n / script.rate;
        // Chunk next starts (next - 1) tenths of a second in, the header being chunk 0. Before
        // frame 0 this puts the five chunks that start at 0 to 0.4 s, then keeps that lead.
        while (next < last && (double)(next - 1) * CHUNK_FRAMES / SOUND_RATE < t + LEAD)
            put(audio[next++]);
        MOVIEDRAW_frame(artist, script, n, &rgb);
        std::vector<uint32_t> frame = MADENC_fromrgb(rgb, script.width, script.height);
        // With key = 5, frames 0 to 5 are key, unreferenced, predicted, unreferenced, predicted
        // and key.
        int32_t p = n % script.key;
        MadFrameKind kind = p == 0 ? MAD_FRAMEKEY : p % 2 ? MAD_FRAMEUNREFERENCED : MAD_FRAMEPREDICTED;
        if (!MADENC_frame(&e, frame.data(), kind, out)) {
            *error = "frame " + std::to_string(n) + " does not decode";
            return false;
        }
    }
    // Puts the sample chunks still left and then the end chunk, which the loop above holds back by
    // stopping at last.
    while (next < audio.size())
        put(audio[next++]);
    return true;
}

int MOVIEW_run(int argc, char **argv)
{
    // The arguments start at the script, without a program or command name before it.
    if (argc != 2) {
        std::fputs("usage: zantdata movie SCRIPT OUT.mad\n", stderr);
        return ZDCLI_USAGE;
    }
    std::string error;
    if (!buildFile(argv[0], argv[1], &error))
        return ZDCLI_failed(error);
    return ZDCLI_DONE;
}

bool MOVIEW_writeinstall(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/video", assets = std::string(ZANT_ASSETS) + "/video/";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    // Stops at the first script that fails; movies already written stay in the folder.
    for (const auto &movie : INSTALLED)
        if (!buildFile(assets + movie[0], folder + "/" + movie[1], error))
            return false;
    return true;
}
