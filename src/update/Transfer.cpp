/*
 * Carries one request over libcurl from its first address to its final answer, following redirects
 * itself. run() creates a shared Exchange and hop() starts a transfer; onHeader and onBody check
 * each piece, and the completion either starts the next hop on the same handle or builds the
 * Outcome. A callback ends a transfer by returning 0, and the text left by stop() then takes
 * precedence over libcurl's error. Per-response state is reset for each hop, while the redirect
 * count and the deadline span them all.
 */
#include "update/Transfer.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "update/Curl.h"
#include "update/CurlQueue.h"

namespace update::Transfer {
namespace {

using curl::lib;

constexpr int kMaxRedirects = 50;
constexpr const char* kLessSafeRedirect = "redirect to a less safe address refused";
constexpr const char* kTimedOut = "The request timed out.";

using Clock = std::chrono::steady_clock;

// A request in flight: its handle and what its current response has shown so far.
struct Exchange {
    Request request;
    Sink sink;
    Progress progress;
    std::function<void(Outcome)> done;
    CURL* easy = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    int redirects = 0;

    // The current hop.
    qint64 headerBytes = 0;
    int headerLines = 0;
    QByteArray encoding;
    QByteArray location;
    std::optional<qint64> announced;  // set once the body's size is known or known unsaid
    qint64 taken = 0;
    QString stopped;  // why we cut the transfer; empty while we have not
    bool tooLarge = false;
    std::optional<QUrl> next;  // the redirect to follow

    // Runs when the last shared owner lets go. The handle is released before the members, as it
    // still points at errorText.
    ~Exchange() {
        if (easy) lib().easy_cleanup(easy);
    }

    // Only records the reason; the calling callback must still return 0 to end the transfer.
    // `bound` marks a size limit, which the outcome reports as tooLarge.
    void stop(QString why, bool bound = false) {
        stopped = std::move(why);
        tooLarge = bound;
    }
    void startHop() {
        headerBytes = 0;
        headerLines = 0;
        encoding.clear();
        location.clear();
        announced.reset();
        taken = 0;
        // Ending a hop at its redirect can leave libcurl's write error here, which must not pass
        // for an error of the next hop.
        errorText[0] = '\0';
    }
    bool admit();
    bool endOfHeaders();
};

bool startsWithCaseless(QByteArrayView text, QByteArrayView prefix) {
    return text.size() >= prefix.size() &&
           text.first(prefix.size()).compare(prefix, Qt::CaseInsensitive) == 0;
}

// The body's size is known from here on; a size past the bound ends the reply before its first
// byte is taken.
bool Exchange::admit() {
    // Decided once per response: at the end of the headers for HTTP, at the first body piece for a
    // file.
    if (announced) return true;
    curl_off_t length = -1;
    lib().easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    announced = announcedSize(length, encoding);
    // With a bound of 1000, an announced 1500 stops here. The same reply in gzip counts as -1 and
    // passes, leaving onBody to count the decoded bytes.
    if (*announced > request.maxBodyBytes) {
        stop(request.tooLargeText, true);
        return false;
    }
    return true;
}

// At the blank line that ends a response's headers: an interim response goes on to the next,
// a redirect ends the hop, any other response is the answer and its body comes next.
bool Exchange::endOfHeaders() {
    long status = 0;
    lib().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status >= 100 && status < 200) {
        // An interim response's fields must not be taken for the final one's. The header counters
        // are kept, so interim headers use up the same limits.
        encoding.clear();
        location.clear();
        return true;
    }
    // A 3xx without a Location, such as 304, is an answer and not a redirect.
    if (status >= 300 && status < 400 && !location.isEmpty()) {
        // A relative Location is resolved against the current address: "new.json" seen from
        // "/tove/version.json" gives "/tove/new.json".
        const QUrl to = request.url.resolved(QUrl(QString::fromUtf8(location)));
        switch (redirectFrom(request.url, to)) {
            case Redirect::follow:
                // Returning false makes onHeader return 0, so the redirect's own body is never
                // taken. hop() recognises this ending by `next` being set while `stopped` is
                // empty.
                next = to;
                return false;
            case Redirect::refuse:
                stop(QString::fromLatin1(kLessSafeRedirect));
                return false;
            case Redirect::answer:
                break;
        }
    }
    return admit();
}

size_t onHeader(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const size_t bytes = size * count;
    x->headerBytes += qint64(bytes);
    ++x->headerLines;
    const Request& r = x->request;
    if (x->headerBytes > r.maxHeaderBytes || x->headerLines > r.maxHeaderLines) {
        x->stop(QString::fromLatin1("the reply's headers run past %1 bytes or %2 lines")
                    .arg(r.maxHeaderBytes)
                    .arg(r.maxHeaderLines),
                true);
        return 0;
    }
    const QByteArrayView line(data, qsizetype(bytes));
    constexpr QByteArrayView kEncoding = "content-encoding:", kLocation = "location:";
    if (startsWithCaseless(line, kEncoding))
        x->encoding = line.sliced(kEncoding.size()).trimmed().toByteArray().toLower();
    // The first Location wins, while a later Content-Encoding replaces an earlier one.
    if (startsWithCaseless(line, kLocation) && x->location.isEmpty())
        x->location = line.sliced(kLocation.size()).trimmed().toByteArray();
    const bool blank = line == QByteArrayView("\r\n") || line == QByteArrayView("\n");
    if (blank && !x->endOfHeaders()) return 0;
    return bytes;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* x = static_cast<Exchange*>(user);
    const qint64 bytes = qint64(size * count);
    if (!x->admit()) return 0;  // a file says its size only here
    const qint64 announced = *x->announced;
    // Tested before the sink sees the piece: with a bound of 1000 and 900 taken, a piece of 200 is
    // refused whole. libcurl has already decoded the bytes, so a small compressed reply cannot
    // grow past the bound.
    if (x->taken + bytes > x->request.maxBodyBytes) {
        x->stop(x->request.tooLargeText, true);
        return 0;
    }
    // A size of -1 means none was announced and skips this test; an announced 0 allows no byte.
    if (x->request.holdToAnnounced && announced >= 0 && x->taken + bytes > announced) {
        x->stop(QString::fromLatin1("more bytes came than the server announced"));
        return 0;
    }
    if (QString failed = x->sink(QByteArrayView(data, bytes)); !failed.isEmpty()) {
        x->stop(std::move(failed));
        return 0;
    }
    x->taken += bytes;
    if (x->progress) x->progress(x->taken, announced);
    // Any count other than the one received makes libcurl fail the transfer.
    return size_t(bytes);
}

// The handle's settings for the exchange's current address.
void configure(Exchange& x) {
    // Runs again for each hop, because the address and the time left have changed.
    CURL* e = x.easy;
    const Request& r = x.request;
    const bool local = r.url.isLocalFile();
    lib().easy_setopt(e, CURLOPT_URL, r.url.toEncoded().constData());
    lib().easy_setopt(e, CURLOPT_PROTOCOLS_STR, local ? "file" : "https");
    lib().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    lib().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);  // each hop is checked here
    lib().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(e, CURLOPT_PROXY, "");
    lib().easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // This sets the lowest version accepted; newer ones may still be negotiated.
    lib().easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.authorities.empty()) {
        // libcurl copies the data, so the local blob may go out of scope.
        curl_blob blob{const_cast<char*>(r.authorities.data()), r.authorities.size(),
                       CURL_BLOB_COPY};
        lib().easy_setopt(e, CURLOPT_CAINFO_BLOB, &blob);
    }
    lib().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // whatever the library can decode
    if (!r.userAgent.isEmpty()) lib().easy_setopt(e, CURLOPT_USERAGENT, r.userAgent.constData());
    // The low-speed limit takes whole seconds and 0 turns it off, so 400 ms becomes 1 and 1500 ms
    // becomes 2.
    const auto idle = std::chrono::ceil<std::chrono::seconds>(r.idle);
    lib().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max<qint64>(1, r.idle.count())));
    lib().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    lib().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, long(std::max<qint64>(1, idle.count())));
    // Only what remains of the whole limit: if earlier hops used 45 s of 60, this one gets 15,000
    // ms. A deadline already past gives 1, as 0 would mean no limit.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(r.deadline - Clock::now());
    lib().easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::max<qint64>(1, left.count())));
    lib().easy_setopt(e, CURLOPT_ERRORBUFFER, x.errorText);
    lib().easy_setopt(e, CURLOPT_HEADERFUNCTION, &onHeader);
    // libcurl keeps this bare pointer; the completion held by the queue keeps the exchange alive
    // behind it.
    lib().easy_setopt(e, CURLOPT_HEADERDATA, &x);
    lib().easy_setopt(e, CURLOPT_WRITEFUNCTION, &onBody);
    lib().easy_setopt(e, CURLOPT_WRITEDATA, &x);
}

QString transportError(CURLcode code, const char* text) {
    if (code == CURLE_OPERATION_TIMEDOUT) return QString::fromLatin1(kTimedOut);
    return QString::fromUtf8(*text ? text : lib().easy_strerror(code));
}

void hop(CurlQueue& queue, std::shared_ptr<Exchange> x) {
    x->startHop();
    configure(*x);
    // The queue is captured by reference and must outlive its transfers.
    queue.start(x->easy, [&queue, x](CURLcode code) {
        if (x->next && x->stopped.isEmpty()) {
            // The 50th redirect is still followed; the 51st raises the count to 51 and fails.
            if (++x->redirects > kMaxRedirects) {
                x->stop(QString::fromLatin1("too many redirects"));
            } else {
                x->request.url = *x->next;
                x->next.reset();
                hop(queue, x);
                return;
            }
        }
        Outcome outcome;
        long status = 0;
        lib().easy_getinfo(x->easy, CURLINFO_RESPONSE_CODE, &status);
        // A file, or a connection that brought no response, has status 0 and is not HTTP.
        outcome.isHttp = !x->request.url.isLocalFile() && status > 0;
        outcome.status = int(status);
        outcome.refused = !x->stopped.isEmpty();
        outcome.tooLarge = x->tooLarge;
        // Our own text goes first, since for a cut transfer libcurl would report only a failed
        // write.
        if (outcome.refused) {
            outcome.error = x->stopped;
        } else if (code != CURLE_OK) {
            outcome.error = transportError(code, x->errorText);
        }
        auto done = std::move(x->done);
        done(std::move(outcome));
    });
}

}  // namespace

qint64 announcedSize(qint64 contentLength, QByteArrayView contentEncoding) {
    const QByteArrayView encoding = contentEncoding.trimmed();
    if (!encoding.isEmpty() && encoding.compare("identity", Qt::CaseInsensitive) != 0) return -1;
    return contentLength < 0 ? -1 : contentLength;
}

// From https, another https address is followed, http is refused, and a scheme such as ftp leaves
// the 3xx as the answer. From a file, even https is refused. QUrl lower-cases schemes, so the
// comparisons can be exact.
Redirect redirectFrom(const QUrl& from, const QUrl& to) {
    const bool https = to.scheme() == QLatin1String("https");
    if (https && from.scheme() == QLatin1String("https")) return Redirect::follow;
    if (https || to.scheme() == QLatin1String("http")) return Redirect::refuse;
    return Redirect::answer;
}

void run(CurlQueue& queue, Request request, Sink sink, Progress progress,
         std::function<void(Outcome)> done) {
    auto x = std::make_shared<Exchange>();
    x->request = std::move(request);
    x->sink = std::move(sink);
    x->progress = std::move(progress);
    x->done = std::move(done);
    x->easy = curl::api() ? lib().easy_init() : nullptr;
    // Here `done` is called before run() returns; otherwise it is called from a transfer's
    // completion.
    if (!x->easy) {
        Outcome failed;
        failed.error = QString::fromLatin1("the HTTP client could not start");
        x->done(std::move(failed));
        return;
    }
    hop(queue, std::move(x));
}

}  // namespace update::Transfer
