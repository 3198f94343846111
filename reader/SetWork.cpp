/*
 * Does the settings-set work on one meter already found: saves its values as a set file, or
 * compares a set with them and, when asked, writes the differences. RunSetWork builds a runner
 * over the engine for each call, and the other functions turn its results into text. Nothing is
 * printed here: the lines are returned to the caller. Failures to read or save go into the row's
 * result, while the outcome of comparing or writing goes into its set column.
 */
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

// Lets the runner reach the engine's fields and see the interrupt flag without knowing either. It
// keeps a reference, so the engine must outlive it.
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
    // Values without items, or with item lists of different lengths, cannot be paired by position
    // and are shown whole on one line.
    if (from.empty() || from.size() != to.size())
        return head + sets::ValueText(d.param, d.meter) + " -> " + sets::ValueText(d.param, d.set) +
               suffix + "\n";
    std::string lines;
    // Items are paired by position and those with equal states are left out: three items of which
    // one changed give one line.
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i].state != to[i].state)
            lines +=
                head + from[i].name + ": " + from[i].state + " -> " + to[i].state + suffix + "\n";
    return lines;
}

// What a set saved from an older meter leaves out: ", без параметров 40,
// 41, ...: нет в этом приборе (ПО 15)", or nothing.
std::string NotSavedText(const params::DeviceValues& values) {
    std::string missing;
    // Looks at the whole list of set parameters against the firmware just read, so the user learns
    // which ones the file lacks.
    for (const uint16_t param : sets::kSetParams)
        if (!sets::OnFirmware(param, values.firmware))
            missing += (missing.empty() ? "" : ", ") + params::FormatInt(param);
    if (missing.empty()) return {};
    return ", без параметров " + missing + ": " + sets::NotOnMeterText(values.firmware);
}

// "<meter>: 39 Состав индикации: нет в этом приборе (ПО 15), <what>" for
// each row the meter lacks.
std::string NotOnMeterLines(const Meter& meter, const std::vector<sets::SetDifference>& rows,
                            const std::string& what) {
    std::string lines;
    for (const sets::SetDifference& d : rows)
        if (!d.onMeter)
            lines += meter.Label() + ": " + ParamTitle(d.param) + ": " +
                     sets::NotOnMeterText(d.firmware) + ", " + what + "\n";
    return lines;
}

std::string SaveSet(sets::SetRunner& runner, const Meter& meter, const SetSetup& setup,
                    SummaryRow& row) {
    const std::vector<uint16_t> all(sets::kSetParams.begin(), sets::kSetParams.end());
    const sets::FreshValues fresh = runner.ReadFresh(all);
    // A failed read returns before the file is touched, so a set saved earlier under this path
    // stays as it was.
    if (!fresh.ok) {
        row.result = fresh.error;
        return {};
    }
    const sets::SettingsSet set =
        sets::SetOfValues(fresh.values, meter.nodeName, meter.deviceName, sets::SetTimeText());
    const fw::AtomicWriteResult written =
        fw::WriteFileAtomically(setup.path, sets::SetFileText(set));
    if (!written.Ok()) {
        // Replacing the result makes the run count this meter as not read, although its report has
        // been written.
        row.result = "файл набора " + setup.path + ": " + fw::SystemErrorText(written.systemError);
        return {};
    }
    row.set = kSetSaved;
    return meter.Label() + ": набор сохранён в " + setup.path + NotSavedText(fresh.values) + "\n";
}

// One word for many rows, the worst outcome winning: a mismatch beside a refused row gives
// kSetRefused. Rows for parameters the meter lacks do not affect it.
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

    // Sent before the values are read, and for real writing alone: comparing and a dry run send no
    // password.
    if (setup.action == SetAction::Apply && setup.hasPassword && !setup.dryRun) {
        engine.SetPassword(setup.password);
        std::string reason;
        if (!runner.SendPassword(reason)) {
            // The result stays "ok" because the meter was read; the set column is what makes
            // ReadRun::Run report the failure.
            row.set = kSetRefused;
            return meter.Label() + ": пароль не принят: " + reason + "\n";
        }
    }
    // Asks for just the parameters the set holds, so a smaller set means a shorter exchange.
    const sets::FreshValues fresh = runner.ReadFresh(sets::ParamsOf(setup.set));
    if (!fresh.ok) {
        row.result = fresh.error;
        return {};
    }
    const std::vector<sets::SetDifference> rows = sets::CompareSet(setup.set, fresh.values);
    // Save has already returned, so what remains is a comparison, a dry run or real writing.
    const bool comparing = setup.action == SetAction::Compare || setup.dryRun;
    std::string lines =
        NotOnMeterLines(meter, rows, comparing ? "не сравнивается" : "не записывается");
    if (!sets::AnyDifference(rows)) {
        // Lines about parameters the meter lacks are still returned with this word, so an equal
        // set may come with text.
        row.set = kSetEqual;
        return lines;
    }
    if (comparing) {
        const std::string suffix = setup.dryRun ? ": было бы записано" : "";
        for (const sets::SetDifference& d : rows)
            if (d.differs) lines += DifferenceLines(meter, d, suffix);
        row.set = kSetMismatch;
        return lines;
    }
    // Only parameters that differ are handed to Apply; those already equal are not asked to be
    // written.
    std::vector<uint16_t> differing;
    for (const sets::SetDifference& d : rows)
        if (d.differs) differing.push_back(d.param);
    const sets::ApplyResult result = runner.Apply(differing, setup.set, fresh.values);
    for (const sets::RowResult& r : result.rows) {
        if (r.state == sets::RowState::NotOnMeter) continue;  // told above
        // The result row has no values of its own, so they come from the comparison made before
        // writing. Its parameter must be among those rows, as the match is used directly.
        const auto d = std::find_if(rows.begin(), rows.end(), [&](const sets::SetDifference& x) {
            return x.param == r.param;
        });
        // The line shows the intended change followed by its outcome, with the detail in brackets
        // when there is one. The old value is the one read before writing.
        std::string suffix = std::string(": ") + sets::RowStateText(r.state);
        if (!r.detail.empty()) suffix += " (" + r.detail + ")";
        lines += DifferenceLines(meter, *d, suffix);
    }
    row.set = SummaryWord(result);
    return lines;
}

}  // namespace reader
