// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bridge's log: the simulator's exchange log (box/exchange_log.h), with the Hamlib
// requests and the bridge's events among its lines.
//   {"ms":12.345,"command":150,"answer":150}          a command byte and its answer (null: none)
//   {"ms":12.301,"daemon":"rotctld","request":"p","status":"ok","code":0,
//    "reply":["Azimuth: 180.00","Elevation: 10.00"],"elapsedMs":0.210}
//                                                      a Hamlib request, logged when it ended
//   {"ms":20.000,"event":"safety stop","reason":"port closed"}
// A command's requests come before the command's own line.
#include "box/exchange_log.h"
#include "tools/bridge/hamlib_client.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace bridge
{

using box::jsonString;

class EventLog : public box::ExchangeLog
{
  public:
    using box::ExchangeLog::ExchangeLog;

    void request(const std::string& daemon, const std::string& command, const Reply& reply);
    void event(const std::string& what, const std::string& reason = {});
};

} // namespace bridge
