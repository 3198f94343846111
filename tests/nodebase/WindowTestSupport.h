// Shared pieces of the node base window tests: a program folder with a
// NodeBase.dat, a recording message-box presenter and the test driver.
#pragma once

#include "base/Cp1251.h"
#include "framework/Dialog.h"
#include "framework/MessageBox.h"
#include "framework/testing/TestDriver.h"
#include "tests/nodebase/NodeBaseBytes.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace nbtest {

// UTF-8 to the Windows-1251 bytes the records hold.
inline std::string W(const std::string& utf8) { return fw::EncodeCp1251(utf8).value(); }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        presenter = std::make_shared<fw::CRecordingPresenter>();
        fw::SetPresenter(presenter);
    }
    void TearDown() override { fw::SetPresenter(std::make_shared<fw::CQtPresenter>()); }

    std::string ProgramDir() const { return dir.Path().string(); }
    std::string FilePath() const { return dir / "NodeBase.dat"; }
    void WriteBase(const std::vector<NodeBytes>& nodes) {
        WriteFileBytes(FilePath(), MakeFile(nodes));
    }

    testsupport::TempFolder dir;
    std::shared_ptr<fw::CRecordingPresenter> presenter;
};

}  // namespace nbtest
