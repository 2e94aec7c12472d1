#pragma once
// The one HTTP client of the updater, shared by the version check and the download, with its
// own serial queue (a thread): transfers run on that thread's event loop and completions run
// there, in order; whatever a completion does (the installer) holds the queue until it returns.
// The HTTP is libcurl's, because it lets every byte of a reply, headers included, be measured
// as it arrives and the transfer be cut at once (Qt's client holds a response's headers whole,
// however long, before it shows any of them).
//
// Nothing is kept: no cache, no cookies, no proxy. Addresses are https or file; TLS
// certificates are always checked; a redirect is followed only from https to https (to http
// it fails the request; to another scheme it is the answer itself). Each request has an idle
// timeout (whole seconds, rounded up), each transfer a whole-resource limit, both across its
// redirects. Destroying the client stops its queue and drops the completions still to come.
//
// Nothing from outside is held whole before it is measured, and every reply is bounded while
// it arrives: each response's headers by maxHeaderBytes and maxHeaderLines; a reply to get()
// by maxResponseBytes, counted after decoding and refused (tooLarge) as soon as it says or
// shows that it is larger; a download goes to disk as it arrives, is refused before its first
// byte when the size it announces is past maxDownloadBytes, and fails once it runs past that
// size or past the size its server announced. A file address that names no regular file is
// refused before it is opened (opening a FIFO would wait for a writer).
#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QThread>
#include <QUrl>
#include <chrono>
#include <functional>
#include <string>

class QObject;

namespace update {

class CurlQueue;

class UpdateClient {
public:
    struct Settings {
        std::chrono::milliseconds idleTimeout = std::chrono::seconds(20);
        std::chrono::milliseconds resourceTimeout = std::chrono::seconds(900);
        // Trusted besides the system's authorities (a test's own authority).
        QList<QSslCertificate> extraAuthorities;
        // The largest body get() takes. The version record is a few hundred bytes.
        qint64 maxResponseBytes = qint64{1} << 20;
        // The largest download, generous beside the application's size.
        qint64 maxDownloadBytes = qint64{512} << 20;
        // Each response's headers, its status line and blank line included.
        qint64 maxHeaderBytes = 64 * 1024;
        int maxHeaderLines = 100;
    };

    struct Response {
        bool isHttp = false;  // an HTTP response came (status is its status code)
        int status = 0;
        QByteArray data;
        QString error;          // empty when the transfer itself succeeded
        bool tooLarge = false;  // refused past a bound on its headers or body; data is empty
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
    CurlQueue& queue();

    Settings settings_;
    std::string authorities_;  // the system's and the extra ones, as PEM; empty: no extra ones
    QThread thread_;
    QObject* context_ = nullptr;  // lives on thread_
    CurlQueue* queue_ = nullptr;  // made on thread_ on first use
};

}  // namespace update
