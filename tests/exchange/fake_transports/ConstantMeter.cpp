// A complete, tiny transport library: every request is answered at once as
// a meter would answer it with all values zero. It shows that a library that
// loads, exports and creates is used for the exchanges.
#include "abi/ITransport.h"

#include <cstring>

namespace {

class ConstantMeterTransport final : public ITransport {
public:
    int32_t Reserved0() override { return 0; }
    int32_t Reserved1() override { return 0; }
    void Release() override { delete this; }
    int32_t Connect(ConnectParams) override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Abort() override { return 0; }
    const char* GetErrorText() override { return error_; }
    int32_t Exchange(ExchangeParams p) override {
        if (!p.request || p.requestLength < 5 || p.answerCapacity < 8) {
            error_ = "bad request";
            return 1;
        }
        const bool read = p.request[0] == 0x66;
        const uint8_t length = read ? p.request[4] : 0;
        uint8_t answer[8] = {static_cast<uint8_t>(p.address), p.request[0], length, 0, 0, 0, 0, 0};
        std::memcpy(p.answer, answer, 3u + length);
        *p.answerLength = 3 + length;
        return 0;
    }

private:
    const char* error_ = "";
};

}  // namespace

extern "C" TALVIK_TRANSPORT_EXPORT ITransport* CreateTransport() {
    return new ConstantMeterTransport;
}
