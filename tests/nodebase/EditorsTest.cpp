// The node and device editors on their own: the text box rules as typed
// and pasted, the connection type list, the phone box, the IP fields and the
// OK checks.
#include "framework/EditControls.h"
#include "framework/IpAddressCtrl.h"
#include "framework/ListControls.h"
#include "nodebase/DeviceEditDlg.h"
#include "nodebase/NodeEditDlg.h"
#include "nodebase/TextBoxRules.h"
#include "res/ResourceIds.h"
#include "tests/nodebase/WindowTestSupport.h"

#include <filesystem>

using namespace nbtest;
using fw::test::Click;
using fw::test::PasteText;
using fw::test::TypeText;
namespace node = res::nodeedit;
namespace device = res::deviceedit;

namespace {

// Plays a user inside the two modal editors and checks what the boxes, the hint line, the message
// boxes and the edited record hold. A test fills the dialog's Node or Device, then hands Run() a
// step that types, pastes and clicks while DoModal is running, and reads the record once DoModal
// has returned. Each step must end by closing its dialog. Texts in the boxes are UTF-8 while the
// records hold Windows-1251, so Cyrillic expectations on a record go through W(). The table of
// filter cases feeds one parameterized test; the single tests after it cover the caret, the type
// list, the IP fields and the OK checks.
constexpr int kNodeEdit = res::IDD_NODE_EDIT, kDeviceEdit = res::IDD_DEVICE_EDIT;

// Fixture for both editors. The message boxes it reads back come from the presenter of WindowTest,
// so a test can compare them after the dialog is gone.
class EditorTest : public WindowTest {
protected:
    // Runs dlg with one step; returns DoModal's result.
    int Run(fw::CDialog& dlg, std::function<void(fw::CDialog&)> step) {
        // The step has to be registered under the dialog's template id before DoModal, because
        // DoModal returns only when the dialog has ended.
        fw::test::CModalScript script;
        script.On(dlg.TemplateId(), std::move(step));
        const int result = dlg.DoModal();
        EXPECT_EQ(script.Unexpected(), 0);
        return result;
    }
    // Returns the texts in the order the boxes were shown, so comparing the whole vector fixes
    // their number and order too. Caption and flags are checked on the way with EXPECT, so a wrong
    // one fails the test but still leaves the full list to compare.
    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : presenter->Boxes()) {
            EXPECT_EQ(box.caption, "Информация");
            EXPECT_EQ(box.flags, fw::MB_OK | fw::MB_ICONINFORMATION);
            texts.push_back(box.text);
        }
        return texts;
    }
};

// One text box, something typed or pasted into it, what must stay and what
// the hint line then says.
struct FilterCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits, as GoogleTest demands.
    const char* name;
    // Chooses the editor to open, and with it the Field() overload that reads the record.
    int templateId;
    int box;
    // True puts the input in with one paste, false types it through TypeText. The rules must hold
    // for both: typed "9999" stops at "99", since 999 is above 255 and the last 9 is refused for
    // the same reason.
    bool paste;
    std::string input;     // UTF-8
    std::string expected;  // UTF-8, in the box and (as Windows-1251) in the record
    // An empty string means that the last edit passed, even if an earlier one was refused.
    const char* hint;      // the hint line after the input
};

// GoogleTest finds this by argument lookup and prints the case's name in failure messages instead
// of the raw bytes of the struct.
void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

// Reads the record, not the box. An id other than the name or the phone falls through to the note,
// so a row for a new box needs its own branch here.
std::string Field(const CNodeEditDlg& d, int box) {
    return box == node::IDC_NAME    ? d.Node.Name()
           : box == node::IDC_PHONE ? d.Node.Phone()
                                    : d.Node.Note();
}
// The same for a device record. The default stands for the note, so an id without a case would be
// compared with the wrong field.
std::string Field(const CDeviceEditDlg& d, int box) {
    switch (box) {
        case device::IDC_NAME:
            return d.Device.Name();
        case device::IDC_NET_NUMBER:
            return d.Device.NetNumber();
        case device::IDC_IP_PORT:
            return d.Device.IpPort();
        default:
            return d.Device.Note();
    }
}

// The 50th character differs from the 49 before it, so a result equal to k49 shows that the last
// one was dropped and not one from the middle.
const std::string k50 = std::string(49, 'a') + "b";
// 49 + 11 = 60 characters, with the change of letter exactly where the paste must be cut.
const std::string k60 = std::string(49, 'a') + std::string(11, 'c');
const std::string k49 = std::string(49, 'a');
// Each of these letters takes two bytes in UTF-8, so 50 of them are 100 bytes. That 49 remain
// shows the limit counts characters, not UTF-8 bytes.
const std::string kCyr50 = [] {
    std::string s;
    for (int i = 0; i < 50; ++i) s += "ж";
    return s;
}();
const std::string kCyr49 = [] {
    std::string s;
    for (int i = 0; i < 49; ++i) s += "ж";
    return s;
}();

using nodebase::kHintCp1251;
using nodebase::kHintDigits;
using nodebase::kHintLength;
using nodebase::kHintNetNumber;
using nodebase::kHintPhone;
using nodebase::kHintPort;

// The rows use the strings above, which are built at start-up in the order of definition, so those
// must stay ahead of the table. A number too large is cut to the digits that still fit: "65536"
// leaves 6553 and "1000" leaves 100. Characters that don't belong are taken out singly and the
// rest is kept, as "12a3" gives 123. Sixty zeros never pass 255, so there the length limit and its
// hint apply. In a digits box a character outside the code page gets the digits hint, not the code
// page one.
const FilterCase kFilterCases[] = {
    {"NodeName50thTyped", kNodeEdit, node::IDC_NAME, false, k50, k49, kHintLength},
    {"NodeName60Pasted", kNodeEdit, node::IDC_NAME, true, k60, k49, kHintLength},
    {"NodeNameCyrillic50", kNodeEdit, node::IDC_NAME, false, kCyr50, kCyr49, kHintLength},
    {"NodeNameNotInCodePage", kNodeEdit, node::IDC_NAME, true, "ab日cd", "abcd", kHintCp1251},
    {"NodeNameEuroSignKept", kNodeEdit, node::IDC_NAME, false, "5€", "5€", ""},
    {"NodeNote50thTyped", kNodeEdit, node::IDC_NOTE, false, k50, k49, kHintLength},
    {"PhoneDialString", kNodeEdit, node::IDC_PHONE, false, "+7,W123", "+7,W123", ""},
    {"PhoneLowerW", kNodeEdit, node::IDC_PHONE, false, "8w495", "8w495", ""},
    {"PhonePastedWithSeparators", kNodeEdit, node::IDC_PHONE, true, "8 (343) 555-12-34",
     "83435551234", kHintPhone},
    {"PhoneLetterInTheMiddle", kNodeEdit, node::IDC_PHONE, true, "8495x1234567", "84951234567",
     kHintPhone},
    // Typed on after the space: the hint went with the next edit that passed.
    {"PhoneSpaceTyped", kNodeEdit, node::IDC_PHONE, false, "8 495", "8495", ""},
    {"Phone60Pasted", kNodeEdit, node::IDC_PHONE, true, std::string(60, '1'), std::string(49, '1'),
     kHintLength},
    {"DeviceName50thTyped", kDeviceEdit, device::IDC_NAME, false, k50, k49, kHintLength},
    {"DeviceNote60Pasted", kDeviceEdit, device::IDC_NOTE, true, k60, k49, kHintLength},
    {"NetNumber256Typed", kDeviceEdit, device::IDC_NET_NUMBER, false, "256", "25", kHintNetNumber},
    {"NetNumber9999Typed", kDeviceEdit, device::IDC_NET_NUMBER, false, "9999", "99",
     kHintNetNumber},
    {"NetNumber1000Pasted", kDeviceEdit, device::IDC_NET_NUMBER, true, "1000", "100",
     kHintNetNumber},
    {"NetNumber255", kDeviceEdit, device::IDC_NET_NUMBER, false, "255", "255", ""},
    {"NetNumberZero", kDeviceEdit, device::IDC_NET_NUMBER, false, "0", "0", ""},
    {"NetNumberLeadingZeros", kDeviceEdit, device::IDC_NET_NUMBER, false, "007", "007", ""},
    {"NetNumberLetter", kDeviceEdit, device::IDC_NET_NUMBER, true, "12a3", "123", kHintDigits},
    {"NetNumberManyZeros", kDeviceEdit, device::IDC_NET_NUMBER, true, std::string(60, '0'),
     std::string(49, '0'), kHintLength},
    {"Port65535", kDeviceEdit, device::IDC_IP_PORT, false, "65535", "65535", ""},
    {"Port65536Typed", kDeviceEdit, device::IDC_IP_PORT, false, "65536", "6553", kHintPort},
    {"Port99999Pasted", kDeviceEdit, device::IDC_IP_PORT, true, "99999", "9999", kHintPort},
    {"PortLetter", kDeviceEdit, device::IDC_IP_PORT, true, "95x0", "950", kHintDigits},
    {"PortPastedWithBlanks", kDeviceEdit, device::IDC_IP_PORT, true, " 50501 ", "50501",
     kHintDigits},
    {"PortNotInCodePage", kDeviceEdit, device::IDC_IP_PORT, true, "9日", "9", kHintDigits},
};

// Joins the fixture with the table row, so the parameterized test can use Run() as the single
// tests do.
class TextBoxFilterTest : public EditorTest, public ::testing::WithParamInterface<FilterCase> {};

}  // namespace

// One step serves both editors: it enters the input, checks box and hint while the dialog is open,
// and leaves the record to be checked afterwards.
TEST_P(TextBoxFilterTest, KeepsBoxAndRecordEqual) {
    const FilterCase& c = GetParam();
    auto act = [&c](fw::CDialog& d) {
        if (c.paste)
            EXPECT_TRUE(PasteText(d, c.box, QString::fromStdString(c.input)));
        else
            EXPECT_TRUE(TypeText(d, c.box, c.input));
        EXPECT_EQ(d.GetDlgItemText(c.box), c.expected);
        // The node editor's hint id is used for device rows as well, which relies on both editors
        // giving the hint line the same id.
        EXPECT_EQ(d.GetDlgItemText(node::IDC_HINT), c.hint);
        // Cancel avoids the OK checks, which would refuse rows that leave the name empty. The
        // record is still expected to hold the text, so it must follow the box at each edit and
        // not wait for OK.
        Click(d, fw::IDCANCEL);
    };
    std::string stored;
    if (c.templateId == kNodeEdit) {
        CNodeEditDlg dlg;
        dlg.Node.SetConnectionType(kModem);  // the phone box is enabled
        Run(dlg, act);
        stored = Field(dlg, c.box);
    } else {
        CDeviceEditDlg dlg;
        // The port box is disabled without this flag, and the port rows need it enabled.
        dlg.SetIpFlag(true);
        Run(dlg, act);
        stored = Field(dlg, c.box);
    }
    EXPECT_EQ(stored, W(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Boxes, TextBoxFilterTest, ::testing::ValuesIn(kFilterCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorTest, ALetterTypedIntoTheMiddleOfAPhoneNumberGoesAloneAndTheCaretStays) {
    CNodeEditDlg dlg;
    dlg.Node.SetConnectionType(kModem);
    // OK refuses an empty name, and this test ends with OK.
    dlg.Node.SetName("N");
    dlg.Node.SetPhone("84951234");
    Run(dlg, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(node::IDC_HINT), "");
        fw::CEdit* phone = d.GetEdit(node::IDC_PHONE);
        phone->SetFocus();
        // An empty selection after the fourth digit puts the caret between 8495 and 1234.
        phone->SetSel(4, 4);
        phone->ReplaceSel(std::string("x"));
        EXPECT_EQ(d.GetDlgItemText(node::IDC_PHONE), "84951234");
        EXPECT_EQ(d.GetDlgItemText(node::IDC_HINT), nodebase::kHintPhone);
        // Starting from -1, which is no caret position, makes the checks fail if GetSel leaves the
        // values unset.
        int start = -1, end = -1;
        phone->GetSel(start, end);
        EXPECT_EQ(start, 4);
        EXPECT_EQ(end, 4);
        // Inserted at position 4, the digit gives 8495 + 5 + 1234. The accepted edit also clears
        // the hint left by the refused letter.
        phone->ReplaceSel(std::string("5"));  // typing goes on where it was
        EXPECT_EQ(d.GetDlgItemText(node::IDC_PHONE), "849551234");
        EXPECT_EQ(d.GetDlgItemText(node::IDC_HINT), "");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(dlg.Node.Phone(), "849551234");
}

// Pictures of the hint line under the boxes, after a pasted phone number
// and a port typed beyond its range.
TEST_F(EditorTest, TheHintLineIsReadableInBothEditors) {
    // The folder must exist before the pictures are written; one that is already there is no
    // error.
    std::filesystem::create_directories(TALVIK_SCREENS_DIR);
    const std::string folder = TALVIK_SCREENS_DIR;
    CNodeEditDlg nodeDlg;
    nodeDlg.Node.SetConnectionType(kModem);
    Run(nodeDlg, [&](fw::CDialog& d) {
        TypeText(d, node::IDC_NAME, "Котельная №2");
        EXPECT_TRUE(PasteText(d, node::IDC_PHONE, QString::fromUtf8("8 (343) 555-12-34")));
        EXPECT_TRUE(fw::test::RenderToFile(d, folder + "/node-editor-hint.png"));
        Click(d, fw::IDCANCEL);
    });
    CDeviceEditDlg deviceDlg;
    deviceDlg.SetIpFlag(true);
    Run(deviceDlg, [&](fw::CDialog& d) {
        TypeText(d, device::IDC_NAME, "КРОНТ (TCP)");
        TypeText(d, device::IDC_NET_NUMBER, "1");
        // Leaves 6553 in the box with the port hint showing, which is the state the picture is
        // meant to catch.
        TypeText(d, device::IDC_IP_PORT, "65536");
        EXPECT_EQ(d.GetDlgItemText(device::IDC_HINT), nodebase::kHintPort);
        EXPECT_TRUE(fw::test::RenderToFile(d, folder + "/device-editor-hint.png"));
        Click(d, fw::IDCANCEL);
    });
}

// A port loaded from an older base beyond the range is shown cut, and says so;
// 0 cannot be connected to and is refused on OK for an IP meter.
TEST_F(EditorTest, AnIpPortOutOfRangeIsNeverStoredAndSaysWhy) {
    CDeviceEditDlg dlg;
    dlg.SetIpFlag(true);
    dlg.Device.SetName("M");
    dlg.Device.SetNetNumber("1");
    // 70000 is above 65535, so loading drops the last digit and the box opens with 7000 and the
    // hint already set.
    dlg.Device.SetIpPort("70000");
    const int result = Run(dlg, [](fw::CDialog& d) {
        EXPECT_EQ(d.GetDlgItemText(device::IDC_IP_PORT), "7000");
        EXPECT_EQ(d.GetDlgItemText(device::IDC_HINT), nodebase::kHintPort);
        // The box itself accepts 0, since a value may be cleared or half typed while editing; it
        // is the OK check that refuses it and keeps the dialog open.
        d.SetDlgItemText(device::IDC_IP_PORT, "0");
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.IsWindow());
        d.SetDlgItemText(device::IDC_IP_PORT, "50501");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    // Exactly one box: the first OK was refused, the second one with 50501 passed.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"IP порт должен быть числом от 1 до 65535!"}));
    EXPECT_EQ(dlg.Device.IpPort(), "50501");
}

TEST_F(EditorTest, NewNodeOpensDirectAndThePhoneBoxFollowsTheType) {
    CNodeEditDlg dlg;
    const int result = Run(dlg, [](fw::CDialog& d) {
        fw::CComboBox* types = d.GetComboBox(node::IDC_CONNECTION_TYPE);
        ASSERT_EQ(types->GetCount(), 4);
        const char* entries[] = {"прямое", "модем", "IP network(UDP)", "IP network(TCP)"};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(types->GetLBText(i), entries[i]);
        // With no type stored in the record the first entry, direct, is selected, and the phone
        // box is disabled with it.
        EXPECT_EQ(types->GetCurSel(), 0);
        EXPECT_FALSE(d.IsDlgItemEnabled(node::IDC_PHONE));
        fw::test::SelectComboItem(d, node::IDC_CONNECTION_TYPE, 1);
        EXPECT_TRUE(d.IsDlgItemEnabled(node::IDC_PHONE));
        TypeText(d, node::IDC_PHONE, "123");
        // Leaving the modem type disables the phone box but does not clear it, so the digits typed
        // before are still there for the record.
        fw::test::SelectComboItem(d, node::IDC_CONNECTION_TYPE, 2);
        EXPECT_FALSE(d.IsDlgItemEnabled(node::IDC_PHONE));
        EXPECT_EQ(d.GetDlgItemText(node::IDC_PHONE), "123");
        TypeText(d, node::IDC_NAME, "N");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(dlg.Node.ConnectionType(), "IP network(UDP)");
    EXPECT_EQ(dlg.Node.Phone(), "123") << "the phone stays whatever the type";
}

TEST_F(EditorTest, StoredTypeIsSelectedAndAnUnknownOneBecomesDirect) {
    // The stored type is matched exactly: "IP network(tcp)" differs from the list entry only in
    // case, yet falls back to position 0 like an empty one. OK then writes the direct type over
    // the unknown text.
    const struct {
        std::string stored, selectedText, afterOk;
        int position;
    } cases[] = {
        {"IP network(TCP)", "IP network(TCP)", "IP network(TCP)", 3},
        {kModem, "модем", kModem, 1},
        {"", "прямое", kDirect, 0},
        {"IP network(tcp)", "прямое", kDirect, 0},
    };
    for (const auto& c : cases) {
        CNodeEditDlg dlg;
        dlg.Node.SetName("N");
        // The modem row needs a phone to get past the OK check; the other rows don't depend on it.
        dlg.Node.SetPhone("1");
        dlg.Node.SetConnectionType(c.stored);
        Run(dlg, [&c](fw::CDialog& d) {
            EXPECT_EQ(d.GetComboBox(node::IDC_CONNECTION_TYPE)->GetCurSel(), c.position)
                << c.stored;
            // Position 1 is the modem, the one type that enables the phone box.
            EXPECT_EQ(d.IsDlgItemEnabled(node::IDC_PHONE), c.position == 1);
            Click(d, fw::IDOK);
        });
        EXPECT_EQ(dlg.Node.ConnectionType(), c.afterOk);
    }
}

TEST_F(EditorTest, NodeOkChecksNameFirstThenThePhoneOfAModemNode) {
    CNodeEditDlg dlg;
    dlg.Node.SetConnectionType(kModem);
    const int result = Run(dlg, [](fw::CDialog& d) {
        // Name and phone are both empty here, yet only the name is reported: one OK shows one box,
        // for the first check that fails.
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.IsWindow());
        TypeText(d, node::IDC_NAME, "N");
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.IsWindow());
        EXPECT_EQ(d.GetDlgItemText(node::IDC_NAME), "N") << "input stays as it was";
        TypeText(d, node::IDC_PHONE, "1");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Обязательно должно быть заполнено поле 'Название узла учета'!",
                  "При телефонном соединении обязательно должно быть заполнено поле 'Телефон'!"}));
}

TEST_F(EditorTest, AddingRefusesAnExistingNameByExactBytes) {
    // The dialog gets the list by address, so the list is declared first and outlives it.
    CNodeList list;
    list.AddNode()->SetName(W("Котельная"));
    CNodeEditDlg dlg;
    dlg.SetAdding(true, &list);
    const int result = Run(dlg, [](fw::CDialog& d) {
        TypeText(d, node::IDC_NAME, "Котельная");
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.IsWindow());
        // Differs from the name in the list only in the case of its first letter. The bytes are
        // then different, so OK accepts it as a new name.
        PasteText(d, node::IDC_NAME, QStringLiteral("котельная"));
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{
                  "Узел учета с именем Котельная уже существует в базе данных! Измените имя!"});
    EXPECT_EQ(dlg.Node.Name(), W("котельная"));
}

TEST_F(EditorTest, EditingAcceptsAnExistingName) {
    CNodeList list;
    list.AddNode()->SetName("N");
    CNodeEditDlg dlg;
    // The same list with adding off: a node that is being edited finds its own name there, and
    // that must not be refused.
    dlg.SetAdding(false, &list);
    dlg.Node.SetName("N");
    EXPECT_EQ(Run(dlg, [](fw::CDialog& d) { Click(d, fw::IDOK); }), fw::IDOK);
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(EditorTest, CancelLeavesTheCallersDataAlone) {
    CNodeEditDlg dlg;
    dlg.Node.SetName("N");
    EXPECT_EQ(Run(dlg,
                  [](fw::CDialog& d) {
                      TypeText(d, node::IDC_NAME, "xyz");
                      // Escape ends the editor with the same result as the Cancel button, and no
                      // message box comes up about the changed name.
                      fw::test::PressEscape(d, node::IDC_NAME);
                  }),
              fw::IDCANCEL);
    EXPECT_EQ(presenter->BoxCount(), 0u);
}

TEST_F(EditorTest, DeviceOkChecksNameThenNetworkNumber) {
    CDeviceEditDlg dlg;
    const int result = Run(dlg, [](fw::CDialog& d) {
        // Both required fields are empty, and only the name is reported. The IP flag is off, so
        // the empty port doesn't stop the last OK.
        Click(d, fw::IDOK);
        TypeText(d, device::IDC_NAME, "D");
        Click(d, fw::IDOK);
        EXPECT_TRUE(d.IsWindow());
        TypeText(d, device::IDC_NET_NUMBER, "7");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(result, fw::IDOK);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "Обязательно должно быть заполнено поле 'Название'!",
                              "Обязательно должно быть заполнено поле 'Сетевой номер'!"}));
}

TEST_F(EditorTest, DisabledIpFieldsStillShowAndStoreTheirValues) {
    // The IP flag stays off, which disables both IP fields. OK still writes them back, so the
    // address is rewritten in its normal form even though nobody could edit it.
    CDeviceEditDlg dlg;
    dlg.Device.SetName("D");
    dlg.Device.SetNetNumber("3");
    dlg.Device.SetIpAddress("192.168.001.010");
    dlg.Device.SetIpPort("4001");
    dlg.Device.SetSelected(1);
    EXPECT_EQ(Run(dlg,
                  [](fw::CDialog& d) {
                      EXPECT_FALSE(d.IsDlgItemEnabled(device::IDC_IP_ADDRESS));
                      EXPECT_FALSE(d.IsDlgItemEnabled(device::IDC_IP_PORT));
                      EXPECT_EQ(d.GetDlgItemText(device::IDC_IP_PORT), "4001");
                      Click(d, fw::IDOK);
                  }),
              fw::IDOK);
    // inet_addr reads the parts with leading zeros as octal.
    EXPECT_EQ(dlg.Device.IpAddress(), "192.168.1.8");
    EXPECT_EQ(dlg.Device.IpPort(), "4001");
    EXPECT_EQ(dlg.Device.Selected(), 1) << "the selected flag travels unchanged";
}

TEST_F(EditorTest, NewDeviceStoresTheBlankAddressAsZeros) {
    CDeviceEditDlg dlg;
    Run(dlg, [](fw::CDialog& d) {
        EXPECT_TRUE(d.GetIPAddress(device::IDC_IP_ADDRESS)->IsBlank());
        TypeText(d, device::IDC_NAME, "D");
        TypeText(d, device::IDC_NET_NUMBER, "1");
        Click(d, fw::IDOK);
    });
    // The address control yields zeros when blank, while the blank port stays an empty string.
    EXPECT_EQ(dlg.Device.IpAddress(), "0.0.0.0");
    EXPECT_EQ(dlg.Device.IpPort(), "");
}

TEST_F(EditorTest, EnabledIpFieldsTakeTheTypedAddress) {
    CDeviceEditDlg dlg;
    dlg.SetIpFlag(true);
    dlg.Device.SetName("D");
    dlg.Device.SetNetNumber("1");
    Run(dlg, [](fw::CDialog& d) {
        EXPECT_TRUE(d.IsDlgItemEnabled(device::IDC_IP_ADDRESS));
        EXPECT_TRUE(d.IsDlgItemEnabled(device::IDC_IP_PORT));
        fw::CIPAddressCtrl* ip = d.GetIPAddress(device::IDC_IP_ADDRESS);
        // Only the first and last parts are filled in; the two left blank count as 0, which gives
        // 10.0.0.5.
        ip->SetFieldText(0, "10");
        ip->SetFieldText(3, "5");
        TypeText(d, device::IDC_IP_PORT, "950");
        Click(d, fw::IDOK);
    });
    EXPECT_EQ(dlg.Device.IpAddress(), "10.0.0.5");
    EXPECT_EQ(dlg.Device.IpPort(), "950");
}
