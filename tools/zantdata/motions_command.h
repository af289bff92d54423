// "zantdata motions": the motion clip compiler.
#pragma once

#include <string>
#include <vector>

// zantdata motions [SCRIPTS [OUT]]: every "*.mot" script in the folder
// SCRIPTS (default: the source tree's assets/motions), read in name order,
// compiled into the motion archive OUT (default "moai.viv").
int MOTIONS_command(int argc, char **argv);

// The install tree's motion archive, data/cmn/be/moai.viv below root, where
// the match loads it ("data\cmn\be\moai.viv").
bool MOTIONS_writedata(const std::string &root, std::string *error);

// Compiles the scripts of a folder into archive bytes; false with a reason.
bool MOTIONS_compile(const std::string &folder, std::vector<unsigned char> *archive, std::string *error);

// The front end's preview motions: the reference pose and the seven clips
// of the scripts in previewFolder (over the skeleton and poses of the
// scripts in folder), their own archive.
bool MOTIONS_compilepreview(const std::string &folder, const std::string &previewFolder,
                            std::vector<unsigned char> *archive, std::string *error);
// The install tree's data/cmn/be/mofe.viv below root ("data\cmn\be\mofe.viv").
bool MOTIONS_writepreview(const std::string &root, std::string *error);
