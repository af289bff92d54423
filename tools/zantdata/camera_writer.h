// zantdata camera: the match camera data "camera.dat" from its text source,
// the four shot lists and the 17 setups of the data-defined cameras with
// their tables. Every field is checked where it is read; a bad source is
// refused with its file and line and nothing is written from it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CameraSourceSetup {
    long quadrant = 0, flags = 0, target = 0, fov = 0;
    long adjust[7] = {};
    long reference[3] = {}, offset[3] = {};
    long widthX = 0, widthZ = 0, followDivisor = 0, heightDivisor = 0;
    long highBall[5] = {};  // height threshold, pitch threshold, pitch low, pitch high, pitch rate
    long ballRaise = 0;
    long looseBall[5] = {}; // heading threshold, release, heading low, heading high, heading rate
    long headingRate = 0, pitchRate = 0;
    long zones[5] = {}, zoneOffsets[5] = {};
    std::vector<long> tableA, tableB;
    std::vector<std::vector<long>> cells; // {heading high, heading low, pitch high, pitch low}
    std::vector<std::vector<long>> path;  // {x, y, z}
    bool seen = false;
};

struct CameraSource {
    std::vector<std::vector<long>> lists[4]; // each shot 25 words
    CameraSourceSetup setups[17];
};

bool CAMW_parse(const std::string &text, const std::string &file, CameraSource *out, std::string *error);
bool CAMW_readDefault(CameraSource *out, std::string *error);
std::vector<uint8_t> CAMW_bytes(const CameraSource &source);
// zantdata camera [SOURCE [OUT]]: defaults assets/camera/camera.txt and camera.dat.
int CAMW_command(int argc, char **argv);
// The install tree's data\cmn\be\camera.dat.
bool CAMW_writeInstall(const std::string &root, std::string *error);
