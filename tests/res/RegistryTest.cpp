// res::RegisterAll hands every table and picture to the framework's lookup.
#include "base/Cp1251.h"
#include "framework/Resources.h"
#include "res/ResourceIds.h"
#include "res/Resources.h"

#include <QFile>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Shares one registration among the tests below. SetUpTestSuite runs once before the first of
// them, so the lookups start from filled tables and no test has to register anything itself.
class Registry : public testing::Test {
protected:
    static void SetUpTestSuite() { res::RegisterAll(); }
};

TEST_F(Registry, EveryDialogTemplateIsFoundByItsNumber) {
    const std::pair<int, const char*> dialogs[] = {
        {res::IDD_ABOUT, "About TALVIK"},
        {res::IDD_CHANNEL, "Настройки канала связи"},
        {res::IDD_DEVICE_EDIT, "Создать/Редактировать"},
        {res::IDD_NODE_EDIT, "Добавить/Редактировать"},
        {res::IDD_NODE_BASE, "База узлов учета"},
        {res::IDD_REMOTE_MODEM, "Настройка удаленного модема"},
        {res::IDD_AGREEMENT, "Лицензионное соглашение"},
        {res::IDD_OUTPUT_MODES, "Режимы использования выходов"},
        {res::IDD_INDICATION, "Состав индицируемых параметров"},
        {res::IDD_PASSWORD, "Пароль"},
        {res::IDD_MAIN, "TALVIK"},
        {res::IDD_CALIB_COEFF, "Калибровочные коэффициенты"},
    };
    // A missing template ends the test at the ASSERT, because the checks after it read through the
    // pointer.
    for (const auto& [id, caption] : dialogs) {
        const fw::DialogTemplate* t = fw::FindDialogTemplate(id);
        ASSERT_NE(t, nullptr) << id;
        EXPECT_EQ(t->id, id);
        EXPECT_EQ(t->caption, caption);
        EXPECT_FALSE(t->controls.empty()) << id;
    }
    // An unknown number yields a null pointer rather than an empty template, so callers can tell
    // the two apart.
    EXPECT_EQ(fw::FindDialogTemplate(999), nullptr);
}

TEST_F(Registry, MenuAndString) {
    const fw::MenuTemplate* menu = fw::FindMenu(res::IDR_MAIN_MENU);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->items.size(), 3u);
    EXPECT_EQ(fw::FindDialogTemplate(res::IDD_MAIN)->menuId, res::IDR_MAIN_MENU);
    EXPECT_EQ(fw::LoadString(res::IDS_ABOUTBOX), "&About TALVIK...");
    EXPECT_EQ(fw::FindMenu(164), nullptr);
    // A string number without an entry gives an empty string, whereas a missing menu gives a null
    // pointer.
    EXPECT_EQ(fw::LoadString(102), "");
}

TEST_F(Registry, BitmapsAndIcons) {
    // The numbers have gaps at 138 and 141. The first gap is used below to check that an absent
    // picture comes back null.
    for (int id : {131, 132, 133, 134, 135, 136, 137, 139, 140, 142, 143, 144, 145, 146})
        EXPECT_FALSE(fw::LoadBitmap(id).isNull()) << id;
    EXPECT_EQ(fw::LoadBitmap(res::IDB_WRITE_NORMAL).size(), QSize(26, 20));
    EXPECT_EQ(fw::LoadBitmap(res::IDB_STATUS_IDLE).size(), QSize(74, 32));
    EXPECT_EQ(fw::LoadBitmap(res::IDB_TREE_NODE_SEL).size(), QSize(16, 15));
    EXPECT_TRUE(fw::LoadBitmap(138).isNull());
    for (int id : {res::IDI_MAIN, res::IDI_LAMP_LIT, res::IDI_LAMP_DARK}) {
        const QIcon icon = fw::LoadIcon(id);
        ASSERT_FALSE(icon.isNull()) << id;
        // Both sizes must be in the same icon. An icon holding only 32x32 would still draw at
        // 16x16, but scaled, and would fail here.
        const auto sizes = icon.availableSizes();
        EXPECT_TRUE(sizes.contains(QSize(16, 16))) << id;
        EXPECT_TRUE(sizes.contains(QSize(32, 32))) << id;
    }
    EXPECT_TRUE(fw::LoadIcon(129).isNull());
}

// The committed Windows-1251 text is the conversion of its UTF-8 source.
TEST_F(Registry, AgreementTextMatchesItsSource) {
    const QByteArray bytes = fw::LoadTextResource(res::IDT_AGREEMENT);
    ASSERT_FALSE(bytes.isEmpty());
    std::ifstream source(TALVIK_RES_DIR "/text/168.utf8.txt", std::ios::binary);
    ASSERT_TRUE(source) << "source text missing";
    std::ostringstream withCrLf;
    std::string line;
    while (std::getline(source, line)) {
        // Stripping a trailing CR and then writing CR LF makes the result independent of how the
        // source was checked out: "abc\n" and "abc\r\n" both become "abc\r\n".
        if (!line.empty() && line.back() == '\r') line.pop_back();
        withCrLf << line << "\r\n";
    }
    const auto encoded = fw::EncodeCp1251(withCrLf.str());
    ASSERT_TRUE(encoded.has_value()) << "source holds a character Windows-1251 lacks";
    // Compares byte for byte, so a changed line ending or a missing last line break fails just as
    // a changed letter does.
    EXPECT_EQ(bytes.toStdString(), *encoded)
        << "res/text/168.txt is stale: run res/tools/regenerate.sh";
    EXPECT_TRUE(fw::LoadTextResource(169).isEmpty());
}

}  // namespace

int main(int argc, char** argv) {
    // Icons need a GUI application; test discovery runs without a display too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform plugin is chosen in this constructor, so the variable has to be set before it.
    // The object lives until RUN_ALL_TESTS has returned, which the icon and bitmap tests rely on.
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
