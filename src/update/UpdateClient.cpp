#include "update/UpdateClient.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QTimer>
#include <memory>

namespace update {
namespace {

class NoCookies : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
};

constexpr const char* kLessSafeRedirect = "redirect to a less safe address refused";
constexpr const char* kUnsupportedAddress = "only https and file addresses are fetched";

bool fetchable(const QUrl& url) {
    return url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("file");
}

// Why an address cannot be fetched; empty when it can.
QString refusal(const QUrl& url) {
    if (!fetchable(url)) return QString::fromLatin1(kUnsupportedAddress);
    struct stat st {};
    if (url.isLocalFile() && ::stat(QFile::encodeName(url.toLocalFile()).constData(), &st) == 0 &&
        !S_ISREG(st.st_mode))
        return QString::fromLatin1("not a regular file");
    return {};
}

}  // namespace

UpdateClient::UpdateClient() : UpdateClient(Settings()) {}

UpdateClient::UpdateClient(Settings settings) : settings_(std::move(settings)) {
    thread_.setObjectName("update-client");
    context_ = new QObject;
    context_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, context_, [this] {
        delete manager_;
        manager_ = nullptr;
    });
    thread_.start();
}

UpdateClient::~UpdateClient() {
    thread_.quit();
    thread_.wait();
    delete context_;
}

void UpdateClient::onQueue(std::function<void()> job) {
    QMetaObject::invokeMethod(context_, std::move(job), Qt::QueuedConnection);
}

QNetworkAccessManager& UpdateClient::manager() {
    if (!manager_) {
        manager_ = new QNetworkAccessManager;
        manager_->setCookieJar(new NoCookies(manager_));
        manager_->setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    }
    return *manager_;
}

namespace {

// The settings every request of the client carries.
QNetworkRequest requestFor(const QUrl& url, const UpdateClient::Settings& settings,
                           std::chrono::milliseconds idle) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setTransferTimeout(static_cast<int>(idle.count()));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!settings.extraAuthorities.isEmpty()) tls.addCaCertificates(settings.extraAuthorities);
    request.setSslConfiguration(tls);
    return request;
}

// Follows a redirect only from https to https; a refused one ends the reply with `refused` set.
void guardRedirects(QNetworkReply* reply, std::shared_ptr<bool> refused) {
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, refused](const QUrl& to) {
        if (to.scheme() == QLatin1String("https") &&
            reply->url().scheme() == QLatin1String("https")) {
            emit reply->redirectAllowed();
        } else {
            *refused = true;
            reply->abort();
        }
    });
}

void limitWholeTransfer(QNetworkReply* reply, std::chrono::milliseconds limit) {
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, &QNetworkReply::abort);
    timer->start(limit);
}

constexpr qint64 kChunkBytes = 64 * 1024;

// The size the reply says its body has; -1 when it says none. A compressed body says only how
// large it is compressed, and comes to us inflated.
qint64 announcedSize(QNetworkReply* reply) {
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity") return -1;
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    return length.isValid() ? length.toLongLong() : -1;
}

// The HTTP facts of a finished reply: whether one came, and its status.
std::pair<bool, int> httpStatus(QNetworkReply* reply) {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return {status.isValid(), status.toInt()};
}

QString errorText(QNetworkReply* reply, bool refusedRedirect) {
    if (refusedRedirect) return QString::fromLatin1(kLessSafeRedirect);
    // Only the idle and whole-transfer limits cancel a reply of ours otherwise.
    if (reply->error() == QNetworkReply::OperationCanceledError)
        return QString::fromLatin1("The request timed out.");
    return reply->error() == QNetworkReply::NoError ? QString() : reply->errorString();
}

}  // namespace

void UpdateClient::get(const QUrl& url, const QByteArray& userAgent,
                       std::chrono::milliseconds timeout, std::function<void(Response)> done) {
    onQueue([this, url, userAgent, timeout, done = std::move(done)] {
        if (QString why = refusal(url); !why.isEmpty()) {
            Response refused;
            refused.error = why;
            done(std::move(refused));
            return;
        }
        QNetworkRequest request = requestFor(url, settings_, timeout);
        request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
        QNetworkReply* reply = manager().get(request);
        reply->setReadBufferSize(kChunkBytes);  // the network thread runs no further ahead
        auto refused = std::make_shared<bool>(false);
        guardRedirects(reply, refused);
        limitWholeTransfer(reply, settings_.resourceTimeout);
        auto body = std::make_shared<QByteArray>();
        auto tooLarge = std::make_shared<bool>(false);
        const qint64 limit = settings_.maxResponseBytes;
        // Reads what has come, never more than one byte past the limit; past it, the reply goes.
        auto take = [reply, body, tooLarge, limit] {
            if (*tooLarge || !reply->isOpen()) return;
            const qint64 announced = announcedSize(reply);
            QByteArray more;
            if (announced <= limit) more = reply->read(limit - body->size() + 1);
            if (announced > limit || body->size() + more.size() > limit) {
                *tooLarge = true;
                *body = QByteArray();
                reply->abort();
                return;
            }
            body->append(more);
        };
        QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, take);
        QObject::connect(reply, &QNetworkReply::readyRead, reply, take);
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [reply, refused, body, tooLarge, limit, take, done] {
                take();
                Response response;
                std::tie(response.isHttp, response.status) = httpStatus(reply);
                response.tooLarge = *tooLarge;
                response.error =
                    *tooLarge ? QString::fromLatin1("the reply is larger than %1 bytes").arg(limit)
                              : errorText(reply, *refused);
                if (!*tooLarge) response.data = std::move(*body);
                reply->deleteLater();
                done(std::move(response));
            });
    });
}

void UpdateClient::download(const QUrl& url, std::function<void(double)> progress,
                            std::function<void(Download)> done) {
    onQueue([this, url, progress = std::move(progress), done = std::move(done)] {
        auto file = std::make_shared<QTemporaryFile>(QDir::temp().filePath("MirlTove-XXXXXX.part"));
        Download failed;
        if (QString why = refusal(url); !why.isEmpty() || !file->open()) {
            failed.error = why.isEmpty() ? file->errorString() : why;
            done(failed);
            return;
        }
        QNetworkReply* reply = manager().get(requestFor(url, settings_, settings_.idleTimeout));
        reply->setReadBufferSize(kChunkBytes);
        auto refused = std::make_shared<bool>(false);
        guardRedirects(reply, refused);
        limitWholeTransfer(reply, settings_.resourceTimeout);
        auto writeFailed = std::make_shared<QString>();
        // To disk as it comes, a chunk at a time, and no further than the announced size.
        auto store = [reply, file, writeFailed] {
            while (writeFailed->isEmpty() && reply->isOpen() && reply->bytesAvailable() > 0) {
                const QByteArray bytes = reply->read(kChunkBytes);
                if (bytes.isEmpty()) return;
                const qint64 announced = announcedSize(reply);
                if (announced >= 0 && file->pos() + bytes.size() > announced) {
                    *writeFailed = QString::fromLatin1("more bytes came than the server announced");
                } else if (file->write(bytes) != bytes.size()) {
                    *writeFailed = file->errorString();
                } else {
                    continue;
                }
                reply->abort();
            }
        };
        QObject::connect(reply, &QNetworkReply::readyRead, reply, store);
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                         [progress](qint64 received, qint64 total) {
                             if (total > 0) progress(double(received) / double(total));
                         });
        QObject::connect(
            reply, &QNetworkReply::finished, reply,
            [reply, file, refused, writeFailed, store, done] {
                store();
                Download result;
                std::tie(result.isHttp, result.status) = httpStatus(reply);
                result.error = writeFailed->isEmpty() ? errorText(reply, *refused) : *writeFailed;
                // A status the server sent is an answer, not a transfer error.
                const bool answered = result.isHttp && !*refused && writeFailed->isEmpty();
                const bool success = result.status >= 200 && result.status <= 299;
                if (answered && !success) result.error.clear();
                const bool ok =
                    result.error.isEmpty() && (!result.isHttp || success) && file->flush();
                reply->deleteLater();
                if (ok) {
                    file->setAutoRemove(false);
                    result.file = file->fileName();
                }
                file->close();
                done(std::move(result));
            });
    });
}

}  // namespace update
