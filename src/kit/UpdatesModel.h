#pragma once
// The update checker's side of the panel, which the updater's views fill in: they link the kit,
// never the panel. The default offers nothing: no update box, no version line, and an answer
// that is always clear.
#include <QObject>

class QWidget;

class UpdatesModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;
    virtual bool hasOffer() const { return false; }
    // The update box for the offer and the version line; nullptr for none.
    virtual QWidget* makeUpdateBox(QWidget* /*parent*/) { return nullptr; }
    virtual QWidget* makeVersionLine(QWidget* /*parent*/) { return nullptr; }
    // Sets the answer of a manual check to none.
    virtual void clearAnswer() {}

signals:
    void changed();
};
