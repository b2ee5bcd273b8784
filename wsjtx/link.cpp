// SPDX-License-Identifier: GPL-3.0-or-later
#include "wsjtx/link.h"

namespace wsjtx
{

// Follows one sender at a time and derives from its datagrams whether it is live, transmits or
// names a new DX station. The reading passes through take, which asks here whether the sender
// counts; a new id is adopted just when the current one is not live.
bool Link::follows(const std::string& id, double nowS)
{
    if (!isLive(nowS))
    {
        // The same id coming back keeps its last status; another id must not inherit it.
        if (id_ != id)
            status_.reset();
        id_ = id;
        closed_ = false;
    }
    return id == id_;
}

void Link::take(const ReadResult& r, double nowS)
{
    if (r.status != ReadStatus::Ok)
    {
        ++dropped_[statusName(r.status)];
        return;
    }
    if (const auto* h = std::get_if<Heartbeat>(&r.message))
    {
        if (!follows(h->id, nowS))
        {
            ++dropped_["other program"];
            return;
        }
        heardAtS_ = nowS;
    }
    else if (const auto* s = std::get_if<Status>(&r.message))
    {
        if (!follows(s->id, nowS))
        {
            ++dropped_["other program"];
            return;
        }
        heardAtS_ = nowS;
        status_ = *s;
    }
    else if (const auto* c = std::get_if<Close>(&r.message))
    {
        // closed_ starts true, so a Close before anything is followed, or a repeated one, is
        // dropped.
        if (closed_ || c->id != id_)
        {
            ++dropped_["other program"];
            return;
        }
        closed_ = true;
        // A later Heartbeat of this id makes the link live again with the old status, which must
        // not key the transmitter.
        if (status_)
            status_->transmitting = false;
    }
    ++accepted_;
}

bool Link::isLive(double nowS) const
{
    // Heard at 100, the link is live from 100 up to but not including 120.
    return !closed_ && nowS - heardAtS_ < staleAfterS && nowS >= heardAtS_;
}

bool Link::wantsTransmit(double nowS) const
{
    return isLive(nowS) && status_ && status_->transmitting;
}

std::optional<DxStation> Link::takeNewDx()
{
    if (!status_ || status_->dxCall.empty())
        return std::nullopt;
    DxStation dx{status_->dxCall, status_->dxGrid};
    // Compared with the last station handed out, so a station that is cleared and named again is
    // not reported twice.
    if (dxTaken_ && *dxTaken_ == dx)
        return std::nullopt;
    dxTaken_ = dx;
    return dx;
}

unsigned Link::droppedTotal() const
{
    unsigned n = 0;
    for (const auto& [reason, count] : dropped_)
        n += count;
    return n;
}

} // namespace wsjtx
