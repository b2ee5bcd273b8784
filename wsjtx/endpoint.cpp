// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/endpoint.h"

#include <arpa/inet.h>

namespace wsjtx
{

namespace
{

// Turns "[ADDR:]PORT" into an Endpoint and back. The text is split, the port checked digit by
// digit and the address by inet_pton, which resolves no names; either failure sets error and
// yields nullopt. The five-character limit keeps the port's value at or below 99999 before its
// range check.
bool parsePort(const std::string& text, std::uint16_t& port)
{
    if (text.empty() || text.size() > 5)
        return false;
    unsigned long v = 0;
    for (const char c : text)
    {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<unsigned long>(c - '0');
    }
    if (v < 1 || v > 65535)
        return false;
    port = static_cast<std::uint16_t>(v);
    return true;
}

} // namespace

std::optional<Endpoint> parseEndpoint(const std::string& text, std::string& error)
{
    Endpoint e;
    // The last colon splits, so "::1:2237" has a good port but fails as an IPv4 address.
    const std::size_t colon = text.rfind(':');
    const std::string portText = colon == std::string::npos ? text : text.substr(colon + 1);
    if (colon != std::string::npos)
        e.address = text.substr(0, colon);
    if (!parsePort(portText, e.port))
    {
        error = "bad port in " + text + " (1 ... 65535)";
        return std::nullopt;
    }
    in_addr a{};
    if (::inet_pton(AF_INET, e.address.c_str(), &a) != 1)
    {
        error = "bad address in " + text + " (a dotted IPv4 address)";
        return std::nullopt;
    }
    const std::uint32_t host = ntohl(a.s_addr);
    e.multicast = (host >> 28) == 0xE;
    return e;
}

std::string toString(const Endpoint& e)
{
    return e.address + ":" + std::to_string(e.port);
}

} // namespace wsjtx
