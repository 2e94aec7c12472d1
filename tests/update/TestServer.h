#pragma once
// A loopback HTTPS server for the update tests, with a certificate authority made at test time:
// the server's certificate for 127.0.0.1 is signed by it, and only a client that trusts it gets
// through. Runs on the test's event loop; answers each request with what `respond` returns.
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
};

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
