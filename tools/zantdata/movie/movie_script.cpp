/*
 * Reads a movie script in one pass and stops at the first line it cannot take. Each line is split
 * into words and the first one decides its meaning; nothing else is accepted before the movie
 * line. Scenes are appended in order, and scroll text goes to the scene added last, so the order
 * of lines matters. Titles and scroll text are cut from the raw line rather than joined from the
 * words, which keeps their inner spacing. After a failure the output still holds what was read so
 * far.
 */
#include "tools/zantdata/movie/movie_script.h"

#include "tools/zantdata/source_reader.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace {

bool seconds(const std::string &word, double low, double high, double *out)
{
    char *end = nullptr;
    double v = std::strtod(word.c_str(), &end);
    // The whole word must be a number, so "2s" is refused. The range test is written as a negation
    // so that NaN, which fails every comparison, is refused too.
    if (word.empty() || *end || !(v >= low && v <= high))
        return false;
    *out = v;
    return true;
}

// The words after the first two, as one text.
std::string rest(const std::string &line, int32_t skip)
{
    // Each round passes the blanks before a word and then the word itself: "card 4 Big  Match"
    // with skip = 2 leaves "Big  Match". A line that ends early gives an empty text.
    size_t at = 0;
    for (int32_t i = 0; i < skip; i++) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
        if (at == std::string::npos)
            return "";
    }
    at = line.find_first_not_of(" \t", at);
    if (at == std::string::npos)
        return "";
    size_t end = line.find_last_not_of(" \t");
    return line.substr(at, end - at + 1);
}

bool movieLine(SourceReader &reader, const std::vector<std::string> &w, MovieScript *out)
{
    // The fields must appear in this order, since word i + 1 is matched against entry i.
    const struct {
        const char *key;
        long low, high;
        int32_t *to;
    } fields[] = {{"width", 16, 640, &out->width},      {"height", 16, 480, &out->height},
                  {"rate", 1, 60, &out->rate},          {"quantiser", 1, 31, &out->quantiser},
                  {"key", 1, 600, &out->key}};
    if (w.size() != 6)
        return reader.fail("expected \"movie width=W height=H rate=FPS quantiser=Q key=N\"");
    for (size_t i = 0; i < 5; i++) {
        long v;
        std::string want = std::string(fields[i].key) + "=";
        // rfind from position 0 tests only whether the word begins with the key.
        if (w[i + 1].rfind(want, 0) != 0 || !SRCR_number(w[i + 1].substr(want.size()), fields[i].low, fields[i].high, &v))
            return reader.fail("expected " + want + std::to_string(fields[i].low) + ".." +
                               std::to_string(fields[i].high) + ", not \"" + w[i + 1] + "\"");
        *fields[i].to = (int32_t)v;
    }
    // A pixel takes two bytes: 320 x 240 needs 153600 and passes, while 640 x 480 needs 614400 and
    // fails although each side is within its own range.
    if (out->width % 16 || out->height % 16 || out->width * out->height * 2 > 256000)
        return reader.fail("the frame is whole macroblocks of 16 x 16 within 256000 bytes");
    return true;
}

} // namespace

bool MOVIESCRIPT_parse(const std::string &text, const std::string &file, MovieScript *out, std::string *error)
{
    SourceReader reader{file, 0, error};
    *out = MovieScript{};
    bool sawMovie = false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // Counted before blank lines are skipped, so messages name the line as an editor shows it.
        reader.line++;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> w = SRCR_words(line);
        if (w.empty())
            continue;
        const std::string &k = w[0];
        if (k == "movie") {
            if (sawMovie)
                return reader.fail("a second movie line");
            if (!movieLine(reader, w, out))
                return false;
            sawMovie = true;
            continue;
        }
        if (!sawMovie)
            return reader.fail("the movie line comes first");
        if (k == "line") {
            if (out->scenes.empty() || out->scenes.back().kind != MovieScene::SCROLL)
                return reader.fail("a line belongs to a scroll");
            // A bare "line" adds an empty row. Sound lines may stand between these, as they leave
            // the scenes alone.
            out->scenes.back().lines.push_back(rest(line, 1));
            continue;
        }
        if (k == "sound") {
            MovieSound s;
            long seed = 1;
            // The tests run left to right, so w[2] to w[4] are read only when present. An omitted
            // length stays 0 and an omitted seed 1.
            if (w.size() < 3 || w.size() > 5 || !seconds(w[2], 0, 600, &s.at) ||
                (w.size() > 3 && !seconds(w[3], 0, 60, &s.seconds)) ||
                (w.size() > 4 && !SRCR_number(w[4], 1, 0x7FFFFFFF, &seed)))
                return reader.fail("expected \"sound KIND AT [SECONDS [SEED]]\"");
            s.kind = w[1];
            if (s.kind != "kick" && s.kind != "whistle" && s.kind != "bounce" && s.kind != "crowd")
                return reader.fail("a sound is kick, whistle, bounce or crowd, not \"" + s.kind + "\"");
            s.seed = (uint32_t)seed;
            out->sounds.push_back(s);
            continue;
        }
        MovieScene scene;
        // Every remaining keyword passes here first, so an unknown one without a valid time gets
        // this message rather than the one at the end.
        if (w.size() < 2 || !seconds(w[1], 0.1, 600, &scene.seconds))
            return reader.fail("expected \"" + k + " SECONDS ...\"");
        if (k == "logo" && w.size() == 2) {
            scene.kind = MovieScene::LOGO;
        } else if (k == "card" && w.size() >= 3) {
            scene.kind = MovieScene::CARD;
            std::string t = rest(line, 2);
            // Only the first bar splits: "Cup|Final|1" has the title "Cup" and the subtitle
            // "Final|1". Blanks beside the bar are kept.
            size_t bar = t.find('|');
            scene.title = t.substr(0, bar);
            scene.subtitle = bar == std::string::npos ? "" : t.substr(bar + 1);
        } else if (k == "pitch" && w.size() == 3) {
            long pattern;
            if (!SRCR_number(w[2], 1, 4, &pattern))
                return reader.fail("a pitch pattern is 1..4");
            scene.kind = MovieScene::PITCH;
            scene.pattern = (int32_t)pattern;
        } else if (k == "scroll" && w.size() == 2) {
            scene.kind = MovieScene::SCROLL;
        } else {
            return reader.fail("unknown or malformed line \"" + k + "\"");
        }
        out->scenes.push_back(scene);
    }
    if (!sawMovie || out->scenes.empty()) {
        // The fault belongs to the whole script, so no single line is named.
        reader.line = 0;
        return reader.fail(sawMovie ? "no scene" : "no movie line");
    }
    return true;
}

int32_t MOVIESCRIPT_frames(const MovieScript &script)
{
    int32_t n = 0;
    // Rounded scene by scene, as the drawing does: two scenes of 2.5 s at 15 frames per second
    // make 38 + 38 = 76 frames, not 75. A very short scene can round to none.
    for (const MovieScene &s : script.scenes)
        n += (int32_t)std::lround(s.seconds * script.rate);
    return n;
}
