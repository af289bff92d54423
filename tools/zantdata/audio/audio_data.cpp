// The audio data writer: banks from their manifests, the crowd and rain
// files, the crowd events' table and catalogue from their scores, and the
// archives, each with the CRC trailer the install layer checks.
#include "tools/zantdata/audio/audio_data.h"

#include "tools/zantdata/audio/chant_data.h"
#include "tools/zantdata/audio/crowd_manifest.h"
#include "tools/zantdata/audio/seq_score.h"
#include "tools/zantdata/bank_command.h"
#include "tools/zantdata/big_writer.h"
#include "tools/zantdata/cli.h"
#include "tools/zantdata/crc_trailer.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Turns the audio sources below ASSETS into the sound folder of an install tree. AUDW_writeinstall
// builds the banks, crowd files and chants in memory, groups them into archives and passes the
// results to writefile, which does the writing for the whole file. AUDW_crowdevents splits one
// score file into sequences and fills a table and a catalogue that belong together, since the
// table holds offsets into the catalogue. The two command functions share build, which runs one
// compiler on one source.
constexpr int KINDS = 16;
const std::string ASSETS = std::string(ZANT_ASSETS) + "/audio";

// Appends the low n bytes of v, lowest byte first: 0x0102 with n = 4 adds 02 01 00 00. n must not
// pass 4, as v has only 32 bits to shift.
void put(std::vector<uint8_t> &b, uint32_t v, int n)
{
    for (int i = 0; i < n; i++)
        b.push_back((uint8_t)(v >> (8 * i)));
}

// Takes data by value, so the trailer goes onto a copy and the caller's bytes stay as they were.
bool writefile(const std::string &path, std::vector<uint8_t> data, bool trailer, std::string *error)
{
    if (trailer)
        CRCW_append(&data);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char *>(data.data()), (std::streamsize)data.size());
    // A failed open leaves the stream in a failed state too, so this one test also reports a path
    // that could not be opened.
    if (out)
        return true;
    *error = "cannot write " + path;
    return false;
}

bool bank(const char *name, std::vector<uint8_t> *image, std::string *error)
{
    return BANK_buildfile(ASSETS + "/banks/" + name + ".txt", image, error);
}

bool archive(const std::vector<BigMember> &members, const std::string &path, std::string *error)
{
    std::vector<uint8_t> big;
    return BIGW_write(2, members, &big, error) && writefile(path, big, true, error);
}

} // namespace

bool AUDW_crowdevents(const std::string &path, std::vector<uint8_t> *inf, std::vector<uint8_t> *cat,
                      std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    std::vector<std::vector<std::vector<uint8_t>>> kinds(KINDS);
    std::string line, score;
    int kind = -1, line0 = 0, at = 0;
    // Compiles the text gathered since the last "sequence" line and files it under that line's
    // kind. Before the first such line kind is -1 and there is nothing to compile.
    auto finish = [&]() {
        if (kind < 0)
            return true;
        // Blank lines keep the score's own line numbers those of the file.
        std::vector<uint8_t> seq;
        if (!SEQS_compile(std::string((size_t)line0, '\n') + score, path, &seq, error))
            return false;
        kinds[(size_t)kind].push_back(seq);
        return true;
    };
    while (std::getline(in, line)) {
        at++;
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "sequence") {
            // The gathered text belongs to the previous kind, so it must be compiled before the
            // read below overwrites kind.
            if (!finish())
                return false;
            if (!(words >> kind) || kind < 0 || kind >= KINDS) {
                *error = path + ":" + std::to_string(at) + ": a sequence's kind is 0..15";
                return false;
            }
            score.clear();
            line0 = at;
            continue;
        }
        score += line + "\n";
    }
    // No further "sequence" line follows the last score, so it is compiled here.
    if (!finish())
        return false;
    inf->clear();
    cat->clear();
    // The table is the count of kinds (2 bytes), four zero bytes, 17 sequence numbers of 2 bytes
    // and then one 4-byte catalogue offset per sequence, so the offsets start at byte 40.
    put(*inf, KINDS, 2);
    put(*inf, 0, 4);
    uint32_t number = 0;
    for (int k = 0; k < KINDS; k++) {
        size_t n = kinds[(size_t)k].size();
        if (n < 1 || n > 4) {
            *error = path + ": kind " + std::to_string(k) + " needs one to four sequences, has " + std::to_string(n);
            return false;
        }
        // Each kind stores the number of its first sequence. With two sequences of kind 0 and one
        // of kind 1, the entries begin 0, 2, 3.
        put(*inf, number, 2);
        number += (uint32_t)n;
    }
    // The closing total lets the last kind be bounded like the others: kind k owns the numbers
    // from entry k up to, but not including, entry k + 1.
    put(*inf, number, 2);
    for (const auto &list : kinds)
        for (const auto &seq : list) {
            // The catalogue's size before the append is where this sequence starts. Sequences go
            // out by kind, not in file order, to match the numbers written above.
            put(*inf, (uint32_t)cat->size(), 4);
            cat->insert(cat->end(), seq.begin(), seq.end());
        }
    return true;
}

bool AUDW_writeinstall(const std::string &root, std::string *error)
{
    std::string folder = root + "/data/audio/sndmisc";
    if (!ZDCLI_makefolders(folder)) {
        *error = "cannot make " + folder;
        return false;
    }
    std::vector<uint8_t> fesfx, besfx, matchsfx, distant, crowdbnk, rainbnk, cmidi, crowdcrd, raincrd, inf, cat;
    // Every source is built before the first file is written, so a bad source stops the run with
    // no output file changed.
    if (!bank("fesfx", &fesfx, error) || !bank("besfx", &besfx, error) || !bank("matchsfx", &matchsfx, error) ||
        !bank("distant", &distant, error) || !bank("crowd", &crowdbnk, error) || !bank("rain", &rainbnk, error) ||
        !bank("cmidi", &cmidi, error))
        return false;
    if (!CRDM_buildfile(ASSETS + "/crowd/crowd.crowd", &crowdcrd, error) ||
        !CRDM_buildfile(ASSETS + "/crowd/rain.crowd", &raincrd, error) ||
        !AUDW_crowdevents(ASSETS + "/crowd/events.score", &inf, &cat, error))
        return false;
    std::vector<uint8_t> chanteam, chantinf, chantcat;
    if (!SEQS_compilefile(ASSETS + "/chants/chant.score", &chanteam, error) ||
        !CHANTW_build(&chantinf, &chantcat, error))
        return false;
    std::vector<BigMember> res, tmp, sfx;
    // Members get no trailer here; archive() puts one over the finished archive.
    res.push_back({"crowd.crd", crowdcrd});
    res.push_back({"rain.crd", raincrd});
    res.push_back({"chant.eam", chanteam});
    tmp.push_back({"crowd.bnk", crowdbnk});
    tmp.push_back({"rain.bnk", rainbnk});
    tmp.push_back({"cmidi.bnk", cmidi});
    tmp.push_back({"crowd.inf", inf});
    tmp.push_back({"crowd.cat", cat});
    tmp.push_back({"besfx.bnk", besfx});
    tmp.push_back({"chant.inf", chantinf});
    // Entry 0 the effects by id, entry 1 the distant samples: found by index.
    sfx.push_back({"sfx.bnk", matchsfx});
    sfx.push_back({"distant.bnk", distant});
    // The chants' banks are read a region at a time: no trailer.
    return writefile(folder + "/fesfx.bnk", fesfx, true, error) &&
           writefile(folder + "/chant.cat", chantcat, false, error) && archive(res, folder + "/audres.big", error) &&
           archive(tmp, folder + "/audtmp.big", error) && archive(sfx, folder + "/audsfx00.big", error);
}

namespace {

// Runs make from argv[0] to argv[1], so argv must start after the subcommand's name. The output
// gets no trailer, unlike the archives of the install.
int build(int argc, char **argv, const char *usage,
          bool (*make)(const std::string &, std::vector<uint8_t> *, std::string *))
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return ZDCLI_USAGE;
    }
    std::vector<uint8_t> out;
    std::string error;
    if (!make(argv[0], &out, &error) || !writefile(argv[1], out, false, &error)) {
        std::fprintf(stderr, "zantdata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

} // namespace

int AUDW_seqcommand(int argc, char **argv)
{
    return build(argc, argv, "zantdata seq SCORE OUT", SEQS_compilefile);
}

int AUDW_crowdcommand(int argc, char **argv)
{
    return build(argc, argv, "zantdata crowd MANIFEST OUT.crd", CRDM_buildfile);
}
