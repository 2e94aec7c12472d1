#include "PanelTestSupport.h"

#include <QHash>
#include <cmath>

#include <QPainter>
#include <cstdlib>

#include "panel/CottonGrain.h"
#include "panel/Kit.h"
#include "panel/Palette.h"

namespace paneltest {

QApplication& app() {
    static int argc = 1;
    static char name[] = "panel_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *application;
}

void PanelFixture::SetUp() {
    app();
    // No texture, so the background's colours are the palette's and the glow's alone.
    CottonGrain::setImageForTesting(QImage());
    Palette::setSystemAppearance(nullptr);
    Kit::setReduceMotion(false);
}

void PanelFixture::TearDown() {
    CottonGrain::setImageForTesting(std::nullopt);
}

void FakeModel::note(const QString& what) {
    writes << what;
    emit changed();
}

void FakeModel::setPaused(bool paused) {
    const bool was = paperShown();
    paused_ = paused;
    emit changed();
    if (was != paperShown()) emit paperShownChanged();
}

void FakeModel::setEnabled(bool v) {
    const bool was = paperShown();
    enabled_ = v;
    note(QString("enabled=%1").arg(v));
    if (was != paperShown()) emit paperShownChanged();
}
void FakeModel::setMode(Mode m) {
    mode_ = m;
    note(QString("mode=") + Modes::raw(m));
}
void FakeModel::setInk(double v) {
    ink_ = v;
    note(QString("ink=%1").arg(v));
}
void FakeModel::setCotton(double v) {
    cotton_ = v;
    note(QString("cotton=%1").arg(v));
}
void FakeModel::setWarmth(double v) {
    warmth_ = v;
    note(QString("warmth=%1").arg(v));
}
void FakeModel::setGrayscale(bool v) {
    grayscale_ = v;
    note(QString("grayscale=%1").arg(v));
}
void FakeModel::setGrayLevel(double v) {
    grayLevel_ = v;
    note(QString("grayLevel=%1").arg(v));
}
void FakeModel::setColorLevel(double v) {
    colorLevel_ = v;
    note(QString("colorLevel=%1").arg(v));
}
void FakeModel::setNoDither(bool v) {
    noDither_ = v;
    note(QString("noDither=%1").arg(v));
}
void FakeModel::setAutoSchedule(bool v) {
    autoSchedule_ = v;
    note(QString("autoSchedule=%1").arg(v));
}
void FakeModel::setHour(Period p, int h) {
    hours_[int(p)] = h;
    note(QString("hour%1=%2").arg(int(p)).arg(h));
}
void FakeModel::setPeriodMode(Period p, Mode m) {
    periodModes_[int(p)] = m;
    note(QString("periodMode%1=").arg(int(p)) + Modes::raw(m));
}
bool FakeModel::addPauseApps(const QStringList& paths) {
    added_ << paths;
    for (const QString& path : paths)
        if (!path.contains("nobundle"))
            apps_.insert("id." + path.section('/', -1), path.section('/', -1));
    note("addPauseApps");
    return addAnswer_;
}
void FakeModel::removePauseApp(const QString& id) {
    apps_.remove(id);
    note("removePauseApp=" + id);
}

PanelServices FakeSystem::services() {
    PanelServices s;
    s.fontSmoothingDisabled = [this] { return smoothingDisabled; };
    s.setFontSmoothingDisabled = [this](bool disabled) {
        if (smoothingSticks) smoothingDisabled = disabled;
    };
    s.loginStatus = [this] { return login; };
    s.registerLogin = [this]() -> std::optional<QString> {
        if (loginError) return loginError;
        login = needsApproval ? PanelServices::LoginStatus::requiresApproval
                              : PanelServices::LoginStatus::enabled;
        return std::nullopt;
    };
    s.unregisterLogin = [this]() -> std::optional<QString> {
        if (loginError) return loginError;
        login = PanelServices::LoginStatus::notRegistered;
        return std::nullopt;
    };
    s.openLoginItemsSettings = [this] { ++settingsOpened; };
    s.openUrl = [this](const QString& url) { urls << url; };
    s.applicationIcon = [](const QString&) { return QImage(); };
    s.ownIcon = [] { return QImage(); };
    s.chooseApplications = [this](QWidget* over) {
        chooserOver = over;
        return chosen;
    };
    s.terminateApp = [this] { ++quits; };
    return s;
}

QImage render(QWidget& widget, double scale) {
    widget.ensurePolished();
    if (!widget.testAttribute(Qt::WA_Resized)) widget.adjustSize();
    QImage image((widget.size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QColor pixel(const QImage& image, double x, double y) {
    const double s = image.devicePixelRatio();
    return image.pixelColor(int(x * s), int(y * s));
}

bool near(const QColor& a, const QColor& b, int tolerance) {
    return std::abs(a.red() - b.red()) <= tolerance &&
           std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance &&
           std::abs(a.alpha() - b.alpha()) <= tolerance;
}

double contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& c) {
        auto channel = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
               0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::pair<QColor, QColor> textAndBackground(const QImage& image, const QRect& area) {
    const double s = image.devicePixelRatio();
    const QRect pixels(QPoint(int(area.left() * s), int(area.top() * s)), area.size() * s);
    QHash<QRgb, int> counts;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x) ++counts[image.pixel(x, y)];
    QRgb background = 0;
    int most = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it.value() > most) most = it.value(), background = it.key();
    QColor text = QColor::fromRgba(background);
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (contrast(QColor::fromRgba(it.key()), QColor::fromRgba(background)) >
            contrast(text, QColor::fromRgba(background)))
            text = QColor::fromRgba(it.key());
    return {text, QColor::fromRgba(background)};
}

}  // namespace paneltest
