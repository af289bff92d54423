// The default pad file "data\system\config.dat": joystick names as Linux
// reports common pads, each with its button count, the known pad it
// behaves as, a spare 0 and its twelve button-map numbers.
#pragma once

#include <string>

// The file's text.
std::string PADCONFIG_text();
// Writes it to path; false when it cannot be written.
bool PADCONFIG_write(const std::string &path);
// "zantdata padconfig OUT".
int PADCONFIG_command(int argc, char **argv);
