// The way from the chosen device to an open line, and back.
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "nodebase/DeviceRecord.h"
#include "nodebase/NodeRecord.h"
#include "params/ValueConversions.h"
#include "res/ResourceIds.h"

#include <algorithm>
#include <cstring>

using namespace engine_text;
namespace id = res::maindlg;

namespace {

constexpr int32_t kOtherLinesConnectTimeoutS = 25;
constexpr int32_t kNormalConnectionMode = 2;

// The node name of a node data part.
std::string NodeName(const std::array<uint8_t, kNodeDataSize>& data) {
    CNodeRecord node;
    node.DataFromBytes(data.data());
    return node.Name();
}

// Copies text into a zero-filled 260-byte buffer; what does not fit before
// the terminating zero is cut.
void FillConnectText(std::array<char, kConnectTextSize>& buffer, const std::string& text) {
    buffer.fill(0);
    std::memcpy(buffer.data(), text.data(),
                std::min<std::size_t>(text.size(), kConnectTextSize - 1));
}

}  // namespace

void CExchange::ApplyChosenDevice(const uint8_t* nodeData, const uint8_t* device) {
    // The running job ends before the target and the address change under it.
    HoldJobs();
    CNodeRecord node;
    node.DataFromBytes(nodeData);
    CDeviceRecord meter;
    meter.FromBytes(device);
    {
        std::lock_guard lock(connectionLock_);
        std::memcpy(target_.TargetNode.data(), nodeData, kNodeDataSize);
        std::memcpy(target_.TargetDevice.data(), device, kDeviceRecordSize);
        const std::string type = node.ConnectionType();
        if (type == nodebase::kTypeDirect) {
            target_.ConnectionType = kConnectionDirect;
        } else if (type == nodebase::kTypeModem) {
            target_.ConnectionType = kConnectionModem;
            target_.Phone = node.Phone();
        } else if (nodebase::IsIpType(type)) {
            target_.ConnectionType = type == nodebase::kTypeUdp ? kConnectionUdp : kConnectionTcp;
            target_.IpAddress = meter.IpAddress();
            target_.IpPort = static_cast<int32_t>(params::TextToInteger(meter.IpPort()));
        }
    }
    values_.SetNetAddress(static_cast<uint8_t>(params::TextToInteger(meter.NetNumber())));
    Quiet = 1;
    ForgetPreviousMeter();
}

void CExchange::ForgetPreviousMeter() {
    // Until the new meter answers nothing on screen may be taken for its own:
    // a line that fails to open must leave an empty window, not the old meter's.
    DeviceFound = 0;
    LinkAlive = 0;
    MarkPolled(false);
    values_.ClearExceptAddress();
    values_.ClearFlags();
    values_.Backup();  // a later restore brings back nothing of the old meter
    jobs_.Release();
    ClearFields();
    SetControlText(id::IDC_VERSION_LABEL, "");
    SetControlText(id::IDC_BUILD_DATE, "");
    SetControlText(id::IDC_READOUT, "");
    SetControlsBusy(true);  // the write buttons stay grey until a search succeeds
}

CExchange::ConnectionTarget CExchange::GetTarget() const {
    std::lock_guard lock(connectionLock_);
    return target_;
}

void CExchange::SetTargetDevice(const std::array<uint8_t, kDeviceRecordSize>& device) {
    std::lock_guard lock(connectionLock_);
    target_.TargetDevice = device;
}

std::array<uint8_t, kNodeDataSize> CExchange::GetConnectedNode() const {
    std::lock_guard lock(connectionLock_);
    return connectedNode_;
}

ConnectParams CExchange::GetLastConnectParams() const {
    std::lock_guard lock(connectionLock_);
    return lastConnectParams_;
}

std::array<int32_t, 6> CExchange::GetExchangeOptions() const {
    std::lock_guard lock(connectionLock_);
    return exchangeOptions_;
}

bool CExchange::CanBreakConnection() const {
    const int32_t type = GetLastConnectParams().type;
    if (type == kConnectionModem) return LinkState != 0;
    // An IP line stays open after its search; it may be closed as well.
    return (type == kConnectionTcp || type == kConnectionUdp) && !NeedConnect;
}

std::string CExchange::ConnectFailureText() {
    ITransport* transport = transport_;
    const char* reason = transport ? transport->GetErrorText() : nullptr;
    const std::string text = reason ? reason : "";
    return text.find(kTimeoutMark) != std::string::npos ? kConnectFailed : text;
}

bool CExchange::EnsureConnected() {
    const ConnectionTarget target = GetTarget();
    // A modem call to the same node is still up: reuse it.
    if (target.ConnectionType == kConnectionModem && LinkState > 0 &&
        NodeName(target.TargetNode) == NodeName(GetConnectedNode())) {
        std::lock_guard lock(connectionLock_);
        connectedNode_ = target.TargetNode;
        return true;
    }
    if (OpenConnection()) {
        std::lock_guard lock(connectionLock_);
        connectedNode_ = target.TargetNode;
        return true;
    }
    NeedConnect = true;
    return false;
}

bool CExchange::OpenConnection() {
    if (!NeedConnect) return true;
    if (!CloseLine()) return false;

    // One copy of each record for the whole connection: a change made on the
    // window thread meanwhile takes effect at the next one.
    const ChannelSettings channel = GetChannelSettings();
    const ConnectionTarget target = GetTarget();
    const bool ip =
        target.ConnectionType == kConnectionUdp || target.ConnectionType == kConnectionTcp;

    ConnectParams block{};
    {
        std::lock_guard lock(connectionLock_);
        FillConnectText(connectText1_, ip ? target.IpAddress : ModemInitLine(channel.InitString));
        FillConnectText(connectText2_, target.Phone);
        block.type = target.ConnectionType;
        block.port = ip ? target.IpPort : channel.CommNum;
        block.speed = channel.BaudRate;
        block.text1 = connectText1_.data();
        block.text2 = connectText2_.data();
        block.dialMode = channel.DialMode;
        block.readTimeoutMs = ReadTimeoutMs(channel);
        block.connectTimeoutS = target.ConnectionType == kConnectionModem
                                    ? ModemConnectTimeoutS(channel)
                                    : kOtherLinesConnectTimeoutS;
        block.mode = kNormalConnectionMode;
        block.events = this;
        lastConnectParams_ = block;
    }

    ITransport* transport = transport_;
    if (!transport) {
        ShowError(kLibraryMissingExport);
        return false;
    }
    // The transport gets its own copies of the texts for the call.
    std::array<char, kConnectTextSize> text1{}, text2{};
    std::memcpy(text1.data(), block.text1, kConnectTextSize);
    std::memcpy(text2.data(), block.text2, kConnectTextSize);
    block.text1 = text1.data();
    block.text2 = text2.data();
    if (!jobs_.CheckIn()) return false;  // stopped before the line was opened
    const bool dialling = block.type == kConnectionModem;
    if (dialling) {
        // Dialling may take the whole connect time-out: the user sees it working.
        SetControlText(id::IDC_READOUT, kDialling);
        ShowStatusPicture(res::IDB_STATUS_WAIT);
        MarkDialling(true);
    }
    const int32_t status = transport->Connect(block);
    if (dialling) MarkDialling(false);
    jobs_.CheckOut();
    const std::vector<std::string> shown = ShowTransportMessages();
    if (status != 0) {
        if (Quiet == 1) return false;
        std::string reason = ConnectFailureText();
        if (std::find(shown.begin(), shown.end(), reason) != shown.end()) return false;
        if (ip) reason += std::string("\r\n") + kCheckIpFields;
        ShowInformation(reason);
        return false;
    }
    lastPassStartedAt_.reset();  // a new connection polls at once
    std::lock_guard lock(connectionLock_);
    exchangeOptions_ = {AttemptsPerRequest(channel), PauseBetweenTriesMs(channel), 0, 0, 0, 0};
    return true;
}

bool CExchange::CloseLine() {
    ITransport* transport = transport_;
    if (!transport) {
        ShowError(kNoTransportPointer);
        return false;
    }
    if (transport->Close() != 0) {
        const char* reason = transport->GetErrorText();
        ShowError(reason ? reason : "");
        return false;
    }
    return true;
}

bool CExchange::BreakConnection() {
    Quiet = 1;
    jobs_.Stop();  // a running list ends with the line
    NeedConnect = true;
    LinkState = 0;
    DeviceFound = 0;
    LinkAlive = 0;  // nothing is polled on the line being closed
    ITransport* transport = transport_;
    if (transport && transport->Abort() != 0) return false;
    // The worker closes the line once the stopped job has left it: the
    // transport is used by one thread only, and the window does not wait
    // for a modem's hang-up (guard times) or for a call in progress.
    closeQueued_ = true;
    return true;
}

void CExchange::CloseQueuedLine() {
    if (!closeQueued_.load()) return;
    closeQueued_ = false;
    CloseLine();
    ShowTransportMessages();
}
