// A match between processes: zant-match hosts or joins a session through
// the front end's glue, takes the host's seed, teams and settings from the
// pre-match synchronisation and then plays at the network's pace; or, with
// --launch, waits for an outside launcher's command as the game's main loop
// does and plays the match its launch file names.
#pragma once

#include "tools/zant-match/runner.h"

#include <cstdint>
#include <string>

struct NetRunOptions {
    enum Role { NONE, HOST, JOIN, SERIAL, MODEM, LAUNCH } role = NONE;
    int32_t machines = 2;
    std::string target;  // the joiner's ADDRESS[:PORT], "any" to browse
    std::string device;  // --serial, --modem
    std::string number;  // --dial: the modem places the call, else answers
    std::string name = "ZANT";
    int32_t port = -1;   // "Net Port"
    std::string address; // "Net Address"
    std::string broadcast;
    int32_t timeout = 60; // seconds any wait of the run may last
    bool printNet = false;
    std::string versionText; // --version-text: stands in for the build's own
};

// Parses one network option at argv[i] (moving i past its value); false
// when the word is not one, *bad set when it is one given wrongly.
bool NETRUN_parse(int argc, char **argv, int *i, NetRunOptions *options, std::string *bad);
// Ties the run to the session: the options the host sends replace these.
void NETRUN_prepare(const NetRunOptions &net, RunOptions *options);
// After the match: meets the others once more and stops the session; the
// exit code (0, or 2 after a wait ran out).
int NETRUN_finish();
