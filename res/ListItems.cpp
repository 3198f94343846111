/*
 * Looks up the initial entries of a drop-down list by dialog and control number. One table, built
 * at the first lookup, holds them all, and both output mode lists are copies of the same texts.
 * The dialog has to be part of the key because control numbers repeat: 1087 is the F2 mode list in
 * one dialog and the running time in another.
 */
#include "res/ListItems.h"

#include "res/ResourceIds.h"

#include <map>
#include <utility>

namespace res {

namespace {

using ListKey = std::pair<int, int>;  // dialog, control

const std::vector<std::string> kOutputModes = {
    "Измерение прямого потока",    "Измерение обратного потока",   "Реверсное измерение",
    "Управление дозатором",        "Компаратор превышения порога", "Компаратор занижения порога",
    "Компаратор порога по модулю", "Компаратор зоны нечувст.",     "Индикатор ошибки измерений",
};

std::vector<std::string> PortNames() {
    std::vector<std::string> names;
    for (int n = 1; n <= 32; ++n) names.push_back("COM" + std::to_string(n));
    return names;
}

const std::map<ListKey, std::vector<std::string>>& Lists() {
    static const std::map<ListKey, std::vector<std::string>> lists = {
        {{IDD_MAIN, maindlg::IDC_UNITS}, {"1 м3", "0.1 м3", "0.01 м3", "1 л", "0.1 л", "0.01 л"}},
        {{IDD_OUTPUT_MODES, outmodes::IDC_F1_MODE}, kOutputModes},
        {{IDD_OUTPUT_MODES, outmodes::IDC_F2_MODE}, kOutputModes},
        {{IDD_CHANNEL, channel::IDC_PORT}, PortNames()},
        {{IDD_CHANNEL, channel::IDC_SPEED},
         {"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}},
    };
    return lists;
}

}  // namespace

// The reference points into static storage and stays valid after the call. An unknown pair gives
// one shared empty vector.
const std::vector<std::string>& InitialListItems(int dialogId, int controlId) {
    static const std::vector<std::string> none;
    const auto& lists = Lists();
    auto it = lists.find({dialogId, controlId});
    return it == lists.end() ? none : it->second;
}

}  // namespace res
