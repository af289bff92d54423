// The sound folder of the install tree: the effect banks, the crowd, rain
// and event data, and the archives the audio layer loads them from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "crowd.inf" and "crowd.cat" from an events score: "sequence KIND" lines
// (kinds 0..15) each start a score that runs to the next. Every kind 0..15
// needs one to four sequences.
bool AUDW_crowdevents(const std::string &path, std::vector<uint8_t> *inf, std::vector<uint8_t> *cat,
                      std::string *error);
// Writes data/audio/sndmisc/ below root.
bool AUDW_writeinstall(const std::string &root, std::string *error);
int AUDW_seqcommand(int argc, char **argv);
int AUDW_crowdcommand(int argc, char **argv);
