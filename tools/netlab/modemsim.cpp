// The modem stand-in's lines run on one thread. A line is in command mode,
// dialling, ringing, or in a call (online, or escaped to command mode with
// the call held). Times follow the registers: S7 seconds to wait for the
// carrier, S12 fiftieths of a second of guard time around "+++".
#include "tools/netlab/modemsim.h"

#include "tools/netlab/ptypair.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <poll.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Time = Clock::time_point;

// What Line::peer means depends on the state: the line being called while DIALING, the caller
// while RINGING, the other end while ONLINE or HELD, and -1 while IDLE. Changes must update both
// lines together.
enum LineState { IDLE, DIALING, RINGING, ONLINE, HELD };

// The values themselves go out in numeric mode, so they are part of the protocol and can't be
// renumbered.
enum Result { RES_OK = 0, RES_RING = 2, RES_NOCARRIER = 3, RES_ERROR = 4, RES_NODIALTONE = 6, RES_BUSY = 7, RES_NOANSWER = 8,
              RES_CONNECT = 18 };

const char *verbose(int code)
{
    switch (code) {
    case RES_OK:
        return "OK";
    case RES_RING:
        return "RING";
    case RES_NOCARRIER:
        return "NO CARRIER";
    case RES_ERROR:
        return "ERROR";
    case RES_NODIALTONE:
        return "NO DIAL TONE";
    case RES_BUSY:
        return "BUSY";
    case RES_NOANSWER:
        return "NO ANSWER";
    default:
        return "CONNECT 57600";
    }
}

// After the start only the simulator's thread touches a line, apart from the transcript, which
// callers read under the lock, and the name, which doesn't change.
struct Line {
    PtyLine pty;
    // Results, echo and the peer's bytes queue here until run writes them to the terminal.
    std::string out;
    std::string command;
    bool echo = true;
    bool quiet = false;
    bool verbose = true;
    int registers[100] = {};
    LineState state = IDLE;
    int peer = -1;
    Time lastbyte{};
    // Escape characters held back from the peer so far, 0 to 3.
    int pluses = 0;
    Time plustime{};
    Time nextring{};
    int rings = 0;
    Time deadline{}; // the caller's carrier wait
    // A zero time means the call is not dropped by the clock.
    Time dropat{};
    // After the carrier dropped: no echo, and bytes ignored until a whole
    // command comes. A pseudo-terminal has no carrier line to drop, so the
    // line going quiet is how the other side learns of the loss.
    bool deaf = false;
    std::vector<std::string> transcript;
};

} // namespace

// The vector is sized before the thread starts and never resized, so references to lines stay
// valid throughout.
struct ModemSim {
    ModemSimOptions options;
    std::vector<Line> lines;
    std::mutex lock; // the transcripts
    int stop = -1;
    std::thread thread;
};

namespace {

Time later(double seconds)
{
    return Clock::now() + std::chrono::microseconds((int64_t)(seconds * 1e6));
}

// Used at the start and by ATZ. S0 becomes 0, which turns automatic answering off. The call state
// is left alone, so ATZ has to hang up separately.
void defaults(ModemSim *sim, Line &line)
{
    line.echo = true;
    line.quiet = false;
    line.verbose = !sim->options.numeric;
    std::fill(std::begin(line.registers), std::end(line.registers), 0);
    line.registers[2] = '+';
    line.registers[3] = '\r';
    line.registers[7] = 50;
    line.registers[11] = 95;
    line.registers[12] = 50;
}

// The same code 3 goes out as "NO CARRIER" between line breaks, or as "3" and a carriage return in
// numeric mode. Quiet mode drops it altogether.
void respond(Line &line, int code)
{
    if (line.quiet)
        return;
    if (line.verbose)
        line.out += std::string("\r\n") + verbose(code) + "\r\n";
    else
        line.out += std::to_string(code) + "\r";
}

// With S12 at 50 and a scale of 0.1 the guard time is 0.1 seconds.
double guard(ModemSim *sim, const Line &line)
{
    return line.registers[12] / 50.0 * sim->options.scale;
}

void endcall(ModemSim *sim, int index, int code)
{
    Line &line = sim->lines[(size_t)index];
    // Must be read before the state is cleared. A line that was HELD is already taking commands,
    // so it does not go deaf.
    line.deaf = line.state == ONLINE;
    line.state = IDLE;
    line.peer = -1;
    line.pluses = 0;
    respond(line, code);
}

// Both ends of a call leave it; each hears code unless told otherwise.
void hangup(ModemSim *sim, int index, int selfcode, int peercode)
{
    // Saved first, because the peer's index is lost once this line is reset.
    int peer = sim->lines[(size_t)index].peer;
    if (peer >= 0)
        endcall(sim, peer, peercode);
    Line &line = sim->lines[(size_t)index];
    line.deaf = line.state == ONLINE;
    line.state = IDLE;
    line.peer = -1;
    // A negative selfcode keeps this end silent: ATH and ATZ use it, since execute ends them with
    // its own OK.
    if (selfcode >= 0)
        respond(line, selfcode);
}

// Each end gets its CONNECT in its own result format, and both get a drop time; whichever is
// noticed first ends the call for both.
void connect(ModemSim *sim, int caller, int answerer)
{
    for (int index : {caller, answerer}) {
        Line &line = sim->lines[(size_t)index];
        line.state = ONLINE;
        line.peer = index == caller ? answerer : caller;
        line.lastbyte = Clock::now();
        line.pluses = 0;
        line.dropat = sim->options.dropafter > 0 ? later(sim->options.dropafter) : Time{};
        respond(line, RES_CONNECT);
    }
}

// Numbers count lines from 1, and anything but digits is skipped: "T2" calls index 1. The outcome
// is answered here only on failure; success shows later as CONNECT.
void dial(ModemSim *sim, int index, const std::string &rest)
{
    std::string number;
    for (char c : rest) {
        if (std::isdigit((unsigned char)c))
            number += c;
    }
    Line &line = sim->lines[(size_t)index];
    if (sim->options.nodialtone) {
        respond(line, RES_NODIALTONE);
        return;
    }
    // More than four digits are refused before the conversion, which would throw on a number too
    // large for an int.
    int target = number.empty() || number.size() > 4 ? -1 : std::stoi(number) - 1;
    if (target < 0 || target >= (int)sim->lines.size() || target == index) {
        respond(line, RES_NOANSWER);
        return;
    }
    Line &called = sim->lines[(size_t)target];
    if (sim->options.busy || called.state != IDLE) {
        respond(line, RES_BUSY);
        return;
    }
    line.state = DIALING;
    line.peer = target;
    line.deadline = later(line.registers[7] * sim->options.scale);
    called.state = RINGING;
    called.peer = index;
    called.rings = 0;
    // Due at once, so the next pass of timers gives the first ring.
    called.nextring = Clock::now();
}

// No digits read as 0, so "ATE" equals "ATE0". Reading stops once the value passes 1000, which
// keeps it from overflowing; digits beyond that stay in the text and are taken as the next
// command.
int digitafter(const std::string &text, size_t *at)
{
    int value = 0;
    bool any = false;
    while (*at < text.size() && std::isdigit((unsigned char)text[*at])) {
        value = value * 10 + (text[*at] - '0');
        ++*at;
        any = true;
        if (value > 1000)
            break;
    }
    return any ? value : 0;
}

// Letters take effect from left to right, so those before an error stay in force. "ATE0S7=30"
// turns echo off, sets S7 and answers one OK. O, D and A end the line and give their own answer.
void execute(ModemSim *sim, int index, const std::string &text)
{
    Line &line = sim->lines[(size_t)index];
    size_t at = 2; // after "AT"
    while (at < text.size()) {
        char letter = (char)std::toupper((unsigned char)text[at++]);
        switch (letter) {
        case ' ':
            break;
        case 'Z':
            if (line.state == ONLINE || line.state == HELD)
                hangup(sim, index, -1, RES_NOCARRIER);
            // Comes after the hangup and before the final OK, which therefore already uses the
            // restored format.
            defaults(sim, line);
            break;
        case 'E':
            line.echo = digitafter(text, &at) != 0;
            break;
        case 'Q':
            line.quiet = digitafter(text, &at) != 0;
            break;
        case 'V':
            line.verbose = digitafter(text, &at) != 0;
            break;
        case 'X':
        case 'M':
        case 'L':
        case 'I':
            // Accepted with their number but without effect, so that usual setup strings pass.
            digitafter(text, &at);
            break;
        case '&':
            if (at < text.size())
                at++;
            digitafter(text, &at);
            break;
        case 'H':
            digitafter(text, &at);
            if (line.state == HELD || line.state == ONLINE)
                hangup(sim, index, -1, RES_NOCARRIER);
            break;
        case 'O':
            digitafter(text, &at);
            if (line.state != HELD) {
                respond(line, RES_NOCARRIER);
                return;
            }
            line.state = ONLINE;
            // Restarts the silence measurement: a new escape needs a full guard time after the
            // return to the call.
            line.lastbyte = Clock::now();
            respond(line, RES_CONNECT);
            return;
        case 'S': {
            int reg = digitafter(text, &at);
            // Keeps the index inside the array and makes sure there is a character to look at
            // below; "ATS7" alone is an error.
            if (reg >= 100 || at >= text.size()) {
                respond(line, RES_ERROR);
                return;
            }
            if (text[at] == '=') {
                at++;
                // Registers hold byte values: 300 is stored as 255.
                line.registers[reg] = std::min(digitafter(text, &at), 255);
            } else if (text[at] == '?') {
                at++;
                char value[16];
                // Always three digits, whatever the result format: S7 at 50 reads "050". The OK
                // follows at the end of the line.
                std::snprintf(value, sizeof value, "\r\n%03d\r\n", line.registers[reg]);
                line.out += value;
            } else {
                respond(line, RES_ERROR);
                return;
            }
            break;
        }
        case 'D':
            if (line.state != IDLE) {
                respond(line, RES_ERROR);
                return;
            }
            dial(sim, index, text.substr(at));
            return;
        case 'A':
            if (line.state != RINGING) {
                respond(line, RES_NOCARRIER);
                return;
            }
            // While ringing, peer is the caller, hence the argument order.
            connect(sim, line.peer, index);
            return;
        default:
            respond(line, RES_ERROR);
            return;
        }
    }
    respond(line, RES_OK);
}

void record(ModemSim *sim, Line &line, const std::string &text)
{
    // MODEMSIM_transcript reads the list from the caller's thread.
    std::lock_guard<std::mutex> hold(sim->lock);
    line.transcript.push_back(text);
}

void commandbyte(ModemSim *sim, int index, char byte)
{
    Line &line = sim->lines[(size_t)index];
    if (line.state == DIALING) {
        // Any key cancels a dial.
        Line &called = sim->lines[(size_t)line.peer];
        // The called line just stops ringing and hears nothing. The byte that cancelled is neither
        // echoed nor kept, and a line feed after the dial command counts as one too.
        called.state = IDLE;
        called.peer = -1;
        line.state = IDLE;
        line.peer = -1;
        respond(line, RES_NOCARRIER);
        return;
    }
    if (line.echo && !line.deaf)
        line.out += byte;
    // S3 holds the end-of-command character, so changing that register changes what ends a line.
    if (byte != (char)line.registers[3]) {
        if (byte == 8 && !line.command.empty())
            line.command.pop_back();
        else if (line.command.size() < 256)
            line.command += byte;
        return;
    }
    std::string text = line.command;
    line.command.clear();
    // A command starts at its "AT"; what came before is noise.
    size_t start = std::string::npos;
    // The last "AT" wins: in "xxATATE0" the command starts at index 4. Text without one is dropped
    // with no answer.
    for (size_t i = 0; i + 1 < text.size(); i++) {
        if (std::toupper((unsigned char)text[i]) == 'A' && std::toupper((unsigned char)text[i + 1]) == 'T')
            start = i;
    }
    if (start == std::string::npos)
        return;
    text = text.substr(start);
    if (line.deaf) {
        // Call data still arriving after the loss can contain "AT" by chance; a byte that isn't
        // printable marks it as such and the line stays deaf.
        for (char c : text) {
            if (c < 0x20 || c > 0x7E)
                return;
        }
        line.deaf = false;
    }
    // Recorded before it runs, so commands that end in an error appear too.
    record(sim, line, text);
    execute(sim, index, text);
}

// Online: bytes go to the peer, except "+++" between two guard times.
void onlinebyte(ModemSim *sim, int index, char byte)
{
    Line &line = sim->lines[(size_t)index];
    Line &peer = sim->lines[(size_t)line.peer];
    Time now = Clock::now();
    double quiet = std::chrono::duration<double>(now - line.lastbyte).count();
    line.lastbyte = now;
    // Only the first escape character needs silence before it. After a long enough pause "++a"
    // holds back two and then releases "++a" to the peer; a fourth plus releases the three held
    // ones the same way. The silence after the third is checked in timers.
    if (byte == (char)line.registers[2] && line.pluses < 3 && (line.pluses > 0 || quiet >= guard(sim, line))) {
        line.pluses++;
        line.plustime = now;
        return;
    }
    if (line.pluses > 0)
        peer.out.append((size_t)line.pluses, (char)line.registers[2]);
    line.pluses = 0;
    peer.out += byte;
}

void received(ModemSim *sim, int index, const char *bytes, ssize_t count)
{
    for (ssize_t i = 0; i < count; i++) {
        Line &line = sim->lines[(size_t)index];
        // Looked up for every byte, because one can change the state: data following "ATO" and its
        // carriage return in the same read already goes to the peer.
        if (line.state == ONLINE)
            onlinebyte(sim, index, bytes[i]);
        else
            commandbyte(sim, index, bytes[i]);
    }
}

// Rings, the caller's carrier wait, escapes and drops that are due; the
// time until the next one.
int timers(ModemSim *sim)
{
    Time now = Clock::now();
    Time next = Time::max();
    for (int index = 0; index < (int)sim->lines.size(); index++) {
        Line &line = sim->lines[(size_t)index];
        if (line.state == RINGING) {
            if (now >= line.nextring) {
                respond(line, RES_RING);
                line.rings++;
                line.nextring = later(2 * sim->options.scale);
                int autoanswer = line.registers[0];
                // S0 is the number of rings before answering, 0 meaning never. With 2 the line
                // answers on the second ring, two scaled seconds after the first.
                if (!sim->options.noanswer && autoanswer > 0 && line.rings >= autoanswer) {
                    connect(sim, line.peer, index);
                    continue;
                }
            }
            next = std::min(next, line.nextring);
        } else if (line.state == DIALING) {
            if (now >= line.deadline) {
                Line &called = sim->lines[(size_t)line.peer];
                // The called line goes back to IDLE without a message; only the caller hears NO
                // ANSWER.
                called.state = IDLE;
                called.peer = -1;
                endcall(sim, index, RES_NOANSWER);
                continue;
            }
            next = std::min(next, line.deadline);
        } else if (line.state == ONLINE) {
            if (line.dropat != Time{} && now >= line.dropat) {
                hangup(sim, index, RES_NOCARRIER, RES_NOCARRIER);
                continue;
            }
            if (line.dropat != Time{})
                next = std::min(next, line.dropat);
            if (line.pluses == 3) {
                // A byte arriving before this moment resets pluses in onlinebyte and cancels the
                // escape. When it succeeds, the three characters never reach the peer, which stays
                // ONLINE.
                Time ends = line.plustime + std::chrono::microseconds((int64_t)(guard(sim, line) * 1e6));
                if (now >= ends) {
                    line.pluses = 0;
                    line.state = HELD;
                    record(sim, line, "+++");
                    respond(line, RES_OK);
                } else {
                    next = std::min(next, ends);
                }
            }
        }
    }
    // No timer is running; poll takes -1 as waiting without limit.
    if (next == Time::max())
        return -1;
    // The cast cuts off fractions, so 0.4 ms would become 0 and poll would spin; adding one wakes
    // it just after the due time instead.
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count() + 1;
    return (int)std::clamp<int64_t>(wait, 1, 60000);
}

void run(ModemSim *sim)
{
    size_t count = sim->lines.size();
    std::vector<pollfd> fds(count + 1);
    for (;;) {
        // Runs before the events are chosen, so output queued by a timer gets its POLLOUT in this
        // same pass.
        int timeout = timers(sim);
        fds[0] = {sim->stop, POLLIN, 0};
        for (size_t i = 0; i < count; i++) {
            short events = POLLIN;
            // Asked for only with output waiting, since a writable terminal would otherwise end
            // every poll at once.
            if (!sim->lines[i].out.empty())
                events |= POLLOUT;
            fds[i + 1] = {sim->lines[i].pty.master, events, 0};
        }
        if (poll(fds.data(), (nfds_t)fds.size(), timeout) < 0 && errno != EINTR)
            return;
        if (fds[0].revents)
            return;
        for (size_t i = 0; i < count; i++) {
            Line &line = sim->lines[i];
            if (fds[i + 1].revents & POLLIN) {
                char bytes[512];
                ssize_t got = read(line.pty.master, bytes, sizeof bytes);
                if (got > 0)
                    received(sim, (int)i, bytes, got);
            }
            if (!line.out.empty()) {
                ssize_t sent = write(line.pty.master, line.out.data(), line.out.size());
                // A short write keeps the rest for the next pass.
                if (sent > 0)
                    line.out.erase(0, (size_t)sent);
            }
        }
    }
}

} // namespace

// Returns null if a terminal can't be made. The caller owns the result and must end it with
// MODEMSIM_stop, which joins the thread.
ModemSim *MODEMSIM_start(const ModemSimOptions &options)
{
    auto *sim = new ModemSim;
    sim->options = options;
    sim->lines.resize((size_t)std::max(options.lines, 1));
    for (Line &line : sim->lines) {
        if (!PTY_make(&line.pty)) {
            // Goes over lines not yet made as well, so PTY_free has to accept a default PtyLine.
            for (Line &made : sim->lines)
                PTY_free(&made.pty);
            delete sim;
            return nullptr;
        }
        defaults(sim, line);
    }
    sim->stop = eventfd(0, EFD_CLOEXEC);
    // Started last, because run takes the line count and the stop descriptor as they are.
    sim->thread = std::thread(run, sim);
    return sim;
}

// Lines count from 0 here, though dialling counts from 1. The index isn't checked, and the
// reference lasts until MODEMSIM_stop.
const std::string &MODEMSIM_name(const ModemSim *modem, int line)
{
    return modem->lines[(size_t)line].pty.name;
}

std::string MODEMSIM_transcript(ModemSim *modem, int line)
{
    std::lock_guard<std::mutex> hold(modem->lock);
    std::string text;
    for (const std::string &entry : modem->lines[(size_t)line].transcript)
        text += entry + "\n";
    return text;
}

void MODEMSIM_stop(ModemSim *modem)
{
    if (!modem)
        return;
    uint64_t one = 1;
    (void)!write(modem->stop, &one, sizeof one);
    // Joined before anything is closed or freed, as run still polls and reads those descriptors
    // until it sees the stop event.
    modem->thread.join();
    close(modem->stop);
    for (Line &line : modem->lines)
        PTY_free(&line.pty);
    delete modem;
}
