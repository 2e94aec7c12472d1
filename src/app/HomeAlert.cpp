/*
 * Builds a modal message box from the login item's current status, and turns the button that
 * closed it into one decision: unregister the login item or leave it.
 */
#include "app/HomeAlert.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <csignal>

#include "platform/qt/QtSignalSource.h"

namespace HomeAlert {

std::vector<std::string> buttons(platform::loginitem::Status loginItem) {
    std::vector<std::string> titles{okTitle};
    if (loginItem == platform::loginitem::Status::enabled) titles.emplace_back(dontOpenTitle);
    return titles;
}

bool run() {
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Mirl Tove"));
    box.setText(QString::fromUtf8(messageText));
    box.setInformativeText(QString::fromUtf8(informativeText));
    box.setIcon(QMessageBox::Information);
    std::vector<QPushButton*> added;
    for (const auto& title : buttons(platform::loginitem::status()))
        added.push_back(box.addButton(QString::fromStdString(title), QMessageBox::AcceptRole));
    // The first title is added unconditionally, so front() exists whatever the login item's
    // status.
    box.setDefaultButton(added.front());
    box.activateWindow();
    box.raise();
    // The box's own loop is the only one running, so the source closes the box itself.
    platform::qt::QtSignalSource term(SIGTERM, [&box] { box.done(0); });
    box.exec();
    // The size test comes first because added[1] exists only while the login item is enabled.
    // After a SIGTERM no button was clicked, so this is false.
    const bool dontOpen = added.size() > 1 && box.clickedButton() == added[1];
    if (dontOpen) (void)platform::loginitem::unregister();  // a refusal changes nothing here
    return dontOpen;
}

}  // namespace HomeAlert
