#pragma once
// The bridge's log: one JSON object per line, each with "ms", the milliseconds since the
// bridge started.
//   {"ms":12.345,"command":150,"answer":150}          a command byte and its answer (null: none)
//   {"ms":12.301,"daemon":"rotctld","request":"p","status":"ok","code":0,
//    "reply":["Azimuth: 180.00","Elevation: 10.00"],"elapsedMs":0.210}
//                                                      a Hamlib request, logged when it ended
//   {"ms":20.000,"event":"safety stop","reason":"port closed"}
// A command's requests come before the command's own line.
#include "box/box_clock.h"
#include "tools/bridge/hamlib_client.h"

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>

namespace bridge
{

// `text` as a JSON string, quotes included.
std::string jsonString(const std::string& text);

class EventLog
{
  public:
    explicit EventLog(const box::MonotonicClock& clock);

    // Opens (truncates) the file; false when it cannot be written. Without a file nothing is
    // logged.
    bool open(const std::string& path);

    void command(std::uint8_t command, std::optional<std::uint8_t> answer);
    void request(const std::string& daemon, const std::string& command, const Reply& reply);
    void event(const std::string& what, const std::string& reason = {});

  private:
    void line(const std::string& fields);

    const box::MonotonicClock& clock_;
    box::Nanos start_;
    std::ofstream out_;
};

} // namespace bridge
