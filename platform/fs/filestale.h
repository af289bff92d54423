// The replacing write's temporaries left behind by a process that was killed
// before it could rename or remove them.
#pragma once

// Removes, in the folder and every folder below it, each temporary of the
// replacing write (".NAME.PID.N.tmp") whose process no longer runs; a
// temporary of a running process is left alone. The count removed.
int fileremovestale(const char *folder);
