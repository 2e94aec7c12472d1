#pragma once
// A loopback HTTPS server for the update tests, with a certificate authority made at test time:
// the server's certificate for 127.0.0.1 is signed by it, and only a client that trusts it gets
// through. Runs on the test's event loop; answers each request with what `respond` returns,
// hostile answers included: headers that never end, a body that never ends.
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <functional>
#include <vector>

namespace updatetest {

struct Request {
    QByteArray method, path;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
};

struct Reply {
    using Headers = QList<QPair<QByteArray, QByteArray>>;
    Reply(int status = 200, QByteArray body = {}, Headers headers = {}, int delayMs = 0)
        : status(status), body(std::move(body)), headers(std::move(headers)), delayMs(delayMs) {}
    int status;
    QByteArray body;
    Headers headers;
    int delayMs;                 // before the answer goes out
    bool announceLength = true;  // false: no Content-Length; the closed connection ends the body
    bool closeHeaders = true;    // false: no blank line; what `more` sends are header lines
    // When set: after the rest, piece after piece for as long as the client reads (never far
    // ahead of it), on a connection that stays open; an empty piece ends the sending.
    std::function<QByteArray()> more;
};

// Hostile answers. `head`, then `piece` after piece for ever.
Reply endless(Reply head, QByteArray piece);
// A 200 status line, then 8 KiB header lines for ever.
Reply headersThatNeverEnd();
// One piece of a chunked body.
QByteArray chunk(qint64 bytes);

// A certificate authority and a server certificate for 127.0.0.1 signed by it.
struct TestAuthority {
    QSslCertificate authority;
    QSslCertificate server;
    QSslKey serverKey;
    static TestAuthority make();
};

class TestServer : public QObject {
public:
    explicit TestServer(const TestAuthority& authority);
    QByteArray url(const QByteArray& path) const;
    quint16 port() const { return server_.serverPort(); }

    std::function<Reply(const Request&)> respond = [](const Request&) { return Reply{}; };
    std::vector<Request> requests;

private:
    void serve(QTcpSocket* socket);
    QSslServer server_;
};

}  // namespace updatetest
