#pragma once
// The editor of the applications the paper screen pauses for: an explanatory line, one row per
// listed application (icon, name, remove button) sorted by name, and "Add Apps…", which runs the
// chooser and adds the chosen bundles through the engine. When a chosen item has no bundle
// identifier the usable ones are added all the same and the alert "Some apps could not be
// added" shows. Names are plain text everywhere, tool tips included. The compact form (the
// panel's) has no pause note and scrolls more than five rows in 140 points.
#include <QMap>
#include <QWidget>
#include <utility>
#include <vector>

#include "panel/PanelModel.h"
#include "panel/PanelServices.h"

class QMessageBox;
class QScrollArea;
class QVBoxLayout;
class TextLine;
class Pill;

class PaperAppExceptions : public QWidget {
    Q_OBJECT

public:
    using Entry = std::pair<QString, QString>;  // bundle identifier, display name

    PaperAppExceptions(PanelModel& model, const PanelServices& services, bool compact,
                       QWidget* parent = nullptr);

    // The entries by display name (case ignored, digit runs by value, in the user's locale),
    // equal names by bundle identifier in character-code order.
    static std::vector<Entry> sortedApps(const QMap<QString, QString>& apps);

    bool compact() const { return compact_; }
    bool invalidSelection() const { return invalidSelection_; }
    // The alert while it shows, else nullptr.
    QMessageBox* alert() const { return alert_; }
    QScrollArea* scrollArea() const { return scroll_; }
    // The full form's pause note (nullptr in the compact form).
    TextLine* pauseNoteLine() const { return note_; }
    Pill* addButton() const { return add_; }
    // The rows in their order.
    QList<QWidget*> rows() const;
    void chooseApps();
    void refresh();

private:
    void rebuildRows(const std::vector<Entry>& entries);
    void setInvalidSelection(bool invalid);
    QWidget* makeRow(const Entry& entry);

    PanelModel& model_;
    const PanelServices& services_;
    bool compact_;
    bool invalidSelection_ = false;
    TextLine* note_ = nullptr;
    QWidget* rowBox_;
    QVBoxLayout* rowLayout_;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* listSlot_;
    Pill* add_;
    QMessageBox* alert_ = nullptr;
    std::vector<Entry> shown_;
    bool built_ = false;
};
