// The pseudo-terminal commands print their line names first, one a line, and
// then serve until ended (SIGINT, SIGTERM) or the given seconds pass.
#include "tools/netlab/lines.h"

#include "engine/mem/heap.h"
#include "engine/net/atmodem.h"
#include "engine/net/conn.h"
#include "engine/net/nettime.h"
#include "engine/net/packet.h"
#include "engine/net/serial.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "tools/netlab/linkrun.h"
#include "tools/netlab/modemsim.h"
#include "tools/netlab/nullmodem.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <unistd.h>

namespace {

// The type a signal handler may write. Nothing resets it, so a serve() after a signal returns at
// once.
volatile std::sig_atomic_t g_ended = 0;

void onsignal(int)
{
    g_ended = 1;
}

// Waits for a signal or the seconds, sleeping in pause() slices.
void serve(double seconds)
{
    std::signal(SIGINT, onsignal);
    std::signal(SIGTERM, onsignal);
    int waited = 0;
    // Time is counted in poll timeouts of 100 ms, so 2.5 seconds makes 25 rounds; zero or less
    // sets no limit. A signal cuts the poll short, and the test here then sees g_ended.
    while (!g_ended && (seconds <= 0 || waited < (int)(seconds * 10))) {
        poll(nullptr, 0, 100);
        waited++;
    }
}

} // namespace

int NETLAB_nullmodem(const NullmodemOptions &options)
{
    NullModem *modem = NULLMODEM_start(options.corrupt, options.seed);
    if (!modem) {
        std::fputs("netlab: no pseudo-terminals\n", stderr);
        return 1;
    }
    std::printf("%s\n%s\n", NULLMODEM_name(modem, 0).c_str(), NULLMODEM_name(modem, 1).c_str());
    // Into a pipe, stdout is held back until its buffer fills, and a script waiting for the names
    // would get none while serve() runs.
    std::fflush(stdout);
    serve(options.seconds);
    // The totals go to stderr, which leaves just the two names on stdout, and are read while the
    // modem still exists.
    std::fprintf(stderr, "netlab: %lld bytes carried, %lld transfers corrupted\n", (long long)NULLMODEM_carried(modem),
                 (long long)NULLMODEM_corrupted(modem));
    NULLMODEM_stop(modem);
    return 0;
}

int NETLAB_modem(const ModemOptions &options)
{
    ModemSimOptions sim;
    sim.lines = options.lines;
    sim.numeric = options.numeric;
    sim.busy = options.busy;
    sim.noanswer = options.noanswer;
    sim.nodialtone = options.nodialtone;
    sim.dropafter = options.dropafter;
    sim.scale = NETTIME_scale();
    ModemSim *modem = MODEMSIM_start(sim);
    if (!modem) {
        std::fputs("netlab: no pseudo-terminals\n", stderr);
        return 1;
    }
    // The printed line numbers start at 1, the simulator's at 0.
    for (int line = 0; line < options.lines; line++)
        std::printf("LINE%d %s\n", line + 1, MODEMSIM_name(modem, line).c_str());
    std::fflush(stdout);
    serve(options.seconds);
    MODEMSIM_stop(modem);
    return 0;
}

int NETLAB_link(const LinkOptions &options)
{
    // Status 2 marks unusable options; 1 marks a run that could not start or did not finish.
    if (options.device.empty() || options.packets < 1) {
        std::fputs("netlab: link needs --device and a positive --packets\n", stderr);
        return 2;
    }
    MEM_defaultflags = 0;
    // The short circuit leaves the timer unstarted when the 16 MiB heap cannot be had.
    if (MEM_init(16 << 20) <= 0 || !TIMER_init(100)) {
        std::fputs("netlab: no memory or no timer\n", stderr);
        return 1;
    }
    CONNpackettimeout.store(1500);
    SerialLink link;
    SERIAL_defaults(&link, 0);
    // A device name longer than the field is cut and still terminated.
    std::snprintf(link.device, sizeof link.device, "%s", options.device.c_str());
    if (!options.answer)
        std::snprintf(link.number, sizeof link.number, "%s", options.number.c_str());
    Connection connection{};
    // The connection keeps a pointer to this local, so link has to live until CONN_close.
    connection.device = &link;
    const TransportMethods *transport = options.modem ? &ATMODEM_methods : &SERIAL_methods;
    CONN_settimings(&connection, options.modem ? CONN_OPENATMODEM : CONN_OPENSERIAL, TIMER_rate());
    // The handlers go in before the open because the peer may send as soon as the link is up.
    LINKRUN_prepare(&connection);
    std::printf("%s %s\n", options.modem ? (options.answer ? "answering on" : "dialling from") : "opening",
                options.device.c_str());
    std::fflush(stdout);
    if (!CONN_open(&connection, &PACKET_methods, transport, LINKRUN_PACKET, 4)) {
        std::printf("no link (%s)\n", options.modem ? AT_lastresponse() : "serial open failed");
        TIMER_shutdown();
        return 1;
    }
    std::printf("%s\n", options.modem ? AT_lastresponse() : "CONNECT serial");
    std::fflush(stdout);
    LinkRun run = LINKRUN_run(&connection, options.packets, options.seconds);
    std::printf("sent %d, delivered %d (%d in order, %d altered), round trips %d, median %.1f ms, %.0f bytes/s\n",
                (int)run.sent, (int)run.delivered, (int)run.inorder, (int)run.altered, (int)run.echoes,
                run.roundtripms, run.bytespersecond);
    // Finished is tested first: a peer that is done may close during the last wait of LINKRUN_run,
    // which sets dropped on a run that was complete.
    std::printf("%s\n", run.finished ? "done" : run.dropped ? "link dropped" : "time ran out");
    CONN_close(&connection);
    // The modem hangs up in the background, on the system poll.
    while (AT_hangupmask() != 0)
        POLL_forticks(1);
    TIMER_shutdown();
    return run.finished ? 0 : 1;
}
