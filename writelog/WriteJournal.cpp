#include "writelog/WriteJournal.h"

#include "base/Cp1251.h"
#include "base/LocalTime.h"
#include "exchange/CExchange.h"
#include "params/ParamCatalogue.h"
#include "params/ValueText.h"
#include "sets/SetValues.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

#include <cstdlib>
#include <ctime>

namespace writelog {
namespace {

constexpr const char* kHiddenPassword = "***";

uint32_t LittleEndian(const std::vector<uint8_t>& bytes) {
    uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;) value = value << 8 | bytes[i];
    return value;
}

std::string OldText(uint16_t param, const params::DeviceValues& before) {
    if (sets::InSet(param)) return sets::ValueText(param, sets::WireOf(before, param));
    if (param == params::kNetAddress) return params::FormatInt(before.netAddress);
    return {};
}

std::string NewText(uint16_t param, const std::vector<uint8_t>& sent) {
    if (param == params::kPassword) return kHiddenPassword;
    if (sent.empty()) return {};
    const uint32_t value = LittleEndian(sent);
    if (sets::InSet(param)) return sets::ValueText(param, value);
    return params::FormatInt(value);
}

std::string ResultText(const RequestOutcome& o) {
    if (o.accepted && o.errorCode == 0) return kResultWritten;
    if (o.errorCode != 0) return "отказ: " + o.result;
    if (!o.delivered) return "нет ответа: " + o.result;
    return "ответ не принят: " + o.result;
}

}  // namespace

std::optional<WriteEntry> EntryOf(const RequestOutcome& o, const std::string& node,
                                  const std::string& device, const std::string& program) {
    if (!o.write) return std::nullopt;
    if (o.param == params::kTimeStamp && o.accepted) return std::nullopt;
    WriteEntry e;
    e.time = JournalTime();
    e.user = OsUserName();
    e.program = program;
    e.line = o.line;
    e.node = node;
    e.device = device;
    e.address = params::FormatInt(o.address);
    e.firmware = params::FormatInt(o.before.firmware);
    e.parameter = params::FormatInt(o.param);
    e.name = sets::InSet(o.param) ? sets::SetParamLabel(o.param) : params::ParamName(o.param);
    e.oldValue = OldText(o.param, o.before);
    e.newValue = NewText(o.param, o.sent);
    e.result = ResultText(o);
    return e;
}

std::string OsUserName() {
#ifndef _WIN32
    // The account's name, whatever the environment says.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return entry->pw_name;
#endif
    for (const char* name : {"USER", "LOGNAME", "USERNAME"})
        if (const char* value = std::getenv(name); value && *value) return value;
    return "?";
}

std::string JournalTime() { return fw::LocalTimeNowText("%Y-%m-%d %H:%M:%S %z"); }

std::string JournalPath(const std::string& nodeBaseFolder) {
    return (nodeBaseFolder.empty() ? std::string(".") : nodeBaseFolder) + "/" + kJournalFile;
}

void WriteJournal::Record(const CExchange& engine, const RequestOutcome& outcome) {
    if (!outcome.write) return;
    const CExchange::ConnectionTarget target = engine.GetTarget();
    CNodeRecord node;
    node.DataFromBytes(target.TargetNode.data());
    CDeviceRecord device;
    device.FromBytes(target.TargetDevice.data());
    if (const std::optional<WriteEntry> entry = EntryOf(outcome, fw::DecodeCp1251(node.Name()),
                                                        fw::DecodeCp1251(device.Name()), program_))
        Append(*entry);
}

void WriteJournal::Append(const WriteEntry& entry) {
    const std::string problem = file_.Append(JournalLine(entry));
    if (!problem.empty() && report_) report_(problem);
}

}  // namespace writelog
