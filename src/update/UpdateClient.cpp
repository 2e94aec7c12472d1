/*
 * Fetches small replies into memory and downloads into a temporary file, both on one worker
 * thread. A public call only copies its arguments into a job; on the worker the address is
 * checked, the curl queue is made on first use, and Transfer::run does the rest. The callbacks run
 * on that worker too, so slow work in one delays the jobs behind it. queue_ and authorities_ are
 * used by those jobs alone and need no lock.
 */
#include "update/UpdateClient.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <memory>

#include "update/Curl.h"
#include "update/CurlQueue.h"
#include "update/Transfer.h"

namespace update {
namespace {

constexpr const char* kUnsupportedAddress = "only https and file addresses are fetched";

bool fetchable(const QUrl& url) {
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("file");
}

// Why an address cannot be fetched; empty when it can.
QString refusal(const QUrl& url) {
    if (!fetchable(url)) return QString::fromLatin1(kUnsupportedAddress);
    struct stat st {};
    // Directories, pipes and devices are turned away before a read could block on them. A path
    // that stat cannot find passes, and the transfer then reports the failure.
    if (url.isLocalFile() && ::stat(QFile::encodeName(url.toLocalFile()).constData(), &st) == 0 &&
        !S_ISREG(st.st_mode))
        return QString::fromLatin1("not a regular file");
    return {};
}

// The library's own authorities followed by the extra ones, as PEM; empty without extra ones,
// which leaves the library's own in place.
std::string authorityBundle(const QList<QSslCertificate>& extra) {
    if (extra.isEmpty() || !curl::api()) return {};
    std::string bundle;
    // This handle makes no request; it is only asked where the library keeps its authorities. If
    // no file is named or it cannot be opened, the bundle holds the extra certificates alone.
    if (CURL* probe = curl::lib().easy_init()) {
        const char* path = nullptr;
        if (curl::lib().easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path) {
            QFile system(QFile::decodeName(path));
            // The added newline keeps the file's last END line apart from the next BEGIN line when
            // the file lacks one.
            if (system.open(QIODevice::ReadOnly)) bundle = system.readAll().toStdString() + "\n";
        }
        curl::lib().easy_cleanup(probe);
    }
    for (const QSslCertificate& certificate : extra) bundle += certificate.toPem().toStdString();
    return bundle;
}

}  // namespace

UpdateClient::UpdateClient() : UpdateClient(Settings()) {}

UpdateClient::UpdateClient(Settings settings) : settings_(std::move(settings)) {
    thread_.setObjectName("update-client");
    // It has no parent because Qt does not move an object with a parent to another thread. Its
    // purpose is to give jobs a receiver that lives on the worker.
    context_ = new QObject;
    context_->moveToThread(&thread_);
    // `finished` is emitted on the worker itself, where context_ also lives, so the queue is
    // deleted on the thread that created it.
    QObject::connect(&thread_, &QThread::finished, context_, [this] {
        delete queue_;
        queue_ = nullptr;
    });
    thread_.start();
}

UpdateClient::~UpdateClient() {
    thread_.quit();
    // The job being run is completed first. After the wait the context can be deleted from here;
    // jobs not yet begun go with it, and their `done` is never called.
    thread_.wait();
    delete context_;
}

void UpdateClient::onQueue(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

CurlQueue& UpdateClient::queue() {
    // To be called on the worker, and before authorities_ is read, because the first call also
    // fills that string.
    if (!queue_) {
        queue_ = new CurlQueue;
        authorities_ = authorityBundle(settings_.extraAuthorities);
    }
    return *queue_;
}

namespace {

// What every request of the client carries.
Transfer::Request requestFor(const QUrl& url, const UpdateClient::Settings& settings,
                             std::chrono::milliseconds idle, const std::string& authorities) {
    Transfer::Request request;
    request.url = url;
    request.idle = idle;
    // The whole limit starts when the job runs, so time spent waiting behind another job is not
    // counted.
    request.deadline = std::chrono::steady_clock::now() + settings.resourceTimeout;
    request.maxHeaderBytes = settings.maxHeaderBytes;
    request.maxHeaderLines = settings.maxHeaderLines;
    request.authorities = authorities;
    return request;
}

}  // namespace

void UpdateClient::get(const QUrl& url, const QByteArray& userAgent,
                       std::chrono::milliseconds timeout, std::function<void(Response)> done) {
    // Everything is captured by value, since the job runs after get() has returned. Even a refusal
    // reaches `done` on the worker, not within the caller's call.
    onQueue([this, url, userAgent, timeout, done = std::move(done)] {
        if (QString why = refusal(url); !why.isEmpty()) {
            Response refused;
            refused.error = why;
            done(std::move(refused));
            return;
        }
        CurlQueue& transfers = queue();
        // `timeout` is the limit on idle time; the whole request is bounded by
        // settings_.resourceTimeout.
        Transfer::Request request = requestFor(url, settings_, timeout, authorities_);
        request.userAgent = userAgent;
        request.maxBodyBytes = settings_.maxResponseBytes;
        request.tooLargeText =
            QString::fromLatin1("the reply is larger than %1 bytes").arg(request.maxBodyBytes);
        auto body = std::make_shared<QByteArray>();
        Transfer::run(
            transfers, std::move(request),
            [body](QByteArrayView piece) {
                body->append(piece);
                return QString();
            },
            {},
            [body, done](Transfer::Outcome outcome) {
                Response response;
                response.isHttp = outcome.isHttp;
                response.status = outcome.status;
                response.error = std::move(outcome.error);
                response.tooLarge = outcome.tooLarge;
                // A body cut at a bound is withheld, while after any other error the part that
                // arrived is still handed over.
                if (!outcome.tooLarge) response.data = std::move(*body);
                done(std::move(response));
            });
    });
}

void UpdateClient::download(const QUrl& url, std::function<void(double)> progress,
                            std::function<void(Download)> done) {
    onQueue([this, url, progress = std::move(progress), done = std::move(done)] {
        auto file = std::make_shared<QTemporaryFile>(QDir::temp().filePath("MirlTove-XXXXXX.part"));
        // The file is opened only if the address was accepted, so a refusal creates nothing on
        // disk.
        if (QString why = refusal(url); !why.isEmpty() || !file->open()) {
            Download failed;
            failed.error = why.isEmpty() ? file->errorString() : why;
            done(failed);
            return;
        }
        CurlQueue& transfers = queue();
        Transfer::Request request = requestFor(url, settings_, settings_.idleTimeout, authorities_);
        request.maxBodyBytes = settings_.maxDownloadBytes;
        request.tooLargeText =
            QString::fromLatin1("the download is larger than %1 bytes").arg(request.maxBodyBytes);
        request.holdToAnnounced = true;
        // Starts at -1 so that a first value of 0 is still reported.
        auto reported = std::make_shared<qint64>(-1);  // in thousandths
        Transfer::run(
            transfers, std::move(request),
            [file](QByteArrayView piece) {
                // A short write, as on a full disk, becomes the error that stops the transfer.
                return file->write(piece.data(), piece.size()) == piece.size()
                           ? QString()
                           : file->errorString();
            },
            [progress, reported](qint64 taken, qint64 announced) {
                // Without a positive size there is no fraction to report. For 50,000,000 bytes,
                // 25,000,000 taken gives 500, and the next report waits for 25,050,000.
                if (announced <= 0 || taken * 1000 / announced == *reported) return;
                *reported = taken * 1000 / announced;
                progress(double(taken) / double(announced));
            },
            [file, done](Transfer::Outcome outcome) {
                Download result;
                result.isHttp = outcome.isHttp;
                result.status = outcome.status;
                result.error = std::move(outcome.error);
                // A status the server sent is an answer, not a transfer error.
                const bool success = result.status >= 200 && result.status <= 299;
                // If the connection breaks during a 404, the status is what counts, so the
                // transport's text is dropped. A refusal of ours keeps its text.
                if (result.isHttp && !outcome.refused && !success) result.error.clear();
                // The flush comes last because buffered bytes may still fail to reach the disk. An
                // empty `file` is what marks a failure, even when `error` is empty too.
                const bool ok =
                    result.error.isEmpty() && (!result.isHttp || success) && file->flush();
                if (ok) {
                    // From here the receiver owns the file and must move or delete it. Without
                    // this, QTemporaryFile removes it when the last callback holding it is
                    // released.
                    file->setAutoRemove(false);
                    result.file = file->fileName();
                }
                // Closed before `done`, as the receiver may rename the file at once.
                file->close();
                done(std::move(result));
            });
    });
}

}  // namespace update
