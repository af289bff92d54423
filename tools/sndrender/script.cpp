// Render scripts: timed lines that play and steer a bank's samples.
#include "tools/sndrender/render.h"

#include <cstdlib>
#include <sstream>

namespace {

// The whole word must be a decimal number: strtol stops at the first character it can't use, so
// "12x" leaves *end on the x and is refused. An empty word would leave *end on the terminator and
// read as 0, hence its own test. A number too big for a long is clamped by strtol and then fails
// the range. *out is written only on success.
bool number(const std::string &word, int32_t low, int32_t high, int32_t *out)
{
    char *end = nullptr;
    long v = std::strtol(word.c_str(), &end, 10);
    if (word.empty() || *end != '\0' || v < low || v > high)
        return false;
    *out = (int32_t)v;
    return true;
}

struct PlayKey {
    const char *key;
    int32_t low, high;
};

// The ranges keep the casts in setplay lossless: 127 fits the uint8_t fields and 65535 the
// uint16_t ones.
const PlayKey PLAY_KEYS[] = {{"note", 0, 127},  {"velocity", 0, 127}, {"pan", 0, 127},  {"volume", 0, 127},
                             {"pitch", 1, 65535}, {"bend", 0, 127},   {"send", 0, 127},
                             {"lowpass", 1, 65535}, {"highpass", 0, 65535}, {"stretch", 2048, 8192}};

// Takes a key and value that PLAY_KEYS has already passed. "send" has no test of its own and lands
// in the last else, so a key added to the table needs a branch here too, or it would set send.
void setplay(SoundPlayParams &p, const std::string &key, int32_t v)
{
    if (key == "note")
        p.note = (uint8_t)v;
    else if (key == "velocity")
        p.velocity = (uint8_t)v;
    else if (key == "pan")
        p.pan = (uint8_t)v;
    else if (key == "volume")
        p.volume = (uint8_t)v;
    else if (key == "pitch")
        p.pitchmultiplier = (uint16_t)v;
    else if (key == "bend")
        p.bend = (uint8_t)v;
    else if (key == "lowpass")
        p.lowpass = (uint16_t)v;
    else if (key == "highpass")
        p.highpass = (uint16_t)v;
    else if (key == "stretch")
        p.timestretch = (uint16_t)v;
    else
        p.send = (uint8_t)v;
}

// "" when the words make a line, else why not.
std::string readline(const std::vector<std::string> &w, RenderLine *line)
{
    // Even the shortest step, a stop or release, has three words, so w[1] and w[2] can be read
    // from here on.
    if (w.size() < 3)
        return "a line is TICK OP ...";
    if (!number(w[0], 0, 1 << 24, &line->tick))
        return "tick \"" + w[0] + "\" is not a number of library ticks";
    const std::string &op = w[1];
    if (op == "play") {
        line->op = RenderLine::PLAY;
        if (!number(w[2], 0, 65535, &line->sample))
            return "sample \"" + w[2] + "\" is not 0..65535";
        // The defaults go in before the words are read, so each key=value overrides just its own
        // field.
        SND_defaultparams(&line->params);
        line->name = w[2];
        for (size_t i = 3; i < w.size(); i++) {
            size_t eq = w[i].find('=');
            // A word without '=' is all key with an empty value, which number() refuses: a bare
            // "note" gives "note= is not 0..127".
            std::string key = w[i].substr(0, eq), value = eq == std::string::npos ? "" : w[i].substr(eq + 1);
            if (key == "as" && !value.empty()) {
                line->name = value;
                continue;
            }
            bool known = false;
            for (const PlayKey &k : PLAY_KEYS) {
                int32_t v;
                if (key != k.key)
                    continue;
                known = true;
                if (!number(value, k.low, k.high, &v))
                    return key + "=" + value + " is not " + std::to_string(k.low) + ".." + std::to_string(k.high);
                setplay(line->params, key, v);
            }
            if (!known)
                return "unknown play word \"" + w[i] + "\"";
        }
        return "";
    }
    line->name = w[2];
    struct Steer {
        const char *op;
        RenderLine::Op code;
        size_t values;
    };
    // The last column counts the values after the name, so a fade must have 3 + 2 = 5 words.
    const Steer STEERS[] = {{"stop", RenderLine::STOP, 0},  {"release", RenderLine::RELEASE, 0},
                            {"pan", RenderLine::PAN, 1},    {"volume", RenderLine::VOLUME, 1},
                            {"bend", RenderLine::BEND, 1},  {"fade", RenderLine::FADE, 2}};
    for (const Steer &s : STEERS) {
        if (op != s.op)
            continue;
        line->op = s.code;
        if (w.size() != 3 + s.values)
            return op + " takes a name and " + std::to_string(s.values) + " values";
        if (s.values >= 1 && !number(w[3], -1, 1 << 24, &line->a))
            return "\"" + w[3] + "\" is not a number";
        if (s.values == 2 && !number(w[4], -1, 127, &line->b))
            return "fade target \"" + w[4] + "\" is not -1..127";
        return "";
    }
    return "unknown step \"" + op + "\" (play, stop, release, pan, volume, bend, fade)";
}

} // namespace

bool SNDR_parsescript(const std::string &text, const std::string &name, std::vector<RenderLine> *out,
                      std::string *error)
{
    out->clear();
    std::istringstream in(text);
    std::string line;
    for (int32_t number = 1; std::getline(in, line); number++) {
        // Without a '#', find gives npos and substr keeps the whole line.
        std::istringstream words(line.substr(0, line.find('#')));
        std::vector<std::string> w;
        std::string word;
        while (words >> word)
            w.push_back(word);
        // Blank and comment lines are skipped but still counted, so an error gives the line's
        // place in the text.
        if (w.empty())
            continue;
        RenderLine r;
        std::string why = readline(w, &r);
        if (!why.empty()) {
            *error = name + ":" + std::to_string(number) + ": " + why;
            return false;
        }
        // Equal ticks are allowed and keep their order in the text: 100, 100 passes, 100, 99 does
        // not.
        if (!out->empty() && r.tick < out->back().tick) {
            *error = name + ":" + std::to_string(number) + ": the ticks go back";
            return false;
        }
        out->push_back(r);
    }
    return true;
}
