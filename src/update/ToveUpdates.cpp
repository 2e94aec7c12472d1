/*
 * Takes an update from check to relaunch on the main thread: a check fills the offer, install()
 * downloads it, and the finished download is installed, followed by a relaunch and a quit. The
 * client's callbacks arrive on its own thread, so they change the stage only through queued calls
 * to this object. On that thread the code reads only parts of env_ that are not written after
 * construction. The stage and checkInFlight_ together keep checks, downloads and installs from
 * overlapping.
 */
#include "update/ToveUpdates.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QUuid>
#include <system_error>

#include "platform/Bundle.h"
#include "platform/SystemTools.h"

namespace update {

namespace fs = std::filesystem;

namespace {

constexpr int kFirstCheckMs = 30'000;
constexpr int kWakeDelayMs = 20'000;
constexpr auto kVersionTimeout = std::chrono::seconds(60);
constexpr auto kOpenTimeLimit = std::chrono::seconds(30);

}  // namespace

ToveUpdates::Environment ToveUpdates::Environment::current() {
    Environment env;
    env.info = platform::bundle::infoDictionary();
    if (auto path = platform::bundle::enclosingBundlePath()) env.bundlePath = *path;
    if (auto identifier = platform::bundle::mainIdentifier()) env.bundleIdentifier = *identifier;
    return env;
}

ToveUpdates::ToveUpdates(QObject* parent) : ToveUpdates(Environment::current(), parent) {}

ToveUpdates::ToveUpdates(Environment environment, QObject* parent)
    : QObject(parent), env_(std::move(environment)) {
    // The handshake of the relaunch: the build the previous process installed.
    std::int64_t updatedTo = 0;
    if (auto value = env_.defaults.object("toveUpdatedTo"))
        updatedTo = plist::exactInteger(*value).value_or(0);
    // The first test matters because a missing or non-integer mark reads as 0, which would
    // otherwise match a current build of 0. With a mark of 42, build 42 counts as just updated and
    // build 41 does not.
    justUpdated_ = currentBuild() > 0 && updatedTo == currentBuild();
    // Removed whether it matched or not, so the message belongs to a single launch.
    env_.defaults.remove("toveUpdatedTo");
    if (justUpdated_) answer_ = kAnswerUpdated;

    firstCheck_.setSingleShot(true);
    firstCheck_.setInterval(kFirstCheckMs);
    // Six hours are 21,600 s, or 21,600,000 ms, which fits an int.
    periodic_.setInterval(static_cast<int>(kCheckPeriodSeconds * 1000));
    periodic_.setTimerType(Qt::VeryCoarseTimer);  // a tolerance well above a tenth is fine
    wakeCheck_.setSingleShot(true);
    wakeCheck_.setInterval(kWakeDelayMs);
    for (QTimer* timer : {&firstCheck_, &periodic_, &wakeCheck_})
        connect(timer, &QTimer::timeout, this, [this] { check(false); });
}

ToveUpdates::~ToveUpdates() {
    // The client's destructor waits for its thread, so an install already running there finishes
    // first. Calls it had queued for this object are dropped by Qt when the QObject goes.
    client_.reset();  // stops the queue before anything it may post to is gone
    for (platform::Task& opener : openers_) opener.terminate();  // none outlives the model
}

void ToveUpdates::setAnswer(std::optional<std::string> answer) {
    if (answer == answer_) return;
    answer_ = std::move(answer);
    emit answerChanged();
}

void ToveUpdates::setAvailable(std::optional<Release> release) {
    if (release == available_) return;  // an unchanged feed publishes nothing
    available_ = std::move(release);
    emit availableChanged();
}

// The new stage is stored before the signal, so a slot that calls stage() already sees it.
void ToveUpdates::setStage(Stage stage) {
    if (stage == stage_) return;
    stage_ = std::move(stage);
    emit stageChanged();
}

std::int64_t ToveUpdates::currentBuild() const {
    return buildOf(env_.info);
}

std::string ToveUpdates::currentVersion() const {
    return versionOf(env_.info);
}

// An empty path means no enclosing bundle was found; install() then opens the download page.
bool ToveUpdates::canInstallInPlace() const {
    return !env_.bundlePath.empty() && UpdateInstaller::canReplace(env_.bundlePath);
}

QUrl ToveUpdates::versionInfoURL() const {
    return QUrl(QString::fromStdString(env_.updateAddress + "/tove/version.json"));
}

QUrl ToveUpdates::downloadPageURL() const {
    return QUrl(QString::fromStdString(env_.updateAddress + "/tove/#download"));
}

// Called on the main thread only, by check() and install(), so the lazy creation needs no lock.
UpdateClient& ToveUpdates::client() {
    if (!client_) client_ = std::make_unique<UpdateClient>(env_.client);
    return *client_;
}

void ToveUpdates::start() {
    // A second start of a running QTimer would begin its wait again, so repeated calls must stop
    // here.
    if (started_) return;
    started_ = true;
    firstCheck_.start();
    periodic_.start();
}

void ToveUpdates::didWake() {
    // A further wake within the 20 s restarts the single-shot timer, so the delay counts from the
    // latest wake.
    if (wakeCheckDue(lastChecked_, env_.now(), kCheckPeriodSeconds)) wakeCheck_.start();
}

void ToveUpdates::check(bool manual) {
    if (stage_.busy() || stage_.kind == Stage::Kind::checking) return;
    if (manual) {
        setStage(Stage::checking());
        setAnswer(std::nullopt);
    }
    // This test comes after the stage change on purpose. If the user asks while an automatic
    // request is out, the stage is already `checking` when the reply arrives, and checkFinished()
    // judges it as a user's check.
    if (checkInFlight_) return;  // the outstanding request will answer
    checkInFlight_ = true;

    QUrl address = versionInfoURL();
    if (auto value = env_.defaults.object("toveUpdateURL")) {
        const std::string* text = value->asString();
        // A stored address replaces the built-in one only if it passes both tests; a non-string
        // value or one starting with "HTTPS:" is ignored.
        if (text && parsesAsAddress(*text) && isAcceptedScheme(*text))
            address = QUrl(QString::fromStdString(*text));
    }
    const QByteArray agent = QByteArray("MirlTove/") + QByteArray::fromStdString(currentVersion());
    client().get(address, agent, kVersionTimeout, [this](UpdateClient::Response response) {
        auto result = releaseFromResponse(response);
        QMetaObject::invokeMethod(
            this, [this, result] { checkFinished(result); }, Qt::QueuedConnection);
    });
}

void ToveUpdates::checkFinished(std::optional<Release> result) {
    // Cleared before any return, since a dropped verdict would otherwise block every later check.
    checkInFlight_ = false;
    // The stage is read as it is now, not as it was when the request left.
    const CheckVerdict verdict = decideCheck(stage_.kind, result, currentBuild());
    if (verdict.dropped) return;
    if (verdict.toIdle) setStage(Stage::idle());
    if (verdict.refreshed) {
        lastChecked_ = env_.now();
        setAvailable(verdict.offer);
    }
    if (verdict.answer) setAnswer(verdict.answer);
}

void ToveUpdates::install() {
    if (!available_ || stage_.busy()) return;
    if (!canInstallInPlace()) {
        openDownloadPage();
        return;
    }
    setStage(Stage::downloading(0));
    // A copy, because a later check may replace available_ while this download runs, and the file
    // must be installed against the release it was fetched for.
    const Release release = *available_;
    client().download(
        QUrl(QString::fromStdString(release.url)),
        [this](double fraction) {
            QMetaObject::invokeMethod(
                this,
                [this, fraction] {
                    // A late report never revives a finished download.
                    if (stage_.kind == Stage::Kind::downloading)
                        setStage(Stage::downloading(fraction));
                },
                Qt::QueuedConnection);
        },
        [this, release](UpdateClient::Download download) { downloadDone(download, release); });
}

// The opener runs beside the main thread, so a slow or hung one never holds up the panel. It
// has the time limit to finish; then it is ended if need be, and reaped.
void ToveUpdates::openDownloadPage() {
    using platform::Task;
    openers_.push_back(Task::launch("/usr/bin/open", {downloadPageURL().toString().toStdString()},
                                    Task::Stream::Null, Task::Stream::Null));
    // List iterators stay valid while other openers are added or erased, so the timer can keep
    // this one.
    const auto opener = std::prev(openers_.end());
    QTimer::singleShot(kOpenTimeLimit, this, [this, opener] {
        opener->terminate();
        openers_.erase(opener);
    });
}

void ToveUpdates::postFailure(const std::string& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { setStage(Stage::failed(message)); }, Qt::QueuedConnection);
}

// On the client's queue.
void ToveUpdates::downloadDone(const UpdateClient::Download& download, const Release& release) {
    // A file address has no HTTP status, so its 0 must not count as a bad one.
    const bool badStatus = download.isHttp && (download.status < 200 || download.status > 299);
    if (!download.error.isEmpty() || download.file.isEmpty() || badStatus) {
        if (!download.file.isEmpty()) UpdateInstaller::remove(download.file.toStdString());
        // A 404 arrives with an empty error and no file, and so gets the general text.
        const std::string text =
            download.error.isEmpty() ? kServerSaidNo : download.error.toStdString();
        postFailure(UpdateInstaller::Failure::download(text).what());
        return;
    }
    const fs::path image =
        QDir::temp()
            .filePath("MirlTove-" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() +
                      ".dmg")
            .toStdString();
    std::error_code moved;
    // The client puts its file in the same temporary directory, so a rename is enough. The
    // error_code form keeps a failure from throwing out of the callback.
    fs::rename(download.file.toStdString(), image, moved);
    if (moved) {
        UpdateInstaller::remove(download.file.toStdString());
        postFailure(moved.message());
        return;
    }
    // Posted before the installer blocks this thread, and so ahead of the failure or relaunch that
    // follows it.
    QMetaObject::invokeMethod(
        this, [this] { setStage(Stage::installing()); }, Qt::QueuedConnection);
    try {
        UpdateInstaller::install(image, release, env_.bundleIdentifier, env_.bundlePath,
                                 env_.installer);
    } catch (const std::exception& error) {
        UpdateInstaller::remove(image);
        postFailure(error.what());
        return;
    }
    const fs::path bundle = env_.bundlePath;
    QMetaObject::invokeMethod(
        this, [this, bundle, release] { relaunch(bundle, release); }, Qt::QueuedConnection);
    UpdateInstaller::remove(image);
}

platform::process::SpawnResult ToveUpdates::startRelaunch(pid_t pid, const fs::path& bundle) {
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    platform::process::SpawnOptions options;
    options.ownProcessGroup = true;  // not ended by a signal to our group as we quit
    options.stdoutFd = options.stderrFd = null;
    // With `sh -c`, the arguments after the script become $0 (the pid) and $1 (the bundle path),
    // so spaces or quotes in the path need no escaping.
    auto result = platform::tools::spawn(
        "/bin/sh", {"-c", relaunchScript(), std::to_string(pid), bundle.string()}, options);
    if (null >= 0) ::close(null);
    return result;
}

void ToveUpdates::relaunch(const fs::path& bundle, const Release& release) {
    const pid_t waitFor = env_.relaunchAfter > 0 ? env_.relaunchAfter : ::getpid();
    // The shell must be running before this process quits. If it fails to start, the application
    // stays open and no mark is written.
    if (!startRelaunch(waitFor, bundle).ok()) {
        setStage(Stage::failed(kRelaunchFailed));
        return;
    }
    // Read by the next launch's constructor, so it has to be stored before terminate_ runs.
    env_.defaults.set("toveUpdatedTo", release.build);
    if (terminate_) terminate_();
}

}  // namespace update
