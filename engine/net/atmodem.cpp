// The AT modem transport. Every step of the dialogue gives up once a wait
// saw the system poll fail (the abort flag); a failed open leaves the modem
// reset and the port closed. Closing a link hangs up in the background, as a
// system-poll callback, since the escape sequence alone takes seconds.
#include "engine/net/atmodem.h"

#include "engine/debug/print.h"
#include "engine/gfx/graphlock.h"
#include "engine/net/atresult.h"
#include "engine/net/netlink.h"
#include "engine/net/nettime.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "platform/serial/comport.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// Opens, checks and closes a modem link by holding a text dialogue over a COM port, with this
// state shared between the steps. atopen prepares the modem, dials or arms it to answer, then
// waits for a carrier; atclose only marks the port, and hangupcallback finishes the hang-up later
// from the poll. A checked command goes through AT_sendcommand, which consumes the echo, before
// AT_response reads the result. Once abort is set, checked commands fail until AT_clearabort runs,
// as it does early in atopen.
struct AtState {
    std::atomic<bool> abort{false};
    std::mutex textlock;
    char lastresponse[AT_TEXTMAX + 1] = {};
    std::atomic<bool> numericseen{false};
    // Goes from false to true at the first numeric answer and stays true, across later opens too.
    std::atomic<uint32_t> hangupmask{0};
    std::atomic<int32_t> dialcode{-1};
};

AtState g_at;

// The guard time on either side of "+++" and the answer waits, in seconds.
constexpr int32_t GUARD_TENTHS = 15;
constexpr int32_t ANSWER_SECONDS = 2;

int32_t rate()
{
    return NETLINK_rate();
}

int64_t nowms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool onmain()
{
    return THREAD_ismain(THREAD_MAIN) && TIMER_rate() > 0;
}

// A poll on the main thread that fails aborts the whole dialogue.
bool pollfailed()
{
    if (onmain() && POLL_system(0) < 0)
        g_at.abort = true;
    return g_at.abort.load();
}

void writeraw(int port, const char *text)
{
    COM_write(port, text, (int32_t)std::strlen(text));
}

// The answer to one command within the answer wait: 0 is OK.
int32_t command(int port, const char *text)
{
    if (!AT_sendcommand(port, text, false))
        return -1;
    return AT_response(port, ANSWER_SECONDS * rate());
}

// The setup line is sent only after the first command answers OK. It asks for the echo and result
// codes that AT_sendcommand and AT_response depend on.
int32_t withsetup(int port, const char *text)
{
    int32_t answer = command(port, text);
    if (answer != 0)
        return answer;
    return command(port, "ATE1Q0X4");
}

SerialLink *linkof(Connection *connection)
{
    return static_cast<SerialLink *>(connection->device);
}

// Steps 1 to 3 of the open: a modem in command mode, initialised.
bool preparemodem(SerialLink *link)
{
    int port = link->port;
    // A modem that does not answer gets one more try on a freshly opened port; an abort skips that
    // retry.
    if (!AT_escape(port)) {
        if (g_at.abort)
            return false;
        COM_close(port);
        if (!SERIAL_openport(link))
            return false;
        AT_wait(rate() / 10);
        if (!AT_escape(port))
            return false;
    }
    for (int i = 0; i < 3; i++) {
        const char *text = link->init[i];
        // An empty first string still sends "AT", so the setup line goes out at least once even
        // when all three strings are empty.
        if (i == 0 && !text[0])
            text = "AT";
        if (!text[0])
            continue;
        if (withsetup(port, text) != 0)
            return false;
    }
    if (link->speakeroff && command(port, "ATM0") != 0)
        return false;
    return true;
}

// Codes 1, 5 and 10 upward are the CONNECT rows: 13 (CONNECT 9600) succeeds, while 3 (NO CARRIER),
// 7 (BUSY) and the negative AT_ABORTED do not.
bool connected(int32_t code)
{
    return code == 1 || code == 5 || code >= 10;
}

bool waitforcarrier(Connection *connection, int port)
{
    for (;;) {
        if (g_at.abort || (connection && connection->abortcheck && connection->abortcheck(connection)))
            return false;
        AT_wait(1);
        // Reading in quarter-second slices lets the abort check be asked again between them. OK,
        // RING and a slice without an answer keep the loop going, so it has no time limit of its
        // own.
        int32_t code = AT_response(port, rate() / 4);
        if (code == 0 || code == 2 || code == AT_NOMATCH)
            continue;
        g_at.dialcode = code;
        return connected(code);
    }
}

int32_t hangupcallback(int32_t, int32_t)
{
    if (GRAPH_islocked())
        return 0;
    for (int port = 0; port < COM_PORTS; port++) {
        uint32_t bit = 1u << port;
        // The bit is claimed before the slow dialogue starts. A call arriving during its waits
        // finds the bit gone and leaves the port alone, and a mark set meanwhile for another port
        // survives.
        if (!(g_at.hangupmask.fetch_and(~bit) & bit))
            continue;
        AT_escape(port);
        command(port, "ATH0");
        AT_reset(port);
        COM_close(port);
    }
    if (g_at.hangupmask.load() == 0)
        POLL_remove(hangupcallback);
    return 0;
}

int32_t atopen(Connection *connection, ConnDataReady ready)
{
    SerialLink *link = linkof(connection);
    if (!link)
        return 0;
    link->open = 0;
    char dial[SERIAL_STRINGMAX + 1];
    // The dial text is built before the port is touched, so a number that is too long fails with
    // nothing to undo.
    if (link->number[0] && !AT_dialcommand(link, dial, sizeof dial)) {
        PRINT_printf(PRINT_NET, "atmodem: number too long\n");
        return 0;
    }
    AT_clearabort();
    g_at.dialcode = -1;
    if (!SERIAL_openport(link))
        return 0;
    int port = link->port;
    if (!preparemodem(link)) {
        COM_close(port);
        return 0;
    }
    bool ok = command(port, "ATH0") == 0;
    // With a number the modem dials; without one, ATS0=1 makes it pick up an incoming call. Only
    // the echo is checked here, because waitforcarrier reads the responses.
    if (ok && link->number[0])
        ok = AT_sendcommand(port, dial, false);
    else if (ok)
        ok = AT_sendcommand(port, "ATS0=1", false);
    if (ok)
        ok = waitforcarrier(connection, port);
    if (!ok) {
        // A character sent while the modem is still dialling makes it drop the attempt, so that it
        // can listen to the reset.
        writeraw(port, "\r");
        AT_reset(port);
        COM_close(port);
        return 0;
    }
    link->open = 1;
    SERIAL_hook(link, connection, ready);
    return 1;
}

void atclose(Connection *connection)
{
    SerialLink *link = linkof(connection);
    if (!link || !link->open)
        return;
    COM_sethook(link->port, nullptr, nullptr);
    // The mark is set before the callback is added, so its first run finds the port. From here the
    // callback closes the port, and atcheck already answers 0 because open is cleared.
    g_at.hangupmask.fetch_or(1u << link->port);
    POLL_add(hangupcallback, 1, 0);
    link->open = 0;
}

int32_t atcheck(Connection *connection)
{
    SerialLink *link = linkof(connection);
    if (!link || !link->open)
        return 0;
    SERIAL_notify(connection);
    return COM_carrier(link->port);
}

} // namespace

int32_t AT_dialcode()
{
    return g_at.dialcode.load();
}

const char *AT_lastresponse()
{
    return g_at.lastresponse;
}

void AT_clearabort()
{
    g_at.abort = false;
}

int AT_aborted()
{
    return g_at.abort ? 1 : 0;
}

uint32_t AT_hangupmask()
{
    return g_at.hangupmask.load();
}

void AT_wait(int32_t ticks)
{
    if (ticks <= 0)
        return;
    if (onmain()) {
        if (POLL_forticks(NETTIME_ticks(ticks)) < 0)
            g_at.abort = true;
    } else {
        THREAD_sleep(NETTIME_ms(ticks));
    }
}

int AT_sendcommand(int port, const char *text, bool purgetransmit)
{
    int32_t length = (int32_t)std::strlen(text);
    if (length > SERIAL_STRINGMAX) {
        PRINT_printf(PRINT_NET, "atmodem: command too long\n");
        return 0;
    }
    AT_wait(rate() / 10);
    if (g_at.abort)
        return 0;
    if (purgetransmit)
        COM_purgetransmit(port);
    // Old input is dropped so that leftovers of an earlier response cannot be taken for this
    // command's echo or answer.
    COM_purgereceive(port);
    char line[SERIAL_STRINGMAX + 2];
    std::snprintf(line, sizeof line, "%s\r", text);
    if (!COM_write(port, line, length + 1))
        return 0;
    // The echo: the command's characters as the last ones seen. The "\r"
    // after it is left for the response, whose numeric form it begins.
    char echo[SERIAL_STRINGMAX + 1] = {};
    int32_t seen = 0;
    int64_t deadline = nowms() + NETTIME_ms(rate() / 2);
    int32_t tick = 1000 / rate() > 0 ? 1000 / rate() : 1;
    while (!pollfailed()) {
        int64_t left = deadline - nowms();
        if (left <= 0 || COM_hungup(port))
            return 0;
        uint8_t character;
        if (COM_readwait(port, &character, 1, (int32_t)std::min<int64_t>(left, tick)) != 1)
            continue;
        // A sliding window as long as the command. For "ATH0" arriving as "xATH0", the window
        // "xATH" shifts to "ATH", takes the "0" and matches, so noise before the echo does no
        // harm.
        if (seen == length) {
            std::memmove(echo, echo + 1, (size_t)length - 1);
            seen--;
        }
        echo[seen++] = (char)character;
        if (seen == length && std::memcmp(echo, text, (size_t)length) == 0)
            return 1;
    }
    return 0;
}

int32_t AT_response(int port, int32_t ticks)
{
    AtReader reader;
    AT_readerstart(&reader);
    // AT_readerstart leaves this flag untouched, so it has to be filled in before the first
    // character is fed.
    reader.numericseen = g_at.numericseen;
    int64_t deadline = nowms() + NETTIME_ms(ticks);
    int32_t tick = 1000 / rate() > 0 ? 1000 / rate() : 1;
    for (;;) {
        if (pollfailed())
            return AT_ABORTED;
        int64_t left = deadline - nowms();
        if (left <= 0 || COM_hungup(port))
            return AT_NOMATCH;
        uint8_t character;
        if (COM_readwait(port, &character, 1, (int32_t)std::min<int64_t>(left, tick)) != 1)
            continue;
        // After the echo, a numeric OK arrives as "\r0\r", is stored as "_0_" and gives 0. A
        // verbose "\r\nOK\r" becomes "__OK_" and gives 0 as well.
        int32_t code = AT_readerfeed(&reader, character);
        if (code == AT_MORE)
            continue;
        if (code == AT_NOMATCH)
            return code;
        g_at.numericseen = reader.numericseen;
        {
            std::lock_guard<std::mutex> hold(g_at.textlock);
            std::memcpy(g_at.lastresponse, reader.matched, sizeof g_at.lastresponse);
        }
        // Gives the rest of the response line time to arrive, so the next command's purge removes
        // it. An abort during this wait replaces the code already found.
        AT_wait(rate() / 4);
        return g_at.abort ? AT_ABORTED : code;
    }
}

int AT_escape(int port)
{
    AT_wait(rate() * GUARD_TENTHS / 10);
    writeraw(port, "+++");
    AT_wait(rate() * GUARD_TENTHS / 10);
    // Written raw because the echo may still be off, in which case AT_sendcommand would fail. Its
    // answer is not read; the purge before "AT" discards what has arrived.
    writeraw(port, "ATE1\r");
    AT_wait(rate() / 4);
    if (g_at.abort)
        return 0;
    return command(port, "AT") == 0 ? 1 : 0;
}

int AT_reset(int port)
{
    return withsetup(port, "ATZS7=60S11=55") == 0 ? 1 : 0;
}

int AT_dialcommand(const SerialLink *link, char *out, int32_t size)
{
    const char *prefix = link->prefix[0] ? link->prefix : "ATD";
    int written = std::snprintf(out, (size_t)size, "%s%s%s", prefix, link->tonedial ? "T" : "P", link->number);
    // snprintf returns the length the full text needs, so a cut-off command is caught and out is
    // emptied. With no prefix, tone dialling and number "123", the result is "ATDT123", 7
    // characters.
    if (written < 0 || written > SERIAL_STRINGMAX || written >= size) {
        out[0] = 0;
        return 0;
    }
    return 1;
}

// Once the link is up, bytes move through the serial functions; the closing zeros include datagram
// 0, a byte stream.
const TransportMethods ATMODEM_methods = {atopen,          atclose,     atcheck,     SERIAL_writable,
                                          SERIAL_readable, SERIAL_read, SERIAL_write, 0, 0, 0};
