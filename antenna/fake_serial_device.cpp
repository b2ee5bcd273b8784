// SPDX-License-Identifier: GPL-3.0-or-later
#include "antenna/fake_serial_device.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace antenna
{

// Plays a serial line in memory, on its own time, so that late, stray and missing bytes come out
// the same on every run. writeByte numbers the exchange, looks up a planned fault, takes the
// answer from the script or the simulated box and queues it in input_ with an arrival time.
// readByte takes from that queue and is what moves lineTimeUs_ on. The simulated box runs on the
// separate clock_, moved by writeByte and advanceTime.
FakeSerialDevice::FakeSerialDevice() = default;

FakeSerialDevice::FakeSerialDevice(box::BoxModel& model)
    : model_(&model), box_(std::make_unique<box::BoxProtocol>(model, clock_))
{
    box_->tick();
}

FakeSerialDevice& FakeSerialDevice::expect(std::uint8_t command, std::uint8_t answer)
{
    if (box_)
    {
        ADD_FAILURE() << "a simulated device takes no script";
        return *this;
    }
    script_.push_back({command, answer});
    return *this;
}

void FakeSerialDevice::failAt(int exchange, Fault fault)
{
    faultsAt_[exchange] = fault;
}

void FakeSerialDevice::failFrom(int exchange, Fault fault)
{
    faultFrom_ = {exchange, fault};
}

void FakeSerialDevice::injectInput(const std::vector<std::uint8_t>& bytes)
{
    for (const std::uint8_t b : bytes)
        arrive(b, lineTimeUs_);
}

void FakeSerialDevice::injectAfterAnswer(int exchange, const std::vector<std::uint8_t>& bytes,
                                         std::chrono::microseconds delay)
{
    strayAfter_[exchange] = {bytes, delay.count()};
}

void FakeSerialDevice::arrive(std::uint8_t byte, long long atUs)
{
    // Searches from the back and steps only over later arrivals, so bytes with equal times keep
    // the order they were queued in; readByte relies on the front being the earliest.
    auto it = input_.end();
    while (it != input_.begin() && std::prev(it)->atUs > atUs)
        --it;
    input_.insert(it, Arrival{byte, atUs});
}

void FakeSerialDevice::advanceTime(std::chrono::microseconds d)
{
    clock_.advance(d);
    if (box_)
        box_->tick();
}

std::optional<FakeSerialDevice::Fault> FakeSerialDevice::faultFor(int exchange) const
{
    // A fault set for this very exchange wins over the open-ended one.
    const auto it = faultsAt_.find(exchange);
    if (it != faultsAt_.end())
        return it->second;
    if (faultFrom_ && exchange >= faultFrom_->first)
        return faultFrom_->second;
    return std::nullopt;
}

::testing::AssertionResult FakeSerialDevice::checkAllUsed() const
{
    if (allUsed())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "script not used up: " << nextStep_ << " of " << script_.size()
           << " exchanges made; next expected " << int{script_[nextStep_].command};
}

bool FakeSerialDevice::open(int port)
{
    lastPort_ = port;
    if (openFails_)
        return false;
    open_ = true;
    ++openCount_;
    input_.clear(); // as a real port drops what came before it was opened
    return true;
}

bool FakeSerialDevice::writeByte(std::uint8_t b)
{
    if (!open_)
        return false;
    // Counted after the open check: a write on a closed port takes no number and uses up no script
    // step.
    const int n = ++exchanges_;
    const std::optional<Fault> fault = faultFor(n);
    std::optional<std::uint8_t> answer;
    if (box_)
    {
        // The clock moves even when the write fails, but the box then never gets the byte. With
        // NoAnswer it does get it and acts on it.
        clock_.advance(timePerExchange_);
        if (fault != Fault::WriteFails)
            answer = box_->answer(b);
    }
    else if (nextStep_ < script_.size())
    {
        // The step is used up even when a fault is planned, which keeps script steps and exchange
        // numbers aligned.
        const Step step = script_[nextStep_++];
        if (step.command != b)
        {
            ADD_FAILURE() << "exchange " << n << ": expected " << int{step.command} << ", got "
                          << int{b};
        }
        answer = step.answer;
    }
    else if (!fault)
    {
        ADD_FAILURE() << "exchange " << n << ": unexpected " << int{b}
                      << " after the end of the script";
    }

    if (fault == Fault::WriteFails)
        return false;
    written_.push_back(b);
    if (answer && fault != Fault::NoAnswer)
    {
        const auto delay = delays_.find(n);
        // Answers queue behind one another. With a latency of 1000 us and 3000 extra on exchange
        // 1, its answer comes at 4000; a command written at 2000 is then answered at max(2000,
        // 4000) + 1000 = 5000.
        const long long at = std::max(lineTimeUs_, lastAnswerUs_) + answerLatency_.count() +
                             (delay != delays_.end() ? delay->second.count() : 0);
        lastAnswerUs_ = at;
        arrive(*answer, at);
        const auto stray = strayAfter_.find(n);
        if (stray != strayAfter_.end())
            for (const std::uint8_t extra : stray->second.first)
                arrive(extra, at + stray->second.second);
    }
    return true;
}

std::optional<std::uint8_t> FakeSerialDevice::readByte(int timeoutMs)
{
    lastTimeoutMs_ = timeoutMs;
    const long long deadline = lineTimeUs_ + 1000LL * timeoutMs;
    if (!open_ || input_.empty() || input_.front().atUs > deadline)
    {
        // A read that gets nothing costs its whole timeout, on a closed port too.
        lineTimeUs_ = deadline;
        return std::nullopt;
    }
    const Arrival a = input_.front();
    input_.pop_front();
    // The byte may have arrived long ago; the maximum keeps the time from running backwards.
    lineTimeUs_ = std::max(lineTimeUs_, a.atUs);
    return a.byte;
}

int FakeSerialDevice::waitingCount()
{
    if (!open_ || waitingCountFails_)
        return -1;
    int arrived = 0;
    for (const Arrival& a : input_)
        arrived += a.atUs <= lineTimeUs_ ? 1 : 0;
    return arrived;
}

void FakeSerialDevice::close()
{
    if (open_)
        ++closeCount_;
    open_ = false;
}

} // namespace antenna
