// Transport.dll on COM ports under Wine: the Wine prefix maps COM<n>
// (dosdevices/com<n>) to ptys that the Linux build's kront-emu serves, as
// serial-under-wine.sh sets up: TALVIK_TEST_COM a direct line, its event log
// TALVIK_TEST_EMULOG; TALVIK_TEST_MODEM_COM a Hayes modem in front of the
// meter, its log TALVIK_TEST_MODEM_EMULOG.
#include "abi/ConnectionTypes.h"
#include "tests/support/TransportLibrary.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

namespace {

using testsupport::ConnectBlock;
using testsupport::ExchangeCall;

// An unset variable and a text without a leading number both give 0, which the callers treat as
// not configured.
int ComFrom(const char* variable) {
    const char* com = std::getenv(variable);
    return com ? std::atoi(com) : 0;
}

int TestCom() { return ComFrom("TALVIK_TEST_COM"); }

// The log is written by another process and may lag behind the answer just received, so the file
// is reopened and read from its start every 20 ms for up to 2 seconds. At least one pass is made.
// An unset variable gives false at once.
bool LogHas(const std::string& fragment, const char* logVariable = "TALVIK_TEST_EMULOG") {
    const char* path = std::getenv(logVariable);
    if (!path) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    do {
        std::ifstream log(path);
        std::string line;
        while (std::getline(log, line))
            if (line.find(fragment) != std::string::npos) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

class SerialCom : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp skips the test body, but TearDown still runs.
        ASSERT_GT(TestCom(), 0) << "TALVIK_TEST_COM is not set: run through serial-under-wine.sh";
        ASSERT_TRUE(library_.Loaded()) << library_.Error();
        transport_ = library_.Create();
        ASSERT_NE(transport_, nullptr);
    }
    void TearDown() override {
        // The pointer is still null if SetUp stopped early. Otherwise the object is closed and
        // released here, while the library that made it is still loaded.
        if (transport_) {
            transport_->Close();
            transport_->Release();
        }
    }

    int32_t Connect(int com) {
        // The block lives only for this call, whereas the event receiver is a member and stays
        // valid until after TearDown.
        ConnectBlock block(kConnectionDirect, com, 9600, "", "", &events_);
        block.params.readTimeoutMs = 500;
        return transport_->Connect(block.Params());
    }

    // Members are destroyed in reverse order, so the library goes last, after the event receiver.
    testsupport::TransportLibrary library_;
    testsupport::RecordingEvents events_;
    ITransport* transport_ = nullptr;
};

TEST_F(SerialCom, ReadsAndWritesTheMeterThroughTheComPort) {
    ASSERT_EQ(Connect(TestCom()), 0) << transport_->GetErrorText();
    ExchangeCall version;
    version.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(version.Run(*transport_), 0) << transport_->GetErrorText();
    // The answer is address, letter, data count and one data byte; the check bytes are not in it.
    EXPECT_EQ(version.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 16}));

    // The password, then a write that reaches the meter.
    ExchangeCall password;
    password.request = ExchangeCall::Write(176, {12, 0, 0, 0});
    ASSERT_EQ(password.Run(*transport_), 0) << transport_->GetErrorText();
    EXPECT_EQ(password.Answer(), (std::vector<uint8_t>{1, 0x65, 0}));
    const float zone = 2.5f;
    std::vector<uint8_t> value(4);
    // The float goes out in the machine's own byte order, low byte first on x86; the log line
    // checked below shows that the meter read it as 2.5.
    std::memcpy(value.data(), &zone, 4);
    ExchangeCall write;
    write.request = ExchangeCall::Write(4, value);
    ASSERT_EQ(write.Run(*transport_), 0) << transport_->GetErrorText();
    EXPECT_EQ(write.Answer(), (std::vector<uint8_t>{1, 0x65, 0}));
    EXPECT_TRUE(LogHas("WRITE 4 2.5"));
    // Three exchanges were run, so at least three events are due each way. The bound is open
    // upwards because one exchange may raise more than one.
    EXPECT_GE(events_.Sent(), 3);
    EXPECT_GE(events_.Received(), 3);
}

TEST_F(SerialCom, AReopenedPortStillReachesTheMeter) {
    ASSERT_EQ(Connect(TestCom()), 0) << transport_->GetErrorText();
    ASSERT_EQ(transport_->Close(), 0);
    // The same object connects again without being recreated, so Close has to leave it reusable
    // and the port free.
    ASSERT_EQ(Connect(TestCom()), 0) << transport_->GetErrorText();
    ExchangeCall version;
    version.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(version.Run(*transport_), 0) << transport_->GetErrorText();
    EXPECT_EQ(version.Answer().size(), 4u);
}

TEST_F(SerialCom, TheModemLineDialsOverTheComPort) {
    const int com = ComFrom("TALVIK_TEST_MODEM_COM");
    ASSERT_GT(com, 0) << "TALVIK_TEST_MODEM_COM is not set: run through serial-under-wine.sh";
    // The block is built here because the fixture's Connect makes only direct connections.
    ConnectBlock block(kConnectionModem, com, 9600, "ATZE1V0\r\n", "123", &events_);
    // This choice shows up as the P before the number in the modem's log, P123.
    block.params.dialMode = 0;  // pulse
    block.params.readTimeoutMs = 500;
    block.params.connectTimeoutS = 5;
    ASSERT_EQ(transport_->Connect(block.Params()), 0) << transport_->GetErrorText();
    EXPECT_TRUE(LogHas("MODEM DIAL P123", "TALVIK_TEST_MODEM_EMULOG"));
    ExchangeCall version;
    version.request = ExchangeCall::Read(8, 1);
    ASSERT_EQ(version.Run(*transport_), 0) << transport_->GetErrorText();
    EXPECT_EQ(version.Answer(), (std::vector<uint8_t>{1, 0x66, 1, 16}));
}

TEST_F(SerialCom, APortThatIsNotThereIsNamedInTheMessage) {
    // COM31 must stay unmapped in the Wine prefix for this to fail as intended.
    EXPECT_NE(Connect(31), 0);
    const std::string text = transport_->GetErrorText();
    EXPECT_NE(text.find("COM31"), std::string::npos) << text;
    // The user must see the path really opened as well, which a port mapping can make different
    // from the COM name.
    EXPECT_NE(text.find("\\\\.\\COM31"), std::string::npos) << text;
}

}  // namespace
