#pragma once
// The external monitor lock: while the hold applies, each monitor's brightness is raised to full
// over DDC with its level saved to put back. The engine has no way to find monitors: its list is
// empty, so a pass counts none and nothing is saved. MonitorLock decides.
#include "system/Recovery.h"

class Engine;

class Monitors {
public:
    explicit Monitors(Engine& engine) : engine_(engine) {}

    // The levels to put back, by monitor.
    const Recovery::MonitorLevels& saved() const { return saved_; }
    // How many monitors the last pass locked ("ddcLocked").
    int locked() const { return locked_; }

    // A lock pass while the hold applies, else restore().
    void lock();
    // Puts the saved levels back (not while the displays sleep).
    void restore();
    // restore(), and no monitor counts as locked.
    void release();

private:
    void storeSaved();
    void setLocked(int value);

    Engine& engine_;
    Recovery::MonitorLevels saved_;
    int locked_ = 0;
};
