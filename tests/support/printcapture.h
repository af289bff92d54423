// Test helper: a print device that keeps every line printed on the enabled
// channels, so a test can check what a call reported.
#pragma once

#include "engine/debug/print.h"

#include <string>
#include <vector>

inline std::vector<std::string> &capturedprints()
{
    static std::vector<std::string> lines;
    return lines;
}

inline void captureprint(int, const char *text)
{
    capturedprints().push_back(text);
}

// Starts the print service afresh with the channel on and the capture device
// in slot 7 (console and mono off); PRINT_shutdown ends it.
inline void startprintcapture(int channel)
{
    PRINT_shutdown();
    PRINT_init();
    PRINT_setdevice(PRINT_CONSOLE, 0);
    PRINT_setdevice(PRINT_MONO, 0);
    PRINT_setdeviceentry(7, "capture", captureprint);
    PRINT_setdevice(7, 1);
    PRINT_setchannel(channel, 1);
    capturedprints().clear();
}

inline bool printedline(const std::string &part)
{
    for (const std::string &line : capturedprints()) {
        if (line.find(part) != std::string::npos)
            return true;
    }
    return false;
}
