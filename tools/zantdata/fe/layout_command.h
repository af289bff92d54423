// The front end's layouts, compiled from assets/fe/layouts/<group folder>/
// <screen>.txt: a screen of a group folder to data/feart/<folder>/<screen>.lbi,
// one of "root" (the screens without a folder) to data/feart/<screen>.lbi,
// and the pause screens of "pause" packed as "<screen>.lbp" into
// data/beart/pause.big. Every layout is checked against the language texts
// (the ids it shows) and against assets/fe/manifest.txt (the ids and kinds
// its screen's handler looks up).
#pragma once

#include "tools/zantdata/fe/layout_source.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// One manifest line: "SCREEN ID KIND".
struct LayoutNeed {
    std::string screen;
    uint32_t id;
    std::string kind;
    int line;
};

bool LAYOUTC_readManifest(const std::string &path, std::vector<LayoutNeed> *out, std::string *error);

// The shape files the packages hold (entry names in lower case) and the
// shape names of each.
using LayoutTextures = std::map<std::string, std::set<uint32_t>>;
bool LAYOUTC_readTextures(const std::string &assets, LayoutTextures *out, std::string *error);

// The checks of one compiled source: every text id it shows is one of the
// texts, every shape file it names is in a package and holds the shapes it
// names, every id and kind the manifest names for screen is there.
bool LAYOUTC_check(const LayoutSource &source, const std::string &screen, const std::vector<uint16_t> &texts,
                   const LayoutTextures &textures, const std::vector<LayoutNeed> &manifest, std::string *error);
// Compiles every source below assets (the assets/fe folder) into root.
bool LAYOUTC_writeinstall(const std::string &root, const std::string &assets, std::string *error);

// "zantdata layout SOURCE OUT": one source compiled on its own (the tests'
// fixtures), without the install's text and manifest checks.
int LAYOUTC_command(int argc, char **argv);
