// The serial cable transport. A cable links two machines directly, so its
// open makes sure no modem answers on the port: a modem would take the
// game's bytes for commands.
#include "engine/net/serial.h"

#include "engine/debug/print.h"
#include "engine/net/atmodem.h"
#include "platform/serial/comport.h"

#include <atomic>
#include <cstring>

namespace {

// Shared by all links, so the note about missing modem lines is printed once in a run and not at
// each open.
std::atomic<bool> g_toldnomodemlines{false};

SerialLink *linkof(Connection *connection)
{
    return static_cast<SerialLink *>(connection->device);
}

void received(void *context)
{
    SERIAL_notify(static_cast<Connection *>(context));
}

int32_t serialopen(Connection *connection, ConnDataReady ready)
{
    SerialLink *link = linkof(connection);
    if (!link)
        return 0;
    AT_clearabort();
    // Stays 0 until the port has passed every test, so a failed open leaves nothing for
    // serialclose to close a second time.
    link->open = 0;
    if (!SERIAL_openport(link))
        return 0;
    // Bytes left from earlier use are dropped before the port is probed for a modem.
    COM_purgereceive(link->port);
    COM_purgetransmit(link->port);
    if (AT_escape(link->port)) {
        PRINT_printf(PRINT_NET, "serial: a modem answered on port %d; a cable needs a port without one\n",
                     (int)link->port + 1);
        COM_close(link->port);
        return 0;
    }
    // Must be set before the hook goes in: SERIAL_notify ignores arrivals while open is 0.
    link->open = 1;
    SERIAL_hook(link, connection, ready);
    return 1;
}

void serialclose(Connection *connection)
{
    SerialLink *link = linkof(connection);
    if (!link || !link->open)
        return;
    // Cleared before the port closes, so a receive hook that still fires finds the link down and
    // does not call the owner.
    link->open = 0;
    COM_close(link->port);
}

int32_t serialcheck(Connection *connection)
{
    SerialLink *link = linkof(connection);
    if (!link || !link->open)
        return 0;
    // Bytes that came in before the hook was set would otherwise wait for the next arrival; each
    // check announces them. The flag is read again afterwards, so a close made inside the callback
    // shows in the result.
    SERIAL_notify(connection);
    return link->open;
}

} // namespace

void SERIAL_defaults(SerialLink *link, int32_t port)
{
    // The zeros matter: an empty device path makes SERIAL_openport use the port's configured
    // device, and open starts at 0.
    std::memset(link, 0, sizeof *link);
    link->port = port;
    link->line = {13, 0, 0, 3};
    link->tonedial = 1;
}

// Leaves the open flag alone; the caller sets it when its own checks have passed. Messages show
// the port plus one, so port 0 reads as 1.
int SERIAL_openport(SerialLink *link)
{
    int result;
    if (link->device[0])
        result = COM_openpath(link->port, link->device);
    else
        result = COM_open(link->port);
    if (result != COMDEV_OK) {
        PRINT_printf(PRINT_NET, "serial: port %d: %s\n", (int)link->port + 1, COMDEV_text(result));
        return 0;
    }
    result = COM_setline(link->port, link->line);
    if (result != COMDEV_OK) {
        PRINT_printf(PRINT_NET, "serial: port %d: %s\n", (int)link->port + 1, COMDEV_text(result));
        COM_close(link->port);
        return 0;
    }
    // A non-zero result means that the port cannot switch DTR. That is only reported, and the open
    // still succeeds.
    if (COM_setdtr(link->port, 1) && !g_toldnomodemlines.exchange(true))
        PRINT_printf(PRINT_NET, "serial: port %d has no modem lines: carrier counts as up, DTR is not switched\n",
                     (int)link->port + 1);
    return 1;
}

int32_t SERIAL_writable(Connection *connection)
{
    SerialLink *link = linkof(connection);
    return link ? COM_writable(link->port) : 0;
}

int32_t SERIAL_readable(Connection *connection)
{
    SerialLink *link = linkof(connection);
    return link ? COM_readable(link->port) : 0;
}

int32_t SERIAL_read(Connection *connection, void *buffer, int32_t maximum)
{
    SerialLink *link = linkof(connection);
    return link ? COM_read(link->port, buffer, maximum) : 0;
}

int32_t SERIAL_write(Connection *connection, const void *buffer, int32_t length)
{
    SerialLink *link = linkof(connection);
    return link ? COM_write(link->port, buffer, length) : 0;
}

void SERIAL_hook(SerialLink *link, Connection *connection, ConnDataReady ready)
{
    // Stored before the port gets its hook, since a byte may arrive as soon as the hook is in
    // place.
    link->ready = ready;
    COM_sethook(link->port, received, connection);
}

// Reached both from the port's receive hook and from serialcheck, so the callback may come more
// than once for the same waiting bytes.
void SERIAL_notify(Connection *connection)
{
    SerialLink *link = linkof(connection);
    if (link && link->open && link->ready && COM_readable(link->port) > 0)
        link->ready(connection);
}

const TransportMethods SERIAL_methods = {serialopen,      serialclose, serialcheck, SERIAL_writable,
                                         SERIAL_readable, SERIAL_read, SERIAL_write, 0, 0, 0};
