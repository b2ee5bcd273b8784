// SPDX-License-Identifier: GPL-3.0-or-later
// A datagram on the weak-signal program's port: the reader, then the followed program's state,
// which must stay consistent whatever comes (never transmitting without a live Status).
#include "wsjtx/link.h"
#include "wsjtx/message.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const wsjtx::ReadResult r = wsjtx::readDatagram(data, size);
    if (r.status != wsjtx::ReadStatus::Ok && r.message.index() != 0)
        std::abort();
    wsjtx::Link link;
    link.take(r, 1.0);
    // The same bytes cut in two datagrams, as a second sender might send them.
    const std::size_t half = size / 2;
    link.take(wsjtx::readDatagram(data, half), 2.0);
    link.take(wsjtx::readDatagram(data + half, size - half), 3.0);
    if (link.wantsTransmit(3.0) && !(link.lastStatus() && link.lastStatus()->transmitting))
        std::abort();
    if (link.wantsTransmit(3.0 + wsjtx::Link::staleAfterS))
        std::abort();
    (void)link.takeNewDx();
    return 0;
}
