// The one value store of the meter: DeviceValues, its backup before each
// request, and the Known and Rejected flags of the 256 parameter numbers,
// all behind one lock. The engine's worker writes it; the windows read
// copies. No operation here calls out while holding the lock.
#pragma once

#include "params/DeviceValues.h"

#include <array>
#include <cstdint>
#include <mutex>

namespace params {

using ParamFlags = std::array<uint8_t, 256>;

// A consistent copy of everything, for readers (main window, report).
struct ValueSnapshot {
    DeviceValues values;
    ParamFlags known{};
    ParamFlags rejected{};
};

class ValueStore {
public:
    ValueSnapshot Snapshot() const;
    DeviceValues Values() const;
    DeviceValues SavedValues() const;

    // Runs f(DeviceValues&) under the lock; f must not call out.
    template <class F>
    auto Update(F&& f) {
        std::lock_guard lock(mutex_);
        return f(values_);
    }

    // SavedDeviceValues := DeviceValues / DeviceValues := SavedDeviceValues.
    void Backup();
    void Restore();

    // Start of a device search: every value 0 except the network address.
    void ClearExceptAddress();
    // Start of a device search: all Known and Rejected flags 0.
    void ClearFlags();

    bool IsKnown(uint16_t number) const;
    bool IsRejected(uint16_t number) const;
    void SetKnown(uint16_t number, bool known);
    void SetRejected(uint16_t number, bool rejected);

    uint8_t NetAddress() const;
    void SetNetAddress(uint8_t address);
    uint8_t Firmware() const;
    // Values the settings dialogs set before they start a write.
    void SetIndication(uint16_t bits);
    void SetOutputModes(uint16_t modes);

private:
    mutable std::mutex mutex_;
    DeviceValues values_;
    DeviceValues saved_;
    ParamFlags known_{};
    ParamFlags rejected_{};
};

}  // namespace params
