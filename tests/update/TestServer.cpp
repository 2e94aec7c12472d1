/*
 * Makes a short certificate chain in memory with OpenSSL and answers HTTPS requests on a loopback
 * port with replies a test supplies. The chain passes to Qt as PEM text, and the constructor puts
 * the server's half into the TLS configuration. Once a connection is through its handshake, its
 * bytes are gathered up to the blank line, parsed, recorded in requests and handed to respond,
 * whose reply goes out from a timer. All of this happens in event handlers, so a test gets no
 * answer unless it keeps the event loop running.
 */
#include "TestServer.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QSslConfiguration>
#include <QSslSocket>
#include <QTimer>
#include <memory>

namespace updatetest {
namespace {

// Owns one fresh key pair. A copy would free the same pointer twice, so it stays a local that is
// passed on by its raw pointer.
struct Key {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    ~Key() { EVP_PKEY_free(key); }
};

// The context names both certificates because "hash" is worked out from cert's public key and
// "keyid" is taken from the issuer's key identifier. The public key must therefore be set before
// this is called.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

X509* makeCertificate(const char* commonName, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuerKey,
                      long serial) {
    X509* cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600 * 24);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // Without an issuer the certificate signs itself, and the caller passes its own key as
    // issuerKey.
    X509* signer = issuer ? issuer : cert;
    X509_set_issuer_name(cert, X509_get_subject_name(signer));
    if (!issuer) {
        addExtension(cert, cert, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, cert, NID_key_usage, "critical,keyCertSign,cRLSign");
        addExtension(cert, cert, NID_subject_key_identifier, "hash");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
        addExtension(cert, signer, NID_authority_key_identifier, "keyid");
    }
    // The signature covers all the fields above, so it has to come last.
    X509_sign(cert, issuerKey, EVP_sha256());
    return cert;
}

QByteArray pem(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    // The data pointer leads into the BIO's own buffer, so the bytes are copied before the BIO is
    // freed.
    QByteArray out(data, size);
    BIO_free(bio);
    return out;
}

QByteArray pem(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    long size = BIO_get_mem_data(bio, &data);
    QByteArray out(data, size);
    BIO_free(bio);
    return out;
}

}  // namespace

Reply endless(Reply head, QByteArray piece) {
    head.announceLength = false;
    head.more = [piece] { return piece; };
    return head;
}

Reply headersThatNeverEnd() {
    Reply reply = endless(Reply{200}, "X-Filler: " + QByteArray(8 * 1024, 'h') + "\r\n");
    reply.closeHeaders = false;
    return reply;
}

QByteArray chunk(qint64 bytes) {
    // The size is in hexadecimal: chunk(26) starts with "1a". chunk(0) gives "0", CRLF, CRLF,
    // which is the end mark of a chunked body.
    return QByteArray::number(bytes, 16) + "\r\n" + QByteArray(bytes, 'c') + "\r\n";
}

TestAuthority TestAuthority::make() {
    Key caKey, serverKey;
    X509* ca = makeCertificate("Mirl Test Authority", caKey.key, nullptr, caKey.key, 1);
    X509* server = makeCertificate("127.0.0.1", serverKey.key, ca, caKey.key, 2);
    TestAuthority made{QSslCertificate(pem(ca)), QSslCertificate(pem(server)),
                       QSslKey(pem(serverKey.key), QSsl::Ec)};
    X509_free(ca);
    X509_free(server);
    return made;
}

TestServer::TestServer(const TestAuthority& authority) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(authority.server);
    tls.setPrivateKey(authority.serverKey);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(tls);
    // QSslServer queues a connection after its handshake, so a client that rejects the certificate
    // never reaches serve and leaves requests empty.
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
    server_.listen(QHostAddress::LocalHost, 0);
}

QByteArray TestServer::url(const QByteArray& path) const {
    return "https://127.0.0.1:" + QByteArray::number(server_.serverPort()) + path;
}

void TestServer::serve(QTcpSocket* socket) {
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        // A request may arrive in several reads; the shared buffer keeps the beginning until the
        // blank line is there.
        if (end < 0) return;
        Request request;
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers[lines[i].left(colon).trimmed().toLower()] =
                    lines[i].mid(colon + 1).trimmed();
        }
        buffer->clear();
        requests.push_back(request);
        const Reply reply = respond(request);
        QByteArray text = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
        for (const auto& [name, value] : reply.headers) text += name + ": " + value + "\r\n";
        if (reply.announceLength)
            text += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        text += "Connection: close\r\n";
        if (reply.closeHeaders) text += "\r\n" + reply.body;
        // The socket is the timer's context, so a connection deleted during the delay cancels the
        // answer.
        QTimer::singleShot(reply.delayMs, socket, [socket, text, more = reply.more] {
            socket->write(text);
            if (!more) {
                socket->disconnectFromHost();
                return;
            }
            auto* ssl = static_cast<QSslSocket*>(socket);
            const auto feed = [ssl, more] {
                constexpr qint64 kAhead = 256 * 1024;
                // Stops at 256 KiB queued and resumes when encrypted bytes have left. Without the
                // limit an endless reply would never leave this loop and would fill the memory.
                while (ssl->state() == QAbstractSocket::ConnectedState &&
                       ssl->bytesToWrite() + ssl->encryptedBytesToWrite() < kAhead) {
                    const QByteArray piece = more();
                    // A later encryptedBytesWritten calls more again, so a sender that has
                    // finished must go on returning empty pieces.
                    if (piece.isEmpty()) return;
                    ssl->write(piece);
                }
            };
            connect(ssl, &QSslSocket::encryptedBytesWritten, ssl, feed);
            feed();
        });
    });
}

}  // namespace updatetest
