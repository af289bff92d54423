/*
 * Supplies the gathering server's operation table and the operation that opens a link. Opening
 * ties the connection to the service's base, picks a packet layer from the window argument, and
 * hands that layer to the connection opener together with the gathering transport.
 */
#include "engine/net/netsvc.h"

#include "engine/net/llpacket.h"
#include "engine/net/netlink.h"
#include "engine/net/netpkt.h"
#include "engine/net/packet.h"
#include "engine/net/unrely.h"

namespace {

int32_t answerzero(GatherService *)
{
    return 0;
}

int32_t answerone(GatherService *)
{
    return 1;
}

} // namespace

int32_t NETGATHR_connect(GatherService *service, Connection *connection, int32_t packetsize, int32_t window)
{
    connection->service = NETGATHR_base(service);
    connection->kind = CONN_GATHERING;
    CONN_settimings(connection, CONN_OPENDIRECT, NETLINK_rate());
    // The low byte is tested first: 0x4000 alone still gives the unreliable layer, while 0x4003
    // gives the reliable one with window 3.
    const LayerMethods *layer = (window & 0xFF) == 0           ? &UNRELY_methods
                                : (window & NETGATHR_RELIABLE) ? &PACKET_methods
                                                               : &LLPACKET_methods;
    return CONN_open(connection, layer, &NETPKT_methods, packetsize, window & 0xFF);
}

const GatherMethods NETGATHR_methods = {
    nullptr,           nullptr,            NETGATHR_open,  NETGATHR_close,     NETGATHR_browse,
    NETGATHR_join,     NETGATHR_info,      NETGATHR_host,  NETGATHR_update,    NETGATHR_closegame,
    NETGATHR_reopen,   NETGATHR_leave,     NETGATHR_players, NET_killplayer,   NETGATHR_connect,
    answerzero,        NETGATHR_handle,    answerone,      NETGATHR_announce,
};
