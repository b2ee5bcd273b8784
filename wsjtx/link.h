// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tracker knows of the weak-signal program from its datagrams: whether it is there,
// whether it transmits, and the DX station it names.
//
// One program is followed: the first whose Heartbeat or Status comes while none is followed.
// Datagrams of any other id are counted and dropped, so that two senders never both key the
// transmitter. The followed program is let go by its Close or by silence (no Heartbeat or
// Status for staleAfterS); the next one heard is then followed.
#include "wsjtx/message.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace wsjtx
{

struct DxStation
{
    std::string call;
    std::string grid;
    bool operator==(const DxStation& o) const { return call == o.call && grid == o.grid; }
};

class Link
{
  public:
    // The program sends a Heartbeat every 15 s and a Status at every change.
    static constexpr double staleAfterS = 20.0;

    // Takes one datagram's reading, which came at `nowS` (monotonic seconds).
    void take(const ReadResult& r, double nowS);

    // A Heartbeat or Status of the followed program within staleAfterS, and no Close since.
    bool isLive(double nowS) const;
    // Live, and its last Status said it transmits. Nothing else keys the transmitter.
    bool wantsTransmit(double nowS) const;

    const std::optional<Status>& lastStatus() const { return status_; }
    const std::string& followedId() const { return id_; }
    // The DX station of the last Status when its call or grid changed since the last call of
    // this function (and is not empty).
    std::optional<DxStation> takeNewDx();

    unsigned accepted() const { return accepted_; }
    // Dropped datagrams by reason: the reader's ("bad schema", "too short", ...), and "other
    // program" for a well-formed one of an id that is not followed.
    const std::map<std::string, unsigned>& dropped() const { return dropped_; }
    unsigned droppedTotal() const;

  private:
    bool follows(const std::string& id, double nowS);

    std::string id_;
    double heardAtS_ = 0.0;
    bool closed_ = true;
    std::optional<Status> status_;
    std::optional<DxStation> dxTaken_;
    unsigned accepted_ = 0;
    std::map<std::string, unsigned> dropped_;
};

} // namespace wsjtx
