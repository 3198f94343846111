/*
 * Guards the meter's values, their backup and the two flag arrays with one mutex that each method
 * takes for its whole body. Readers get copies, so nothing they hold changes under them. Backup
 * and Restore move only the values; the flags have their own setters and survive both. The mutex
 * is not recursive, so no method here may call another, nor may a function passed to Update.
 */
#include "params/ValueStore.h"

namespace params {

// Copies values and flags under a single lock, which separate calls to Values and IsKnown could
// not guarantee to match.
ValueSnapshot ValueStore::Snapshot() const {
    std::lock_guard lock(mutex_);
    return ValueSnapshot{values_, known_, rejected_};
}

DeviceValues ValueStore::Values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

DeviceValues ValueStore::SavedValues() const {
    std::lock_guard lock(mutex_);
    return saved_;
}

void ValueStore::Backup() {
    std::lock_guard lock(mutex_);
    saved_ = values_;
}

// Before the first Backup the saved copy holds the defaults, so restoring then zeroes the values,
// network address included.
void ValueStore::Restore() {
    std::lock_guard lock(mutex_);
    values_ = saved_;
}

// The backup is left alone, so a Restore after this brings back the older values and the older
// address.
void ValueStore::ClearExceptAddress() {
    std::lock_guard lock(mutex_);
    const uint8_t address = values_.netAddress;
    values_ = DeviceValues{};
    values_.netAddress = address;
}

void ValueStore::ClearFlags() {
    std::lock_guard lock(mutex_);
    known_.fill(0);
    rejected_.fill(0);
}

// A number of 256 or more reads as not known, and the setters ignore it, so the index can't leave
// the array.
bool ValueStore::IsKnown(uint16_t number) const {
    std::lock_guard lock(mutex_);
    return number < known_.size() && known_[number] != 0;
}

bool ValueStore::IsRejected(uint16_t number) const {
    std::lock_guard lock(mutex_);
    return number < rejected_.size() && rejected_[number] != 0;
}

void ValueStore::SetKnown(uint16_t number, bool known) {
    std::lock_guard lock(mutex_);
    if (number < known_.size()) known_[number] = known ? 1 : 0;
}

void ValueStore::SetRejected(uint16_t number, bool rejected) {
    std::lock_guard lock(mutex_);
    if (number < rejected_.size()) rejected_[number] = rejected ? 1 : 0;
}

uint8_t ValueStore::NetAddress() const {
    std::lock_guard lock(mutex_);
    return values_.netAddress;
}

void ValueStore::SetNetAddress(uint8_t address) {
    std::lock_guard lock(mutex_);
    values_.netAddress = address;
}

uint8_t ValueStore::Firmware() const {
    std::lock_guard lock(mutex_);
    return values_.firmware;
}

void ValueStore::SetIndication(uint16_t bits) {
    std::lock_guard lock(mutex_);
    values_.indication = bits;
}

void ValueStore::SetOutputModes(uint16_t modes) {
    std::lock_guard lock(mutex_);
    values_.outputModes = modes;
}

}  // namespace params
