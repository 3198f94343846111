// NodeBase.dat from any bytes: load, save, load again gives the same records,
// and saving those gives the same bytes as the first save.
#include "nodebase/NodeBaseFile.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>

namespace {

// Both counts are compared before any index is used, so a's count is a valid bound for b as well,
// and the same goes for the devices inside each record. Equality is judged on the serialized
// bytes, the form in which the records reach the file.
bool SameRecords(const CNodeList& a, const CNodeList& b) {
    if (a.GetNodeCount() != b.GetNodeCount()) return false;
    for (int n = 0; n < a.GetNodeCount(); ++n) {
        const CNodeRecord& left = *a.GetNodeAt(n);
        const CNodeRecord& right = *b.GetNodeAt(n);
        if (left.DataToBytes() != right.DataToBytes()) return false;
        if (left.GetDeviceCount() != right.GetDeviceCount()) return false;
        for (int d = 0; d < left.GetDeviceCount(); ++d)
            if (left.GetDevice(d).ToBytes() != right.GetDevice(d).ToBytes()) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = fuzz::ScratchFolder();
    const std::string input = folder + "/input.dat";
    const std::string first = folder + "/first.dat";
    const std::string second = folder + "/second.dat";
    fuzz::WriteWholeFile(input, std::string_view(reinterpret_cast<const char*>(data), size));

    CNodeList loaded;
    const NodeBaseFileResult read = nodebase::ReadNodeBaseFile(input, loaded);
    // Arbitrary bytes may be refused in part, but the file has just been written, so no other
    // outcome is accepted. Whatever was loaded from a damaged file still goes through the rest of
    // the round trip.
    FUZZ_CHECK(read.outcome == NodeBaseFileResult::Outcome::Loaded ||
               read.outcome == NodeBaseFileResult::Outcome::Damaged);
    FUZZ_CHECK(read.bytesUsed <= size);
    if (read.outcome == NodeBaseFileResult::Outcome::Loaded) FUZZ_CHECK(read.bytesUsed == size);

    FUZZ_CHECK(nodebase::WriteNodeBaseFile(first, loaded).Ok());
    CNodeList again;
    // Stricter than the first read: even records salvaged from a damaged input must save to a file
    // that loads without damage.
    FUZZ_CHECK(nodebase::ReadNodeBaseFile(first, again).outcome ==
               NodeBaseFileResult::Outcome::Loaded);
    FUZZ_CHECK(SameRecords(loaded, again));
    FUZZ_CHECK(nodebase::WriteNodeBaseFile(second, again).Ok());
    FUZZ_CHECK(fuzz::ReadWholeFile(first) == fuzz::ReadWholeFile(second));
    return 0;
}
