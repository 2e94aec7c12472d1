#pragma once
// One request of the update client, across its redirects: a libcurl handle set to the client's
// rules, and the bounds every reply meets while it arrives. Runs on a CurlQueue, and calls its
// sink, progress and completion there.
//
// The rules: https (or file) only, TLS verified, HTTP/1.1, no proxy, no cookies; a redirect is
// followed from https to https only, at most 50 times, and ends the request when it leads to
// http; to any other scheme it is the answer itself. Each response's headers, interim ones
// included, are cut past `maxHeaderBytes` or `maxHeaderLines`; the body is counted after
// decoding and cut the moment it passes `maxBodyBytes`, or before its first byte when the size
// it announces does. The idle limit ends a request that moves no byte for that long (whole
// seconds, rounded up; counted to within a few seconds); the whole limit spans the redirects.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <string>

namespace update {

class CurlQueue;

namespace Transfer {

struct Request {
    QUrl url;
    QByteArray userAgent;  // none when empty
    std::chrono::milliseconds idle{20'000};
    std::chrono::steady_clock::time_point deadline;
    qint64 maxHeaderBytes = 64 * 1024;
    int maxHeaderLines = 100;
    qint64 maxBodyBytes = 0;
    QString tooLargeText;  // the error once the body is past maxBodyBytes
    // A body that runs past the size its response announced fails.
    bool holdToAnnounced = false;
    // PEM authorities that replace the library's own; empty: the system's.
    std::string authorities;
};

struct Outcome {
    bool isHttp = false;  // an HTTP response came (status is its status code)
    int status = 0;
    QString error;          // empty when the transfer succeeded
    bool refused = false;   // the error is a rule of ours, not the transport's
    bool tooLarge = false;  // refused past a bound on the headers or the body
};

// Takes a piece of the body; a text stops the transfer with that error.
using Sink = std::function<QString(QByteArrayView)>;
// The body's bytes so far, and the size its response announced (-1: none).
using Progress = std::function<void(qint64 taken, qint64 announced)>;

void run(CurlQueue& queue, Request request, Sink sink, Progress progress,
         std::function<void(Outcome)> done);

// The size a response says its body has, given its Content-Length (-1: none) and its
// Content-Encoding: a decoded body is larger than what is announced for it, so that says none.
qint64 announcedSize(qint64 contentLength, QByteArrayView contentEncoding);

enum class Redirect { follow, refuse, answer };
// What a redirect from `from` to `to` does.
Redirect redirectFrom(const QUrl& from, const QUrl& to);

}  // namespace Transfer

}  // namespace update
