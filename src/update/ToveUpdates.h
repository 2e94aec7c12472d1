#pragma once
// The self-update model: looks for a newer build (30 s after start, every six hours, after a
// wake when the last good check is more than six hours old, and when the user asks), holds the
// offered release, the stage of a running check, download or install, and a one-line answer;
// installs an offer in place and relaunches, or sends the user to the download page when this
// copy cannot replace itself.
//
// Everything here runs on the main thread; network completions and the installer run on the
// client's queue and post their results back. A failed automatic check changes nothing; a failed
// user-asked check answers "Couldn't check. Try again later."; every failed download or install
// ends in the stage `failed` with its message.
#include <sys/types.h>
#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "platform/Defaults.h"
#include "platform/Plist.h"
#include "platform/Process.h"
#include "platform/Task.h"
#include "update/Release.h"
#include "update/UpdateClient.h"
#include "update/UpdateInstaller.h"
#include "update/UpdateLogic.h"

namespace update {

class ToveUpdates : public QObject {
    Q_OBJECT
public:
    using Stage = update::Stage;

    // What the model reads of the running application and the system.
    struct Environment {
        std::optional<plist::Dict> info;  // the running bundle's Info.plist
        std::filesystem::path bundlePath;
        std::string bundleIdentifier = "app.mirl.Screen";
        platform::Defaults defaults = platform::Defaults::standard();
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        std::string updateAddress = MIRL_UPDATE_ADDRESS;  // the maker's update server
        UpdateClient::Settings client;
        UpdateInstaller::Options installer;
        pid_t relaunchAfter = 0;  // the process whose end the reopening waits for (0: this one)

        // The running bundle, the standard defaults and the wall clock.
        static Environment current();
    };

    explicit ToveUpdates(QObject* parent = nullptr);
    explicit ToveUpdates(Environment environment, QObject* parent = nullptr);
    ~ToveUpdates() override;

    const std::optional<Release>& available() const { return available_; }
    const Stage& stage() const { return stage_; }
    const std::optional<std::string>& answer() const { return answer_; }
    // The panel clears the answer when it disappears.
    void setAnswer(std::optional<std::string> answer);
    bool justUpdated() const { return justUpdated_; }
    QDateTime lastChecked() const { return lastChecked_; }
    // A version request is outstanding.
    bool checkInFlight() const { return checkInFlight_; }

    std::int64_t currentBuild() const;
    std::string currentVersion() const;
    bool isBusy() const { return stage_.busy(); }
    bool canInstallInPlace() const;
    QUrl versionInfoURL() const;
    QUrl downloadPageURL() const;

    // The application's normal quit path, taken after a successful install.
    void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

    // Arms the first check (30 s) and the six-hour timer, once.
    void start();
    void check(bool manual);
    // The system woke from sleep: check 20 s later when the last good check is stale.
    void didWake();
    // The offer row's button.
    void install();

    // The schedule's timers, for the delegate and tests to read.
    const QTimer& firstCheckTimer() const { return firstCheck_; }
    const QTimer& periodicTimer() const { return periodic_; }
    const QTimer& wakeCheckTimer() const { return wakeCheck_; }

    // Starts the shell that reopens `bundle` once process `pid` has ended; detached, output to
    // the null device.
    static platform::process::SpawnResult startRelaunch(pid_t pid,
                                                        const std::filesystem::path& bundle);

signals:
    void availableChanged();
    void stageChanged();
    void answerChanged();

private:
    UpdateClient& client();
    void setAvailable(std::optional<Release> release);
    void setStage(Stage stage);
    void checkFinished(std::optional<Release> result);
    void downloadDone(const UpdateClient::Download& download, const Release& release);
    void postFailure(const std::string& message);
    void relaunch(const std::filesystem::path& bundle, const Release& release);
    void openDownloadPage();

    Environment env_;
    std::optional<Release> available_;
    Stage stage_;
    std::optional<std::string> answer_;
    bool justUpdated_ = false;
    QDateTime lastChecked_;  // invalid: the distant past
    bool started_ = false;
    bool checkInFlight_ = false;
    QTimer firstCheck_, periodic_, wakeCheck_;
    std::function<void()> terminate_;
    std::unique_ptr<UpdateClient> client_;  // made on first use
    std::list<platform::Task> openers_;     // download-page openers not yet reaped
};

}  // namespace update
