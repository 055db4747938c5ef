// A small HTTP server on 127.0.0.1 (a port the system chooses) for the update tests: it
// answers each path with the body (and status) set for it, 404 otherwise, and records every
// request. With a certificate and key it speaks TLS instead.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class UpdateTestServer : public QTcpServer {
public:
    struct Answer {
        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // "Name: value\r\n" lines
        bool hold = false;       // never answered (the connection stays open)
    };

    bool start() { return listen(QHostAddress::LocalHost, 0); }
    QUrl baseUrl() const {
        return QUrl(QString("%1://127.0.0.1:%2").arg(tls_ ? "https" : "http").arg(serverPort()));
    }

    void answer(const QString& path, const Answer& a) { answers_[path] = a; }
    void answer(const QString& path, const QByteArray& body) {
        answers_[path] = Answer{200, body, {}, false};
    }

    // Every request, as the path and query it named.
    QList<QUrl> requests;

    // Makes the server speak TLS with this certificate and key.
    void useTls(const QSslCertificate& certificate, const QSslKey& key) {
        tls_ = true;
        certificate_ = certificate;
        key_ = key;
    }
    int tlsHandshakesFailed = 0;

protected:
    void incomingConnection(qintptr handle) override {
        QTcpSocket* socket = nullptr;
        if (tls_) {
            auto* ssl = new QSslSocket(this);
            ssl->setSocketDescriptor(handle);
            ssl->setLocalCertificate(certificate_);
            ssl->setPrivateKey(key_);
            QObject::connect(ssl, QOverload<const QList<QSslError>&>::of(&QSslSocket::sslErrors), ssl,
                             [this] { ++tlsHandshakesFailed; });
            ssl->startServerEncryption();
            socket = ssl;
        } else {
            socket = new QTcpSocket(this);
            socket->setSocketDescriptor(handle);
        }
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (buffer->size() > 65536) {
                socket->abort();
                return;
            }
            const int end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            const QList<QByteArray> requestLine = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QUrl target = QUrl::fromEncoded(requestLine.value(1));
            requests << target;
            const Answer a = answers_.value(target.path(), Answer{404, "not here", {}, false});
            if (a.hold) return;
            QByteArray reply = "HTTP/1.1 " + QByteArray::number(a.status) +
                               " X\r\nContent-Type: text/html\r\n" + a.extraHeaders +
                               "Content-Length: " + QByteArray::number(a.body.size()) +
                               "\r\nConnection: close\r\n\r\n" + a.body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
    }

private:
    QMap<QString, Answer> answers_;
    bool tls_ = false;
    QSslCertificate certificate_;
    QSslKey key_;
};
