// The sideline props' files of data\enviro: the prop list of every stadium,
// weather and time, the prop models (sideline.big and fllh.rav) and their
// textures, and the flares' pictures and definitions.
#pragma once

#include <string>

// From the sources' texts (the props, the stadia and the three flare
// definitions): every source is checked before the first file is written;
// false with "FILE:LINE: why" or the file that could not be written.
bool SIDELINE_write(const std::string &propsText, const std::string &stadiaText, const std::string (&flareTexts)[3],
                    const std::string &folder, std::string *error);
// From assets/scenery/props and assets/scenery/stadia.txt into ROOT/data/enviro.
bool SIDELINE_writeInstall(const std::string &root, std::string *error);
