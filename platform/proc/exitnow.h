// Immediate process end for a thread that may not run the at-exit list.
#pragma once

// Ends the process at once with the code: no at-exit functions, no static
// destructors, no flushing of buffered output.
[[noreturn]] void SYS_exitnow(int code);
