#pragma once
// The system services the panel acts through, as plain functions so tests can stand in for them:
// font smoothing, the login item, the workspace (web pages, application icons), the file chooser
// and the application's quit. systemServices() binds them to the platform layer.
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

struct PanelServices {
    enum class LoginStatus { notRegistered, enabled, requiresApproval, notFound };

    std::function<bool()> fontSmoothingDisabled;
    std::function<void(bool disabled)> setFontSmoothingDisabled;

    std::function<LoginStatus()> loginStatus;
    // Each answers nullopt on success, else the system's description of the failure.
    std::function<std::optional<QString>()> registerLogin;
    std::function<std::optional<QString>()> unregisterLogin;
    std::function<void()> openLoginItemsSettings;

    std::function<void(const QString& url)> openUrl;
    // The icon of the installed application with that bundle identifier; null when none is found.
    std::function<QImage(const QString& bundleIdentifier)> applicationIcon;
    // The application's own icon (null for none).
    std::function<QImage()> ownIcon;
    // The chooser for applications to pause in, in front of the window `over`: every chosen item
    // in order (the engine tells applications from the rest), nullopt on cancel.
    std::function<std::optional<QStringList>(QWidget* over)> chooseApplications;
    // The application's quit path (the delegate's terminateApp).
    std::function<void()> terminateApp;
};

// The icon that a bundle's Info.plist names, as the workspace reads it, from the image that suits
// `points` at 2x; null when it names none or it cannot be read.
QImage bundleIcon(const QString& bundlePath, int points);

// Parents `dialog` to the window that holds `over`, so that it shows in front of it. Over a popup
// (the panel's popover) the dialog shows as a popup nested in it: the popover stays open, the
// dialog takes the keyboard and mouse, and a press outside it is ignored, as a modal window
// ignores one.
void putInFront(QDialog& dialog, QWidget* over);

// The services over the platform layer; terminateApp quits the Qt application unless replaced.
// Also makes the palette follow the system's appearance and the switches its reduce-motion
// setting.
PanelServices systemServices();
// The maker's page for the full application (a setting of the build).
QString makerSiteUrl();
