// The panel's services over the platform layer: the one panel file that reaches the system.
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <algorithm>

#include "kit/Kit.h"
#include "kit/Palette.h"
#include "panel/PanelServices.h"
#include "platform/Appearance.h"
#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "platform/Events.h"
#include "platform/IconFamily.h"
#include "platform/LoginItem.h"
#include "platform/ReduceMotion.h"
#include "platform/Workspace.h"
#include "platform/qt/StateWatcher.h"
#include "system/FontSmoothing.h"

namespace {

namespace loginitem = platform::loginitem;

std::optional<QString> text(int error) {
    if (error == 0) return std::nullopt;
    return QString::fromStdString(loginitem::errorText(error));
}

// A dialog nested in a popup: swallows the presses that land outside it (Qt hands them to the
// topmost popup, which would close), and draws its edge, which no window manager frames.
class NestedDialog : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = static_cast<QWidget*>(watched);
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
                return !dialog->rect().contains(
                    static_cast<QMouseEvent*>(event)->position().toPoint());
            case QEvent::Paint: {
                QPainter painter(dialog);
                painter.setPen(dialog->palette().color(QPalette::Mid));
                painter.drawRect(dialog->rect().adjusted(0, 0, -1, -1));
                return false;
            }
            default:
                return false;
        }
    }
};

// A chooser of application bundles in front of `over`: bundles are folders, so the dialog picks
// folders, several at a time. Every chosen item goes on, so one that is no application is
// reported rather than dropped.
// Over the panel's popover any ordinary window closes the popover and the chooser with it, so
// the chooser opens none of its own: it changes no files (no folders made, nothing deleted or
// renamed, each of which may end in a message box), and a typed name of nothing that exists
// leaves it open, where the dialog would say so in a message box.
class BundleChooser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (std::any_of(chosen.begin(), chosen.end(),
                        [](const QString& path) { return !QFileInfo::exists(path); })) {
            QApplication::beep();
            return;
        }
        QFileDialog::accept();
    }
};

std::optional<QStringList> chooseBundles(QWidget* over) {
    BundleChooser dialog(
        over, QStringLiteral("Pause Paper Screen in Apps"),
        QString::fromStdString(platform::workspace::applicationsDirectory().string()));
    putInFront(dialog, over);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add Apps"));
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        if (qobject_cast<QListView*>(view) || qobject_cast<QTreeView*>(view))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.selectedFiles();
}

}  // namespace

void putInFront(QDialog& dialog, QWidget* over) {
    QWidget* window = over ? over->window() : nullptr;
    if (!window || window->windowType() != Qt::Popup) {
        dialog.setParent(window, dialog.windowFlags());
        return;
    }
    // Qt closes an open popup when an ordinary window shows, and gives every click to the popup
    // while it is open; a popup opened from it stacks on it instead. Like every popup it stands
    // outside the window manager, which would not answer a request to focus it: the application
    // would lose the keyboard, and Qt closes every popup then.
    dialog.setParent(window, Qt::Popup | Qt::X11BypassWindowManagerHint);
    dialog.installEventFilter(new NestedDialog(&dialog));
}

QImage bundleIcon(const QString& bundlePath, int points) {
    const auto info = platform::workspace::bundleInfo(bundlePath.toStdString());
    if (!info.icon) return QImage();
    const auto png = platform::iconfamily::png(*info.icon, 2 * points);
    if (!png) return QImage();
    return QImage::fromData(png->data(), int(png->size()), "PNG");
}

QString makerSiteUrl() {
    return QStringLiteral(MIRL_MAKER_SITE);
}

PanelServices systemServices() {
    Palette::setSystemAppearance(
        [] { return platform::appearance::isDark() ? Appearance::dark : Appearance::light; });
    static const QMetaObject::Connection appearance = QObject::connect(
        &platform::qt::StateWatcher::shared(), &platform::qt::StateWatcher::notificationPosted,
        qApp, [](platform::events::Center center, const QString& name) {
            if (center == platform::events::Center::distributed &&
                name == QLatin1String(platform::events::kThemeChangedNotification))
                Palette::systemAppearanceChanged();
        });
    Kit::setReduceMotionSource(platform::reducemotion::isOn);
    PanelServices s;
    s.fontSmoothingDisabled = [] { return FontSmoothing::isDisabled(); };
    s.setFontSmoothingDisabled = [](bool disabled) {
        FontSmoothing::set(disabled, FontSmoothing::suite(), platform::Defaults::standard());
    };
    s.loginStatus = [] {
        switch (loginitem::status()) {
            case loginitem::Status::enabled:
                return PanelServices::LoginStatus::enabled;
            case loginitem::Status::requiresApproval:
                return PanelServices::LoginStatus::requiresApproval;
            case loginitem::Status::notFound:
                return PanelServices::LoginStatus::notFound;
            case loginitem::Status::disabled:
                break;
        }
        return PanelServices::LoginStatus::notRegistered;
    };
    s.registerLogin = [] { return text(loginitem::registerApp()); };
    s.unregisterLogin = [] { return text(loginitem::unregister()); };
    s.openLoginItemsSettings = [] { loginitem::openSystemSettingsLoginItems(); };
    s.openUrl = [](const QString& url) { platform::workspace::open(url.toStdString()); };
    s.applicationIcon = [](const QString& identifier) {
        const auto bundle = platform::workspace::urlForApplication(identifier.toStdString());
        return bundle ? bundleIcon(QString::fromStdString(bundle->string()), 18) : QImage();
    };
    s.ownIcon = [] {
        const auto bundle = platform::bundle::enclosingBundlePath();
        return bundle ? bundleIcon(QString::fromStdString(bundle->string()), 48) : QImage();
    };
    s.chooseApplications = chooseBundles;
    s.terminateApp = [] { QCoreApplication::quit(); };
    return s;
}
