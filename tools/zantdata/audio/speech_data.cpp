// The commentator's voice built with the data.
#include "tools/zantdata/audio/speech_data.h"

#include "game/audio/comm/commsaid.h"

#include "tools/zantdata/audio/speech_archive.h"
#include "tools/zantdata/audio/speech_level.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"
#include "tools/zantdata/kvdb_sources.h"
#include "tools/zantdata/kvdb_world.h"
#include "tools/zantdata/stream_writer.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sched.h>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Encoding the recordings, not speaking them, is most of a first data build:
// each job keeps a core busy, so the build runs one on every core it may
// use. The cap only bounds a --jobs given by hand.
constexpr int32_t MAXJOBS = 64;
// Changes whenever the encoding of a recording changes, so that the cache
// is not trusted across it.
const char *const ENCODER = "speech stream 1";
// So does the way a recording is kept under the ceiling as decoded.
const char *const DECODEDCHECK = "decoded dips 2";
// Rounds 0 to 7 only dip the peaks, rounds 8 to 15 turn the whole recording down, and round 16
// keeps what it has, so a recording is encoded at most 17 times.
constexpr int32_t DECODEDROUNDS = 16;
// Half a decibel down as a factor, 10^(-0.5 / 20). Eight such rounds take off about 4 dB at the
// most.
constexpr double HALFDB = 0.944;
const char *const VOICES[3] = {"en", "en+m3", "en+m7"};

// One distinct recording to make. The worker that takes it fills region, or error when it fails;
// spoken stays false when the region came from the cache.
struct Job {
    std::string text;
    SpeakStyle style;
    std::vector<uint8_t> region;
    bool spoken = false;
    std::string error;
};

// Tells recordings apart twice over: jobfor merges equal keys into one job, and runjob names the
// cache file by it. A style setting that changes the sound has to be part of it, or two different
// recordings would be taken for one.
std::string key(const Job &j)
{
    return j.style.voice + "|" + std::to_string(j.style.speed) + "|" + std::to_string(j.style.pitch) + "|" + j.text;
}

// Each byte is XORed in before the multiplication by the 64-bit FNV prime, as in FNV-1a, and the
// product wraps. The unsigned char keeps bytes above 127 from being sign-extended. Changing either
// constant renames every cache file, so that everything is spoken again.
uint64_t fnv(const std::string &s)
{
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s)
        h = (h ^ c) * 1099511628211ull;
    return h;
}

bool encode(const std::vector<int16_t> &pcm, std::vector<uint8_t> *out, std::string *error,
            std::vector<std::vector<float>> *decoded = nullptr)
{
    StreamSpec wanted;
    wanted.rate = SPEECHV_RATE;
    wanted.format = StreamSpec::SPEECH;
    // An empty recording is encoded as 432 samples of silence, so that the stream never has an
    // empty channel.
    wanted.channels = {pcm.empty() ? std::vector<int16_t>(432, 0) : pcm};
    return STRW_write(wanted, out, error, decoded);
}

// The gain that takes each decoded sample above the most down to just
// under it, as a short raised-cosine dip around the sample, so that the rest
// of the recording keeps its loudness: false when none is above.
bool dips(const std::vector<float> &decoded, double most, std::vector<double> *gain)
{
    constexpr int32_t HALF = SPEECHV_RATE / 200; // 5 ms either side
    bool over = false;
    // The decoded samples may be more or fewer than the recording's, so both lengths bound the
    // walk.
    for (size_t i = 0; i < decoded.size() && i < gain->size(); i++) {
        double a = std::fabs((double)decoded[i]);
        if (a <= most)
            continue;
        over = true;
        // Aims 3% below the limit. With most 30000 and a sample of 33000, cut is 1 - 29100 / 33000
        // = 0.118, and the gain of 0.882 at the centre brings the sample to 29100.
        double cut = 1.0 - most * 0.97 / a;
        for (int32_t k = -HALF; k <= HALF; k++) {
            std::ptrdiff_t at = (std::ptrdiff_t)i + k;
            // The cosine makes the cut full at k = 0 and nothing at either end, so that the dip
            // joins its surroundings without a step. Where dips overlap the lower gain wins;
            // multiplying them would turn a run of loud samples down far too much.
            if (at >= 0 && at < (std::ptrdiff_t)gain->size())
                (*gain)[(size_t)at] = std::min((*gain)[(size_t)at], 1.0 - cut * 0.5 * (1 + std::cos(M_PI * k / HALF)));
        }
    }
    return over;
}

// A recording levelled and encoded. The codec's synthesis rings past a
// limited peak, by up to 1.5 dB, so the decoded samples are checked too: a
// few rounds turn down just the samples that pass the ceiling, and should
// any still pass, the whole recording is turned down by at most half a dB a
// round. A decoded peak need not follow the input's level (a frame the
// codec rings on may ring anyway), so a turn taken from the peak alone
// could leave a phrase far quieter than the rest.
bool record(std::vector<int16_t> pcm, const SpeechLoudness &loudness, std::vector<uint8_t> *out, std::string *error,
            std::vector<float> *played = nullptr)
{
    SPEECHL_level(&pcm, loudness);
    // The ceiling in sample units: a decodedDb of -1 gives 32768 * 0.891, about 29205.
    const double most = 32768.0 * std::pow(10.0, loudness.decodedDb / 20.0);
    // Each round encodes the recording as the rounds before left it, so the gains add up in pcm
    // while the gain list starts afresh at 1.
    for (int32_t round = 0;; round++) {
        std::vector<std::vector<float>> decoded;
        if (!encode(pcm, out, error, &decoded))
            return false;
        std::vector<double> gain(pcm.size(), 1.0);
        // On the last round the recording is kept even if a sample still passes the ceiling. Here
        // out and decoded come from the same encoding, so played is what the region will sound
        // like. An empty recording has no gains to set and ends in the first round.
        if (!dips(decoded[0], most, &gain) || round == DECODEDROUNDS) {
            if (played)
                *played = decoded[0];
            return true;
        }
        // The dips had their eight rounds; from here one gain for the whole recording replaces
        // those just worked out.
        if (round >= DECODEDROUNDS / 2) {
            double peak = 0;
            for (float v : decoded[0])
                peak = std::max(peak, (double)std::fabs(v));
            // With most 29000, a peak of 29500 gives 28420 / 29500 = 0.963, while a peak of 31000
            // would give 0.917 and is held at 0.944. The peak cannot be zero, as dips has just
            // found a sample above most.
            std::fill(gain.begin(), gain.end(), std::max(most * 0.98 / peak, HALFDB));
        }
        for (size_t i = 0; i < pcm.size(); i++)
            pcm[i] = (int16_t)std::lround(pcm[i] * gain[i]);
    }
}

// What the recordings depend on besides their texts: the synthesiser's
// version, the levelling and the encoder, the last two known also by what
// they make of a fixed probe, so that a changed step never takes old
// recordings from the cache.
std::string toolkey(const SpeechSynth &synth, const SpeechLoudness &loudness)
{
    std::vector<int16_t> probe(4410);
    // A tone under a slow swell, so that the probe has both loud and quiet stretches. It must stay
    // as it is: another probe gives other bytes, and with them another name for every cached
    // recording.
    for (size_t i = 0; i < probe.size(); i++)
        probe[i] = (int16_t)(8000.0 * std::sin(0.07 * (double)i) * std::sin(0.0013 * (double)i));
    std::vector<uint8_t> bytes;
    std::string error;
    record(probe, loudness, &bytes, &error);
    return synth.version + "\n" + SPEECHL_key(loudness) + "\n" + DECODEDCHECK + "\n" + ENCODER + "\n" +
           std::to_string(fnv(std::string(bytes.begin(), bytes.end())));
}

// Takes one job from the cache or makes it. It writes to nothing but its own job and that job's
// cache file, which is what lets the workers of runall call it without a lock.
void runjob(Job &j, const SpeechSynth &synth, const SpeechLoudness &loudness, const std::string &cache,
            const std::string &tools)
{
    std::string file;
    if (!cache.empty()) {
        char name[32];
        // The tools string is hashed together with the job's key, so a new synthesiser version or
        // levelling looks for other file names and old recordings are simply not found.
        std::snprintf(name, sizeof name, "%016llx.str", (unsigned long long)fnv(tools + "\n" + key(j)));
        file = cache + "/" + name;
        // A file that is there but cannot be read is no error: the recording is made again below.
        if (std::filesystem::exists(file) && ZDCLI_readfile(file, &j.region))
            return;
    }
    std::vector<int16_t> pcm;
    // The reason is left in the job for runall to report, and nothing is cached for a failed
    // recording.
    if (!synth.speak(j.text, j.style, &pcm, &j.error) || !record(pcm, loudness, &j.region, &j.error))
        return;
    j.spoken = true;
    // The result of the write is not looked at: a recording that could not be cached is still
    // used, and is spoken again next time.
    if (!file.empty())
        ZDCLI_writefile(file, j.region);
}

// The cores this process may run on (taskset and cgroup limits count).
int32_t cores()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return std::max(1, CPU_COUNT(&set));
    // The library may answer 0 when it does not know the number of cores, hence the 1.
    return (int32_t)std::max(1u, std::thread::hardware_concurrency());
}

// Runs every job, at most jobs at once.
bool runall(std::vector<Job> &all, const SpeechSynth &synth, const SpeechLoudness &loudness, int32_t jobs,
            const std::string &cache, std::string *error)
{
    // Hands out the job numbers: each increment gives a number to one worker only, so no two work
    // on the same job. The list must not grow while they run.
    std::atomic<size_t> next{0};
    // Worked out once before the threads start, as it encodes a probe; without a cache nothing
    // needs it.
    std::string tools = cache.empty() ? "" : toolkey(synth, loudness);
    auto worker = [&]() {
        for (size_t i = next++; i < all.size(); i = next++)
            runjob(all[i], synth, loudness, cache, tools);
    };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread works too: 4 jobs are three threads and this one.
    // Zero or a negative number is taken as 1, which starts no thread.
    for (int32_t t = 1; t < std::clamp(jobs, 1, MAXJOBS); t++)
        threads.emplace_back(worker);
    worker();
    for (std::thread &t : threads)
        t.join();
    // Looked at only after every thread has ended. The first failure in the list's order is
    // reported, not the first in time, so the same failures give the same message. A failed job
    // does not stop the others.
    for (const Job &j : all)
        if (!j.error.empty())
            return (*error = j.error, false);
    return true;
}

// The jobs' index by their key, each distinct recording once.
size_t jobfor(std::vector<Job> &all, std::map<std::string, size_t> &byname, const std::string &text,
              const SpeakStyle &style)
{
    Job j;
    j.text = text;
    j.style = style;
    auto found = byname.find(key(j));
    if (found != byname.end())
        return found->second;
    // The size before the push is the index the new job will have. Callers keep indices and not
    // pointers, since the list may move as it grows.
    byname[key(j)] = all.size();
    all.push_back(j);
    return all.size() - 1;
}

// The ids of an "unsaid IDS: WHY" line (the word already read), or why the
// line is wrong.
const char *unsaidids(const std::string &rest, std::vector<uint16_t> *ids)
{
    // The first colon ends the ids, so the reason may hold colons of its own; a reason of blanks
    // alone counts as missing.
    size_t colon = rest.find(':');
    if (colon == std::string::npos || rest.find_first_not_of(" \t\r", colon + 1) == std::string::npos)
        return "an unsaid line is \"unsaid IDS: WHY\"";
    std::istringstream words(rest.substr(0, colon));
    size_t before = ids->size();
    for (std::string word; words >> word;) {
        int32_t first = -1, last = -1;
        char dash = 0, extra = 0;
        // The number of fields read tells the forms apart: "7" gives 1 and "10-20" gives 3. The
        // trailing %c catches leftovers: "10-20x" gives 4 and "7x" gives 2, and both are refused.
        int n = std::sscanf(word.c_str(), "%d%c%d%c", &first, &dash, &last, &extra);
        if (n == 1)
            last = first;
        else if (n != 3 || dash != '-')
            return "an unsaid id is ID or FIRST-LAST";
        if (first < 0 || last >= SPCA_PHRASES || first > last)
            return "an unsaid range lies inside 0..1471, its first id not above its last";
        for (int32_t id = first; id <= last; id++)
            ids->push_back((uint16_t)id);
    }
    // Nothing added means that no id stood before the colon.
    return ids->size() == before ? "an unsaid line is \"unsaid IDS: WHY\"" : nullptr;
}

} // namespace

// Lends the build's own recording step to callers outside, without the cache. The samples passed
// in stay unchanged, as record works on a copy.
bool SPEECHD_record(const std::vector<int16_t> &pcm, const SpeechLoudness &loudness, std::vector<uint8_t> *region,
                    std::vector<float> *played, std::string *error)
{
    return record(pcm, loudness, region, error, played);
}

bool SPEECHD_parse(const std::string &text, const std::string &name, std::vector<SpeechText> *out,
                   std::string *error, std::vector<uint16_t> *unsaid)
{
    out->clear();
    std::vector<uint16_t> listed;
    std::istringstream in(text);
    std::string line;
    // Per phrase id, which variants have been given. Only ids with a text get an entry, which the
    // check against the unsaid list at the end relies on.
    std::map<int32_t, std::vector<bool>> seen;
    int32_t at = 0;
    auto fail = [&](const std::string &why) { return (*error = name + ":" + std::to_string(at) + ": " + why, false); };
    while (std::getline(in, line)) {
        at++;
        // Only a '#' that opens the line makes it a comment; one further on belongs to the text.
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::string word;
        std::istringstream(line) >> word;
        if (word == "unsaid") {
            if (!out->empty())
                return fail("the unsaid ids come before the first phrase");
            size_t before = listed.size();
            if (const char *why = unsaidids(line.substr(first + word.size()), &listed))
                return fail(why);
            // Compares just this line's ids with all those before them, which also finds a repeat
            // within the line: "unsaid 3-5 4: WHY" lists 4 twice.
            for (size_t i = before; i < listed.size(); i++)
                if (std::count(listed.begin(), listed.begin() + (std::ptrdiff_t)i, listed[i]))
                    return fail("phrase " + std::to_string(listed[i]) + " is listed unsaid twice");
            continue;
        }
        std::istringstream words(line);
        SpeechText t;
        if (!(words >> t.id >> t.variant))
            return fail("a line is \"ID VARIANT TEXT\"");
        // The rest of the line is the text, blanks within it included. When it is nothing but
        // blanks the search finds no place and the erase empties it, which the check for a missing
        // text then catches.
        std::getline(words, t.text);
        t.text.erase(0, t.text.find_first_not_of(" \t"));
        // A line from a file with Windows line ends still carries its '\r' here; left in, it would
        // be spoken text and part of the recording's key.
        while (!t.text.empty() && (t.text.back() == '\r' || t.text.back() == ' '))
            t.text.pop_back();
        if (t.id < 0 || t.id >= SPCA_PHRASES)
            return fail("phrase id " + std::to_string(t.id) + " is not 0..1471");
        if (t.variant < 0 || t.variant >= SPCA_MAXVARIANTS)
            return fail("variant " + std::to_string(t.variant) + " is not 0..126");
        if (t.text.empty())
            return fail("phrase " + std::to_string(t.id) + " has no text");
        std::vector<bool> &v = seen[t.id];
        // Variants may come in any order: variant 2 first makes three places, with 0 and 1 still
        // false until their lines come.
        if (v.size() <= (size_t)t.variant)
            v.resize((size_t)t.variant + 1, false);
        if (v[(size_t)t.variant])
            return fail("phrase " + std::to_string(t.id) + " variant " + std::to_string(t.variant) + " given twice");
        v[(size_t)t.variant] = true;
        out->push_back(t);
    }
    // This has to wait for the end of the file. Variants 0 and 2 leave place 1 false and are
    // refused: the index keeps a variant only by its position, so after a gap the higher ones
    // would move down a number.
    for (const auto &[id, v] : seen)
        for (size_t i = 0; i < v.size(); i++)
            if (!v[i])
                return (*error = name + ": phrase " + std::to_string(id) + " has variant " +
                                 std::to_string(v.size() - 1) + " but no variant " + std::to_string(i),
                        false);
    for (uint16_t id : listed)
        if (seen.count(id))
            return (*error = name + ": phrase " + std::to_string(id) + " has a text but is listed unsaid", false);
    if (unsaid)
        *unsaid = listed;
    return true;
}

bool SPEECHD_checkgaps(const std::vector<SpeechText> &texts, const std::vector<uint16_t> &unsaid,
                       const std::string &name, std::string *error)
{
    // The ids are used as indices without a check, so they must lie in 0..1471, as SPEECHD_parse
    // makes sure.
    std::vector<bool> told((size_t)SPCA_PHRASES, false), silent((size_t)SPCA_PHRASES, false);
    for (const SpeechText &t : texts)
        told[(size_t)t.id] = true;
    for (uint16_t id : unsaid)
        silent[(size_t)id] = true;
    // A few ids are enough to find the rest by.
    auto list = [](const std::vector<uint16_t> &ids) {
        std::string out;
        // Ten ids are printed as the first eight and " and 2 more".
        for (size_t i = 0; i < ids.size() && i < 8; i++)
            out += (i ? ", " : "") + std::to_string(ids[i]);
        return out + (ids.size() > 8 ? " and " + std::to_string(ids.size() - 8) + " more" : "");
    };
    std::vector<uint16_t> said;
    // The runs include their last id. This check comes before the one for gaps, so a set that
    // breaks both rules is reported for this one.
    for (const CommSaidRun &run : COMM_SAID_RUNS)
        for (uint32_t id = run.first; id <= run.last; id++)
            if (silent[id])
                said.push_back((uint16_t)id);
    if (!said.empty())
        return (*error = name + ": said by the commentary but listed unsaid: " + list(said), false);
    std::vector<uint16_t> gaps;
    for (int32_t id = 0; id < SPCA_PHRASES; id++)
        if (!told[(size_t)id] && !silent[(size_t)id])
            gaps.push_back((uint16_t)id);
    if (!gaps.empty())
        return (*error = name + ": no text and not listed unsaid: " + list(gaps), false);
    return true;
}

SpeakStyle SPEECHD_variantstyle(int32_t variant)
{
    // The voice changes with every variant and the speed with every third: variant 7 is voice 7 %
    // 3 = 1, "en+m3", at speed 150 + 10 * 2 = 170. After twelve variants the styles repeat, so
    // variants 0 and 12 with the same text share one recording.
    SpeakStyle s;
    s.voice = VOICES[variant % 3];
    s.speed = 150 + 10 * ((variant / 3) % 4);
    return s;
}

std::string SPEECHD_nametext(const std::string &name, int32_t intonation, int32_t intonations, SpeakStyle *style)
{
    *style = SpeakStyle{};
    // The last intonation is the emphatic one: louder, higher and slower.
    if (intonation == intonations - 1) {
        // This case is tested first because of the players: with two intonations number 1 is the
        // last, and is spoken with "!" and not as a question.
        style->pitch = 70;
        style->speed = 140;
        return name + "!";
    }
    // The other intonations keep the default style; the punctuation alone asks the synthesiser for
    // the rise or fall.
    return name + (intonation == 1 ? "?" : ".");
}

std::vector<uint16_t> SPEECHD_untold(const std::vector<SpeechText> &texts)
{
    std::set<int32_t> told;
    for (const SpeechText &t : texts)
        told.insert(t.id);
    std::vector<uint16_t> out;
    for (const CommSaidRun &run : COMM_SAID_RUNS)
        for (uint32_t id = run.first; id <= run.last; id++)
            if (!told.count((int32_t)id))
                out.push_back((uint16_t)id);
    return out;
}

// Works in three passes: collect the distinct recordings as jobs, run them all, then lay the
// regions out in the files and write the tables of their offsets. Threads are at work only in the
// second, so the order in which they finish does not reach the files.
bool SPEECHD_build(const std::vector<SpeechText> &texts, const SpeechNames &names, const SpeechSynth &synth,
                   uint16_t language, int32_t jobs, const std::string &cache, SpeechFiles *out, std::string *error,
                   const SpeechLoudness &loudness)
{
    *out = SpeechFiles{};
    if (!cache.empty() && !ZDCLI_makefolders(cache))
        return (*error = "cannot make " + cache, false);
    std::vector<Job> all;
    std::map<std::string, size_t> byname;
    std::vector<SpeechText> sorted = texts;
    // The index takes a variant's number from the order its offset is pushed in, so the variants
    // of an id must be in order. Sorting also makes the files independent of the order of the
    // lines in the text file.
    std::sort(sorted.begin(), sorted.end(),
              [](const SpeechText &a, const SpeechText &b) { return a.id != b.id ? a.id < b.id : a.variant < b.variant; });
    std::vector<size_t> phrasejob;
    for (const SpeechText &t : sorted)
        phrasejob.push_back(jobfor(all, byname, t.text, SPEECHD_variantstyle(t.variant)));
    // Gives one row of job indices per name, in the list's order, with one index per intonation;
    // table below walks list and rows side by side.
    auto namejobs = [&](const std::vector<std::pair<uint32_t, std::string>> &list, int32_t intonations) {
        std::vector<std::vector<size_t>> out;
        for (const auto &entry : list) {
            out.emplace_back();
            for (int32_t k = 0; k < intonations; k++) {
                SpeakStyle style;
                std::string text = SPEECHD_nametext(entry.second, k, intonations, &style);
                out.back().push_back(jobfor(all, byname, text, style));
            }
        }
        return out;
    };
    std::vector<std::vector<size_t>> teamjobs = namejobs(names.teams, 3), playerjobs = namejobs(names.players, 2);
    if (!runall(all, synth, loudness, jobs, cache, error))
        return false;
    // Counts only what was spoken in this run, so a build served wholly from the cache gives 0.
    for (const Job &j : all)
        out->spoken += j.spoken ? 1 : 0;

    // Every file holds each distinct recording once, in the order first asked.
    auto place = [&](std::vector<uint8_t> *file, std::map<size_t, uint32_t> *at, size_t job) {
        // Each file has its own map, as an offset means something only within its file. A team and
        // a player whose texts and styles agree share a job, but the region is then stored in both
        // files.
        auto found = at->find(job);
        if (found != at->end())
            return found->second;
        uint32_t offset = SPCA_append(file, all[job].region);
        (*at)[job] = offset;
        return offset;
    };
    SpeechPhraseSet set;
    set.language = language;
    std::map<size_t, uint32_t> phraseat, teamat, playerat;
    // The first sample of a phrase is its variant 0, the next its variant 1, as SPEECHD_parse lets
    // no gap through.
    for (size_t i = 0; i < sorted.size(); i++)
        set.variants[(size_t)sorted[i].id].push_back(place(&out->phrases, &phraseat, phrasejob[i]));
    std::vector<uint8_t> index;
    if (!SPCA_index(set, &index, error))
        return false;
    auto table = [&](const std::vector<std::pair<uint32_t, std::string>> &list,
                     const std::vector<std::vector<size_t>> &jobs, std::vector<uint8_t> *file,
                     std::map<size_t, uint32_t> *at) {
        std::vector<uint32_t> keys;
        std::vector<std::vector<int32_t>> values;
        for (size_t i = 0; i < list.size(); i++) {
            keys.push_back(list[i].first);
            values.emplace_back();
            // The columns of a row are the intonations in the order namejobs asked for them, three
            // for a team and two for a player.
            for (size_t job : jobs[i])
                values.back().push_back((int32_t)place(file, at, job));
        }
        return SPCA_offsets(keys, values);
    };
    std::vector<uint8_t> teamsoff = table(names.teams, teamjobs, &out->teams, &teamat);
    std::vector<uint8_t> playersoff = table(names.players, playerjobs, &out->players, &playerat);
    // Goes into the archive as plain text, so that it shows which synthesiser, levelling and
    // encoder made its recordings.
    std::string version = synth.version + "\n" + SPEECHL_key(loudness) + "\n" + ENCODER + "\n";
    std::vector<BigMember> members = {{"phrase.idx", index},
                                      {"teams.off", teamsoff},
                                      {"players.off", playersoff},
                                      {"voice.txt", std::vector<uint8_t>(version.begin(), version.end())}};
    if (!BIGW_write(2, members, &out->archive, error))
        return false;
    // Comes last, once the archive's bytes are complete; a later change to them would no longer
    // match the trailer.
    CRCW_append(&out->archive);
    return true;
}

bool SPEECHD_names(const std::string &dbfolder, SpeechNames *out, std::string *error)
{
    KvdbSources sources;
    KvdbwWorld world;
    KvdbWorldTables tables;
    if (!KVDBS_read(dbfolder, &sources, error) || !KVDBW_buildWorld(sources, KVDBW_SEED, &world, &tables, error))
        return false;
    *out = SpeechNames{};
    for (const KvdbwTeam &t : world.teams) {
        // A team without an English name is left out altogether, so it has no key in the offset
        // table.
        auto text = t.texts.find("eng");
        if (text != t.texts.end() && !text->second.name.empty())
            out->teams.push_back({t.id, KVDBS_utf8(text->second.name)});
    }
    // Players without a surname are left out in the same way.
    for (const KvdbwPlayer &p : world.players)
        if (!p.surname.empty())
            out->players.push_back({p.id, KVDBS_utf8(p.surname)});
    return true;
}

namespace {

bool writeall(const std::string &folder, const SpeechFiles &files, std::string *error)
{
    if (!ZDCLI_makefolders(folder))
        return (*error = "cannot make " + folder, false);
    // Pairs each file name with the bytes it gets, by pointer, so that the large sample files are
    // not copied.
    const std::pair<const char *, const std::vector<uint8_t> *> out[] = {{"audspc.big", &files.archive},
                                                                          {"phrases.spc", &files.phrases},
                                                                          {"teams.spc", &files.teams},
                                                                          {"players.spc", &files.players}};
    // Stops at the first file that fails; those written before it stay on disk.
    for (const auto &[name, bytes] : out)
        if (!ZDCLI_writefile(folder + "/" + name, *bytes))
            return (*error = "cannot write " + folder + "/" + name, false);
    return true;
}

// A phrase without a text is never heard: a set with a gap its head does
// not explain is refused.
bool readtexts(const std::string &path, std::vector<SpeechText> *texts, std::string *error)
{
    std::vector<uint8_t> bytes;
    std::vector<uint16_t> unsaid;
    // The order matters: parsing fills the unsaid list and bounds the ids before SPEECHD_checkgaps
    // uses both.
    return ZDCLI_readfile(path, &bytes, error) &&
           SPEECHD_parse(std::string(bytes.begin(), bytes.end()), path, texts, error, &unsaid) &&
           SPEECHD_checkgaps(*texts, unsaid, path, error);
}

} // namespace

bool SPEECHD_writeinstall(const std::string &root, std::string *error)
{
    std::vector<SpeechText> texts;
    SpeechNames names;
    SpeechSynth synth;
    SpeechFiles files;
    std::string assets = ZANT_ASSETS;
    // The recordings stay beside the install tree, so that a data build
    // speaks only the texts that changed.
    std::string cache = std::filesystem::path(root).lexically_normal().parent_path().string() + "/speech-cache";
    // Each step fills what the next ones read, and the first to fail ends the chain with its
    // reason in error. Nothing is written to the install tree before the whole build has
    // succeeded.
    return readtexts(assets + "/audio/speech/english/phrases.txt", &texts, error) &&
           SPEECHD_names(assets + "/db", &names, error) && SPEECHV_espeak(&synth, error) &&
           SPEECHD_build(texts, names, synth, 0, cores(), cache, &files, error) &&
           writeall(root + "/data/audio/spc", files, error);
}

int SPEECHD_command(int argc, char **argv)
{
    const char *usage = "usage: zantdata speech PHRASES OUTDIR [--db DBFOLDER] [--jobs N] [--cache DIR] [--builtin]\n";
    // The arguments start at the command's own: argv[0] is PHRASES and argv[1] is OUTDIR, so the
    // options begin at 2.
    if (argc < 2) {
        std::fputs(usage, stderr);
        return ZDCLI_USAGE;
    }
    std::string db, cache;
    int32_t jobs = cores();
    bool builtin = false;
    for (int i = 2; i < argc; i++) {
        std::string a = argv[i];
        if (a == "--builtin") {
            builtin = true;
        } else if ((a == "--db" || a == "--jobs" || a == "--cache") && i + 1 < argc) {
            // An option given last, without its value, does not get here and ends in the usage
            // text.
            std::string v = argv[++i];
            if (a == "--db")
                db = v;
            else if (a == "--cache")
                cache = v;
            else
                jobs = std::atoi(v.c_str());
        } else {
            std::fputs(usage, stderr);
            return ZDCLI_USAGE;
        }
    }
    std::vector<SpeechText> texts;
    SpeechNames names;
    // The built-in synthesiser stands ready from the start; without --builtin the one
    // SPEECHV_espeak sets up takes its place.
    SpeechSynth synth = SPEECHV_builtin();
    SpeechFiles files;
    std::string error;
    // Without --db the names stay empty: the team and player tables then have no keys and their
    // sample files no bytes.
    if (!readtexts(argv[0], &texts, &error) || (!db.empty() && !SPEECHD_names(db, &names, &error)) ||
        (!builtin && !SPEECHV_espeak(&synth, &error)) ||
        !SPEECHD_build(texts, names, synth, 0, jobs, cache, &files, &error) || !writeall(argv[1], files, &error))
        return ZDCLI_failed(error);
    std::printf("%zu texts, %zu teams, %zu players: %d recordings spoken\n", texts.size(), names.teams.size(),
                names.players.size(), files.spoken);
    return ZDCLI_DONE;
}
