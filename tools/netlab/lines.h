// netlab's serial commands: the null modem, the modem stand-in and one link
// over a serial device or a modem.
#pragma once

#include <cstdint>
#include <string>

struct NullmodemOptions {
    double corrupt = 0; // percent of bytes
    uint64_t seed = 1;
    double seconds = 0; // 0: until ended
};

struct ModemOptions {
    int lines = 2;
    bool numeric = false;
    bool busy = false;
    bool noanswer = false;
    bool nodialtone = false;
    double dropafter = 0;
    double seconds = 0;
};

struct LinkOptions {
    std::string device;
    bool modem = false;
    bool answer = false;
    std::string number;
    int32_t packets = 1000;
    double seconds = 120;
};

int NETLAB_nullmodem(const NullmodemOptions &options);
int NETLAB_modem(const ModemOptions &options);
int NETLAB_link(const LinkOptions &options);
