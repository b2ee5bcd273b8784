#pragma once
// InterfaceLink: the serial channel to the antenna interface box.
namespace antenna
{

class SerialDevice;

struct InterfaceLink
{
    SerialDevice* device = nullptr; // the machine's port, or a test double
    int port = 0;                   // comPort of the setup: 0 none, 1 COM1, 2 COM2
    bool portOpen = false;
    bool failed = false; // a serial error is being reported: no second report
};

} // namespace antenna
