// The serial cable and AT modem transports on pseudo-terminals: netlab's null
// modem between two serial links, and its modem stand-in for dialling,
// answering and the failures a modem reports. Each end opens on a thread of
// its own, as the two machines would.
#include "engine/debug/print.h"
#include "engine/net/atmodem.h"
#include "engine/net/conn.h"
#include "engine/net/packet.h"
#include "engine/net/serial.h"
#include "engine/sys/poll.h"
#include "engine/thread/thread.h"
#include "engine/timer/timer.h"
#include "platform/serial/comport.h"
#include "tests/support/heap_zero.h"
#include "engine/net/tapipkt.h"
#include "platform/registry/registry.h"
#include "platform/tapi/tapi.h"
#include "tests/support/printcapture.h"
#include "tests/support/temp_folder.h"
#include "tools/netlab/linkrun.h"
#include "tools/netlab/modemsim.h"
#include "tools/netlab/nullmodem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// One machine's side of a link. The connection points at link and the opening thread refers to the
// whole object, so it must stay in place and its thread must be joined before it is destroyed.
struct LinkEnd {
    SerialLink link;
    Connection connection{};
    // Stays -1 until the opening thread stores the result of CONN_open, so a missing result
    // differs from a failure, which is 0.
    std::atomic<int32_t> opened{-1};
    std::thread thread;
};

class SerialLineTest : public HeapZeroTest {
protected:
    void SetUp() override
    {
        // The environment is set before the test starts its threads, since setenv is not safe
        // beside threads that read it. startmodem gives the simulated modem the same factor, 0.05,
        // so that both sides shorten their waits alike.
        setenv("ZANT_NET_TIMESCALE", "0.05", 1);
        ASSERT_TRUE(folder_.ok());
        setenv("ZANT_USER_DIR", folder_.path().c_str(), 1);
        HeapZeroTest::SetUp();
        ASSERT_TRUE(TIMER_init(100));
        // Stored afresh for each test, because HangUpMidLinkDropsBothLinks lowers it to 100 and
        // TearDown does not put it back.
        CONNpackettimeout.store(400);
        startprintcapture(PRINT_NET);
    }

    void TearDown() override
    {
        for (LinkEnd *end : {&a_, &b_}) {
            // A test that stopped early may leave CONN_open still running, so the thread has to
            // end before its connection is looked at or closed.
            if (end->thread.joinable())
                end->thread.join();
            // A connection without a layer never opened or was closed by the test, and is passed
            // over.
            if (end->connection.layer)
                CONN_close(&end->connection);
        }
        // Closing an AT modem link leaves a hang-up dialogue running in the background. It is
        // finished while the simulated modem still exists to answer it.
        finishhangups();
        MODEMSIM_stop(modem_);
        NULLMODEM_stop(nullmodem_);
        TIMER_shutdown();
        PRINT_shutdown();
        HeapZeroTest::TearDown();
    }

    // The background hang-up runs on the system poll.
    static void finishhangups()
    {
        // A set mask means that a hang-up is still running. The bound of 2000 turns of 5 ms ends
        // the wait after roughly ten seconds, so a stuck hang-up cannot hang the test program.
        for (int turns = 0; AT_hangupmask() != 0 && turns < 2000; turns++) {
            POLL_system(0);
            THREAD_sleep(5);
        }
    }

    void startmodem(ModemSimOptions options = {})
    {
        // Replaces whatever scale the caller's options hold, so cases set just the behaviour they
        // want.
        options.scale = 0.05;
        modem_ = MODEMSIM_start(options);
        ASSERT_NE(modem_, nullptr);
    }

    // Prepares an end on port with a device and (for a modem) a number.
    void prepare(LinkEnd &end, int32_t port, const std::string &device, const char *number = "")
    {
        // The defaults go in first, because device and number are then written over them.
        SERIAL_defaults(&end.link, port);
        std::snprintf(end.link.device, sizeof end.link.device, "%s", device.c_str());
        std::snprintf(end.link.number, sizeof end.link.number, "%s", number);
        end.connection.device = &end.link;
        LINKRUN_prepare(&end.connection);
    }

    void open(LinkEnd &end, const TransportMethods *transport)
    {
        // The timings are set on the calling thread before the opening thread starts, so the two
        // never touch the connection at once. Any transport other than SERIAL_methods gets the
        // modem timings.
        CONN_settimings(&end.connection, transport == &SERIAL_methods ? CONN_OPENSERIAL : CONN_OPENATMODEM, 100);
        end.thread = std::thread([&end, transport] {
            end.opened = CONN_open(&end.connection, &PACKET_methods, transport, LINKRUN_PACKET, 4);
        });
    }

    static int32_t waitopen(LinkEnd &end)
    {
        // Joining guarantees that the result is stored. It can be done once per open: a second
        // join would throw, and TearDown skips a thread that has been joined.
        end.thread.join();
        return end.opened.load();
    }

    std::string transcript(int line) { return MODEMSIM_transcript(modem_, line); }

    // Waits until the line's transcript holds text.
    bool waitfor(int line, const std::string &text)
    {
        // A thousand looks 10 ms apart give the text about ten seconds to appear.
        for (int i = 0; i < 1000; i++) {
            if (transcript(line).find(text) != std::string::npos)
                return true;
            THREAD_sleep(10);
        }
        return false;
    }

    // Dial from line 2 to line 1, which answers.
    void dialandanswer()
    {
        prepare(a_, 0, MODEMSIM_name(modem_, 0));
        prepare(b_, 1, MODEMSIM_name(modem_, 1), "1");
        open(a_, &ATMODEM_methods);
        // ATS0=1 tells a modem to answer at the first ring. Dialling before the answering side has
        // sent it could ring a line that nobody picks up.
        ASSERT_TRUE(waitfor(0, "ATS0=1"));
        open(b_, &ATMODEM_methods);
    }

    static void runboth(LinkEnd &a, LinkEnd &b, int32_t packets, LinkRun *ra, LinkRun *rb)
    {
        // The two runs must overlap, since each end needs the other's packets and acknowledgements
        // to get on. The join comes before the caller reads either result.
        std::thread other([&] { *rb = LINKRUN_run(&b.connection, packets, 240); });
        *ra = LINKRUN_run(&a.connection, packets, 240);
        other.join();
    }

    TempFolder folder_;
    LinkEnd a_;
    LinkEnd b_;
    ModemSim *modem_ = nullptr;
    NullModem *nullmodem_ = nullptr;
};

TEST_F(SerialLineTest, NullModemCarriesTheReliableLayerThroughCorruptedBytes)
{
    nullmodem_ = NULLMODEM_start(1.0, 87);
    ASSERT_NE(nullmodem_, nullptr);
    prepare(a_, 0, NULLMODEM_name(nullmodem_, 0));
    prepare(b_, 1, NULLMODEM_name(nullmodem_, 1));
    // Both opens are started before either is waited for, because each end needs the other to be
    // there.
    open(a_, &SERIAL_methods);
    open(b_, &SERIAL_methods);
    ASSERT_EQ(waitopen(a_), 1);
    ASSERT_EQ(waitopen(b_), 1);
    LinkRun ra, rb;
    runboth(a_, b_, 2000, &ra, &rb);
    for (const LinkRun *run : {&ra, &rb}) {
        EXPECT_TRUE(run->finished);
        EXPECT_EQ(run->delivered, 2000);
        EXPECT_EQ(run->inorder, 2000);
        EXPECT_EQ(run->altered, 0);
    }
    // Shows that the cable really damaged bytes. Without this, the clean results above could come
    // from a run with nothing to repair.
    EXPECT_GT(NULLMODEM_corrupted(nullmodem_), 0);
}

TEST_F(SerialLineTest, SerialOpenFailsWhereAModemAnswers)
{
    startmodem();
    prepare(a_, 0, MODEMSIM_name(modem_, 0));
    // The plain serial transport is pointed at a modem instead of a cable. The open must notice
    // the modem's replies, fail, and give the port back.
    open(a_, &SERIAL_methods);
    EXPECT_EQ(waitopen(a_), 0);
    EXPECT_TRUE(printedline("a modem answered"));
    EXPECT_FALSE(COM_isopen(0));
}

TEST_F(SerialLineTest, DialAndAnswerConnectAndCarryTheReliableLayer)
{
    startmodem();
    dialandanswer();
    ASSERT_EQ(waitopen(a_), 1);
    ASSERT_EQ(waitopen(b_), 1);
    LinkRun ra, rb;
    runboth(a_, b_, 200, &ra, &rb);
    EXPECT_TRUE(ra.finished);
    EXPECT_TRUE(rb.finished);
    EXPECT_EQ(ra.delivered, 200);
    EXPECT_EQ(rb.inorder, 200);
    CONN_close(&b_.connection);
    // The port stays in use until the background hang-up is over, so both the port check and the
    // transcripts below have to wait for it.
    finishhangups();
    EXPECT_FALSE(COM_isopen(1));
    // Every command of the dialogue, as the modem received it; then the
    // background hang-up of both ends (the answerer lost its link to the
    // dialler's close), whose escape finds the line online or already idle.
    const std::string answer = "ATE1\nAT\nAT\nATE1Q0X4\nATH0\nATS0=1\n";
    const std::string dial = "ATE1\nAT\nAT\nATE1Q0X4\nATH0\nATDT1\n";
    // ATH0 hangs up, and ATZ resets the modem. S7 is how long it waits for a carrier, in seconds,
    // and S11 is the length of a dialling tone, in milliseconds.
    const std::string hangup = "ATE1\nAT\nATH0\nATZS7=60S11=55\nATE1Q0X4\n";
    for (int line = 0; line < 2; line++) {
        std::string text = transcript(line);
        const std::string &opening = line == 0 ? answer : dial;
        // Fatal on a mismatch, because the next substr throws if the transcript is shorter than
        // the opening.
        ASSERT_EQ(text.substr(0, opening.size()), opening) << text;
        std::string rest = text.substr(opening.size());
        EXPECT_TRUE(rest == hangup || rest == "+++\n" + hangup) << rest;
    }
}

TEST_F(SerialLineTest, ModemFailuresFailTheOpenAndResetTheModem)
{
    struct {
        const char *name;
        ModemSimOptions options;
    } cases[] = {
        {"busy", [] { ModemSimOptions o; o.busy = true; return o; }()},
        {"no answer", [] { ModemSimOptions o; o.noanswer = true; return o; }()},
        {"no dial tone", [] { ModemSimOptions o; o.nodialtone = true; return o; }()},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        startmodem(c.options);
        // A new end for each case starts with opened at -1 and a thread that has not been joined.
        // waitopen joins it before the end goes out of scope.
        LinkEnd end;
        prepare(end, 1, MODEMSIM_name(modem_, 1), "1");
        open(end, &ATMODEM_methods);
        EXPECT_EQ(waitopen(end), 0);
        EXPECT_FALSE(COM_isopen(1));
        // No link was made, so the reset follows the dial directly, without the escape or ATH0
        // that a connected line gets.
        EXPECT_EQ(transcript(1), "ATE1\nAT\nAT\nATE1Q0X4\nATH0\nATDT1\nATZS7=60S11=55\nATE1Q0X4\n");
        MODEMSIM_stop(modem_);
        modem_ = nullptr;
    }
}

TEST_F(SerialLineTest, HangUpMidLinkDropsBothLinks)
{
    // Lowered before the ends open, so that they give up on the silent line sooner than with the
    // 400 from SetUp.
    CONNpackettimeout.store(100);
    ModemSimOptions options;
    options.dropafter = 1.0;
    startmodem(options);
    dialandanswer();
    ASSERT_EQ(waitopen(a_), 1);
    ASSERT_EQ(waitopen(b_), 1);
    // Far more packets than a second carries: the drop ends the runs.
    LinkRun ra, rb;
    runboth(a_, b_, 1000000, &ra, &rb);
    EXPECT_TRUE(ra.dropped);
    EXPECT_TRUE(rb.dropped);
    EXPECT_FALSE(ra.finished);
}

// A plain integer is enough: the opening thread counts, and the test reads the total after
// waitopen has joined that thread.
int32_t g_abortcalls = 0;
int32_t abortafterthree(Connection *)
{
    // Returns 0 on the first two calls and 1 on the third, which lets the dial begin before it is
    // stopped.
    return ++g_abortcalls >= 3;
}

TEST_F(SerialLineTest, AbortCheckEndsTheDial)
{
    ModemSimOptions options;
    // A call that nobody answers keeps the dial waiting, so the abort check is what ends it.
    options.noanswer = true;
    startmodem(options);
    prepare(b_, 1, MODEMSIM_name(modem_, 1), "1");
    g_abortcalls = 0;
    b_.connection.abortcheck = abortafterthree;
    open(b_, &ATMODEM_methods);
    EXPECT_EQ(waitopen(b_), 0);
    // Exactly 3 also shows that the check is not asked again once it has said stop.
    EXPECT_EQ(g_abortcalls, 3);
    // The modem is told to stop dialling and is reset.
    EXPECT_NE(transcript(1).find("ATDT1\nATZS7=60S11=55\nATE1Q0X4\n"), std::string::npos);
}

TEST_F(SerialLineTest, TooLongANumberSendsNothing)
{
    startmodem();
    prepare(b_, 1, MODEMSIM_name(modem_, 1), std::string(46, '1').c_str());
    open(b_, &ATMODEM_methods);
    EXPECT_EQ(waitopen(b_), 0);
    EXPECT_TRUE(printedline("number too long"));
    // Gives any command sent by mistake time to reach the transcript before it is tested for being
    // empty.
    THREAD_sleep(50);
    EXPECT_EQ(transcript(1), "");
    EXPECT_FALSE(COM_isopen(1));
}

} // namespace

namespace {

int32_t failingpoll(int32_t, int32_t)
{
    return -1;
}

TEST_F(SerialLineTest, FailedSystemPollAbortsTheDialogue)
{
    startmodem();
    ASSERT_EQ(COM_openpath(2, MODEMSIM_name(modem_, 0).c_str()), COMDEV_OK);
    ASSERT_EQ(COM_setline(2, ComLine{13, 0, 0, 3}), COMDEV_OK);
    // The rest of the test depends on running on the main thread, so it stops here if it is
    // elsewhere.
    ASSERT_TRUE(THREAD_ismain(THREAD_MAIN));
    AT_clearabort();
    // While AT_response waits for a reply it runs the system poll, so this failure ends the wait
    // with -3 and leaves the abort flag set.
    POLL_add(failingpoll, 1, 0);
    EXPECT_EQ(AT_response(2, 100), -3);
    EXPECT_TRUE(AT_aborted());
    // Every later step gives up at once.
    EXPECT_EQ(AT_escape(2), 0);
    // The failing poll goes before the flag is cleared. The escape that then succeeds on the same
    // port shows that the flag had been blocking it, not the line.
    POLL_remove(failingpoll);
    AT_clearabort();
    EXPECT_EQ(AT_escape(2), 1);
    COM_close(2);
}

TEST_F(SerialLineTest, LineSpeedsTheKernelCanSetAndOnesItCannot)
{
    nullmodem_ = NULLMODEM_start(0, 1);
    ASSERT_NE(nullmodem_, nullptr);
    // Small values such as 4, 13 and 15 are codes for a speed, while 57600 and 250000 are speeds
    // as they stand. -5 is neither and must be refused.
    struct {
        int32_t speed;
        int result;
    } cases[] = {
        {0, COMDEV_OK},      {13, COMDEV_OK},        {15, COMDEV_OK},       {4, COMDEV_OK}, // 2000: no constant
        {57600, COMDEV_OK},  {250000, COMDEV_OK},    {-5, COMDEV_BADSPEED},
    };
    SerialLink link;
    SERIAL_defaults(&link, 3);
    std::snprintf(link.device, sizeof link.device, "%s", NULLMODEM_name(nullmodem_, 0).c_str());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.speed);
        link.line.speed = c.speed;
        // Empties the capture, so that a message found below belongs to this speed and not to an
        // earlier one.
        capturedprints().clear();
        EXPECT_EQ(SERIAL_openport(&link), c.result == COMDEV_OK ? 1 : 0);
        if (c.result != COMDEV_OK) {
            EXPECT_TRUE(printedline("unsupported speed"));
        }
        // A refused speed must not leave the port open behind the failed call.
        EXPECT_EQ(COM_isopen(3), c.result == COMDEV_OK ? 1 : 0);
        COM_close(3);
    }
}

} // namespace

namespace {

// Like LinkEnd, but for the telephony transport. TearDown knows nothing of these ends, so each
// test joins the thread itself and closes the connection if it opened.
struct TapiEnd {
    TapiLink link{};
    Connection connection{};
    std::atomic<int32_t> opened{-1};
    std::thread thread;
};

void opentapi(TapiEnd &end, const char *number)
{
    // Index 0 is the first modem of the telephony layer, the one named by the "Modem Device"
    // setting. An empty number makes the end answer, and any other number is dialled.
    end.link.modem = 0;
    std::snprintf(end.link.number, sizeof end.link.number, "%s", number);
    end.connection.device = &end.link;
    LINKRUN_prepare(&end.connection);
    CONN_settimings(&end.connection, CONN_OPENATMODEM, 100);
    end.thread = std::thread([&end] {
        end.opened = CONN_open(&end.connection, &PACKET_methods, &TAPIPKT_methods, LINKRUN_PACKET, 4);
    });
}

// With no "Modem Device" set, the line calls, the modem list, the setup and finally a whole open
// must each report that there is no modem.
TEST_F(SerialLineTest, TelephonyWithoutModemDeviceHasNoModem)
{
    uint32_t app = 0, devices = 0;
    EXPECT_EQ(lineInitialize(&app, nullptr, 0, &devices), LINEERR_OPERATIONUNAVAIL);
    char out[32];
    EXPECT_EQ(lineTranslateAddress(1, 0, 0x10004, "1", out, sizeof out), LINEERR_OPERATIONUNAVAIL);
    int handle = -1;
    EXPECT_EQ(lineGetID(1, "comm/datamodem", &handle), LINEERR_OPERATIONUNAVAIL);
    EXPECT_EQ(TAPI_modeminfo(0), nullptr);
    EXPECT_EQ(TapiSetup(0), TAPI_STATUSSETUPFAILED);
    EXPECT_TRUE(printedline("You must enumerate modems and select a line before calling TapiSetup\n"));
    EXPECT_EQ(TapiSelectModem(0), 0);
    EXPECT_TRUE(printedline("TapiSelectModem - invalid modem selected\n"));
    TapiEnd end;
    opentapi(end, "1");
    end.thread.join();
    EXPECT_EQ(end.opened.load(), 0);
    EXPECT_EQ(TAPI_status(), TAPI_STATUSBADMODEM);
}

TEST_F(SerialLineTest, TelephonyCallConnectsAndCarriesTheReliableLayer)
{
    startmodem();
    // This setting is what makes the telephony layer list a modem. It names one device, so index 1
    // has none.
    ASSERT_TRUE(REGFILE_set("Modem Device", MODEMSIM_name(modem_, 1).c_str()));
    const TapiModem *modem = TAPI_modeminfo(0);
    ASSERT_NE(modem, nullptr);
    EXPECT_EQ(modem->flags & 1, 1u);
    EXPECT_EQ(std::string(modem->name), MODEMSIM_name(modem_, 1));
    EXPECT_EQ(TAPI_modeminfo(1), nullptr);
    // The other machine answers with the AT modem transport.
    prepare(a_, 0, MODEMSIM_name(modem_, 0));
    open(a_, &ATMODEM_methods);
    ASSERT_TRUE(waitfor(0, "ATS0=1"));
    TapiEnd end;
    opentapi(end, "1");
    end.thread.join();
    ASSERT_EQ(end.opened.load(), 1) << TAPI_status() << " " << TAPI_statustext() << transcript(1);
    ASSERT_EQ(waitopen(a_), 1);
    EXPECT_EQ(TAPI_status(), TAPI_STATUSCONNECTED);
    // The data goes through a new COM port, the highest free one.
    EXPECT_EQ(end.link.port, COM_PORTS - 1);
    EXPECT_TRUE(COM_isopen(COM_PORTS - 1));
    LinkRun ra, rb;
    std::thread other([&] { rb = LINKRUN_run(&end.connection, 100, 120); });
    ra = LINKRUN_run(&a_.connection, 100, 120);
    other.join();
    EXPECT_TRUE(ra.finished);
    EXPECT_TRUE(rb.finished);
    EXPECT_EQ(rb.inorder, 100);
    CONN_close(&end.connection);
    // Checked without finishhangups: unlike the AT modem transport, this one must have released
    // the port by the time CONN_close returns.
    EXPECT_FALSE(COM_isopen(COM_PORTS - 1));
    // The drop escapes and hangs up (the line may already be idle when the
    // other machine hung up first).
    std::string text = transcript(1);
    size_t dial = text.find("ATDT1\n");
    ASSERT_NE(dial, std::string::npos) << text;
    // The search starts at the dial, so that commands sent while setting the modem up cannot
    // satisfy it.
    EXPECT_NE(text.find("ATE1\nAT\nATH0\n", dial), std::string::npos) << text;
}

TEST_F(SerialLineTest, TelephonyAnswersACall)
{
    startmodem();
    ASSERT_TRUE(REGFILE_set("Modem Device", MODEMSIM_name(modem_, 0).c_str()));
    TapiEnd end;
    // No number, so this end waits for a call, and the AT modem end dials once ATS0=1 has been
    // seen.
    opentapi(end, "");
    ASSERT_TRUE(waitfor(0, "ATS0=1"));
    prepare(b_, 1, MODEMSIM_name(modem_, 1), "1");
    open(b_, &ATMODEM_methods);
    end.thread.join();
    ASSERT_EQ(end.opened.load(), 1) << TAPI_status() << " " << TAPI_statustext() << transcript(0);
    ASSERT_EQ(waitopen(b_), 1);
    EXPECT_EQ(TAPI_status(), TAPI_STATUSCONNECTED);
    LinkRun ra, rb;
    std::thread other([&] { rb = LINKRUN_run(&end.connection, 50, 120); });
    ra = LINKRUN_run(&b_.connection, 50, 120);
    other.join();
    EXPECT_TRUE(ra.finished);
    EXPECT_TRUE(rb.finished);
    // Closed here because end is local. b_ is left to TearDown.
    CONN_close(&end.connection);
}

TEST_F(SerialLineTest, TelephonyCallFailuresGiveTheirStatusAndNoPort)
{
    struct {
        const char *name;
        ModemSimOptions options;
        int32_t status;
    } cases[] = {
        {"busy", [] { ModemSimOptions o; o.busy = true; return o; }(), TAPI_STATUSBUSY},
        {"no answer", [] { ModemSimOptions o; o.noanswer = true; return o; }(), TAPI_STATUSNOANSWER},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.name);
        startmodem(c.options);
        // Set again in each case, since each case starts a simulated modem of its own.
        ASSERT_TRUE(REGFILE_set("Modem Device", MODEMSIM_name(modem_, 1).c_str()));
        TapiEnd end;
        opentapi(end, "1");
        end.thread.join();
        EXPECT_EQ(end.opened.load(), 0);
        EXPECT_EQ(TAPI_status(), c.status);
        // The port is chosen when a call connects, so a failed call must leave -1 here and none of
        // the COM ports open.
        EXPECT_EQ(end.link.port, -1);
        for (int port = 0; port < COM_PORTS; port++)
            EXPECT_FALSE(COM_isopen(port)) << port;
        MODEMSIM_stop(modem_);
        modem_ = nullptr;
    }
}

} // namespace
