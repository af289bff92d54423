// The front end's art, drawn by generators from text recipes: one recipe
// ("assets/fe/art/NAME.txt") is one shape file "NAME.fsh", and
// "assets/fe/art/packages.txt" gathers shape files into the BIG packages the
// front end loads ("global", "pause" and one per group folder with art).
//
// A recipe line is a shape: NAME GENERATOR FIELD=VALUE ...; '#' starts a
// comment. Generators: solid (colour), gradient (colour top, colour2
// bottom), panel (colour fill, colour2 border, border, radius), button
// (colour face, colour2 edge, radius: four shapes NAME0..NAME3, normal,
// focused, pressed, disabled), arrow (colour, direction left, right, up or
// down), outline (colour, border), pad (colour shell, colour2 buttons,
// buttons 2-8 [4], sticks 0-2 [0], grips 0 or 1 [1]), keyboard (colour case,
// colour2 keys), key (colour face, colour2 lower edge, cap width [the
// shape's], radius [3]). Every shape takes width, height, format
// (565, 4444 or 8888, default 565) and hotspot=X,Y. Colours are ARGB in
// hexadecimal (FF102030).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct FeArtShape {
    std::string name; // four characters at most
    int32_t type = 0; // the shape type of its format
    int32_t width = 0, height = 0;
    int32_t hotx = 0, hoty = 0;
    std::vector<uint32_t> argb; // rows, as the format keeps them
};

struct FeArtRecipe {
    std::string name; // the shape file is NAME.fsh
    std::vector<FeArtShape> shapes;
};

// Reads and draws one recipe; false with "FILE:LINE: why" for an unknown
// generator or field, a colour or number that fails to parse, a shape name
// over four characters (three for a button) or given twice, or a missing size.
bool FEART_read(const std::string &file, FeArtRecipe *out, std::string *error);
// The recipe's ".fsh" file.
bool FEART_shapefile(const FeArtRecipe &recipe, std::vector<uint8_t> *out, std::string *error);

struct FeArtPackage {
    std::string name;                 // "global", "pause" or a group folder
    std::string path;                 // below the install folder, lower case with '/'
    std::vector<std::string> members; // recipe names
};

// Lines "NAME PATH RECIPE ..."; false with "FILE:LINE: why" for a package
// without members, a path that is not lower case or not a ".abg" package, a
// member given twice, or an entry name ("RECIPE.fsh") of 13 characters or
// more.
bool FEART_readpackages(const std::string &file, std::vector<FeArtPackage> *out, std::string *error);

// Every package below root from the recipes in assets/fe/art; with a
// preview folder, each package shape as "PACKAGE-RECIPE-SHAPE.png" there.
bool FEART_writeinstall(const std::string &root, const std::string &assets, const std::string &preview,
                        std::string *error);
