#pragma once
// The application's main menu: "Mirl Tove" with "Quit Mirl Tove" (Ctrl+Q) and "Edit" with Cut,
// Copy, Paste and Select All, whose actions go to the widget that has the keyboard focus. A
// menu-bar application shows no menu bar; the actions are also added to the application's own
// windows, so their shortcuts work there.
#include <QList>
#include <functional>
#include <memory>

class QAction;
class QMenuBar;
class QWidget;

class MainMenu {
public:
    explicit MainMenu(std::function<void()> quit);
    ~MainMenu();

    QMenuBar& bar() { return *bar_; }
    // Every item with a shortcut, for a window to take.
    QList<QAction*> actions() const;
    // Gives `window` the actions, so their shortcuts work while it is active.
    void addTo(QWidget& window) const;

private:
    std::unique_ptr<QMenuBar> bar_;
};
