#pragma once
// What the update views read of the updater and what they ask of it. The views hold no state of
// their own: they redraw from state() on every changed(). ToveUpdatesSource is the one real
// source; tests give their own.
#include <QObject>
#include <optional>
#include <string>

#include "update/Release.h"
#include "update/UpdateLogic.h"

namespace update {

// The updater's published fields and the derived values the views show.
struct UpdateState {
    std::optional<Release> available;
    Stage stage;
    std::optional<std::string> answer;
    std::string currentVersion = "1.0";
    bool canInstallInPlace = false;
};

class UpdateSource : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual UpdateState state() const = 0;
    // The offer row's button.
    virtual void install() = 0;
    // The version line's "Check for updates" (manual is true there).
    virtual void check(bool manual) = 0;
    // The panel clears the answer when it disappears.
    virtual void clearAnswer() = 0;

signals:
    // Any published field moved.
    void changed();
};

}  // namespace update
