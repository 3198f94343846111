// "Настройки канала связи" (template 105): the operator edits the channel
// settings of the engine. The dialog works on its own copy of the ten
// values; only EditChannelSettings hands them back, and only after OK.
#pragma once

#include <map>

#include "exchange/ChannelSettings.h"
#include "framework/Dialog.h"

#include <cstdint>
#include <string>

class CExchange;

namespace comm {

// The speed list: entry index <-> line speed. A speed the list does not
// offer is shown on entry 4 (19200); the stored value is kept unless the
// operator picks an entry.
int SpeedIndexOfRate(int32_t baudRate);
int32_t RateOfSpeedIndex(int index);  // 0 for an index outside the list

class CChannelDlg : public fw::CDialog {
public:
    explicit CChannelDlg(fw::CDialog* parent = nullptr);

    // The dialog's copy, filled before the run and read after an OK.
    void SetValues(const ChannelSettings& settings);
    ChannelSettings Values() const;

    // The dialog's own copy, in its order.
    int32_t CommNum = 1;
    int32_t BaudRate = 1200;
    int32_t DialMode = 0;
    std::string InitString;
    int32_t ModemConnectTimeout = 0;
    int32_t NumOfTry = 0;
    int32_t ErrTimeout = 0;
    int32_t UseCalcHwTout = 0;
    int32_t HardwareTout = 0;
    int32_t PollPeriodMs = 0;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void MapMessages();
    void FillLists();
    void ShowDialMode();
    void OnPortChanged();
    void OnSpeedChanged();
    void OnTone();
    void OnPulse();
    void OnDefaultInitString();
    void OnUseCalcTimeout();
    void FilterDigits(int fieldId);
    void FilterInitString();
    int32_t FieldNumber(int fieldId) const;
    // The number a field stands for at OK: the stored value itself while the
    // field still shows it untouched (a stored value outside today's range is
    // kept, not cut), else what was typed, in its range.
    int32_t FieldValue(int fieldId, int32_t stored) const;
    void ShowNumber(int fieldId, int32_t value);

    // The texts OnInitDialog showed; ranges apply to what the user types.
    std::map<int, QString> m_shownTexts;
    bool m_showing = false;
};

// "Канал связи...": runs the dialog over a copy of the engine's record; on
// OK the record is replaced as a whole (a connection being opened sees the
// old or the new one, never a mix) and saved. True after OK.
bool EditChannelSettings(CExchange& engine, fw::CDialog* owner);

}  // namespace comm
