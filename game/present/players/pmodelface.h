// The face points a head takes when its face channels cannot be read: one
// translation (x, y, z) from the neck per point. The data builder places the
// face nodes of its models at the same points.
#pragma once

constexpr float PMODEL_FACE_DEFAULTS[17][3] = {
    {6.7635f, 8.5609f, 2.0712f},  {5.5023f, 8.0517f, 2.0769f},  {5.3713f, 8.0415f, -1.7572f},
    {6.6320f, 8.5506f, -1.8792f}, {7.7919f, 8.9440f, 0.9045f},  {7.7842f, 8.9408f, -1.0708f},
    {7.8272f, 8.1338f, 2.6487f},  {7.8046f, 8.1246f, -3.1613f}, {4.5494f, 8.2450f, -1.9868f},
    {4.6827f, 8.2560f, 2.4283f},  {2.1437f, 7.7019f, 2.3229f},  {2.1260f, 7.6948f, -2.2089f},
    {2.6827f, 8.6476f, -0.0047f}, {2.6904f, 8.2973f, -1.1662f}, {2.6999f, 8.3012f, 1.2740f},
    {1.4175f, 8.2545f, 0.0008f},  {0.6168f, 7.8777f, 0.0046f},
};
