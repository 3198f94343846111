// Frame and answer checks on any byte stream: a request body and an answer
// taken from the input. The checks read only the bytes they are given (the
// address sanitizer sees to that: every piece is a heap block of its exact
// size), and an answer the checks call good has the length they predict.
#include "tests/fuzz/FuzzSupport.h"
#include "transport/Frame.h"

#include <memory>
#include <vector>

namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    const uint8_t address = input.Byte();
    const std::vector<uint8_t> body = Bytes(input.Piece(16));
    const std::vector<uint8_t> answer = Bytes(input.Rest());

    const uint8_t letter = wire::BodyLetter(body.data(), body.size());
    wire::BodyValueLength(body.data(), body.size());
    wire::LongestAnswerLength(body.data(), body.size());
    if (answer.size() >= 3) wire::ExpectedAnswerLength(body.data(), body.size(), answer.data());
    FUZZ_CHECK(wire::LeadingNoise(answer.data(), answer.size(), letter) <= answer.size());
    const wire::AnswerCheck check =
        wire::CheckAnswer(answer.data(), answer.size(), address, body.data(), body.size());
    if (check == wire::AnswerCheck::Good) {
        FUZZ_CHECK(answer.size() >= wire::kAnswerOverhead);
        FUZZ_CHECK(answer[0] == address);
        FUZZ_CHECK(wire::IsAnswerCommand(answer[1], letter));
        FUZZ_CHECK(wire::CrcMatches(answer.data(), answer.size()));
        FUZZ_CHECK(answer.size() ==
                   wire::ExpectedAnswerLength(body.data(), body.size(), answer.data()));
    }
    // Request framing, the device's view of the same bytes.
    const std::size_t length = wire::RequestFrameLength(answer.data(), answer.size());
    FUZZ_CHECK(length == SIZE_MAX || length == 0 || length >= 4);
    // A frame built from the body passes its own CRC check.
    const std::vector<uint8_t> request = wire::BuildRequestFrame(address, body.data(), body.size());
    FUZZ_CHECK(wire::CrcMatches(request.data(), request.size()));
    return 0;
}
