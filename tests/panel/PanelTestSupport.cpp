#include "PanelTestSupport.h"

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

}  // namespace paneltest
