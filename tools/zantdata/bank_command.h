// zantdata bank MANIFEST OUT: a sample bank from its manifest.
#pragma once

#include <string>
#include <vector>

// The bank image of a manifest file: false with *error "FILE:LINE: why".
bool BANK_buildfile(const std::string &manifest, std::vector<uint8_t> *image, std::string *error);
int BANK_command(int argc, char **argv);
