// The panel's services over the platform layer: the one panel file that reaches the system.
#include <QApplication>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QIconEngine>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QTreeView>
#include <algorithm>
#include <vector>

#include "kit/GenericAppIcon.h"
#include "kit/Kit.h"
#include "kit/Palette.h"
#include "kit/TextLine.h"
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

// The chooser's size where its content asks for less: room for the sidebar and all four columns.
constexpr int kChooserWidth = 720, kChooserHeight = 440;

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

bool isApplication(const QString& path) {
    return platform::workspace::isApplicationBundle(path.toStdString());
}

// An application's icon in the chooser, read from its bundle when first drawn (on the main
// thread, not where the dialog gathers its folder), else the generic one.
class BundleIconEngine : public QIconEngine {
public:
    explicit BundleIconEngine(QString bundle) : bundle_(std::move(bundle)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        if (!read_) {
            read_ = true;
            image_ = bundleIcon(bundle_, 32);
        }
        if (image_.isNull()) {
            GenericAppIcon::draw(*painter, QRectF(rect));
            return;
        }
        painter->save();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(QRectF(rect), image_);
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1.0);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new BundleIconEngine(bundle_); }
    QString key() const override { return QStringLiteral("BundleIcon"); }

private:
    QString bundle_;
    bool read_ = false;
    QImage image_;
};

// Applications show as applications: their own icon (or the generic one) and their kind.
class BundleIcons : public QFileIconProvider {
public:
    QIcon icon(const QFileInfo& info) const override {
        if (!isApplication(info.filePath())) return QFileIconProvider::icon(info);
        return QIcon(new BundleIconEngine(info.filePath()));
    }
    using QFileIconProvider::icon;
    QString type(const QFileInfo& info) const override {
        return isApplication(info.filePath()) ? QStringLiteral("Application")
                                              : QFileIconProvider::type(info);
    }
};

// A chooser of application bundles in front of `over`: bundles are folders, so the dialog picks
// folders, several at a time, and takes only application bundles (the engine then tells which of
// them it can list): confirming a plain folder alone opens it, as the system's chooser does, and
// any other choice (a bundle that is no application among them) is refused with a beep.
// Over the panel's popover any ordinary window closes the popover and the chooser with it, so
// the chooser opens none of its own: it changes no files (no folders made, nothing deleted or
// renamed, each of which may end in a message box), and a typed name of nothing that exists
// leaves it open, where the dialog would say so in a message box.
class BundleChooser : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    void accept() override {
        const QStringList chosen = selectedFiles();
        if (std::all_of(chosen.begin(), chosen.end(), isApplication) && !chosen.isEmpty()) {
            QFileDialog::accept();
            return;
        }
        // A bundle is no folder to open, even one the dialog would enter.
        if (chosen.size() == 1 && QFileInfo(chosen.front()).isDir() &&
            !platform::bundle::infoDictionaryOf(chosen.front().toStdString())) {
            setDirectory(chosen.front());
            return;
        }
        QApplication::beep();
    }
};

// No window manager frames the chooser over the panel: its title is the first row inside it.
void showTitleInside(QFileDialog& dialog) {
    auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
    if (!grid) return;
    struct Placed {
        QLayoutItem* item;
        int row, column, rows, columns;
    };
    std::vector<Placed> placed;
    int columns = 1;
    while (grid->count() > 0) {
        Placed p{};
        grid->getItemPosition(0, &p.row, &p.column, &p.rows, &p.columns);
        p.item = grid->takeAt(0);
        columns = std::max(columns, p.column + p.columns);
        placed.push_back(p);
    }
    auto* title = new TextLine(dialog.windowTitle(), Palette::ui(13, Palette::Weight::semibold),
                               Palette::Role::ink, &dialog);
    title->setObjectName(QStringLiteral("chooserTitle"));
    title->setAlignment(Qt::AlignCenter);
    grid->addWidget(title, 0, 0, 1, columns);
    for (const Placed& p : placed) grid->addItem(p.item, p.row + 1, p.column, p.rows, p.columns);
}

// The detail view's columns fit what they show: the name takes the room the others leave.
void fitColumns(QFileDialog& dialog) {
    auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
}

std::optional<QStringList> chooseBundles(QWidget* over) {
    BundleIcons icons;
    BundleChooser dialog(
        over, QStringLiteral("Pause Paper Screen in Apps"),
        QString::fromStdString(platform::workspace::applicationsDirectory().string()));
    putInFront(dialog, over);
    Palette::dress(&dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ReadOnly);
    dialog.setIconProvider(&icons);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Add Apps"));
    for (auto* view : dialog.findChildren<QAbstractItemView*>())
        if (qobject_cast<QListView*>(view) || qobject_cast<QTreeView*>(view))
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    showTitleInside(dialog);
    fitColumns(dialog);
    dialog.resize(dialog.sizeHint().expandedTo(QSize(kChooserWidth, kChooserHeight)));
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
