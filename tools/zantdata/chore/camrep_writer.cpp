// "camrep.dat": the script header and directory, the scripts, the scene
// header and table, the scene records. The pointer fields are left 0: the
// game reaches scripts and scenes by offset.
#include "tools/zantdata/chore/camrep_writer.h"

#include "engine/mem/byteorder.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/scene_writer.h"

#include <cstdio>
#include <sstream>

namespace {

// Compiles a line-based text source into one binary image. The parser turns each script's
// mnemonics into opcode bytes and keeps scenes as names, building each named scene once just to
// reject a bad name at its own line. The byte writer then lays out the parsed source and builds
// the scenes again, this time keeping their records. The command and the install step run the same
// read, parse, serialise chain and write a file only after every stage has succeeded, so a failed
// stage may leave partial results in its output argument.
constexpr uint16_t kSceneKeys = 40;
// The glide to the second eye lasts the rest of the scene: key frames are 4
// ticks of 60 a second apart, camera times fifteenths of a second.
constexpr uint16_t kGlideTime = (kSceneKeys - 1) * 4 * 15 / 60;

// A word with an optional operand has two opcodes, so the choice between them records in the byte
// stream whether the extra operand byte follows.
struct Mnemonic {
    const char *word;
    uint8_t plain, withOffset; // the opcode without and with the optional operand
    int32_t operands;          // required operands (the optional one not counted)
    bool optional;
};

// For example "seek 1" becomes the bytes 1 1, while "seek 1 -5" becomes 2 1 251.
constexpr Mnemonic kMnemonics[] = {
    {"scene", 0, 0, 1, false}, {"seek", 1, 2, 1, true},   {"advance", 3, 3, 1, false}, {"rewind", 6, 6, 1, false},
    {"speed", 7, 7, 2, false}, {"play", 8, 9, 1, true},   {"playn", 10, 10, 1, false}, {"end", 11, 11, 0, false},
};

// Appends the low n bytes of v, lowest first, whatever the host's byte order; n may be at most 4.
// 0x1234 with n = 2 gives 34 12.
void put(std::vector<uint8_t> *out, uint32_t v, int32_t n)
{
    for (int32_t i = 0; i < n; i++)
        out->push_back((uint8_t)(v >> (8 * i)));
}

// Accepts a whole decimal word within low..high, both included. Trailing characters such as "12x"
// fail, and a value too big for long is clamped by strtol and then fails the range check. On
// failure *out is left alone.
bool number(const std::string &word, long low, long high, long *out)
{
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end || v < low || v > high)
        return false;
    *out = v;
    return true;
}

// The eyes stand inside the ground, between the lines and the stands (the
// end stands' fronts lie some 1500 behind the goal lines, the long stands'
// some 1100 beyond the touch lines), drawn for the goal at positive z.
constexpr CamrepShot kShots[] = {
    {"behindgoal", {0, 320, 3900}, {0, 280, 3600}, false},
    {"goalline", {2800, 220, 2900}, {2400, 200, 2900}, false},
    {"shaken", {1200, 160, 3800}, {800, 150, 3500}, true},
    {"scorerrun", {-2400, 300, 1200}, {-1800, 260, 2400}, false},
    {"sideline", {-2800, 400, 0}, {-2800, 400, 1600}, false},
};

} // namespace

const CamrepShot *CAMREPW_shot(const std::string &name)
{
    for (const CamrepShot &s : kShots)
        if (name == s.name)
            return &s;
    return nullptr;
}

// Builds one record: a short script plus a camera stream that places the eye at key 0, starts the
// glide at key 1 and closes at the last key. The output is replaced only after the scene writer
// has succeeded.
bool CAMREPW_scene(const std::string &name, std::vector<uint8_t> *out, std::string *error)
{
    const CamrepShot *shot = CAMREPW_shot(name);
    if (!shot) {
        *error = "no scene named " + name;
        return false;
    }
    SceneBlobSource s;
    s.sceneId = 0;
    s.variant = 0;
    s.keyFrames = kSceneKeys;
    SceneScript script;
    script.key(0);
    script.op(202);
    s.script = script.bytes();
    SceneScript stream(2);
    stream.key(0);
    stream.op(401);
    for (int16_t v : shot->eye)
        stream.i16(v);
    stream.op(405); // the field of view, half the view's width in degrees
    stream.u16(25);
    stream.op(409); // look at the ball
    stream.u8(254);
    stream.u8(0);
    // The glide starts a key frame later: the camera takes one placing
    // request a frame, so a glide asked for beside the placing would be
    // dropped and its empty move would pull the eye to the centre spot.
    stream.key(1);
    stream.op(400);
    // 39 key frame steps of 4 ticks are 156 ticks, or 2.6 seconds, which makes 39 fifteenths.
    stream.u16(kGlideTime);
    for (int16_t v : shot->eyeTo)
        stream.i16(v);
    if (shot->shaken) {
        stream.op(412); // a look offset that the shake camera takes over
        stream.i16(0);
        stream.i16(40);
        stream.i16(0);
    }
    // Keys count from 0, so the last of the 40 is 39.
    stream.key(kSceneKeys - 1);
    stream.op(406);
    s.streams = {stream.bytes()};
    std::vector<uint8_t> blob;
    if (!SCENEW_blob(s, &blob, error))
        return false;
    out->clear();
    // The stored length counts its own four header bytes as well as the blob. It is cut to 16 bits
    // here; CAMREPW_bytes refuses a record too long for that.
    put(out, (uint32_t)(blob.size() + 4), 2);
    put(out, 0, 2);
    out->insert(out->end(), blob.begin(), blob.end());
    return true;
}

// Reads line by line, with '#' starting a comment anywhere in a line. Opcode lines go to the
// script opened last. Repeated group lines for the same group add to its scenes rather than
// replace them.
bool CAMREPW_parse(const std::string &text, const std::string &path, CamrepSource *out, std::string *error)
{
    *out = {};
    std::istringstream in(text);
    std::string line;
    int32_t lineNumber = 0;
    std::vector<uint8_t> *script = nullptr;
    auto fail = [&](const std::string &why) {
        *error = path + ":" + std::to_string(lineNumber) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        lineNumber++;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;)
            w.push_back(word);
        if (w.empty())
            continue;
        long v = 0;
        if (w[0] == "script") {
            if (w.size() != 2 || !number(w[1], 0, 1, &v))
                return fail("script takes a group 0 or 1");
            out->scripts[v].emplace_back();
            // Points into the vector, so it holds only until the next script is added to that
            // group; each script line sets it afresh.
            script = &out->scripts[v].back();
            continue;
        }
        if (w[0] == "group") {
            if (w.size() < 2 || !number(w[1], 0, 4, &v))
                return fail("group takes a group 0 to 4 and scene names");
            for (size_t i = 2; i < w.size(); i++) {
                std::vector<uint8_t> unused;
                std::string why;
                // The built record is thrown away; only the error matters, so that an unknown
                // scene is reported with the line that names it.
                if (!CAMREPW_scene(w[i], &unused, &why))
                    return fail(why);
                out->scenes[v].push_back(w[i]);
            }
            // A group line closes the open script: an opcode after it is refused until another
            // script line appears.
            script = nullptr;
            continue;
        }
        const Mnemonic *m = nullptr;
        for (const Mnemonic &k : kMnemonics)
            if (w[0] == k.word)
                m = &k;
        if (!m)
            return fail("unknown word " + w[0]);
        if (!script)
            return fail(w[0] + " outside a script");
        int32_t given = (int32_t)w.size() - 1;
        if (given != m->operands && !(m->optional && given == m->operands + 1))
            return fail(w[0] + " takes " + std::to_string(m->operands) + (m->optional ? " or more" : "") +
                        " operands");
        // The opcode goes out before its operands are checked, which is harmless to callers
        // because a failed parse is never serialised.
        script->push_back(given > m->operands ? m->withOffset : m->plain);
        for (int32_t i = 1; i <= given; i++) {
            bool isSigned = i == 2 && m->optional;
            bool isWhole = i == 1 && w[0] == "speed";
            // The optional second operand and the first operand of speed are signed bytes, the
            // others unsigned. The two tests below narrow this further: scene takes 0 to 4, and
            // the first operand of seek and play 0 to 2.
            long low = isSigned || isWhole ? -128 : 0, high = isSigned || isWhole ? 127 : 255;
            if (w[0] == "scene")
                high = 4;
            if (w[0] == "seek" || w[0] == "play")
                high = i == 1 ? 2 : high;
            if (!number(w[(size_t)i], low, high, &v))
                return fail("operand " + w[(size_t)i] + " of " + w[0] + " out of range " + std::to_string(low) +
                            ".." + std::to_string(high));
            script->push_back((uint8_t)v);
        }
    }
    if (out->scripts[1].size() < 2) {
        lineNumber = 0;
        return fail("group 1 needs at least two scripts (the last one for penalties)");
    }
    for (int32_t g = 0; g < 5; g++)
        if (out->scenes[g].empty()) {
            lineNumber = 0;
            return fail("scene group " + std::to_string(g) + " is empty");
        }
    return true;
}

// Both directories list sizes or counts in group order, and the data follows in that same order
// without padding. Keep the loops in step: an offset can only be found by adding up what comes
// before. With two scripts in each group, the first script starts at 12 + 4 * 8 = 44.
bool CAMREPW_bytes(const CamrepSource &source, std::vector<uint8_t> *out, std::string *error)
{
    out->clear();
    put(out, (uint32_t)source.scripts[0].size(), 4);
    put(out, (uint32_t)source.scripts[1].size(), 4);
    put(out, 0, 4);
    for (const auto &group : source.scripts)
        for (const auto &s : group) {
            put(out, (uint32_t)s.size(), 4);
            put(out, 0, 4);
        }
    for (const auto &group : source.scripts)
        for (const auto &s : group)
            out->insert(out->end(), s.begin(), s.end());
    size_t total = 0;
    for (const auto &g : source.scenes) {
        put(out, (uint32_t)g.size(), 4);
        total += g.size();
    }
    put(out, 0, 4);
    // One empty four-byte slot for each scene over the five groups, so the records start right
    // after the table.
    for (size_t i = 0; i < total; i++)
        put(out, 0, 4);
    for (const auto &g : source.scenes)
        for (const std::string &name : g) {
            std::vector<uint8_t> record;
            if (!CAMREPW_scene(name, &record, error))
                return false;
            if (record.size() > 0xFFFF) {
                *error = "scene " + name + " is too long";
                return false;
            }
            out->insert(out->end(), record.begin(), record.end());
        }
    return true;
}

namespace {

bool readDefault(CamrepSource *source, std::string *error)
{
    std::string path = std::string(ZANT_ASSETS) + "/chore/camrep.txt";
    std::vector<uint8_t> bytes;
    if (!ZDCLI_readfile(path, &bytes, error))
        return false;
    return CAMREPW_parse(std::string(bytes.begin(), bytes.end()), path, source, error);
}

} // namespace

int CAMREPW_command(int argc, char **argv)
{
    if (argc > 2) {
        std::fputs("usage: zantdata camrep [SOURCE [OUT]]\n", stderr);
        return ZDCLI_USAGE;
    }
    CamrepSource source;
    std::string error;
    // The arguments begin after the subcommand's name, so argv[0] is the source. With no arguments
    // the default source is read, and without a second one the output goes to the working
    // directory.
    if (argc >= 1) {
        std::vector<uint8_t> bytes;
        if (!ZDCLI_readfile(argv[0], &bytes, &error) ||
            !CAMREPW_parse(std::string(bytes.begin(), bytes.end()), argv[0], &source, &error))
            return ZDCLI_failed(error);
    } else if (!readDefault(&source, &error)) {
        return ZDCLI_failed(error);
    }
    std::vector<uint8_t> out;
    if (!CAMREPW_bytes(source, &out, &error))
        return ZDCLI_failed(error);
    std::string outPath = argc == 2 ? argv[1] : "camrep.dat";
    if (!ZDCLI_writefile(outPath, out))
        return ZDCLI_failed("cannot write " + outPath);
    return ZDCLI_DONE;
}

bool CAMREPW_writeInstall(const std::string &root, std::string *error)
{
    CamrepSource source;
    std::vector<uint8_t> out;
    if (!readDefault(&source, error) || !CAMREPW_bytes(source, &out, error))
        return false;
    std::string folder = root + "/data/cmn/be";
    // The folder must exist before the write. Only these two steps need a message here, as the
    // reading and serialising above have set their own.
    if (ZDCLI_makefolders(folder) && ZDCLI_writefile(folder + "/camrep.dat", out))
        return true;
    *error = "cannot write " + folder + "/camrep.dat";
    return false;
}
