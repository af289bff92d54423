// The commentator's voice built with the data: the phrase texts of a
// language ("ID VARIANT TEXT" lines) and the database's team and player
// names spoken by a synthesiser, encoded by the speech encoder into ".str"
// regions of the three sample files, and the archive that indexes them.
#pragma once

#include "tools/zantdata/audio/speech_level.h"
#include "tools/zantdata/audio/speech_voice.h"

#include <cstdint>
#include <string>
#include <vector>

struct SpeechText {
    int32_t id = 0, variant = 0;
    std::string text;
};

// Reads a phrase file: false with *error "NAME:LINE: why" for an id outside
// 0..1471, a variant outside 0..126, a variant given twice or one whose
// lower variants are missing. '#' starts a comment line. Lines
// "unsaid IDS: WHY" before the first phrase list the ids (single ids and
// ranges "A-B") that need no text, each with its reason; such an id must
// not have a text too.
bool SPEECHD_parse(const std::string &text, const std::string &name, std::vector<SpeechText> *out,
                   std::string *error, std::vector<uint16_t> *unsaid = nullptr);

// A whole phrase set: every id 0..1471 has a text or is listed unsaid, and
// none the commentary says is listed unsaid. False with *error naming the
// first few ids that break it.
bool SPEECHD_checkgaps(const std::vector<SpeechText> &texts, const std::vector<uint16_t> &unsaid,
                       const std::string &name, std::string *error);

// The ids the commentary says that have no text among these, in order.
std::vector<uint16_t> SPEECHD_untold(const std::vector<SpeechText> &texts);

struct SpeechNames {
    std::vector<std::pair<uint32_t, std::string>> teams;   // team id, spoken name
    std::vector<std::pair<uint32_t, std::string>> players; // player id, spoken name
};

struct SpeechFiles {
    std::vector<uint8_t> archive; // "audspc.big"
    std::vector<uint8_t> phrases, teams, players;
    int32_t spoken = 0; // recordings made (not taken from the cache)
};

// Speaks, levels and encodes everything, at most jobs at once; with a cache
// folder, a recording whose text, style, synthesiser and levelling are
// unchanged is taken from it. The same inputs give the same bytes.
bool SPEECHD_build(const std::vector<SpeechText> &texts, const SpeechNames &names, const SpeechSynth &synth,
                   uint16_t language, int32_t jobs, const std::string &cache, SpeechFiles *out, std::string *error,
                   const SpeechLoudness &loudness = SpeechLoudness{});

// One recording levelled and encoded as the build does it: its stream
// region, and in *played the samples its decoder will play.
bool SPEECHD_record(const std::vector<int16_t> &pcm, const SpeechLoudness &loudness, std::vector<uint8_t> *region,
                    std::vector<float> *played, std::string *error);

// The style of a phrase's variant, and of a name's intonation (teams 0 plain,
// 1 rising, 2 emphatic; players 0 plain, 1 emphatic) with its spoken text.
SpeakStyle SPEECHD_variantstyle(int32_t variant);
std::string SPEECHD_nametext(const std::string &name, int32_t intonation, int32_t intonations, SpeakStyle *style);

// The database's team names and players' surnames, by id.
bool SPEECHD_names(const std::string &dbfolder, SpeechNames *out, std::string *error);
// Writes data/audio/spc below root.
bool SPEECHD_writeinstall(const std::string &root, std::string *error);
int SPEECHD_command(int argc, char **argv);
