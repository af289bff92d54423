// Bank manifests: each line read into curves, envelopes and tables by name,
// samples, and layers of key=value words that become header tags, with the
// layer's sound synthesised or read from a WAV file and laid out planar in
// its format.
#include "tools/zantdata/bank_manifest.h"

#include "tools/zantdata/bank_synth.h"
#include "tools/zantdata/byte_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/period_table.h"
#include "tools/zantdata/speech_encoder.h"
#include "tools/zantdata/xa_encoder.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace {

// Parses a manifest in one pass and turns it into a list of samples indexed by number. BANKM_build
// picks a reader by the first word of each line: curves, envelopes and tables go into the maps of
// a shared Reader, and a layer line looks them up there, so a definition has to stand above its
// use. readlayer gets its sound from BANKM_sound, checks the settings against it and adds a
// finished layer to the current sample. The first failure stops the pass, and its message carries
// the line number held in the Reader.
constexpr uint8_t FORMAT_PCM16 = 8;
constexpr uint8_t FORMAT_PCM8 = 9;
constexpr uint8_t FORMAT_XA = 10;
constexpr uint8_t FORMAT_SPEECH = 4;

// Both limits are inclusive. The order of the rows below is also the order in which readlayer
// emits these tags, however the layer line arranges its words.
struct Field {
    const char *name;
    uint8_t tag;
    int32_t low, high;
};

// The header fields a layer sets by value.
const Field FIELDS[] = {
    {"velocitylow", 1, 0, 127},       {"velocityhigh", 2, 0, 127},     {"keylow", 3, 0, 127},
    {"keyhigh", 4, 0, 127},           {"priority", 6, 0, 255},         {"rootkey", 7, 0, 127},
    {"release", 8, -128, 127},        {"bendrange", 10, 0, 127},       {"pan", 12, 0, 127},
    {"randompan", 13, 0, 127},        {"volume", 14, 0, 127},          {"randomvolume", 15, 0, 127},
    {"finetune", 16, -32768, 32767},  {"randompitch", 17, 0, 32767},   {"reverbsend", 19, 0, 127},
    {"envelopestart", 28, 0, 127},    {"volumemodrandom", 31, 0, 255}, {"pitchmoddepth", 34, -32768, 32767},
    {"pitchmodrandom", 35, 0, 255},     {"grouprandompitch", 36, 0, 32767}, {"panspread", 37, -128, 127},
    {"planar", 128, 0, 1},            {"kindflags", 140, 0, 255},      {"altkindflags", 161, 0, 255},
    {"angle0", 156, 0, 65535},        {"angle1", 157, 0, 65535},       {"angle2", 158, 0, 65535},
    {"angle3", 159, 0, 65535},
};

// The tags of a channel's data offset and period table.
const uint8_t CHANNEL_TAGS[4] = {136, 137, 148, 149};

// The state of one build, shared by the line readers. The line number counts from 1 because it is
// raised before a line is handled.
struct Reader {
    std::string name;
    std::string folder;
    int32_t line = 0;
    std::string error;
    std::map<std::string, std::vector<uint8_t>> curves, envelopes, tables;
    std::map<std::string, int32_t> segments; // of each envelope

    // Returns false so that a reader can record its message and give up in one statement.
    bool fail(const std::string &why)
    {
        error = name + ":" + std::to_string(line) + ": " + why;
        return false;
    }
};

// Takes the whole word or nothing: "12x" stops at the x and is refused. strtoll clamps a value too
// large for it, and the range check then turns that away for the narrower ranges used here. *out
// is written only on success.
bool number(const std::string &word, int64_t low, int64_t high, int64_t *out)
{
    if (word.empty())
        return false;
    char *end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 10);
    if (*end != '\0' || v < low || v > high)
        return false;
    *out = v;
    return true;
}

bool decimal(const std::string &word, double *out)
{
    char *end = nullptr;
    *out = std::strtod(word.c_str(), &end);
    // isfinite refuses "inf" and "nan", which strtod accepts, and a value such as 1e999 that
    // overflows. Unlike number, this has already written *out by then.
    return !word.empty() && *end == '\0' && std::isfinite(*out);
}

bool readcurve(Reader &r, const std::vector<std::string> &w)
{
    if (w.size() < 3)
        return r.fail("a curve needs a name and its values");
    std::vector<uint8_t> curve;
    if (w[2] == "power") {
        double e;
        if (w.size() != 4 || !decimal(w[3], &e) || e <= 0)
            return r.fail("\"curve NAME power E\" needs one exponent above 0");
        // Scaling i to 0..1 pins the ends at 0 and 127 for any exponent above 0. With E = 2, entry
        // 64 is 127 * (64 / 127)^2 = 32.25, stored as 32.
        for (int32_t i = 0; i < 128; i++)
            curve.push_back((uint8_t)std::lround(127.0 * std::pow(i / 127.0, e)));
    } else {
        // 130 words are the keyword, the name and 128 values.
        if (w.size() != 130)
            return r.fail("a curve has 128 values, not " + std::to_string(w.size() - 2));
        for (size_t i = 2; i < w.size(); i++) {
            int64_t v;
            if (!number(w[i], 0, 127, &v))
                return r.fail("curve value \"" + w[i] + "\" is not 0..127");
            curve.push_back((uint8_t)v);
        }
    }
    // A repeated name replaces the earlier curve for later lookups.
    r.curves[w[1]] = curve;
    return true;
}

bool readenvelope(Reader &r, const std::vector<std::string> &w)
{
    // 257 words are the keyword, the name and 255 segments.
    if (w.size() < 3 || w.size() > 257)
        return r.fail("an envelope needs a name and 1 to 255 segments TICKS:LEVEL");
    std::vector<uint8_t> table;
    for (size_t i = 2; i < w.size(); i++) {
        size_t colon = w[i].find(':');
        int64_t ticks, level;
        if (colon == std::string::npos || !number(w[i].substr(0, colon), INT32_MIN, INT32_MAX, &ticks) ||
            !number(w[i].substr(colon + 1), 0, 127, &level))
            return r.fail("segment \"" + w[i] + "\" is not TICKS:LEVEL with a level of 0..127");
        // Ticks may be negative; the cast keeps their two's complement bits, so -1 becomes
        // 0xFFFFFFFF.
        BYTEW_appendle(&table, (uint32_t)ticks, 4);
        BYTEW_appendle(&table, (uint32_t)level, 4);
    }
    r.envelopes[w[1]] = table;
    // Kept beside the bytes because a layer must state the number of segments, which differs from
    // the table's size in bytes. Both maps are written together under the same name.
    r.segments[w[1]] = (int32_t)(w.size() - 2);
    return true;
}

bool readtable(Reader &r, const std::vector<std::string> &w)
{
    if (w.size() < 3 || w.size() > 257)
        return r.fail("a table needs a name and 1 to 255 values");
    std::vector<uint8_t> table;
    for (size_t i = 2; i < w.size(); i++) {
        int64_t v;
        if (!number(w[i], -128, 127, &v))
            return r.fail("table value \"" + w[i] + "\" is not -128..127");
        // A negative value is kept as its two's complement byte, -1 as 255. One byte a value lets
        // readlayer use the table's size as its length.
        table.push_back((uint8_t)v);
    }
    r.tables[w[1]] = table;
    return true;
}

// What a layer line says, before its sound is made.
struct LayerWords {
    std::map<std::string, std::string> value;
    // Hooks may repeat, so they are held apart from the map, where a second use of a key is an
    // error.
    std::vector<std::string> hooks;
};

// Adds the file and line to the plain reason BANKM_sound gives. The words are passed as non-const
// because that function's lookups can insert empty entries for "source" and "file".
bool sound(Reader &r, LayerWords &lw, SynthSound *out)
{
    std::string why;
    return BANKM_sound(lw.value, r.folder, out, &why) || r.fail(why);
}

// Encodes one channel on its own, since channels are stored one after another and not interleaved.
std::vector<uint8_t> block(const std::vector<int16_t> &samples, uint8_t format)
{
    if (format == FORMAT_XA)
        return XAENC_encode(samples.data(), (int32_t)samples.size(), nullptr);
    if (format == FORMAT_SPEECH)
        return SPEECHENC_encode(samples.data(), (int32_t)samples.size(), nullptr);
    std::vector<uint8_t> out;
    for (int16_t v : samples) {
        // The shift keeps the upper byte and rounds downwards: 1000 becomes 3 and -1000 becomes
        // -4, stored as 252.
        if (format == FORMAT_PCM8)
            out.push_back((uint8_t)(int8_t)(v >> 8));
        else
            BYTEW_appendle(&out, (uint16_t)v, 2);
    }
    return out;
}

// Hands back a pointer into the map, which stays valid while other names are added. The kind
// serves only the message.
bool named(Reader &r, const std::map<std::string, std::vector<uint8_t>> &table, const std::string &kind,
           const std::string &name, const std::vector<uint8_t> **out)
{
    auto found = table.find(name);
    if (found == table.end())
        return r.fail("no " + kind + " \"" + name + "\" above this line");
    *out = &found->second;
    return true;
}

// Layer keys that are not plain numeric fields. A new key must be listed here or in FIELDS, or
// readlayer refuses it; "hook" is missing because it is handled before this check.
const char *const SOUND_KEYS[] = {"source", "seed", "seconds", "channels", "file", "format", "loop", "stretch",
                                  "volumecurve", "bendcurve", "envelope", "volumemod", "pitchmod", "tag138data",
                                  "rate", "loopstart", "loopend"};

bool knownkey(const std::string &key)
{
    for (const Field &f : FIELDS)
        if (key == f.name)
            return true;
    for (const char *k : SOUND_KEYS)
        if (key == k)
            return true;
    return false;
}

// Builds the layer in a local and moves it into the sample as the last step, so a refused line
// leaves the sample as it was. A null sample means no sample line has come yet.
bool readlayer(Reader &r, const std::vector<std::string> &w, BankSample *sample)
{
    if (!sample)
        return r.fail("a layer before any sample");
    LayerWords lw;
    for (size_t i = 1; i < w.size(); i++) {
        // Only the first '=' splits the word, so "hook=a=b" has the value "a=b". An empty key is
        // refused, an empty value is not.
        size_t eq = w[i].find('=');
        if (eq == std::string::npos || eq == 0)
            return r.fail("\"" + w[i] + "\" is not KEY=VALUE");
        std::string key = w[i].substr(0, eq), value = w[i].substr(eq + 1);
        if (key == "hook") {
            if (lw.hooks.size() == 4)
                return r.fail("a layer holds at most 4 hooks");
            lw.hooks.push_back(value);
            continue;
        }
        if (!knownkey(key))
            return r.fail("unknown field \"" + key + "\"");
        if (lw.value.count(key))
            return r.fail("field \"" + key + "\" given twice");
        lw.value[key] = value;
    }
    int64_t rate;
    // This has to come before the sound is made, because BANKM_sound converts the rate without
    // checking it.
    if (lw.value.count("rate") && !number(lw.value["rate"], 4000, 65535, &rate))
        return r.fail("rate=" + lw.value["rate"] + " is not 4000..65535");
    SynthSound made;
    if (!sound(r, lw, &made))
        return false;
    std::string format = lw.value.count("format") ? lw.value["format"] : "pcm16";
    const std::map<std::string, uint8_t> codes = {
        {"pcm16", FORMAT_PCM16}, {"pcm8", FORMAT_PCM8}, {"xa", FORMAT_XA}, {"speech", FORMAT_SPEECH}};
    if (!codes.count(format))
        return r.fail("format=" + format + " is not pcm16, pcm8, xa or speech");
    uint8_t code = codes.at(format);
    const std::vector<std::vector<int16_t>> &channels = made.sound.channels;
    int32_t length = channels.empty() ? 0 : (int32_t)channels[0].size();
    // CHANNEL_TAGS has four entries and is indexed by channel below, hence the limit. A length of
    // at least 1 also keeps length - 1 a valid last frame for the loop checks.
    if (channels.empty() || channels.size() > 4 || length == 0)
        return r.fail("its sound has no samples or more than 4 channels");

    BankLayer layer;
    std::vector<BankTag> &tags = layer.tags;
    for (const Field &f : FIELDS) {
        auto given = lw.value.find(f.name);
        if (given == lw.value.end())
            continue;
        int64_t v;
        if (!number(given->second, f.low, f.high, &v))
            return r.fail(std::string(f.name) + "=" + given->second + " is not " + std::to_string(f.low) + ".." +
                          std::to_string(f.high));
        tags.push_back(BANKW_value(f.tag, (int32_t)v));
    }
    struct Named {
        const char *key;
        uint8_t tag;
        const std::map<std::string, std::vector<uint8_t>> *table;
        const char *kind;
    };
    // Each name is resolved in the map that suits its key, so a curve cannot be given where an
    // envelope is expected.
    const Named refs[] = {{"volumecurve", 18, &r.curves, "curve"},     {"bendcurve", 23, &r.curves, "curve"},
                          {"envelope", 25, &r.envelopes, "envelope"},  {"volumemod", 29, &r.tables, "table"},
                          {"pitchmod", 32, &r.tables, "table"}};
    int32_t volmodlength = 0, pitchmodlength = 0;
    for (const Named &n : refs) {
        if (!lw.value.count(n.key))
            continue;
        const std::vector<uint8_t> *data;
        if (!named(r, *n.table, n.kind, lw.value[n.key], &data))
            return false;
        tags.push_back(BANKW_offset(n.tag, *data));
        // An envelope is followed by its segment count, the two modulation tables by their size in
        // bytes, which is their number of values.
        if (n.tag == 25)
            tags.push_back(BANKW_value(9, r.segments[lw.value[n.key]]));
        if (n.tag == 29)
            tags.push_back(BANKW_value(30, volmodlength = (int32_t)data->size()));
        if (n.tag == 32)
            tags.push_back(BANKW_value(33, pitchmodlength = (int32_t)data->size()));
    }
    int64_t random = 0;
    // The length is 0 without a volumemod table, so then only 0 passes; with a table of 4 values,
    // 4 passes and 5 is refused. The field's own range was already checked above.
    if (lw.value.count("volumemodrandom") && number(lw.value["volumemodrandom"], 0, 255, &random) &&
        random > volmodlength)
        return r.fail("volumemodrandom passes the volume modulation table's length");
    if (lw.value.count("pitchmodrandom") && lw.value["pitchmodrandom"] != "0" && pitchmodlength == 0)
        return r.fail("pitchmodrandom needs a pitchmod table");
    // The hook's characters are stored without a terminating zero.
    for (const std::string &hook : lw.hooks)
        tags.push_back(BANKW_data(20, std::vector<uint8_t>(hook.begin(), hook.end())));
    if (lw.value.count("tag138data")) {
        const std::string &t = lw.value["tag138data"];
        tags.push_back(BANKW_data(138, std::vector<uint8_t>(t.begin(), t.end())));
    }

    // -1 means not set, and a loop exists below only when loopend is above 0. The explicit
    // loopstart and loopend are read after loop= and override what it chose.
    int64_t loopstart = -1, loopend = -1;
    if (lw.value.count("loop")) {
        if (lw.value["loop"] != "on" && lw.value["loop"] != "off")
            return r.fail("loop=" + lw.value["loop"] + " is not on or off");
        if (lw.value["loop"] == "on") {
            // A loop that came with the sound is preferred, as its ends were made to join.
            // Otherwise the whole sound loops: 44100 frames give 0..44099. A sound of one frame
            // gives an end of 0 and so no loop.
            loopstart = made.loopend > 0 ? made.loopstart : 0;
            loopend = made.loopend > 0 ? made.loopend : length - 1;
        }
    }
    if (lw.value.count("loopstart") && !number(lw.value["loopstart"], 0, length - 1, &loopstart))
        return r.fail("loopstart=" + lw.value["loopstart"] + " is not inside the sound's " + std::to_string(length) +
                      " frames");
    if (lw.value.count("loopend") && !number(lw.value["loopend"], 1, length - 1, &loopend))
        return r.fail("loopend=" + lw.value["loopend"] + " is not inside the sound's " + std::to_string(length) +
                      " frames");
    // This catches a loopend given without any start, which leaves loopstart at -1, as well as
    // ends in the wrong order.
    if (loopend > 0 && (loopstart < 0 || loopstart > loopend))
        return r.fail("the loop's start is not between 0 and its end");
    if (loopend > 0 && code == FORMAT_SPEECH)
        return r.fail("format=speech has no looping form");
    // 0 stands for no stretch, as the accepted values begin at 1.
    int64_t stretch = 0;
    if (lw.value.count("stretch") && !number(lw.value["stretch"], 1, PERIODS_HMAX, &stretch))
        return r.fail("stretch=" + lw.value["stretch"] + " is not 1.." + std::to_string(PERIODS_HMAX));
    // A given rate= wins over the sound's own. For a WAV source only the tag changes; the samples
    // are not resampled.
    if (!lw.value.count("rate"))
        tags.push_back(BANKW_value(132, made.sound.rate));
    else
        tags.push_back(BANKW_value(132, (int32_t)std::atoi(lw.value["rate"].c_str())));
    tags.push_back(BANKW_value(130, (int32_t)channels.size()));
    tags.push_back(BANKW_value(133, length, 4));
    if (loopend > 0) {
        tags.push_back(BANKW_value(134, (int32_t)loopstart));
        tags.push_back(BANKW_value(135, (int32_t)loopend));
    }
    for (size_t c = 0; c < channels.size(); c++) {
        tags.push_back(BANKW_channel(CHANNEL_TAGS[c], (int32_t)c));
        // The period table is made from the plain samples, before block encodes them. Channel 0
        // uses tag 152 and channel 3 tag 155.
        if (stretch)
            tags.push_back(BANKW_data((uint8_t)(152 + c),
                                      PERIODS_table(channels[c].data(), length, (int32_t)stretch)));
        layer.channels.push_back(block(channels[c], code));
    }
    tags.push_back(BANKW_value(160, code));
    sample->layers.push_back(std::move(layer));
    return true;
}

std::vector<std::string> words(const std::string &line)
{
    std::vector<std::string> out;
    // Without a '#', find gives npos and substr keeps the whole line. There is no quoting, so a
    // value can hold neither a space nor a '#': "hook=a#b" is read as "hook=a".
    std::istringstream in(line.substr(0, line.find('#')));
    std::string w;
    while (in >> w)
        out.push_back(w);
    return out;
}

} // namespace

std::vector<std::string> BANKM_words(const std::string &line)
{
    return words(line);
}

bool BANKM_number(const std::string &word, int64_t low, int64_t high, int64_t *out)
{
    return number(word, low, high, out);
}

// Makes a sound from key=value words, either by decoding a WAV file or by passing the settings to
// the synthesiser. The reason in *why has no line number; the caller adds its own position.
bool BANKM_sound(std::map<std::string, std::string> &values, const std::string &folder, SynthSound *out,
                 std::string *why)
{
    const std::string source = values["source"];
    if (source.empty())
        return (*why = "a layer needs a source=", false);
    if (source == "wav") {
        std::string file = values["file"];
        if (file.empty())
            return (*why = "source=wav needs file=PATH", false);
        // A relative path starts from the given folder: "kick.wav" with "banks" becomes
        // "banks/kick.wav".
        std::string path = file[0] == '/' ? file : folder + "/" + file;
        std::vector<uint8_t> bytes;
        std::string reason;
        if (!ZDCLI_readfile(path, &bytes, &reason) || !WAV_decode(bytes, &out->sound, &reason))
            return (*why = path + ": " + reason, false);
        // The WAV branch ends here, so seed, rate, channels and seconds have no effect on the
        // decoded sound.
        return true;
    }
    SynthSettings s;
    s.kind = source;
    int64_t v;
    double d;
    if (values.count("seed")) {
        if (!number(values["seed"], 0, UINT32_MAX, &v))
            return (*why = "seed=" + values["seed"] + " is not a number", false);
        s.seed = (uint32_t)v;
    }
    // atoi reports no errors, so the caller must have checked the rate beforehand, as readlayer
    // does.
    if (values.count("rate"))
        s.rate = std::atoi(values["rate"].c_str());
    if (values.count("channels")) {
        if (!number(values["channels"], 1, 4, &v))
            return (*why = "channels=" + values["channels"] + " is not 1..4", false);
        s.channels = (int32_t)v;
    }
    if (values.count("seconds")) {
        if (!decimal(values["seconds"], &d) || d <= 0 || d > 60)
            return (*why = "seconds=" + values["seconds"] + " is not above 0 and at most 60", false);
        s.seconds = d;
    }
    // The source name is passed on as the kind without a check here; a refusal is left to
    // SYNTH_make.
    return SYNTH_make(s, out, why);
}

// The position in *out is the sample's number, and numbers the manifest skips stay as entries not
// marked present. On failure *out may hold the samples read so far, and *error is set.
bool BANKM_build(const std::string &text, const std::string &name, const std::string &folder,
                 std::vector<BankSample> *out, std::string *error)
{
    Reader r;
    r.name = name;
    r.folder = folder;
    out->clear();
    BankSample *sample = nullptr;
    int32_t sampleline = 0;
    // A sample ends at the next sample line or the end of the text.
    auto closed = [&]() {
        if (!sample || !sample->layers.empty())
            return true;
        // Moves the line back to the sample's own, so that the message points there and not at the
        // line that ended it. The build stops afterwards, so the count is not needed again.
        r.line = sampleline;
        return r.fail("the sample has no layer");
    };
    std::istringstream in(text);
    std::string line;
    bool ok = true;
    while (ok && std::getline(in, line)) {
        r.line++;
        std::vector<std::string> w = words(line);
        if (w.empty())
            continue;
        if (w[0] == "curve") {
            ok = readcurve(r, w);
        } else if (w[0] == "envelope") {
            ok = readenvelope(r, w);
        } else if (w[0] == "table") {
            ok = readtable(r, w);
        } else if (w[0] == "sample") {
            int64_t n;
            if (w.size() < 3 || w.size() > 4 || !number(w[1], 0, 65534, &n) ||
                (w.size() == 4 && w[3] != "longhead")) {
                ok = r.fail("\"sample N NAME [longhead]\" with N of 0..65534");
                break;
            }
            // This must run before sample is pointed at the new entry, while it still refers to
            // the one being ended.
            if (!closed()) {
                ok = false;
                break;
            }
            if ((size_t)n < out->size() && (*out)[(size_t)n].present) {
                ok = r.fail("sample " + w[1] + " is there already");
                break;
            }
            // Growing the vector can move its entries, so the pointer is taken afresh straight
            // after. Nothing else in the loop resizes it, which keeps the pointer valid for the
            // layer lines that follow. Sample 5 in an empty list makes 6 entries.
            if ((size_t)n >= out->size())
                out->resize((size_t)n + 1);
            sample = &(*out)[(size_t)n];
            sampleline = r.line;
            sample->present = true;
            // The fourth word can only be "longhead" by now, so its presence is enough. The
            // sample's name is required but not stored.
            sample->longhead = w.size() == 4;
        } else if (w[0] == "layer") {
            ok = readlayer(r, w, sample);
        } else {
            ok = r.fail("unknown line \"" + w[0] + "\" (curve, envelope, table, sample or layer)");
        }
    }
    // The last sample has no following sample line to close it. An earlier failure skips this
    // check, so its message is not overwritten.
    ok = ok && closed();
    if (!ok)
        *error = r.error;
    return ok;
}
