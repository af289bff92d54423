// The modem stand-in: lines of pseudo-terminals, each answering Hayes AT
// commands as a modem would, dialling one another by line number (ATD1 rings
// line 1), and bridging the bytes of a call. Failures can be injected.
#pragma once

#include <string>

struct ModemSimOptions {
    int lines = 2;
    bool numeric = false; // numeric result codes after a reset
    bool busy = false;       // every dial answers BUSY
    bool noanswer = false;   // no line answers a call
    bool nodialtone = false; // every dial answers NO DIAL TONE
    double dropafter = 0;    // seconds until a call drops (0: never)
    double scale = 1;        // times: guard time, rings, S7
};

struct ModemSim;

ModemSim *MODEMSIM_start(const ModemSimOptions &options);
const std::string &MODEMSIM_name(const ModemSim *modem, int line);
// Every command line received (from "AT" on) and every escape ("+++"), one
// a line.
std::string MODEMSIM_transcript(ModemSim *modem, int line);
void MODEMSIM_stop(ModemSim *modem);
