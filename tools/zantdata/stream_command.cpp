// The stream subcommand: the manifest's one stream line read into a stream description,
// its sound made as a bank layer's would be, and the file written; a
// refused manifest writes nothing.
#include "tools/zantdata/stream_command.h"

#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/period_table.h"

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Turns a one-line text manifest into a stream file on disk. STRW_command reads the manifest and
// hands its text and folder to STRW_manifest, which splits each line into words and lets fromline
// fill a StreamSpec from the stream line. That description must pass STRW_check before STRW_write
// builds the bytes in memory, and the output is opened only after that. Errors travel back as
// text, and STRW_manifest puts the manifest's name and line number in front.
const char *const KEYS[] = {"source", "seed",  "seconds", "channels", "rate",   "file",   "format", "planar",
                            "count",  "chunk", "stretch", "angle0",   "angle1", "angle2", "angle3"};

bool known(const std::string &key)
{
    for (const char *k : KEYS)
        if (key == k)
            return true;
    return false;
}

bool onoff(const std::string &word, bool *out)
{
    if (word != "on" && word != "off")
        return false;
    *out = word == "on";
    return true;
}

// Reads the words after w[0], which the caller has already matched as "stream". Fields not given
// keep the StreamSpec defaults, and a refusal can leave *out partly filled.
bool fromline(const std::vector<std::string> &w, const std::string &folder, StreamSpec *out, std::string *why)
{
    std::map<std::string, std::string> v;
    for (size_t i = 1; i < w.size(); i++) {
        size_t eq = w[i].find('=');
        // A word such as "=5" has no key and is refused, while "seed=" passes with an empty value.
        // Only the first '=' splits, so "file=a=b.wav" gives the value "a=b.wav".
        if (eq == std::string::npos || eq == 0)
            return (*why = "\"" + w[i] + "\" is not KEY=VALUE", false);
        std::string key = w[i].substr(0, eq);
        if (!known(key))
            return (*why = "unknown field \"" + key + "\"", false);
        if (v.count(key))
            return (*why = "field \"" + key + "\" given twice", false);
        v[key] = w[i].substr(eq + 1);
    }
    int64_t n;
    // Only the range is tested here and n is dropped; the rate that counts is the one the made
    // sound reports below.
    if (v.count("rate") && !BANKM_number(v["rate"], 4000, 65535, &n))
        return (*why = "rate=" + v["rate"] + " is not 4000..65535", false);
    SynthSound made;
    if (!BANKM_sound(v, folder, &made, why))
        return false;
    out->rate = made.sound.rate;
    out->channels = made.sound.channels;
    const std::map<std::string, StreamSpec::Format> formats = {
        {"pcm16", StreamSpec::PCM16}, {"pcm8", StreamSpec::PCM8}, {"xa", StreamSpec::XA}, {"speech", StreamSpec::SPEECH}};
    std::string format = v.count("format") ? v["format"] : "pcm16";
    if (!formats.count(format))
        return (*why = "format=" + format + " is not pcm16, pcm8, xa or speech", false);
    out->format = formats.at(format);
    if (v.count("planar") && !onoff(v["planar"], &out->planar))
        return (*why = "planar=" + v["planar"] + " is not on or off", false);
    if (v.count("count") && !onoff(v["count"], &out->count))
        return (*why = "count=" + v["count"] + " is not on or off", false);
    if (v.count("chunk")) {
        if (!BANKM_number(v["chunk"], 1, 1 << 20, &n))
            return (*why = "chunk=" + v["chunk"] + " is not 1.." + std::to_string(1 << 20), false);
        out->chunkframes = (int32_t)n;
    }
    // stretch=0 is refused; leaving the field out is how a manifest asks for no period tables.
    if (v.count("stretch")) {
        if (!BANKM_number(v["stretch"], 1, PERIODS_HMAX, &n))
            return (*why = "stretch=" + v["stretch"] + " is not 1.." + std::to_string(PERIODS_HMAX), false);
        out->stretch = (int32_t)n;
    }
    // The channels must already be in *out, because an angle is accepted only for a channel that
    // exists: angle1 on a mono sound fails, as 1 >= 1.
    for (int32_t c = 0; c < 4; c++) {
        std::string key = "angle" + std::to_string(c);
        if (!v.count(key))
            continue;
        if (!BANKM_number(v[key], 0, 65535, &n) || (size_t)c >= out->channels.size())
            return (*why = key + "=" + v[key] + " is not 0..65535 for a channel the sound has", false);
        // One given angle makes the list cover every channel, with 0 for those not given: a stereo
        // sound with only angle1=16384 ends as {0, 16384}.
        out->angles.resize(out->channels.size(), 0);
        out->angles[(size_t)c] = (int32_t)n;
    }
    return true;
}

} // namespace

bool STRW_manifest(const std::string &text, const std::string &name, const std::string &folder, StreamSpec *out,
                   std::string *error)
{
    std::istringstream in(text);
    std::string line;
    // found holds the accepted line's number and doubles as a flag, which works because lines
    // count from 1.
    int32_t number = 0, found = 0;
    while (std::getline(in, line)) {
        number++;
        std::vector<std::string> w = BANKM_words(line);
        if (w.empty())
            continue;
        std::string why;
        if (w[0] != "stream")
            why = "unknown line \"" + w[0] + "\" (stream)";
        else if (found)
            why = "a second stream line (one file is one stream)";
        else if (fromline(w, folder, out, &why) && STRW_check(*out, &why))
            found = number;
        if (!why.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
    }
    if (!found) {
        *error = name + ":" + std::to_string(number) + ": no stream line";
        return false;
    }
    return true;
}

int STRW_command(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: zantdata stream MANIFEST OUT.str\n", stderr);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> text, file;
    std::string error;
    if (!ZDCLI_readfile(argv[0], &text, &error))
        return ZDCLI_failed(error);
    // A bare file name has an empty parent path, so "." stands in: "a.txt" gives ".",
    // "sounds/a.txt" gives "sounds".
    std::string folder = std::filesystem::path(argv[0]).parent_path().string();
    StreamSpec wanted;
    if (!STRW_manifest(std::string(text.begin(), text.end()), argv[0], folder.empty() ? "." : folder, &wanted,
                       &error) ||
        !STRW_write(wanted, &file, &error))
        return ZDCLI_failed(error);
    if (!ZDCLI_writefile(argv[1], file))
        return ZDCLI_failed(std::string("cannot write ") + argv[1]);
    return ZDCLI_DONE;
}
