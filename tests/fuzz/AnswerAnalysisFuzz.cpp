// The engine's answer analysis with any answer bytes and any reported length:
// it reads nothing of the answer buffer past what the transport delivered.
// The rest of the buffer is poisoned, so the address sanitizer reports any
// such read.
#include "tests/fuzz/FuzzSupport.h"
#include "tests/support/SilentEngine.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>

namespace {

class AnalysingEngine : public test_support::SilentEngine {
public:
    using CExchange::AnalyseAnswer;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Input input(data, size);
    static AnalysingEngine engine;
    // Mostly a number among those the catalogue knows, any number otherwise.
    const uint8_t pick = input.Byte();
    const uint16_t any = input.U16();
    engine.CurrentParam = pick < 0xC0 ? uint16_t(pick % 128) : any;
    engine.RequestCommand = input.Byte() & 1 ? kCommandWrite : kCommandRead;
    const uint32_t lengthPick = input.U32();
    const std::string answer = input.Rest();
    // Mostly the true count; sometimes any value, negative and huge included.
    engine.AnswerLength = lengthPick & 0x80000000u ? static_cast<int32_t>(lengthPick << 1)
                                                   : static_cast<int32_t>(answer.size());

    auto& buffer = engine.AnswerBuffer;
    std::fill(buffer.begin(), buffer.end(), uint8_t(0));
    const std::size_t delivered =
        engine.AnswerLength < 0
            ? 0
            : std::min<std::size_t>(std::size_t(engine.AnswerLength), buffer.size());
    std::copy_n(answer.begin(), std::min(answer.size(), delivered), buffer.begin());
    ASAN_POISON_MEMORY_REGION(buffer.data() + delivered, buffer.size() - delivered);
    engine.AnalyseAnswer();
    ASAN_UNPOISON_MEMORY_REGION(buffer.data(), buffer.size());
    return 0;
}
