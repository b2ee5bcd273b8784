#include "antenna/interface_link.h"

#include "antenna/serial_device.h"
#include "base/number_format.h"

namespace antenna
{

namespace
{

SerialDevice& deviceOf(InterfaceLink& link)
{
    if (!link.device)
        throw SerialError("no serial device");
    return *link.device;
}

std::string commandText(std::uint8_t command)
{
    return std::to_string(static_cast<int>(command));
}

} // namespace

void openLink(InterfaceLink& link, int port)
{
    link.port = port;
    if (!deviceOf(link).open(port))
        throw SerialError("cannot open COM" + std::to_string(port));
    link.portOpen = true;
}

std::uint8_t exchange(InterfaceLink& link, std::uint8_t command)
{
    SerialDevice& device = deviceOf(link);
    if (!device.writeByte(command))
        throw SerialError("write of command " + commandText(command) + " failed");
    const std::optional<std::uint8_t> answer = device.readByte(answerTimeoutMs);
    if (!answer)
        throw SerialError("no answer to command " + commandText(command));
    return *answer;
}

std::uint8_t exchange(InterfaceLink& link, InterfaceCommand command)
{
    return exchange(link, static_cast<std::uint8_t>(command));
}

void discardInput(InterfaceLink& link)
{
    SerialDevice& device = deviceOf(link);
    for (int dropped = 0;;)
    {
        const int waiting = device.waitingCount();
        if (waiting < 0)
            throw SerialError("cannot count the waiting input");
        if (waiting == 0)
            return;
        for (int i = 0; i < waiting; ++i, ++dropped)
        {
            if (dropped >= discardLimitBytes)
                throw SerialError("the input does not stop");
            if (!device.readByte(0))
                throw SerialError("cannot read the waiting input");
        }
    }
}

void closeLink(InterfaceLink& link)
{
    if (!link.device)
    {
        link.portOpen = false;
        throw SerialError("no serial device");
    }
    SerialDevice& device = *link.device;
    std::string failure;
    try
    {
        discardInput(link);
    }
    catch (const SerialError& e)
    {
        failure = e.what();
    }
    device.close();
    link.portOpen = false;
    if (!failure.empty())
        throw SerialError(failure);
}

std::string serialErrorText(int port)
{
    // The port number in the free form: a blank before a positive number.
    return "Error on the serial port " + base::freeForm(static_cast<std::int32_t>(port)) +
           "\rVerify the data and hardware !\r\rQuit the Tracking of Velorin !";
}

} // namespace antenna
