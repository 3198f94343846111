// The Windows-1251 codec: every byte string survives decode and encode
// unchanged; any UTF-8 that encodes decodes back to itself.
#include "base/Cp1251.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = fw::DecodeCp1251(bytes);
    const auto again = fw::EncodeCp1251(utf8);
    FUZZ_CHECK(again && *again == bytes);

    // The same input read as UTF-8 text.
    std::size_t bad = 0;
    const auto encoded = fw::EncodeCp1251(bytes, &bad);
    FUZZ_CHECK(encoded.has_value() == fw::IsCp1251Encodable(bytes));
    if (encoded)
        FUZZ_CHECK(fw::DecodeCp1251(*encoded) == bytes);
    else
        FUZZ_CHECK(bad < size);
    return 0;
}
