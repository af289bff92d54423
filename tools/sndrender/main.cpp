// sndrender BANK OUT.wav [--sample N --note K --velocity V --pan P --pitch M
//   --lowpass HZ --highpass HZ --speed S --seconds S] [--script FILE]
//   [--rate R] [--channels 1|2] [--quality Q] [--reverb PRESET]
// plays one sample of a bank, or a scripted mix, into a WAV file for a person
// to hear; --speed is the time-stretch (0.5 shortens to half, 2 doubles).
// "sndrender --stream FILE.str [FILE.str ...] OUT.wav [options]" plays
// stream files back to back on one stream slot, until they have played
// (and a second more) unless --seconds says otherwise. "sndrender --seq
// FILE OUT.wav --bank BANK" plays a note sequence on the bank; "sndrender
// --crowd FILE.crd OUT.wav --bank BANK --intensity A:B:SECONDS --event
// K@SECONDS" plays a crowd bed whose intensity moves from A to B. "sndrender --describe FILE.wav" prints levels and frequencies of
// a WAV file, a quarter second at a time; with --onsets the times and levels
// where sounds start. "sndrender --music ROOT" writes the install tree's
// music, rendered through the library. "sndrender --match-script SCRIPT
// OUT.wav" renders the whole audio layer as a match drives it, over the
// install tree (build/install unless --install says).
#include "tools/sndrender/matchscript.h"
#include "tools/sndrender/measure.h"
#include "tools/sndrender/music.h"
#include "tools/sndrender/render.h"
#include "tools/zantdata/cli.h"

#include "engine/mem/heap.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int usage()
{
    std::fputs("usage: sndrender BANK OUT.wav [--sample N --note K --velocity V --pan P --pitch M\n"
               "                 --lowpass HZ --highpass HZ --speed S --seconds S]\n"
               "                 [--script FILE] [--rate R] [--channels 1|2] [--quality Q]\n"
               "                 [--reverb PRESET]\n"
               "       sndrender --seq FILE OUT.wav --bank BANK [--seconds S] [--rate R]\n"
               "       sndrender --crowd FILE.crd OUT.wav --bank BANK [--intensity A:B:SECONDS]\n"
               "                 [--event K@SECONDS ...] [--seconds S] [--rate R]\n"
               "       sndrender --stream FILE.str [FILE.str ...] OUT.wav [--seconds S] [--rate R]\n"
               "                 [--channels 1|2] [--quality Q] [--reverb PRESET]\n"
               "       sndrender --describe FILE.wav [--onsets]\n"
               "       sndrender --music ROOT\n"
               "       sndrender --match-script SCRIPT OUT.wav [--install DIR] [--seconds S]\n"
               "                 [--option N=V ...]\n",
               stderr);
    return 2;
}

int failed(const std::string &why)
{
    std::fprintf(stderr, "sndrender: %s\n", why.c_str());
    return 1;
}

bool number(const char *word, long low, long high, long *out)
{
    char *end = nullptr;
    *out = std::strtol(word, &end, 10);
    return *word && *end == '\0' && *out >= low && *out <= high;
}

bool endswith(const char *word, const char *end)
{
    size_t n = std::strlen(word), m = std::strlen(end);
    return n >= m && std::strcmp(word + n - m, end) == 0;
}

int describe(const char *path, bool onsets)
{
    std::vector<uint8_t> bytes;
    WavSound sound;
    std::string error;
    if (!ZDCLI_readfile(path, &bytes, &error) || !WAV_decode(bytes, &sound, &error))
        return failed(error);
    std::fputs((onsets ? SNDR_describeOnsets(sound) : SNDR_describe(sound)).c_str(), stdout);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--describe") == 0)
        return describe(argv[2], false);
    if (argc == 4 && std::strcmp(argv[1], "--describe") == 0 && std::strcmp(argv[3], "--onsets") == 0)
        return describe(argv[2], true);
    if (argc < 3)
        return usage();
    MEM_init(16 << 20);
    RenderJob job;
    std::string error;
    if (argc == 3 && std::strcmp(argv[1], "--music") == 0)
        return SNDR_writemusic(argv[2], &error) ? 0 : failed(error);
    if (argc >= 4 && std::strcmp(argv[1], "--match-script") == 0) {
        MatchScriptJob m;
        m.name = argv[2];
        m.out = argv[3];
        m.install = "build/install";
        std::vector<uint8_t> text;
        if (!ZDCLI_readfile(argv[2], &text, &error))
            return failed(error);
        m.script.assign(text.begin(), text.end());
        for (int i = 4; i < argc; i += 2) {
            if (i + 1 >= argc)
                return usage();
            std::string option = argv[i], value = argv[i + 1];
            size_t eq = value.find('=');
            if (option == "--install")
                m.install = value;
            else if (option == "--seconds")
                m.seconds = std::atof(value.c_str());
            else if (option == "--option" && eq != std::string::npos)
                m.options.push_back({std::atoi(value.substr(0, eq).c_str()), std::atoi(value.substr(eq + 1).c_str())});
            else
                return usage();
        }
        return SNDR_matchscript(m, &error) ? 0 : failed(error);
    }
    int first = 3;
    if (std::strcmp(argv[1], "--stream") == 0) {
        // The files up to the WAV file, which ends them.
        int i = 2;
        for (; i < argc && !endswith(argv[i], ".wav"); i++) {
            job.streams.emplace_back();
            if (!ZDCLI_readfile(argv[i], &job.streams.back(), &error))
                return failed(error);
        }
        if (i == argc || job.streams.empty())
            return usage();
        job.out = argv[i];
        job.untilplayed = true;
        job.seconds = 3600;
        first = i + 1;
    } else if (std::strcmp(argv[1], "--seq") == 0 || std::strcmp(argv[1], "--crowd") == 0) {
        if (argc < 4 || !ZDCLI_readfile(argv[2], argv[1][2] == 's' ? &job.sequence : &job.crowd, &error))
            return argc < 4 ? usage() : failed(error);
        job.out = argv[3];
        first = 4;
    } else {
        if (!ZDCLI_readfile(argv[1], &job.bank, &error))
            return failed(error);
        job.out = argv[2];
    }
    RenderLine single;
    single.op = RenderLine::PLAY;
    single.name = "sample";
    SND_defaultparams(&single.params);
    std::string script;
    bool seconds = false;
    for (int i = first; i < argc; i++) {
        std::string word = argv[i];
        if (i + 1 == argc)
            return usage();
        const char *value = argv[++i];
        long v;
        double d;
        char *end = nullptr;
        if (word == "--bank") {
            if (!ZDCLI_readfile(value, &job.bank, &error))
                return failed(error);
        } else if (word == "--intensity") {
            int a = -1, b = -1;
            double s = 0;
            if (std::sscanf(value, "%d:%d:%lf", &a, &b, &s) != 3 || a < 0 || a > 511 || b < 0 || b > 511 || s < 0)
                return usage();
            job.intensityfrom = a;
            job.intensityto = b;
            job.intensityseconds = s;
        } else if (word == "--event") {
            int k = -1;
            double s = -1;
            if (std::sscanf(value, "%d@%lf", &k, &s) != 2 || k < 0 || k > 15 || s < 0)
                return usage();
            job.events.push_back({k, (int32_t)std::lround(s * 100)});
        } else if (word == "--script") {
            script = value;
        } else if (word == "--seconds") {
            d = std::strtod(value, &end);
            if (*end != '\0' || !(d > 0 && d <= 3600))
                return usage();
            job.seconds = d;
            job.untilplayed = false;
            seconds = true;
        } else if (word == "--sample" && number(value, 0, 65535, &v)) {
            single.sample = (int32_t)v;
        } else if (word == "--note" && number(value, 0, 127, &v)) {
            single.params.note = (uint8_t)v;
        } else if (word == "--velocity" && number(value, 0, 127, &v)) {
            single.params.velocity = (uint8_t)v;
        } else if (word == "--pan" && number(value, 0, 127, &v)) {
            single.params.pan = (uint8_t)v;
        } else if (word == "--pitch" && number(value, 1, 65535, &v)) {
            single.params.pitchmultiplier = (uint16_t)v;
        } else if (word == "--lowpass" && number(value, 1, 65535, &v)) {
            single.params.lowpass = (uint16_t)v;
        } else if (word == "--highpass" && number(value, 0, 65535, &v)) {
            single.params.highpass = (uint16_t)v;
        } else if (word == "--speed") {
            d = std::strtod(value, &end);
            if (*end != '\0' || !(d >= 0.5 && d <= 2.0))
                return usage();
            single.params.timestretch = (uint16_t)std::lround(d * 4096.0);
        } else if (word == "--rate" && number(value, 11025, 48000, &v)) {
            job.rate = (int32_t)v;
        } else if (word == "--channels" && number(value, 1, 2, &v)) {
            job.channels = (int32_t)v;
        } else if (word == "--quality" && number(value, 0, 100, &v)) {
            job.quality = (int32_t)v;
        } else if (word == "--reverb" && number(value, 0, 255, &v)) {
            job.reverb = (int32_t)v;
        } else {
            return usage();
        }
    }
    if (!script.empty()) {
        std::vector<uint8_t> text;
        if (!ZDCLI_readfile(script, &text, &error) ||
            !SNDR_parsescript(std::string(text.begin(), text.end()), script, &job.script, &error))
            return failed(error);
        if (!seconds && !job.script.empty())
            job.seconds = job.script.back().tick / 100.0 + 2.0;
    } else if (job.streams.empty() && job.sequence.empty() && job.crowd.empty()) {
        job.script.push_back(single);
    }
    if (!SNDR_render(job, &error))
        return failed(error);
    return 0;
}
