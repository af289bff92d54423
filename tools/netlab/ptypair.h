// A pseudo-terminal that stands in for one end of a serial line: netlab keeps
// the master and one descriptor of the slave open, so the line never hangs
// up while the program under test reopens it.
#pragma once

#include <string>

struct PtyLine {
    int master = -1;
    int slave = -1; // held, never read
    std::string name;
};

// A raw, non-blocking pseudo-terminal; false when none could be made.
bool PTY_make(PtyLine *line);
void PTY_free(PtyLine *line);
