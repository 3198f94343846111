// Kinds of ITransportEvents::OnMessage; the value is the link state (0 no
// line, 1 a modem call is up), except before each further try inside
// Exchange: kind 0, "Попытка N из M", with the try's number N (2 for the
// first retry) as the value.
#pragma once

#include <cstdint>

enum TransportMessageKind : uint32_t {
    kMsgProgress = 0,  // not shown
    kMsgInformation = 1,
    kMsgWarning = 2,
    kMsgError = 3,
    kMsgLineLost = 4,
    kMsgModemResult = 5,
    kMsgLinkState = 6,   // nothing to show
    kMsgLineClosed = 7,  // the engine forgets the last text
};
