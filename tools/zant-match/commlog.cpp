// The phrase log: the commentary's play log turned into text lines.
#include "tools/zant-match/commlog.h"

#include "game/audio/comm/commspeech.h"
#include "game/match/ai.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

namespace {

// Turns each phrase event the speech layer reports into one line of text. CLOG_loadTexts fills a
// table keyed by phrase id and variant; CLOG_start stores the file and installs the logged
// callback, which reads the match state and has CLOG_line format the line. Texts should be loaded
// before logging starts, as a phrase missing from the table is written with "(no text)".
std::map<std::pair<int32_t, int32_t>, std::string> g_texts;
std::FILE *g_file = nullptr;

// The period's clock on a 45-minute scale; -1 without a period length.
int32_t clockSeconds()
{
    const MatchStateBlock *b = AI_getState();
    if (b->periodDuration == 0)
        return -1;
    // The product is taken in 64 bits so it cannot wrap before the division. With periodSeconds
    // 300 and periodDuration 600 the result is 1350, printed as 22:30.
    return (int32_t)((uint64_t)b->periodSeconds * 2700 / b->periodDuration);
}

void logged(uint16_t id, uint8_t variant, int32_t queue, int32_t mode, int32_t accepted)
{
    if (!g_file)
        return;
    const MatchStateBlock *b = AI_getState();
    std::string line = CLOG_line(b->tickCount, b->periodIndex, clockSeconds(), id, variant, queue, mode, accepted);
    std::fputs((line + "\n").c_str(), g_file);
}

} // namespace

bool CLOG_loadTexts(const std::string &path, std::string *error)
{
    std::ifstream in(path);
    if (!in)
        return (*error = "cannot read the phrase texts " + path, false);
    // The old table goes only once the file has opened; a bad line further on leaves the entries
    // read before it in place.
    g_texts.clear();
    int32_t number = 0;
    for (std::string line; std::getline(in, line);) {
        number++;
        // The ids the set's head lists as never said have no text.
        if (line.empty() || line[0] == '#' || line.rfind("unsaid ", 0) == 0)
            continue;
        std::istringstream words(line);
        int32_t id = -1, variant = -1;
        std::string text;
        if (!(words >> id >> variant) || !std::getline(words >> std::ws, text))
            return (*error = path + ":" + std::to_string(number) + ": a line is \"ID VARIANT TEXT\"", false);
        // A repeated ID and VARIANT replaces the earlier text.
        g_texts[{id, variant}] = text;
    }
    return true;
}

int32_t CLOG_variants(uint16_t id)
{
    int32_t n = 0;
    // Counts up from variant 0 and stops at the first gap: texts for 0, 1 and 3 give 2.
    while (g_texts.count({id, n}))
        n++;
    return n;
}

void CLOG_start(std::FILE *file)
{
    g_file = file;
    COMM_setPlayLog(file ? logged : nullptr);
}

std::string CLOG_line(uint32_t tick, uint32_t period, int32_t clock, uint16_t id, uint8_t variant, int32_t queue,
                      int32_t mode, int32_t accepted)
{
    char head[96];
    char when[16];
    if (clock < 0)
        std::snprintf(when, sizeof when, "--:--");
    else
        std::snprintf(when, sizeof when, "%02d:%02d", clock / 60, clock % 60);
    char from[16];
    // Queues count from 0 in the code and from 1 in the log, so queue 0 prints as q1.
    if (queue == COMM_SAID)
        std::snprintf(from, sizeof from, "say");
    else
        std::snprintf(from, sizeof from, "q%d", queue + 1);
    char how[16];
    if (mode < 0)
        std::snprintf(how, sizeof how, "-");
    else
        std::snprintf(how, sizeof how, "m%d", mode);
    std::snprintf(head, sizeof head, "%6u p%u %s %4u v%u %-3s %-2s %s", tick, period, when, id, variant, from, how,
                  accepted ? "accepted" : "refused ");
    auto text = g_texts.find({id, variant});
    return std::string(head) + " " + (text != g_texts.end() ? text->second : "(no text)");
}
