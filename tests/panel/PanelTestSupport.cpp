/*
 * Fakes the two sides a panel talks to. Each model setter stores its value first and only then
 * calls note(), which logs the write and emits changed(), so a slot that reads the getters sees
 * the new value. The services are closures over one FakeSystem: they read its fields when called,
 * so a test can change an answer after the panel is built.
 */
#include "PanelTestSupport.h"

namespace paneltest {

void FakeModel::note(const QString& what) {
    writes << what;
    emit changed();
}

// Pausing is not a panel write, so it emits changed() without touching the writes log.
void FakeModel::setPaused(bool paused) {
    // Read before the assignment, since paperShownChanged() goes out only on a real flip: pausing
    // while enabled_ is false leaves paperShown() false and emits changed() alone.
    const bool was = paperShown();
    paused_ = paused;
    emit changed();
    if (was != paperShown()) emit paperShownChanged();
}

void FakeModel::setEnabled(bool v) {
    const bool was = paperShown();
    enabled_ = v;
    // A bool formats as a number, so the log reads "enabled=1" or "enabled=0".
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
    // The period is a bare index into three slots, so it must convert to 0, 1 or 2.
    hours_[int(p)] = h;
    note(QString("hour%1=%2").arg(int(p)).arg(h));
}
void FakeModel::setPeriodMode(Period p, Mode m) {
    periodModes_[int(p)] = m;
    note(QString("periodMode%1=").arg(int(p)) + Modes::raw(m));
}
bool FakeModel::addPauseApps(const QStringList& paths) {
    // Collects paths over all calls, the skipped ones included.
    added_ << paths;
    // "/Applications/Iris.app" is listed as id "id.Iris.app" with the name "Iris.app".
    for (const QString& path : paths)
        if (!path.contains("nobundle"))
            apps_.insert("id." + path.section('/', -1), path.section('/', -1));
    note("addPauseApps");
    // Set by the test and independent of the paths, so a skipped path does not by itself make this
    // false.
    return addAnswer_;
}
void FakeModel::removePauseApp(const QString& id) {
    // An unknown id removes nothing but is still logged and signalled.
    apps_.remove(id);
    note("removePauseApp=" + id);
}

// The closures hold `this`, so the FakeSystem must outlive the returned services and stay at its
// address.
PanelServices FakeSystem::services() {
    PanelServices s;
    s.fontSmoothingDisabled = [this] { return smoothingDisabled; };
    s.setFontSmoothingDisabled = [this](bool disabled) {
        // With smoothingSticks false the old value stays, and the next fontSmoothingDisabled()
        // call reports it.
        if (smoothingSticks) smoothingDisabled = disabled;
    };
    s.loginStatus = [this] { return login; };
    // nullopt means success. A set loginError returns before login is touched, so the status stays
    // as it was.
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

}  // namespace paneltest
