// "zantdata camrep": "camrep.dat" from its source text, the replay scripts
// of groups 0 and 1 as opcode mnemonics and five scene groups naming the
// replay camera's scenes, written with the scene writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CamrepSource {
    std::vector<std::vector<uint8_t>> scripts[2];
    std::vector<std::string> scenes[5];
};

// A replay camera scene: a fixed eye looking at the ball, gliding to a
// second eye over the scene (whole units, for the goal at positive z).
struct CamrepShot {
    const char *name;
    int16_t eye[3];
    int16_t eyeTo[3];
    bool shaken;
};

// The scene of that name, or null.
const CamrepShot *CAMREPW_shot(const std::string &name);
// Reads the source; false with "FILE:LINE: reason" for a bad line.
bool CAMREPW_parse(const std::string &text, const std::string &path, CamrepSource *out, std::string *error);
// The scene records of a named scene (u16 length, u16 spare, the scene); false
// for an unknown name.
bool CAMREPW_scene(const std::string &name, std::vector<uint8_t> *out, std::string *error);
bool CAMREPW_bytes(const CamrepSource &source, std::vector<uint8_t> *out, std::string *error);
int CAMREPW_command(int argc, char **argv);
bool CAMREPW_writeInstall(const std::string &root, std::string *error);
