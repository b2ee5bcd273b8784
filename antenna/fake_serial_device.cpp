#include "antenna/fake_serial_device.h"

#include <string>

namespace antenna
{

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
    input_.insert(input_.end(), bytes.begin(), bytes.end());
}

void FakeSerialDevice::advanceTime(std::chrono::microseconds d)
{
    clock_.advance(d);
    if (box_)
    {
        box_->tick();
    }
}

std::optional<FakeSerialDevice::Fault> FakeSerialDevice::faultFor(int exchange) const
{
    const auto it = faultsAt_.find(exchange);
    if (it != faultsAt_.end())
    {
        return it->second;
    }
    if (faultFrom_ && exchange >= faultFrom_->first)
    {
        return faultFrom_->second;
    }
    return std::nullopt;
}

::testing::AssertionResult FakeSerialDevice::checkAllUsed() const
{
    if (allUsed())
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "script not used up: " << nextStep_ << " of " << script_.size()
           << " exchanges made; next expected " << int{script_[nextStep_].command};
}

bool FakeSerialDevice::open(int port)
{
    lastPort_ = port;
    if (openFails_)
    {
        return false;
    }
    open_ = true;
    ++openCount_;
    input_.clear(); // as a real port drops what came before it was opened
    return true;
}

bool FakeSerialDevice::writeByte(std::uint8_t b)
{
    if (!open_)
    {
        return false;
    }
    const int n = ++exchanges_;
    const std::optional<Fault> fault = faultFor(n);
    std::optional<std::uint8_t> answer;
    if (box_)
    {
        clock_.advance(timePerExchange_);
        if (fault != Fault::WriteFails)
        {
            answer = box_->answer(b);
        }
    }
    else if (nextStep_ < script_.size())
    {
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
    {
        return false;
    }
    written_.push_back(b);
    if (answer && fault != Fault::NoAnswer)
    {
        input_.push_back(*answer);
    }
    return true;
}

std::optional<std::uint8_t> FakeSerialDevice::readByte(int timeoutMs)
{
    lastTimeoutMs_ = timeoutMs;
    if (!open_ || input_.empty())
    {
        return std::nullopt;
    }
    const std::uint8_t b = input_.front();
    input_.pop_front();
    return b;
}

int FakeSerialDevice::waitingCount()
{
    return open_ && !waitingCountFails_ ? static_cast<int>(input_.size()) : -1;
}

void FakeSerialDevice::close()
{
    if (open_)
    {
        ++closeCount_;
    }
    open_ = false;
}

} // namespace antenna
