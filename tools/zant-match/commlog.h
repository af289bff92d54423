// The phrase log of a headless match: one line for every phrase handed to
// the speech layer, with the tick, the period and its clock, the phrase and
// variant, the queue or "say", the speech mode, whether it was accepted, and
// the phrase's text.
#pragma once

#include <cstdio>
#include <string>

// Reads the phrase texts ("ID VARIANT TEXT" lines, '#' comments): false with
// the reason.
bool CLOG_loadTexts(const std::string &path, std::string *error);
// How many variants of the phrase have a text.
int32_t CLOG_variants(uint16_t id);
// Starts logging to the file (null stops it).
void CLOG_start(std::FILE *file);
// One line as the log writes it.
std::string CLOG_line(uint32_t tick, uint32_t period, int32_t clockSeconds, uint16_t id, uint8_t variant,
                      int32_t queue, int32_t mode, int32_t accepted);
