// netlab lobby: the gathering server driven by hand, one command a process,
// printing what the service answers as lines a test can compare.
//   host --name NAME [--max N] [--password P]   hosts until stopped
//   browse [--ticks T]                          lists the games found
//   join N|ADDRESS [--password P]               joins and stays joined
//   players N|ADDRESS [--password P]            joins, lists, leaves
// each with [--protocol udp|ipx|tcp] [--port P] [--seconds S] [--link K].
// TCP/IP offers no lobby: host listens, join --link connects a link.
#pragma once

#include <cstdint>
#include <string>

struct LobbyOptions {
    std::string command;
    std::string name = "NETLAB";
    std::string password;
    std::string target; // a game number or an address
    std::string protocol = "udp";
    int32_t maximum = 8;
    int32_t ticks = 32;
    int32_t port = -1;    // -1: the lobby's port when hosting, a free one otherwise
    double seconds = 0;   // how long host and join stay; 0: until stopped
    int32_t link = 0;     // packets each way over a link with the first peer
};

// Parses argv[2..]; false on a word it does not know.
bool NLLOBBY_parse(int argc, char **argv, LobbyOptions *options);
int NETLAB_lobby(const LobbyOptions &options);
