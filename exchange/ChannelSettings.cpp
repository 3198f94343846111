#include "exchange/ChannelSettings.h"

ChannelSettings LoadChannelSettings(ISettingsStore& store) {
    // The member initialisers of ChannelSettings supply the fallback for each key, so a default is
    // changed there and not here.
    const ChannelSettings defaults;
    ChannelSettings s;
    const std::string section = kChannelSection;
    s.CommNum = store.GetProfileInt(section, "CommNum", defaults.CommNum);
    s.BaudRate = store.GetProfileInt(section, "BaudRate", defaults.BaudRate);
    s.InitString = store.GetProfileString(section, "InitString", defaults.InitString);
    s.DialMode = store.GetProfileInt(section, "DialMode", defaults.DialMode);
    s.ModemConnectTimeout =
        store.GetProfileInt(section, "ModemConnectTimeout", defaults.ModemConnectTimeout);
    s.NumOfTry = store.GetProfileInt(section, "NumOfTry", defaults.NumOfTry);
    s.ErrTimeout = store.GetProfileInt(section, "ErrTimeout", defaults.ErrTimeout);
    // Kept as one byte in the record: only the low byte of the stored integer counts.
    s.UseCalcHwTout =
        static_cast<uint8_t>(store.GetProfileInt(section, "UseCalcHwTout", defaults.UseCalcHwTout));
    s.HardwareTout = store.GetProfileInt(section, "HardwareTout", defaults.HardwareTout);
    s.PollPeriodMs = store.GetProfileInt(section, "PollPeriodMs", defaults.PollPeriodMs);
    return s;
}

void SaveChannelSettings(ISettingsStore& store, const ChannelSettings& s) {
    // Section and key names must match those in LoadChannelSettings, or a saved value would come
    // back as its default.
    const std::string section = kChannelSection;
    store.WriteProfileInt(section, "CommNum", s.CommNum);
    store.WriteProfileInt(section, "BaudRate", s.BaudRate);
    store.WriteProfileString(section, "InitString", s.InitString);
    store.WriteProfileInt(section, "DialMode", s.DialMode);
    store.WriteProfileInt(section, "ModemConnectTimeout", s.ModemConnectTimeout);
    store.WriteProfileInt(section, "NumOfTry", s.NumOfTry);
    store.WriteProfileInt(section, "ErrTimeout", s.ErrTimeout);
    store.WriteProfileInt(section, "UseCalcHwTout", s.UseCalcHwTout);
    store.WriteProfileInt(section, "HardwareTout", s.HardwareTout);
    store.WriteProfileInt(section, "PollPeriodMs", s.PollPeriodMs);
}

std::string ModemInitLine(const std::string& initString) {
    // 257 bytes of text, 2 for CR LF and 1 for the terminating zero fill the 260-byte buffer
    // exactly; an empty string yields just the line end.
    return initString.substr(0, kInitStringRoom) + "\r\n";
}

int32_t ReadTimeoutMs(const ChannelSettings& settings) {
    return settings.UseCalcHwTout != 0 ? 0 : kHardwareTimeoutRange.Clamp(settings.HardwareTout);
}

int32_t AttemptsPerRequest(const ChannelSettings& settings) {
    return kAttemptsRange.Clamp(settings.NumOfTry);
}

int32_t PauseBetweenTriesMs(const ChannelSettings& settings) {
    return kPauseRange.Clamp(settings.ErrTimeout) * 1000;  // 3 600 000 at most: no overflow
}

int32_t ModemConnectTimeoutS(const ChannelSettings& settings) {
    return kModemTimeoutRange.Clamp(settings.ModemConnectTimeout);
}

int32_t PollPeriodMs(const ChannelSettings& settings) {
    // For example, -5 becomes 0 and 4000000 becomes 3600000.
    return kPollPeriodRange.Clamp(settings.PollPeriodMs);
}
