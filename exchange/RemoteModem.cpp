// Programming the modem at the remote site: a one-off connection of type 4.
#include "exchange/CExchange.h"
#include "exchange/EngineTexts.h"
#include "res/ResourceIds.h"

#include <cstring>

using namespace engine_text;
namespace id = res::maindlg;

void CExchange::QueueRemoteModemSetup(const std::string& initString) {
    {
        std::lock_guard lock(textLock_);
        remoteModemInitString_ = initString;
    }
    remoteModemQueued_ = true;
    WorkerCommand = kWorkerRemoteModem;
}

std::string CExchange::GetRemoteModemInitString() const {
    std::lock_guard lock(textLock_);
    return remoteModemInitString_;
}

void CExchange::RunRemoteModemSetup() {
    // The setup may take up to the modem connect time-out (the transport's
    // deadline for the modem's answer): the user sees that it works.
    ShowStatusPicture(res::IDB_STATUS_WAIT);
    RepaintWindow();
    const bool ok = ProgramRemoteModem();
    ShowStatusPicture(ok ? res::IDB_STATUS_OK : res::IDB_STATUS_ERROR);
    StartTimer(id::ID_TIMER_STATUS_IDLE, kStatusIdlePeriodMs);
}

bool CExchange::ProgramRemoteModem() {
    ITransport* transport = transport_;
    if (!transport) {
        ShowError(kLibraryMissingExport);
        return false;
    }
    auto closeFailed = [&] {
        const char* reason = transport->GetErrorText();
        if (Quiet == 0) ShowInformation(reason ? reason : "");
        return false;
    };
    if (transport->Close() != 0) return closeFailed();

    const ChannelSettings channel = GetChannelSettings();
    const std::string init = ModemInitLine(GetRemoteModemInitString());
    std::array<char, kConnectTextSize> text1{}, text2{};
    std::memcpy(text1.data(), init.data(), init.size());

    ConnectParams block{};
    block.type = kConnectionRemoteModem;
    block.port = channel.CommNum;
    block.speed = channel.BaudRate;
    block.text1 = text1.data();
    block.text2 = text2.data();
    block.dialMode = channel.DialMode;
    block.readTimeoutMs = ReadTimeoutMs(channel);
    block.connectTimeoutS = ModemConnectTimeoutS(channel);
    block.mode = 0;
    block.events = this;
    if (transport->Connect(block) != 0) {
        // The reason is taken before Close replaces the error text.
        const std::string reason = ConnectFailureText();
        transport->Close();
        if (Quiet == 0) ShowInformation(reason);
        return false;
    }
    if (transport->Close() != 0) return closeFailed();
    return true;
}
