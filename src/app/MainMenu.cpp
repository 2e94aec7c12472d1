/*
 * Builds the menus once and shares their actions: the bar owns them, and windows only borrow them
 * through addTo(), so this object has to outlive any use of the shortcuts. Quit runs the callback
 * given at construction, while the edit items look up the focus widget when triggered.
 */
#include "app/MainMenu.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>

namespace {

// Sends an edit action to the first responder: the focus widget, when it has that slot.
void toFocus(const char* slot) {
    if (QWidget* focus = QApplication::focusWidget()) {
        // The lookup needs the full signature, "cut()" for "cut", while invokeMethod takes the
        // bare name. A widget without the slot is passed over.
        const QByteArray signature = QByteArray(slot) + "()";
        if (focus->metaObject()->indexOfMethod(signature.constData()) >= 0)
            QMetaObject::invokeMethod(focus, slot);
    }
}

QAction* addItem(QMenu* menu, const char* title, QKeySequence key, std::function<void()> action) {
    QAction* item = menu->addAction(QString::fromUtf8(title));
    item->setShortcut(key);
    QObject::connect(item, &QAction::triggered, item, std::move(action));
    return item;
}

}  // namespace

MainMenu::MainMenu(std::function<void()> quit) : bar_(std::make_unique<QMenuBar>()) {
    QMenu* app = bar_->addMenu(QStringLiteral("Mirl Tove"));
    app->setTitle(QStringLiteral("Mirl Tove"));
    addItem(app, "Quit Mirl Tove", QKeySequence(Qt::CTRL | Qt::Key_Q), std::move(quit));

    QMenu* edit = bar_->addMenu(QStringLiteral("Edit"));
    addItem(edit, "Cut", QKeySequence(Qt::CTRL | Qt::Key_X), [] { toFocus("cut"); });
    addItem(edit, "Copy", QKeySequence(Qt::CTRL | Qt::Key_C), [] { toFocus("copy"); });
    addItem(edit, "Paste", QKeySequence(Qt::CTRL | Qt::Key_V), [] { toFocus("paste"); });
    addItem(edit, "Select All", QKeySequence(Qt::CTRL | Qt::Key_A), [] { toFocus("selectAll"); });
}

MainMenu::~MainMenu() = default;

// Goes one level deep, which reaches all five items; the menus' own title actions are left out.
QList<QAction*> MainMenu::actions() const {
    QList<QAction*> all;
    for (QAction* top : bar_->actions())
        if (QMenu* menu = top->menu()) all += menu->actions();
    return all;
}

void MainMenu::addTo(QWidget& window) const {
    window.addActions(actions());
}
