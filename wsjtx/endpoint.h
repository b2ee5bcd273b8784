// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the tracker listens for the weak-signal program: "[ADDR:]PORT".
#include <cstdint>
#include <optional>
#include <string>

namespace wsjtx
{

struct Endpoint
{
    std::string address = "127.0.0.1"; // dotted IPv4
    std::uint16_t port = 2237;
    bool multicast = false; // address in 224.0.0.0/4: the group is joined, the port shared
};

// "2237" is 127.0.0.1:2237 (unicast, the program's default), "239.255.0.1:2237" a multicast
// group, "0.0.0.0:2237" every local address. nullopt, with `error` set, for anything else: a
// port outside 1 ... 65535, a host name, an IPv6 address.
std::optional<Endpoint> parseEndpoint(const std::string& text, std::string& error);

std::string toString(const Endpoint& e);

} // namespace wsjtx
