#pragma once
// The one HTTP client of the updater, shared by the version check and the download, with its
// own serial queue (a thread): completions run there, in order, and whatever a completion does
// (the installer) holds the queue until it returns.
//
// Nothing is kept: no cache, and a cookie jar that stores and sends nothing. Addresses are
// https or file; TLS certificates are always checked; a redirect is followed only from https to
// https (anything else fails the request). Each request has an idle timeout, each transfer a
// whole-resource limit. Destroying the client stops its queue and drops the completions still
// to come.
//
// Nothing from outside is held whole before it is measured: a reply to get() is taken as it
// arrives and refused (tooLarge) as soon as it says or shows that it is larger than
// maxResponseBytes; a download goes to disk as it arrives and fails once it runs past the size
// the server announced. A file address that names no regular file is refused before it is
// opened (opening a FIFO would wait for a writer).
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QObject;

namespace update {

class UpdateClient {
public:
    struct Settings {
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(20);
        std::chrono::milliseconds resourceTimeout = std::chrono::seconds(900);
        // Trusted besides the system's authorities (a test's own authority).
        QList<QSslCertificate> extraAuthorities;
        // The largest body get() takes. The version record is a few hundred bytes.
        qint64 maxResponseBytes = qint64{1} << 20;
    };

    struct Response {
        bool isHttp = false;  // an HTTP response came (status is its status code)
        int status = 0;
        QByteArray data;
        QString error;          // empty when the transfer itself succeeded
        bool tooLarge = false;  // refused past maxResponseBytes; data is empty
    };

    struct Download {
        bool isHttp = false;
        int status = 0;
        QString file;  // the downloaded bytes; empty when no file came
        QString error;
    };

    UpdateClient();
    explicit UpdateClient(Settings settings);
    ~UpdateClient();
    UpdateClient(const UpdateClient&) = delete;
    UpdateClient& operator=(const UpdateClient&) = delete;

    // GET with the User-Agent; `timeout` replaces the idle timeout for this request.
    void get(const QUrl& url, const QByteArray& userAgent, std::chrono::milliseconds timeout,
             std::function<void(Response)> done);
    // Downloads into a new file in the temporary folder. `progress` gets the fraction done,
    // from the queue.
    void download(const QUrl& url, std::function<void(double)> progress,
                  std::function<void(Download)> done);

private:
    void onQueue(std::function<void()> job);
    QNetworkAccessManager& manager();

    Settings settings_;
    QThread thread_;
    QObject* context_ = nullptr;                // lives on thread_
    QNetworkAccessManager* manager_ = nullptr;  // made on thread_ on first use
};

}  // namespace update
