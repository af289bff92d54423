// The commentator found in a match's mix: the whole mix less the one with
// the speech 40 dB down, each logged phrase's recording located in it by
// correlation, and the speech no phrase explains set against the name calls'
// cues.
#include "tools/sndrender/speechheard.h"

#include "engine/file/big.h"
#include "game/audio/codec/speechcodec.h"
#include "game/audio/speechstate.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

constexpr int32_t KIND_PLAIN = 0;
constexpr int32_t KIND_TEAMS = 5; // the phrase, then both teams' names

bool slurp(const std::string &path, std::vector<uint8_t> *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return true;
}

// Built byte by byte, so p needs no alignment and the host's byte order doesn't matter.
uint32_t le32(const uint8_t *p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

// The phrase recordings as the install holds them, decoded as the speech
// source decodes them.
struct Recordings {
    std::vector<uint8_t> archive, phrases;
    // Set by open and read by get without a null check, so open must have succeeded first.
    const uint8_t *index = nullptr, *table = nullptr;
    int32_t samples = 0;
    // Each recording is decoded once, and an empty vector remembers one that could not be had. A
    // map's entries stay put as others are added, so a pointer from get holds while more
    // recordings are fetched.
    std::map<std::pair<uint16_t, uint8_t>, std::vector<float>> decoded;

    bool open(const std::string &dir, std::string *error)
    {
        std::string spc = dir + "/data/audio/spc/";
        if (!slurp(spc + "audspc.big", &archive) || !slurp(spc + "phrases.spc", &phrases))
            return (*error = "cannot read the speech files in " + spc, false);
        uint32_t offset = 0, size = 0;
        if (!BIG_findentry(archive.data(), archive.size(), archive.size(), "phrase.idx", 0, &offset, &size) ||
            !SPEECH_checkindex(archive.data() + offset, (int32_t)size, phrases.size(), nullptr, &index, &samples,
                               &table))
            return (*error = "the phrase index of " + spc + "audspc.big does not fit phrases.spc", false);
        return true;
    }

    // Null for an id without that variant. *teams: the phrase is followed
    // by the teams' names.
    const std::vector<float> *get(uint16_t id, uint8_t variant, bool *teams = nullptr)
    {
        // Answered before the cache is looked at, so a phrase decoded earlier still reports it.
        // The kind is the top three bits of the entry's high byte: 0xA0 >> 5 is 5, KIND_TEAMS.
        if (teams)
            *teams = id + 1 < SPEECH_INDEXENTRIES && (index[2 * id + 1] >> 5) == KIND_TEAMS;
        auto key = std::make_pair(id, variant);
        auto found = decoded.find(key);
        if (found != decoded.end())
            return found->second.empty() ? nullptr : &found->second;
        // This makes the empty entry at once, so each refusal below is remembered as well.
        std::vector<float> &pcm = decoded[key];
        // The entry after this one is read too, so the last entry can only serve as an end.
        if (id + 1 >= SPEECH_INDEXENTRIES)
            return nullptr;
        // An entry is 16 bits, low byte first: the lower 13 are the phrase's first place in the
        // table, the upper three its kind.
        uint32_t e = index[2 * id] | index[2 * id + 1] << 8, next = index[2 * id + 2] | index[2 * id + 3] << 8;
        int32_t kind = (int32_t)(e >> 13);
        // The variants run up to the next entry's first place, and the mask drops the kind bits
        // from the difference. With e = 0xA010 and next = 0x0013 the low byte is 3, so variants 0
        // to 2 exist.
        if ((kind != KIND_PLAIN && kind != KIND_TEAMS) || variant >= ((next - e) & 0xFF))
            return nullptr;
        // Table entries are three bytes, high byte first, counting blocks of 32 bytes in
        // phrases.spc: 00 01 02 is 258, so byte 8256.
        const uint8_t *t = table + 3 * ((e & 0x1FFF) + variant);
        uint64_t at = ((uint64_t)t[0] << 16 | (uint64_t)t[1] << 8 | t[2]) * 32;
        decode(at, &pcm);
        return pcm.empty() ? nullptr : &pcm;
    }

    // The stream's data chunks: each restarts the decoder or goes on with
    // the bitstream, and plays the frames it counts.
    void decode(uint64_t at, std::vector<float> *out)
    {
        SpeechDecoder decoder;
        SND_speechreset(&decoder, nullptr, 0);
        // The samples of the decoder's current frame not yet played. It lives outside the chunk
        // loop because a chunk may end in the middle of a frame and the next one play the rest.
        int32_t left = 0;
        while (at + 8 <= phrases.size()) {
            const uint8_t *chunk = phrases.data() + at;
            uint32_t size = le32(chunk + 4);
            // The size counts the 8-byte header, so a smaller one could not move `at` past its own
            // chunk, and a size of 0 would loop for ever. A chunk that runs over the file's end
            // also ends the recording, keeping what was decoded so far.
            if (size < 8 || at + size > phrases.size() || std::string((const char *)chunk, 4) == "SCEl")
                return;
            at += size;
            // Other chunks are stepped over, `at` having moved on already. A data chunk needs 13
            // bytes: the header, the frame count and the flag byte, with the bitstream after them.
            if (std::string((const char *)chunk, 4) != "SCDl" || size < 13)
                continue;
            int32_t frames = (int32_t)le32(chunk + 8);
            const uint8_t *body = chunk + 12;
            int32_t bytes = (int32_t)size - 13;
            // A nonzero flag byte starts the decoder afresh on this chunk's bits, and what was
            // left of the old frame is dropped with left = 0.
            if (body[0] != 0) {
                SND_speechreset(&decoder, body + 1, bytes);
                left = 0;
            } else {
                SND_speechcontinue(&decoder, body + 1, bytes);
            }
            for (int32_t i = 0; i < frames; i++) {
                if (left == 0) {
                    SND_speechdecode(&decoder);
                    left = SPEECH_FRAME;
                }
                // Just after a decode left equals SPEECH_FRAME, so the index starts at 0 and
                // climbs to SPEECH_FRAME - 1 as left falls to 0.
                out->push_back(SND_speechoutput(&decoder)[SPEECH_FRAME - left--]);
            }
        }
    }
};

struct Logged {
    uint32_t tick;
    uint16_t id;
    uint8_t variant;
    bool accepted;
    std::string text;
};

// Splits each line into tick, period, clock, id, variant, from, mode and verdict, with the rest as
// the text. A line that lacks a column or has no number where one is read is skipped without an
// error.
std::vector<Logged> phraseLines(const std::string &log)
{
    std::vector<Logged> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        Logged l{};
        std::string period, clock, variant, from, mode, verdict;
        uint32_t id = 0;
        if (!(w >> l.tick >> period >> clock >> id >> variant >> from >> mode >> verdict) || variant.size() < 2)
            continue;
        l.id = (uint16_t)id;
        // The variant has one character before its number, as in "v2", which the size test above
        // makes sure can be stepped over.
        l.variant = (uint8_t)std::atoi(variant.c_str() + 1);
        l.accepted = verdict == "accepted";
        std::getline(w >> std::ws, l.text);
        out.push_back(l);
    }
    return out;
}

// The ticks of the speech duck's cue: every phrase flush and name call.
std::set<uint32_t> speechCues(const std::string &log)
{
    constexpr int32_t DUCK = 7;
    // Kept sorted, since HEARD_check looks up the last cue at or before a tick.
    std::set<uint32_t> out;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::istringstream w(line);
        uint32_t tick = 0;
        int32_t kind = -1;
        if (w >> tick >> kind && kind == DUCK)
            out.insert(tick);
    }
    return out;
}

// The mix less the quiet one: the commentator alone, mono (the channels'
// mean), with each tick's rms.
std::vector<float> residual(const WavSound &mix, const WavSound &quiet, double framesPerTick,
                            std::vector<double> *tickRms)
{
    // Relies on HEARD_check having compared the two mixes' channels and lengths, as the quiet one
    // is indexed by the whole one's sizes.
    size_t n = mix.channels[0].size(), channels = mix.channels.size();
    std::vector<float> out(n, 0.0f);
    for (size_t t = 0;; t++) {
        // Both bounds are worked out from t rather than added up, so fractions don't drift and
        // ticks neither overlap nor leave gaps. At 22050 Hz and 60 ticks a second a tick is 367.5
        // frames: tick 0 takes frames 0 to 366, tick 1 takes 367 to 734.
        size_t from = (size_t)(t * framesPerTick), to = std::min(n, (size_t)((t + 1) * framesPerTick));
        if (from >= n)
            break;
        double rr = 0;
        for (size_t i = from; i < to; i++) {
            double sum = 0;
            for (size_t c = 0; c < channels; c++) {
                double r = (double)mix.channels[c][i] - quiet.channels[c][i];
                // The rms is taken over the channels' own differences, not their mean: +100 on the
                // left and -100 on the right cancel in the mono sample but still count as 100
                // here.
                rr += r * r;
                sum += r;
            }
            out[i] = (float)(sum / (double)channels);
        }
        tickRms->push_back(to > from ? std::sqrt(rr / (double)(channels * (to - from))) : 0.0);
    }
    return out;
}

// Normalised by both energies, so 1 is the same shape at whatever level, and speech mixed louder
// or softer than its recording still matches. `at` may be negative or run past the end: missing
// samples count as 0. Silence on either side gives 0 rather than a division by zero. Samples are
// compared one for one without resampling, so the mix has to run at the recordings' own rate.
double correlation(const std::vector<float> &x, int64_t at, const std::vector<float> &s, int32_t step = 1)
{
    double xs = 0, xx = 0, ss = 0;
    for (size_t i = 0; i < s.size(); i += (size_t)step) {
        int64_t j = at + (int64_t)i;
        double v = j >= 0 && j < (int64_t)x.size() ? x[(size_t)j] : 0.0;
        xs += v * s[i];
        xx += v * v;
        ss += (double)s[i] * s[i];
    }
    return xx > 0 && ss > 0 ? xs / std::sqrt(xx * ss) : 0.0;
}

// Loudness envelopes of 10 ms windows: the recording's once, the mix's at
// any start from the running sum of its squares.
struct Envelopes {
    size_t window;
    std::vector<double> sums; // sums[i]: the squares of samples 0..i-1

    // At 22050 Hz a window is 220 frames. With the running sum, the energy of a window at any
    // start is one subtraction, which lets locate try thousands of starts cheaply.
    Envelopes(const std::vector<float> &x, int32_t rate) : window((size_t)rate / 100), sums(x.size() + 1, 0.0)
    {
        for (size_t i = 0; i < x.size(); i++)
            sums[i + 1] = sums[i] + (double)x[i] * x[i];
    }
    std::vector<double> of(const std::vector<float> &s) const
    {
        std::vector<double> out;
        // Only whole windows count; a shorter tail is left out, and a recording below one window
        // gives an empty envelope.
        for (size_t from = 0; from + window <= s.size(); from += window) {
            double e = 0;
            for (size_t i = from; i < from + window; i++)
                e += (double)s[i] * s[i];
            out.push_back(std::sqrt(e / (double)window));
        }
        return out;
    }
    double at(int64_t from) const
    {
        // Both ends are clamped into the mix, so a window partly or wholly outside it reads as
        // though silence lay there.
        int64_t n = (int64_t)sums.size() - 1, a = std::clamp<int64_t>(from, 0, n),
                b = std::clamp<int64_t>(from + (int64_t)window, 0, n);
        return std::sqrt((sums[(size_t)b] - sums[(size_t)a]) / (double)window);
    }
    // The Pearson correlation of the mix's envelope from `start` with e:
    // what a listener follows, and untouched by where a sample falls.
    double correlation(int64_t start, const std::vector<double> &e) const
    {
        // Avoids dividing by a size of 0 when the means are taken.
        if (e.empty())
            return 0;
        double mx = 0, me = 0;
        std::vector<double> x(e.size());
        for (size_t k = 0; k < e.size(); k++) {
            x[k] = at(start + (int64_t)(k * window));
            mx += x[k];
            me += e[k];
        }
        // With the means taken off, only the rise and fall of the loudness counts. An envelope
        // that never changes has no such shape and scores 0 below.
        mx /= (double)e.size();
        me /= (double)e.size();
        double xe = 0, xx = 0, ee = 0;
        for (size_t k = 0; k < e.size(); k++) {
            xe += (x[k] - mx) * (e[k] - me);
            xx += (x[k] - mx) * (x[k] - mx);
            ee += (e[k] - me) * (e[k] - me);
        }
        return xx > 0 && ee > 0 ? xe / std::sqrt(xx * ee) : 0.0;
    }
};

// The first start from `from` on, within `span` frames, where the
// recording's envelope is heard (the same phrase may follow soon after),
// else the best; then the sample it begins at, by the samples' correlation
// within a window either side.
int64_t locate(const std::vector<float> &x, const Envelopes &env, int64_t from, int64_t span,
               const std::vector<float> &s, double least, double *envelope, double *match)
{
    // Two passes: the cheap envelopes pick a rough start, then the samples themselves, costly to
    // compare in full, are tried only near it.
    const std::vector<double> e = env.of(s);
    // Coarse steps are enough because the envelope changes slowly against a 220-frame window; the
    // second pass makes up the frames stepped over.
    constexpr int64_t STEP = 11;
    const int64_t fine = (int64_t)env.window * 2;
    int64_t at = from;
    *envelope = -2;
    for (int64_t lag = from; lag <= from + span; lag += STEP) {
        double c = env.correlation(lag, e);
        if (c > *envelope)
            *envelope = c, at = lag;
        // Stops at the first good peak, not at the first good value: the envelope must reach
        // `least` and be lower one step on. While it still rises the search goes on, so `at` ends
        // on the peak.
        if (c >= least && env.correlation(lag + STEP, e) < c)
            break;
    }
    int64_t centre = at;
    *match = -2;
    // At 22050 Hz this tries 440 frames either side, 881 starts. It may go below `from`, so the
    // start returned can be up to two windows early and even negative.
    for (int64_t lag = centre - fine; lag <= centre + fine; lag++) {
        double c = correlation(x, lag, s);
        if (c > *match)
            *match = c, at = lag;
    }
    *envelope = env.correlation(at, e);
    return at;
}

} // namespace

bool HEARD_check(const WavSound &mix, const WavSound &quiet, const std::string &phraseLog,
                 const std::string &cueLog, const std::string &installDir, const HeardLimits &limits,
                 HeardReport *report, std::string *error)
{
    *report = {};
    // residual subtracts frame by frame, so both mixes must have the same channels, length and
    // rate.
    if (mix.channels.empty() || quiet.channels.size() != mix.channels.size() ||
        quiet.channels[0].size() != mix.channels[0].size() || quiet.rate != mix.rate)
        return (*error = "the two mixes are not of one match", false);
    Recordings recordings;
    if (!recordings.open(installDir, error))
        return false;
    const double framesPerTick = (double)mix.rate / limits.tickRate;
    std::vector<double> tickRms;
    std::vector<float> speech = residual(mix, quiet, framesPerTick, &tickRms);
    const Envelopes env(speech, mix.rate);
    std::vector<Logged> lines = phraseLines(phraseLog);
    // The accepted phrases that have a recording, once each. They are the rivals below, where
    // get's pointer is used without a null check because each was found here.
    std::set<std::pair<uint16_t, uint8_t>> spoken;
    for (const Logged &l : lines)
        if (l.accepted && recordings.get(l.id, l.variant))
            spoken.insert({l.id, l.variant});

    // Phrases leave the stream in the order the speech layer took them, each
    // after the one before it.
    std::vector<char> covered(tickRms.size(), 0);
    // The frame from which the stream can take the next phrase; no search starts before it.
    int64_t streamFree = 0;
    const int64_t latency = (int64_t)(limits.latency * mix.rate);
    for (const Logged &l : lines) {
        if (!l.accepted)
            continue;
        HeardPhrase p;
        p.tick = l.tick;
        p.id = l.id;
        p.variant = l.variant;
        p.text = l.text;
        bool teams = false;
        const std::vector<float> *s = recordings.get(l.id, l.variant, &teams);
        // The phrase stays in the report with start -1, and streamFree is left alone, so the next
        // phrase is searched for as if this one had not been spoken.
        if (!s) {
            report->phrases.push_back(p);
            if (report->why.empty())
                report->why = "no recording of phrase " + std::to_string(l.id) + " variant " +
                              std::to_string(l.variant);
            continue;
        }
        p.frames = (int32_t)s->size();
        // A phrase logged while another is speaking waits for its end: with the tick at frame 5000
        // and the stream busy until 8000, the search starts at 8000.
        int64_t from = std::max((int64_t)(l.tick * framesPerTick), streamFree);
        // The sound stops with the match's last tick.
        if (from >= (int64_t)speech.size()) {
            p.afterEnd = true;
            report->phrases.push_back(p);
            continue;
        }
        // A name call may hold the stream when the phrase is queued behind.
        int64_t span = latency + (int64_t)(limits.nameLongest * mix.rate);
        p.start = locate(speech, env, from, span, *s, limits.least, &p.envelope, &p.match);
        // Each other recording is measured at the start found for this one, not at its own best
        // place. The question is whether the samples there could as well be another phrase;
        // p.rival starts at 0, so negative correlations don't count.
        for (const auto &other : spoken) {
            if (other == std::make_pair(l.id, l.variant))
                continue;
            const std::vector<float> *o = recordings.get(other.first, other.second);
            double c = correlation(speech, p.start, *o);
            if (c > p.rival)
                p.rival = c, p.rivalId = other.first, p.rivalVariant = other.second;
        }
        p.late = p.start - from;
        // A recording cut off by the end can't be held to the limits, so it is not judged. Every
        // tick from its start on is marked covered, lest its speech be taken for a name call, and
        // streamFree at the end sends the phrases after it into the afterEnd case above.
        if (p.start + p.frames > (int64_t)speech.size()) {
            p.afterEnd = true;
            for (size_t t = (size_t)std::max<int64_t>(0, (int64_t)(p.start / framesPerTick)); t < covered.size(); t++)
                covered[t] = 1;
            streamFree = (int64_t)speech.size();
            report->phrases.push_back(p);
            continue;
        }
        streamFree = p.start + p.frames;
        // The names ride on the phrase's stream, straight after it.
        for (int64_t t = (int64_t)(streamFree / framesPerTick) + 1;
             teams && t < (int64_t)tickRms.size() && tickRms[(size_t)t] >= limits.threshold &&
             t * framesPerTick < streamFree + 2 * limits.nameLongest * mix.rate;
             t++)
            covered[(size_t)t] = 1, streamFree = (int64_t)((t + 1) * framesPerTick);
        // Both end ticks are included although the speech may fill only part of them; otherwise
        // their loud remainder would look like unexplained speech.
        for (int64_t t = (int64_t)(p.start / framesPerTick); t <= (int64_t)(streamFree / framesPerTick); t++)
            if (t >= 0 && t < (int64_t)covered.size())
                covered[(size_t)t] = 1;
        // With the default limits a match of 0.97 passes beside a rival of 0.30, but not beside
        // one of 0.50, as 0.97 is below 0.50 + 0.50. Only the first failure is kept in `why`.
        if (report->why.empty() && (p.match < limits.least || p.match < p.rival + limits.margin))
            report->why = "phrase " + std::to_string(l.id) + " of tick " + std::to_string(l.tick) +
                          " is not heard as its recording";
        report->phrases.push_back(p);
    }

    // What speech is left: each a name call after its cue, none longer than
    // a name.
    std::set<uint32_t> cues = speechCues(cueLog);
    // Six ticks, a tenth of a second at 60 a second: a shorter pause within a name doesn't split
    // it in two.
    const int64_t gap = (int64_t)(framesPerTick * 6);
    for (size_t t = 0; t < tickRms.size(); t++) {
        if (tickRms[t] < limits.threshold || covered[t])
            continue;
        int64_t at = (int64_t)(t * framesPerTick), end = (int64_t)((t + 1) * framesPerTick);
        // Ticks come in order, so only the last name can be near enough to grow. Names therefore
        // stay sorted and apart, which the walk over them further down needs.
        if (!report->names.empty() && at <= report->names.back().to + gap) {
            report->names.back().to = end;
            continue;
        }
        HeardName n{at, end, -1};
        // upper_bound gives the first cue after t, so the one before it is the latest at or before
        // t. By default it may lie 0.5 * 60 = 30 ticks back: a cue at tick 100 explains speech
        // that starts by tick 130, not at 131.
        auto cue = cues.upper_bound((uint32_t)t);
        if (cue != cues.begin() && t - *std::prev(cue) <= (size_t)(limits.latency * limits.tickRate))
            n.cueTick = *std::prev(cue);
        report->names.push_back(n);
    }
    // Run once the names are complete, since a name's end moves while its ticks are gathered. A
    // phrase's failure found earlier keeps its place in `why`.
    for (const HeardName &n : report->names)
        if (report->why.empty() && (n.cueTick < 0 || n.to - n.from > (int64_t)(limits.nameLongest * mix.rate)))
            report->why = "speech at " + std::to_string((double)n.from / mix.rate) +
                          " s that neither a phrase nor a name call explains";
    // A phrase queued behind a name call waits for the name's recording.
    for (HeardPhrase &p : report->phrases)
        for (const HeardName &n : report->names)
            if (!p.afterEnd && n.to <= p.start && n.to > p.start - p.late) {
                // p.start - p.late is where the search began, so the name ended between there and
                // the phrase. If the search began at 1000, the phrase at 9000 and the name ended
                // at 7000, late drops from 8000 to 2000. A later name that also ends before the
                // phrase shortens it again.
                p.late = std::max<int64_t>(0, p.start - n.to);
                p.afterName = true;
            }
    for (size_t t = 0, k = 0; t < tickRms.size(); t++) {
        if (tickRms[t] < limits.threshold)
            continue;
        int64_t at = (int64_t)(t * framesPerTick);
        // Ticks and names both run forward in time, so k never has to go back and one pass does
        // for all.
        while (k < report->names.size() && report->names[k].to <= at)
            k++;
        // A name without a cue explains nothing: its ticks count as speech heard but not as
        // explained.
        bool named = k < report->names.size() && report->names[k].from <= at && report->names[k].cueTick >= 0;
        report->speechTicks++;
        report->explainedTicks += covered[t] || named;
    }
    report->ok = report->why.empty();
    // True says only that the comparison could be made; whether the speech agrees with the log is
    // in report->ok.
    return true;
}

// `rate` must be the rate of the mix that was checked, as the report counts in its frames: 441
// frames late at 22050 Hz prints as +20 ms.
std::string HEARD_describe(const HeardReport &report, int32_t rate)
{
    std::ostringstream out;
    char line[256];
    for (const HeardPhrase &p : report.phrases) {
        // Such a phrase was never judged, and its start and match may not even be set, so no
        // figures are printed.
        if (p.afterEnd) {
            std::snprintf(line, sizeof line, "%6u %4u v%u  not heard whole before the sound's end  %s\n", p.tick, p.id, p.variant,
                          p.text.c_str());
            out << line;
            continue;
        }
        // A phrase without a recording keeps start -1, shown as -1 s instead of a tiny negative
        // time.
        std::snprintf(line, sizeof line,
                      "%6u %4u v%u  at %8.3f s (+%4.0f ms)  %5.2f s  samples %.3f (next %4u v%u %.3f)  loudness %.3f  %s\n",
                      p.tick, p.id, p.variant, p.start < 0 ? -1.0 : (double)p.start / rate,
                      1000.0 * (double)p.late / rate, (double)p.frames / rate, p.match, p.rivalId, p.rivalVariant,
                      p.rival, p.envelope, p.text.c_str());
        out << line;
    }
    for (const HeardName &n : report.names) {
        std::snprintf(line, sizeof line, "name call  at %8.3f s  %5.2f s  cue tick %lld\n", (double)n.from / rate,
                      (double)(n.to - n.from) / rate, (long long)n.cueTick);
        out << line;
    }
    // The totals line ends with the first failure after a semicolon; when all is well both last
    // strings are empty.
    std::snprintf(line, sizeof line,
                  "%zu phrases, %zu name calls; speech heard in %lld ticks, %lld of them a phrase's or a name's%s%s\n",
                  report.phrases.size(), report.names.size(), (long long)report.speechTicks,
                  (long long)report.explainedTicks, report.ok ? "" : "; ", report.why.c_str());
    out << line;
    return out.str();
}
