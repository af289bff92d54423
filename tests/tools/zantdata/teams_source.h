// A small team source of sixteen players, valid as it stands, for the teams
// writer's and reader's tests and the fuzz seeds.
#pragma once

#include <string>

inline std::string teamSource(int id = 7, const std::string &extraPlayerLine = "")
{
    std::string text = "# a test club\n"
                       "team " + std::to_string(id) + " Test Wanderers\n"
                       "formation 2\n"
                       "tactics 0 1-4-4-2 keeper 1 rows 2 4 1 mentality 2 settings 1 2 3 0 1\n"
                       "tactics 1 1-3-5-2 keeper 1 rows 1 9 2 mentality 3 settings 0 0 0 0 0\n"
                       "tactics 2 0-5-4-1 keeper 0 rows 5 4 0 mentality 0 settings 4 2 3 1 3\n"
                       "takers 102 103 104 105 none 106 107 108 109\n";
    for (int k = 0; k < 16; k++) {
        text += "player " + std::to_string(101 + k) + " class " + std::to_string(k % 19) + " rating " +
                std::to_string(50 + k) + " profile " + std::to_string(k % 4) + " scene " + (k == 2 ? "120" : "0") +
                " skills " + std::to_string(k % 7) + " 1 2 3 4 5 6 0 1 2 3 4" + (k == 5 ? " injured" : "") + "\n";
    }
    return text + extraPlayerLine;
}
