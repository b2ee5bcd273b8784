// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A serial device for tests, in one of two modes.
//
// Scripted: the test lists the exchanges it expects, command byte and answer byte. Each byte
// written is one exchange, numbered from 1; a command other than the scripted one fails the test
// with "exchange 4: expected 160, got 192" and is answered as scripted all the same. A command
// after the end of the script fails the test and gets no answer. checkAllUsed() in TearDown
// catches a script that was not used up.
//
// Simulated: the device is backed by the box simulator model, so the antenna moves while a drive
// runs. Time is advanced by the test (advanceTime) and by `timePerExchange` on every command.
//
// In both modes the test can make exchange n fail (the write, or the answer never comes), inject
// stray input bytes, and read back every byte written.
#include "antenna/serial_device.h"
#include "box/box_protocol.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

namespace antenna
{

class FakeSerialDevice final : public SerialDevice
{
  public:
    enum class Fault
    {
        WriteFails, // writeByte returns false and nothing is sent
        NoAnswer,   // the command goes out, the answer never comes (readByte times out)
    };

    // Scripted mode.
    FakeSerialDevice();
    // Simulated mode on `model`, which the test keeps and may read or change.
    explicit FakeSerialDevice(box::BoxModel& model);

    // Script: exchange n+1 expects `command` and answers `answer`. Scripted mode only.
    FakeSerialDevice& expect(std::uint8_t command, std::uint8_t answer = 0);

    // Exchange n (from 1) fails once; failFrom: that one and every later one.
    void failAt(int exchange, Fault fault);
    void failFrom(int exchange, Fault fault);
    void failOpen(bool fails = true) { openFails_ = fails; }
    // Opens fail as on a port another program holds.
    void failOpenInUse() { openFails_ = openInUse_ = true; }
    // waitingCount reports an error (-1) while set.
    void failWaitingCount(bool fails = true) { waitingCountFails_ = fails; }

    // Bytes that arrive unasked now, queued behind any answer that has arrived and not been
    // read yet.
    void injectInput(const std::vector<std::uint8_t>& bytes);
    // Bytes that arrive unasked `delay` after the answer of exchange n (from 1).
    void injectAfterAnswer(int exchange, const std::vector<std::uint8_t>& bytes,
                           std::chrono::microseconds delay = std::chrono::microseconds{0});

    // The answer of exchange n (from 1) comes `extra` later than the line would bring it, as
    // from a box held up for a moment; answers behind it queue up.
    void delayAnswer(int exchange, std::chrono::microseconds extra) { delays_[exchange] = extra; }

    // The line's time. Each answer arrives `answerLatency` after its command, or after the
    // previous answer when commands queue up (default 0: at once); readByte waits for it as
    // long as its timeout allows and moves the time on, so a test can see answers late.
    void setAnswerLatency(std::chrono::microseconds d) { answerLatency_ = d; }
    double lineSeconds() const { return static_cast<double>(lineTimeUs_) / 1e6; }

    // Simulated mode: moves the box clock on.
    void advanceTime(std::chrono::microseconds d);
    // Simulated mode: time taken by each exchange (default 2083 us: 2 bytes of 10 bits at 9600).
    void setTimePerExchange(std::chrono::microseconds d) { timePerExchange_ = d; }
    box::BoxModel* model() { return model_; }

    // Every byte written, in order (a write that failed wrote nothing).
    const std::vector<std::uint8_t>& written() const { return written_; }
    void clearWritten() { written_.clear(); }
    int exchangeCount() const { return exchanges_; }
    bool allUsed() const { return nextStep_ == script_.size(); }
    // For TearDown: EXPECT_TRUE(device.checkAllUsed()).
    ::testing::AssertionResult checkAllUsed() const;

    int lastOpenedPort() const { return lastPort_; }
    int openCount() const { return openCount_; }
    int closeCount() const { return closeCount_; }
    // Timeout of the latest readByte call, ms.
    int lastReadTimeoutMs() const { return lastTimeoutMs_; }

    bool open(int port) override;
    bool portInUse() const override { return openFails_ && openInUse_; }
    bool writeByte(std::uint8_t b) override;
    std::optional<std::uint8_t> readByte(int timeoutMs) override;
    int waitingCount() override;
    void close() override;
    bool isOpen() const override { return open_; }

  private:
    struct Step
    {
        std::uint8_t command;
        std::uint8_t answer;
    };
    std::optional<Fault> faultFor(int exchange) const;

    std::vector<Step> script_;
    std::size_t nextStep_ = 0;
    std::map<int, Fault> faultsAt_;
    std::optional<std::pair<int, Fault>> faultFrom_;
    struct Arrival
    {
        std::uint8_t byte;
        long long atUs; // line time of arrival
    };
    void arrive(std::uint8_t byte, long long atUs);

    std::deque<Arrival> input_; // in order of arrival
    std::map<int, std::pair<std::vector<std::uint8_t>, long long>> strayAfter_;
    std::map<int, std::chrono::microseconds> delays_;
    std::chrono::microseconds answerLatency_{0};
    long long lineTimeUs_ = 0;
    long long lastAnswerUs_ = 0;
    std::vector<std::uint8_t> written_;
    int exchanges_ = 0;
    bool open_ = false;
    bool openFails_ = false;
    bool openInUse_ = false;
    bool waitingCountFails_ = false;
    int lastPort_ = 0;
    int openCount_ = 0;
    int closeCount_ = 0;
    int lastTimeoutMs_ = 0;

    box::BoxModel* model_ = nullptr;
    box::ManualClock clock_;
    std::unique_ptr<box::BoxProtocol> box_;
    std::chrono::microseconds timePerExchange_{2083};
};

} // namespace antenna
