#pragma once
// The line at the foot of the panel, always present, centred across the width, 11-point faint:
// "Version <current version>", and while nothing is on offer a middle dot and then
// "Checking…" during a check the user asked for, else the answer of the last check as given,
// else an underlined "Check for updates" that runs check(manual: true). While a release is on
// offer the line shows the version alone (the offer row above it says the rest).
#include <QWidget>

#include "update/views/UpdateSource.h"

class QAbstractButton;
class TextLine;

namespace update {

class VersionLine : public QWidget {
    Q_OBJECT

public:
    explicit VersionLine(UpdateSource& updates, QWidget* parent = nullptr);

    // What follows the version after the middle dot.
    struct Content {
        enum class Tail { none, note, checkButton };
        QString version;  // "Version " and the current version
        Tail tail = Tail::none;
        QString note;  // Tail::note: "Checking…" or the answer
    };
    static Content content(const UpdateState& state);

    TextLine* versionText() const { return version_; }
    TextLine* dot() const { return dot_; }
    TextLine* note() const { return note_; }
    QAbstractButton* checkButton() const { return check_; }

private:
    void refresh();

    UpdateSource& updates_;
    TextLine* version_;
    TextLine* dot_;
    TextLine* note_;
    QAbstractButton* check_;
};

}  // namespace update
