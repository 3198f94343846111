// The help's pages as the build compiles them: every page is in the project,
// in the contents and in the compiled file's directory; every link between
// pages, and every entry of the contents and the index, leads to a page of
// the project; every page is reachable from the start page. The page on
// settings sets and the journal of writes is linked where its commands are
// described and names them as the menu does; so is the page on the exchange
// log and the flow trend, which also quotes those windows' own texts and the
// file log's settings keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSources = TALVIK_HELP_SOURCES;
const fs::path kHelpFile = TALVIK_HELP_FILE;

std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The files of the project's [FILES] section.
std::vector<std::string> ProjectFiles() {
    std::vector<std::string> files;
    std::ifstream in(kSources / "talvik.hhp");
    bool inFiles = false;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') {
            inFiles = line == "[FILES]";
            continue;
        }
        if (inFiles && !line.empty()) files.push_back(line);
    }
    return files;
}

std::vector<std::string> ProjectPages() {
    std::vector<std::string> pages;
    for (const std::string& f : ProjectFiles())
        if (fs::path(f).extension() == ".html") pages.push_back(f);
    return pages;
}

// The first capture of every match of `pattern` in `text`.
std::vector<std::string> Captures(const std::string& text, const std::string& pattern) {
    std::vector<std::string> found;
    const std::regex re(pattern);
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it)
        found.push_back((*it)[1].str());
    return found;
}

// The pages a page links to (local links, without an anchor).
std::vector<std::string> LinksOf(const std::string& page) {
    std::vector<std::string> links;
    for (std::string href : Captures(FileText(kSources / page), "href=\"([^\"]*)\"")) {
        href = href.substr(0, href.find('#'));
        if (fs::path(href).extension() == ".html" && href.find(':') == std::string::npos)
            links.push_back(href);
    }
    return links;
}

std::vector<std::string> LocalsOf(const std::string& sitemap) {
    return Captures(FileText(kSources / sitemap), "name=\"Local\" value=\"([^\"]*)\"");
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

TEST(HelpPages, EveryPageIsInTheProjectAndEveryProjectFileExists) {
    const std::vector<std::string> files = ProjectFiles();
    ASSERT_FALSE(files.empty());
    for (const std::string& f : files) EXPECT_TRUE(fs::is_regular_file(kSources / f)) << f;
    for (const fs::directory_entry& entry : fs::directory_iterator(kSources)) {
        if (entry.path().extension() != ".html") continue;
        EXPECT_TRUE(Contains(files, entry.path().filename().string()))
            << entry.path().filename() << " is not compiled into the help";
    }
}

TEST(HelpPages, EveryPageIsInTheCompiledFile) {
    // The file's directory chunks name each stored file ("/index.html")
    // uncompressed.
    const std::string chm = FileText(kHelpFile);
    ASSERT_FALSE(chm.empty()) << kHelpFile;
    for (const std::string& page : ProjectPages())
        EXPECT_NE(chm.find("/" + page), std::string::npos) << page;
}

TEST(HelpPages, LinksContentsAndIndexLeadToPagesOfTheProject) {
    const std::vector<std::string> pages = ProjectPages();
    for (const std::string& page : pages)
        for (const std::string& link : LinksOf(page))
            EXPECT_TRUE(Contains(pages, link)) << page << " links to " << link;
    for (const char* sitemap : {"talvik.hhc", "talvik.hhk"}) {
        const std::vector<std::string> locals = LocalsOf(sitemap);
        EXPECT_FALSE(locals.empty()) << sitemap;
        for (const std::string& local : locals)
            EXPECT_TRUE(Contains(pages, local)) << sitemap << " names " << local;
    }
}

TEST(HelpPages, EveryPageIsInTheContentsAndLinkedFromTheStartPage) {
    const std::vector<std::string> contents = LocalsOf("talvik.hhc");
    const std::vector<std::string> fromStart = LinksOf("index.html");
    for (const std::string& page : ProjectPages()) {
        EXPECT_TRUE(Contains(contents, page)) << page;
        if (page != "index.html") {
            EXPECT_TRUE(Contains(fromStart, page)) << page;
        }
    }
}

TEST(HelpPages, SettingsSetsAndTheJournalOfWritesHaveTheirPage) {
    const std::string page = "sets.html";
    ASSERT_TRUE(Contains(ProjectPages(), page));
    EXPECT_TRUE(Contains(LinksOf("mainwindow.html"), page));
    EXPECT_TRUE(Contains(LocalsOf("talvik.hhk"), page));
    const std::string text = FileText(kSources / page);
    for (const char* name : {"«Наборы настроек»", "«Сохранить набор...»", "«Сравнить с набором...»",
                             "«Записать набор...»", "«Журнал записей...»", "writes.csv", ".tks",
                             "«записано и подтверждено»", "«Пароль»", "нет в этом приборе (ПО 15)",
                             "не сравнивается и не записывается"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

TEST(HelpPages, TheExchangeLogAndTheFlowTrendHaveTheirPage) {
    const std::string page = "logtrend.html";
    ASSERT_TRUE(Contains(ProjectPages(), page));
    EXPECT_TRUE(Contains(LinksOf("mainwindow.html"), page));
    EXPECT_TRUE(Contains(LocalsOf("talvik.hhk"), page));
    const std::string text = FileText(kSources / page);
    for (const char* name : {"«Сервис» &rarr; «Журнал обмена...»",
                             "«Сервис» &rarr; «График расхода...»",
                             "«только ошибки»",
                             "«Очистить»",
                             "«Сохранить...»",
                             "«Значение или ошибка»",
                             "«Попытки»",
                             "запросов в секунду",
                             "[Settings\\Log]",
                             "<code>File</code>",
                             "<code>FileMaxSizeMB</code>",
                             "<code>FileKeep</code>",
                             "«Отрезок:»",
                             "«Пауза»",
                             "«Продолжить»",
                             "«Нет данных: опрос текущих значений не идёт»",
                             "«Расход, м&sup3;/ч (справа л/с)»",
                             "«Код АЦП»",
                             "<code>LogWindow</code>",
                             "<code>TrendWindow</code>"})
        EXPECT_NE(text.find(name), std::string::npos) << name;
}

}  // namespace
