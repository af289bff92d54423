// Test helper: an abort handler that keeps every message instead of ending
// the process, so a test can check what a failing call reported.
#pragma once

#include "engine/debug/abort.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string> &capturedaborts()
{
    static std::vector<std::string> messages;
    return messages;
}

inline void captureabort(const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    capturedaborts().push_back(text);
}
