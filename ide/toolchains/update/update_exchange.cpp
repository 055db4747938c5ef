#include "ide/toolchains/update/update_exchange.h"

#include <QHostAddress>
#include <QSettings>

namespace updateExchange {

namespace {

constexpr const char kServerUrl[] = "UpdateCheck/ServerUrl";
constexpr const char kExchangeKey[] = "UpdateCheck/ExchangeKey";
constexpr const char kSupportAddress[] = "UpdateCheck/SupportAddress";
constexpr const char kDownloadPageUrl[] = "UpdateCheck/DownloadPageUrl";
constexpr const char kTimeoutMs[] = "UpdateCheck/TimeoutMs";

// The key stream: a 64-bit linear congruential sequence seeded with the FNV-1a hash of the key,
// each step's top byte mixed with one byte of the key.
class KeyStream {
public:
    explicit KeyStream(const QByteArray& key) : key_(key) {
        for (char c : key_) {
            state_ ^= static_cast<unsigned char>(c);
            state_ *= 1099511628211ULL;
        }
    }
    unsigned char next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned char mixed =
            static_cast<unsigned char>(state_ >> 56) ^ static_cast<unsigned char>(key_[index_ % key_.size()]);
        ++index_;
        return mixed;
    }

private:
    QByteArray key_;
    quint64 state_ = 14695981039346656037ULL;
    int index_ = 0;
};

QByteArray applyKey(const QByteArray& bytes, const QString& key) {
    KeyStream stream(key.toUtf8());
    QByteArray out = bytes;
    for (char& c : out)
        c = static_cast<char>(static_cast<unsigned char>(c) ^ stream.next());
    return out;
}

constexpr auto kEncoding = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

QUrl serverUrl(const QSettings& store) {
    return QUrl(store.value(kServerUrl, "https://updates.vyr-harvelt.example").toString(), QUrl::StrictMode);
}
QString exchangeKey(const QSettings& store) {
    return store.value(kExchangeKey, "quillet-update-exchange-1.1").toString();
}
QString supportAddress(const QSettings& store) {
    return store.value(kSupportAddress, "support@vyr-harvelt.example").toString();
}
QUrl downloadPageUrl(const QSettings& store) {
    return QUrl(store.value(kDownloadPageUrl, "https://customer.vyr-harvelt.example/FTP1/customer/login.php")
                    .toString(),
                QUrl::StrictMode);
}
int timeoutMs(const QSettings& store) {
    bool ok = false;
    const int value = store.value(kTimeoutMs, 30000).toInt(&ok);
    return ok && value > 0 ? value : 30000;
}

bool isAllowedAddress(const QUrl& url) {
    if (!url.isValid() || url.host().isEmpty()) return false;
    if (url.scheme() == "https") return true;
    if (url.scheme() != "http") return false;
    if (url.host() == "localhost") return true;
    const QHostAddress address(url.host());
    return !address.isNull() && address.isLoopback();
}

QByteArray scramble(const QByteArray& plain, const QString& key) {
    if (plain.isEmpty() || key.isEmpty()) return QByteArray();
    return applyKey(plain, key).toBase64(kEncoding);
}

QByteArray unscramble(const QByteArray& text, const QString& key) {
    if (key.isEmpty()) return QByteArray();
    QByteArray compact;
    compact.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') compact.append(c);
    if (compact.isEmpty()) return QByteArray();
    const auto decoded =
        QByteArray::fromBase64Encoding(compact, kEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty()) return QByteArray();
    return applyKey(decoded.decoded, key);
}

QUrl requestUrl(const QUrl& server, const QByteArray& scrambled) {
    if (scrambled.isEmpty() || !isAllowedAddress(server)) return QUrl();
    QUrl url;
    url.setScheme(server.scheme());
    url.setHost(server.host());
    url.setPort(server.port());
    url.setPath("/cgi-bin/checkForUpdateSecure.cgi");
    url.setQuery("c=" + QString::fromLatin1(scrambled), QUrl::TolerantMode);
    return url;
}

} // namespace updateExchange
