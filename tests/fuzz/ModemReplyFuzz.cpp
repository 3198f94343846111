// The modem reply scanner on any modem output, fed in pieces the input
// chooses: every line handed out is a result, classified as its text says.
#include "tests/fuzz/FuzzSupport.h"
#include "transport/ModemReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    wire::ModemReplyScanner scanner;
    std::size_t fed = 0;
    while (input.Left() > 0) {
        const std::string piece = input.Piece(64);
        scanner.Feed(reinterpret_cast<const uint8_t*>(piece.data()), piece.size());
        fed += piece.size();
        wire::ModemResult result;
        std::string text;
        while (scanner.Next(result, text)) {
            FUZZ_CHECK(result != wire::ModemResult::None);
            FUZZ_CHECK(wire::ClassifyModemLine(text) == result);
            FUZZ_CHECK(text.size() <= fed);
        }
    }
    wire::ContainsNoCarrier(data, size);
    return 0;
}
