#include "reader/SetWork.h"

#include "base/AtomicFile.h"
#include "base/SystemError.h"
#include "params/ValueText.h"
#include "reader/Interrupt.h"
#include "reader/TerminalEngine.h"
#include "sets/SetRunner.h"

#include <algorithm>
#include <vector>

namespace reader {
namespace {

class TerminalHost : public sets::ISetHost {
public:
    explicit TerminalHost(TerminalEngine& engine) : engine_(engine) {}
    void PutFieldText(int fieldId, const std::string& text) override {
        engine_.SetFieldText(fieldId, text);
    }
    void Idle() override {}
    bool StopAsked() override { return Interrupted(); }

private:
    TerminalEngine& engine_;
};

std::string ParamTitle(uint16_t param) {
    return params::FormatInt(param) + " " + sets::SetParamLabel(param);
}

// "<meter>: 4 Зона нечувствительности, м³/ч: 0.036 -> 0.072<suffix>", item
// by item for the composition and the output modes.
std::string DifferenceLines(const Meter& meter, const sets::SetDifference& d,
                            const std::string& suffix) {
    const std::string head = meter.Label() + ": " + ParamTitle(d.param) + ": ";
    const std::vector<sets::ValueItem> from = sets::ValueItems(d.param, d.meter);
    const std::vector<sets::ValueItem> to = sets::ValueItems(d.param, d.set);
    if (from.empty() || from.size() != to.size())
        return head + sets::ValueText(d.param, d.meter) + " -> " + sets::ValueText(d.param, d.set) +
               suffix + "\n";
    std::string lines;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].state != to[i].state)
            lines +=
                head + from[i].name + ": " + from[i].state + " -> " + to[i].state + suffix + "\n";
    return lines;
}

std::string SaveSet(sets::SetRunner& runner, const Meter& meter, const SetSetup& setup,
                    SummaryRow& row) {
    const std::vector<uint16_t> all(sets::kSetParams.begin(), sets::kSetParams.end());
    const sets::FreshValues fresh = runner.ReadFresh(all);
    if (!fresh.ok) {
        row.result = fresh.error;
        return {};
    }
    const sets::SettingsSet set =
        sets::SetOfValues(fresh.values, meter.nodeName, meter.deviceName, sets::SetTimeText());
    const fw::AtomicWriteResult written =
        fw::WriteFileAtomically(setup.path, sets::SetFileText(set));
    if (!written.Ok()) {
        row.result = "set file " + setup.path + ": " + fw::SystemErrorText(written.systemError);
        return {};
    }
    row.set = kSetSaved;
    return meter.Label() + ": set saved to " + setup.path + "\n";
}

const char* SummaryWord(const sets::ApplyResult& result) {
    using sets::RowState;
    const auto any = [&](RowState state) {
        return std::any_of(result.rows.begin(), result.rows.end(),
                           [&](const sets::RowResult& r) { return r.state == state; });
    };
    if (any(RowState::Refused) || any(RowState::Changed) || any(RowState::NotWritten))
        return kSetRefused;
    if (any(RowState::Mismatch)) return kSetMismatch;
    return kSetApplied;
}

}  // namespace

std::string RunSetWork(TerminalEngine& engine, const Meter& meter, const SetSetup& setup,
                       SummaryRow& row) {
    TerminalHost host(engine);
    sets::SetRunner runner(engine, engine.Tap(), host);
    if (setup.action == SetAction::Save) return SaveSet(runner, meter, setup, row);

    std::string lines;
    if (setup.action == SetAction::Apply && setup.hasPassword && !setup.dryRun) {
        engine.SetPassword(setup.password);
        std::string reason;
        if (!runner.SendPassword(reason)) {
            row.set = kSetRefused;
            return meter.Label() + ": password not accepted: " + reason + "\n";
        }
    }
    const sets::FreshValues fresh = runner.ReadFresh(sets::ParamsOf(setup.set));
    if (!fresh.ok) {
        row.result = fresh.error;
        return {};
    }
    const std::vector<sets::SetDifference> rows = sets::CompareSet(setup.set, fresh.values);
    if (!sets::AnyDifference(rows)) {
        row.set = kSetEqual;
        return {};
    }
    if (setup.action == SetAction::Compare || setup.dryRun) {
        const std::string suffix = setup.dryRun ? ": would be written" : "";
        for (const sets::SetDifference& d : rows)
            if (d.differs) lines += DifferenceLines(meter, d, suffix);
        row.set = kSetMismatch;
        return lines;
    }
    std::vector<uint16_t> differing;
    for (const sets::SetDifference& d : rows)
        if (d.differs) differing.push_back(d.param);
    const sets::ApplyResult result = runner.Apply(differing, setup.set, fresh.values);
    for (const sets::RowResult& r : result.rows) {
        const auto d = std::find_if(rows.begin(), rows.end(), [&](const sets::SetDifference& x) {
            return x.param == r.param;
        });
        std::string suffix = std::string(": ") + sets::RowStateText(r.state);
        if (!r.detail.empty()) suffix += " (" + r.detail + ")";
        lines += DifferenceLines(meter, *d, suffix);
    }
    row.set = SummaryWord(result);
    return lines;
}

}  // namespace reader
