// The zantdata command line: one subcommand per data format written so far.
#pragma once

// Runs "zantdata <subcommand> ..." with the words given; returns the process's
// exit code (0 done, 1 failed, 2 usage) with messages on standard error. The
// compressor and the archive reader take their blocks from heap 0, which the
// caller creates (MEM_init).
int ZANTDATA_run(int argc, char **argv);
