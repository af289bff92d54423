// zantdata y3d: Y3D object files from a text source. The source, one record
// a line ('#' starts a comment):
//   name NAME
//   bone PARENT X Y Z A0 A1 A2                    (parent -1 for a root)
//   normal X Y Z BONE
//   vertex NORMAL R G B BASE BONE X Y Z [W1 BONE2 X2 Y2 Z2 W2]
//   material NAME COLOUR FLAGS R G B [TEXW TEXH PAGEW PAGEH]
//   element NAME FLAGS BONE X0 X1 Y0 Y1 Z0 Z1
//   face V0 U0 V0 V1 U1 V1 V2 U2 V2 MATERIAL     (of the last element)
// Colours, base colours and flags are hexadecimal. A bad line is refused
// with its line number and nothing is written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Y3dSourceBone {
    int32_t parent = -1;
    float position[3] = {}, angles[3] = {};
};
struct Y3dSourceNormal {
    float x = 0, y = 0, z = 0;
    int32_t bone = 0;
};
struct Y3dSourceVertex {
    int32_t normal = 0;
    float red = 0, green = 0, blue = 0;
    uint32_t base = 0;
    int32_t bone1 = 0, bone2 = 0;
    float position1[3] = {}, position2[3] = {};
    float weight1 = 1, weight2 = 0;
    bool blended = false;
};
struct Y3dSourceMaterial {
    std::string name;
    uint32_t colour = 0, flags = 0;
    float red = 0, green = 0, blue = 0;
    int32_t textureWidth = 0, textureHeight = 0, pageWidth = 0, pageHeight = 0;
};
struct Y3dSourceFace {
    int32_t vertex[3] = {};
    float u[3] = {}, v[3] = {};
    int32_t material = 0;
};
struct Y3dSourceElement {
    std::string name;
    uint32_t flags = 0;
    int32_t bone = 0;
    float box[6] = {};
    std::vector<Y3dSourceFace> faces;
};
struct Y3dSource {
    std::string name;
    std::vector<Y3dSourceBone> bones;
    std::vector<Y3dSourceNormal> normals;
    std::vector<Y3dSourceVertex> vertices;
    std::vector<Y3dSourceMaterial> materials;
    std::vector<Y3dSourceElement> elements;
};

// True when the text parsed; otherwise *error says where and why.
bool Y3DW_parse(const std::string &text, Y3dSource *out, std::string *error);
// The file's bytes: header, then the chunks "SKEL", "MATR", "NORM", "VERT",
// "OBJT" and the end tag.
std::vector<uint8_t> Y3DW_write(const Y3dSource &source);
// zantdata y3d SOURCE OUT.
int Y3DW_command(int argc, char **argv);
