// movieplay FILE.mad [--info] [--frames DIR] [--zoom 0-3] [--bits 15|16|32] [--wav OUT.wav] [--window]
#include "tools/movieplay/movieframes.h"
#include "tools/movieplay/moviewindow.h"
#include "tools/zantdata/wav_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: movieplay FILE.mad [--info] [--frames DIR] [--zoom 0-3] [--bits 15|16|32] [--wav OUT.wav]"
               " [--window]\n",
               stderr);
    return 2;
}

int fail(const std::string &why)
{
    std::fprintf(stderr, "movieplay: %s\n", why.c_str());
    return 1;
}

// Takes the lowest byte first, so 0x44434241 reads "ABCD". A byte outside printable ASCII becomes
// '?', which keeps the text at four characters and the chunk columns aligned.
std::string tagText(uint32_t tag)
{
    std::string s;
    for (int i = 0; i < 4; i++) {
        char c = (char)(tag >> (8 * i));
        s += c >= 0x20 && c < 0x7F ? c : '?';
    }
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    std::string file = argv[1], frames, wav;
    bool info = false, window = false;
    int zoom = 0, bits = 16;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        // An option that needs a value is matched only if another word follows; as the last word
        // it falls through to usage.
        bool more = i + 1 < argc;
        if (a == "--info")
            info = true;
        else if (a == "--frames" && more)
            frames = argv[++i];
        else if (a == "--wav" && more)
            wav = argv[++i];
        else if (a == "--zoom" && more)
            zoom = std::atoi(argv[++i]);
        else if (a == "--window")
            window = true;
        else if (a == "--bits" && more)
            bits = std::atoi(argv[++i]);
        else
            return usage();
    }
    if (zoom < 0 || zoom > 3 || (bits != 15 && bits != 16 && bits != 32))
        return usage();
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return fail("cannot read " + file);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function and not a vector.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    MovieFile movie;
    std::string error;
    if (!MOVIEF_read(bytes, &movie, &error))
        return fail(file + ": " + error);
    // The listing is also what a call with no output option gets. The outputs below are
    // independent, so one run may list, write frames, write sound and open the window, in that
    // order.
    if (info || (frames.empty() && wav.empty() && !window)) {
        // The frame time is milliseconds in 16.16 fixed point: 2621440 prints as 40.000.
        std::printf("%d x %d, %.3f ms a frame, sound %d Hz x %d, %zu samples\n", movie.width, movie.height,
                    movie.duration / 65536.0, movie.rate, movie.channels, movie.samples.size());
        for (const MovieChunk &c : movie.chunks)
            std::printf("%8u %s %u\n", c.offset, tagText(c.tag).c_str(), c.size);
    }
    if (!frames.empty()) {
        // All frames are decoded before the first is written, so a movie that fails to decode
        // leaves no pictures from this run.
        std::vector<ImagePicture> pictures;
        if (!MOVIEF_frames(movie, zoom, bits, &pictures, &error))
            return fail(file + ": " + error);
        for (size_t i = 0; i < pictures.size(); i++) {
            // Large enough for any index: 7 characters, up to 20 digits, 4 for ".png" and the
            // closing zero make 32.
            char name[32];
            std::snprintf(name, sizeof name, "/frame-%04zu.png", i);
            if (!IMAGEIO_writepicture(frames + name, pictures[i], &error))
                return fail(error);
        }
    }
    if (!wav.empty()) {
        WavSound sound;
        sound.rate = movie.rate;
        sound.channels.resize((size_t)movie.channels);
        // The samples are interleaved, one per channel in turn: with two channels, samples 0, 2, 4
        // go to channel 0 and 1, 3, 5 to channel 1.
        for (size_t i = 0; i < movie.samples.size(); i++)
            sound.channels[i % movie.channels].push_back(movie.samples[i]);
        // Channel 0 gets the first sample of each round, so none is longer. If the last round is
        // incomplete, the others are padded with zero: 5 samples over two channels split 3 and 2
        // and end as 3 and 3.
        size_t n = sound.channels[0].size();
        for (auto &c : sound.channels)
            c.resize(n);
        std::vector<uint8_t> out = WAV_encode(sound, 16);
        std::ofstream o(wav, std::ios::binary);
        o.write(reinterpret_cast<const char *>(out.data()), (std::streamsize)out.size());
        // Also catches a file that could not be opened, since the write above then does nothing
        // and the stream stays failed.
        if (!o)
            return fail("cannot write " + wav);
    }
    // The file was read whole first: a damaged one is refused before the window opens.
    if (window && !MOVIEWIN_play(file, ZANT_INSTALL_DIR, &error))
        return fail(error);
    return 0;
}
