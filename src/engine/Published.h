#pragma once
// The one way a published value changes: store it, and emit its change signal only when it moved.

// True when the value moved.
template <typename T, typename Owner>
bool publish(T& field, const T& value, Owner& owner, void (Owner::*changed)()) {
    if (field == value) return false;
    field = value;
    emit(owner.*changed)();
    return true;
}
