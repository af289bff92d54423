// The score compiler: each line becomes its events, and every wait becomes
// the delta of the event before it (longer waits than one byte holds take
// ignored meta events).
#include "tools/zantdata/audio/seq_score.h"

#include "tools/zantdata/bank_manifest.h"
#include "tools/zantdata/source_reader.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Translates a text score into a stream of events and can list such a stream again as text.
// SEQS_compile splits the score into lines and gives their words to Compiler::line, which appends
// events through event() and time through wait(). An event's first byte is the time until the next
// event, so wait() goes back and raises the byte that last points to. All parts of the Compiler
// append to the same output, and loops must be closed by the end. SEQS_disassemble relies on the
// same event sizes to step through the bytes.
constexpr uint8_t META = 0xF0;

struct Compiler {
    std::vector<uint8_t> *out = nullptr;
    SourceReader reader;
    // SIZE_MAX stands for no event yet.
    size_t last = SIZE_MAX; // the delta byte of the last event
    int depth = 0;
    // The repeat counts of the open loops, innermost last; depth is always its size.
    std::vector<long> loops;

    void event(std::initializer_list<uint8_t> bytes)
    {
        last = out->size();
        out->insert(out->end(), bytes);
    }
    // Adds steps to the last event's delta and carries on in a meta event whenever that byte is
    // full. A wait of 600 after a fresh event leaves 255 there, then 255 and 90 in two meta
    // events.
    void wait(long steps)
    {
        while (steps > 0) {
            // A wait before the first event has no delta to raise, so a meta event is added to
            // carry it.
            if (last == SIZE_MAX)
                event({0, META, 0});
            long room = 255 - (*out)[last];
            long take = steps < room ? steps : room;
            (*out)[last] = (uint8_t)((*out)[last] + take);
            steps -= take;
            if (steps > 0)
                event({0, META, 0});
        }
    }
    bool number(const std::string &word, long low, long high, long *v, const char *what)
    {
        if (SRCR_number(word, low, high, v))
            return true;
        char why[96];
        // A long word is cut to fit the buffer, which snprintf keeps terminated.
        std::snprintf(why, sizeof why, "%s must be %ld..%ld, not \"%s\"", what, low, high, word.c_str());
        return reader.fail(why);
    }
    // n counts the keyword itself, so the message names n - 1 values.
    bool args(const std::vector<std::string> &w, size_t n)
    {
        if (w.size() == n)
            return true;
        return reader.fail("\"" + w[0] + "\" takes " + std::to_string(n - 1) + " values");
    }
    bool notes(uint8_t ch, const std::vector<long> &keys, const std::string &vel, const std::string &len)
    {
        long v, l;
        // Velocity 0 is refused because a MIDI note-on with velocity 0 means note-off.
        if (!number(vel, 1, 127, &v, "a velocity") || !number(len, 0, 100000, &l, "a length"))
            return false;
        // All keys start with delta 0 and so sound together; the wait then lands on the last
        // note-on. "note 0 60 100 24" gives 18 90 3C 64, then 00 80 3C 00 in hex.
        for (long k : keys)
            event({0, (uint8_t)(0x90 | ch), (uint8_t)k, (uint8_t)v});
        wait(l);
        for (long k : keys)
            event({0, (uint8_t)(0x80 | ch), (uint8_t)k, 0});
        return true;
    }
    bool line(const std::vector<std::string> &w);
};

bool Compiler::line(const std::vector<std::string> &w)
{
    const std::string &k = w[0];
    long ch = 0, a = 0;
    if (k == "head") {
        if (!args(w, 2))
            return false;
        // Only works because SEQS_compile clears the output first. The head is inserted without
        // event(), so last stays unset and a following wait cannot alter the head's bytes.
        if (!out->empty())
            return reader.fail("the head comes before every event");
        if (w[1] == "dm")
            out->insert(out->end(), {0x4D, 0x44, 0, 0, 0, 0, 0, 0});
        else if (w[1] == "midx")
            out->insert(out->end(), {'M', 'I', 'D', 'x'});
        else
            return reader.fail("a head is dm or midx");
        return true;
    }
    if (k == "program" || k == "volume" || k == "pan" || k == "bend") {
        if (!args(w, 3) || !number(w[1], 0, 15, &ch, "a channel") || !number(w[2], 0, 127, &a, "a value"))
            return false;
        uint8_t c = (uint8_t)ch, v = (uint8_t)a;
        if (k == "program")
            event({0, (uint8_t)(0xC0 | c), v});
        else if (k == "volume")
            event({0, (uint8_t)(0xB0 | c), 7, v});
        else if (k == "pan")
            event({0, (uint8_t)(0xB0 | c), 10, v});
        else
            event({0, (uint8_t)(0xE0 | c), 0, v});
        return true;
    }
    if (k == "note" || k == "chord") {
        if (!args(w, 5) || !number(w[1], 0, 15, &ch, "a channel"))
            return false;
        std::vector<long> keys;
        std::stringstream list(w[2]);
        std::string key;
        while (std::getline(list, key, ',')) {
            long n;
            if (!number(key, 0, 127, &n, "a key"))
                return false;
            keys.push_back(n);
        }
        // An empty list is refused for both words, so notes() gets at least one key and its wait
        // follows a note-on.
        if (keys.empty() || (k == "note" && keys.size() != 1))
            return reader.fail("a note has one key, a chord one or more");
        return notes((uint8_t)ch, keys, w[3], w[4]);
    }
    if (k == "drum") {
        if (!args(w, 4) || !number(w[1], 0, 127, &a, "a key"))
            return false;
        // Drums go to channel 9, counted from 0, the percussion channel of General MIDI.
        return notes(9, {a}, w[2], w[3]);
    }
    if (k == "rest") {
        if (!args(w, 2) || !number(w[1], 0, 100000, &a, "a length"))
            return false;
        wait(a);
        return true;
    }
    if (k == "loop") {
        if (w.size() != 3 || w[2] != "{")
            return reader.fail("a loop is \"loop N {\"");
        if (!number(w[1], 0, 255, &a, "a loop count"))
            return false;
        // The loop start is a controller event without a value byte, three bytes long. The count
        // waits in loops, because it is written with the event that closes the loop.
        event({0, 0xB0, 20});
        loops.push_back(a);
        depth++;
        return true;
    }
    if (k == "}") {
        if (depth == 0)
            return reader.fail("\"}\" closes no loop");
        // Takes the innermost open count, so nested loops close in the right order.
        event({0, 0xB0, 30, (uint8_t)loops.back()});
        loops.pop_back();
        depth--;
        return true;
    }
    return reader.fail("no score line \"" + k + "\"");
}

} // namespace

bool SEQS_compile(const std::string &text, const std::string &file, std::vector<uint8_t> *out, std::string *error)
{
    out->clear();
    Compiler c;
    c.out = out;
    c.reader = {file, 0, error};
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        c.reader.line++;
        std::vector<std::string> w = BANKM_words(line);
        if (!w.empty() && !c.line(w))
            return false;
    }
    if (c.depth != 0)
        return c.reader.fail("a loop is not closed");
    // Even an empty score gets this end event. A rest at the end of the score has by now been
    // added to the event before it.
    c.event({0, 0xFF, 0x2F});
    return true;
}

bool SEQS_compilefile(const std::string &path, std::vector<uint8_t> *out, std::string *error)
{
    std::ifstream in(path);
    if (!in) {
        *error = path + ": cannot read";
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    return SEQS_compile(text.str(), path, out, error);
}

std::string SEQS_disassemble(const std::vector<uint8_t> &d)
{
    std::string out;
    size_t at = 0;
    if (d.size() >= 2 && d[0] == 0x4D && d[1] == 0x44) {
        out += "head dm\n";
        at = 8;
    } else if (d.size() >= 4 && d[0] == 'M' && d[1] == 'I' && d[2] == 'D' && d[3] == 'x') {
        out += "head midx\n";
        at = 4;
    }
    char line[64];
    while (at + 3 <= d.size()) {
        uint8_t delta = d[at], status = d[at + 1], data = d[at + 2];
        int ch = status & 15;
        // These events have a fourth byte. Controller 20, the loop start, is the exception among
        // the controllers, and reading it as four bytes would shift everything after it.
        bool extra = (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90 || (status & 0xF0) == 0xE0 ||
                     ((status & 0xF0) == 0xB0 && data != 20);
        // An event cut short ends the listing, and the bytes left over are reported as "cut"
        // below.
        if (extra && at + 4 > d.size())
            break;
        uint8_t x = extra ? d[at + 3] : 0;
        switch (status & 0xF0) {
        case 0x80: std::snprintf(line, sizeof line, "%u off %d %u\n", delta, ch, data); break;
        case 0x90: std::snprintf(line, sizeof line, "%u on %d %u %u\n", delta, ch, data, x); break;
        case 0xB0:
            if (data == 20)
                std::snprintf(line, sizeof line, "%u loopstart\n", delta);
            else if (data == 30)
                std::snprintf(line, sizeof line, "%u loopend %u\n", delta, x);
            else
                std::snprintf(line, sizeof line, "%u controller %d %u %u\n", delta, ch, data, x);
            break;
        case 0xC0: std::snprintf(line, sizeof line, "%u program %d %u\n", delta, ch, data); break;
        // Joins the two 7-bit halves and drops the low one, which gives back the value of a "bend"
        // line: 64 is stored as 0, 64 and listed as 64.
        case 0xE0: std::snprintf(line, sizeof line, "%u bend %d %u\n", delta, ch, (x * 128u + data) / 128u); break;
        // The mask also catches status 0xFF, so the data byte alone tells the end event from the
        // meta events that carry waits.
        case 0xF0: std::snprintf(line, sizeof line, data == 0x2F ? "%u end\n" : "%u meta\n", delta); break;
        default: std::snprintf(line, sizeof line, "%u unknown %02X %u\n", delta, status, data); break;
        }
        out += line;
        at += extra ? 4 : 3;
    }
    if (at < d.size())
        out += "cut\n";
    return out;
}
