// What the update check and the update server agree on: where the server is, how the request
// and the reply are scrambled, and which addresses the check may reach. The server is given by
// one address setting (scheme, host and port); requests go to it only over HTTPS, or over plain
// HTTP to a loopback host (a server run on this machine for a test).
//
// Settings (in the application's store) and their defaults:
//   "UpdateCheck/ServerUrl"        "https://updates.vyr-harvelt.example"
//   "UpdateCheck/ExchangeKey"      "quillet-update-exchange-1.1"
//   "UpdateCheck/SupportAddress"   "support@vyr-harvelt.example"
//   "UpdateCheck/DownloadPageUrl"  "https://customer.vyr-harvelt.example/FTP1/customer/login.php"
//   "UpdateCheck/TimeoutMs"        30000
#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

class QSettings;

namespace updateExchange {

// The largest reply body the check reads; a longer one counts as undecodable.
constexpr qint64 kMaxReplyBytes = 64 * 1024;

QUrl serverUrl(const QSettings& store);
QString exchangeKey(const QSettings& store);
QString supportAddress(const QSettings& store);
QUrl downloadPageUrl(const QSettings& store);
int timeoutMs(const QSettings& store);

// True for an HTTPS address with a host, and for a plain HTTP one whose host is a loopback
// address or "localhost".
bool isAllowedAddress(const QUrl& url);

// The plain bytes turned into a text of the characters A-Z, a-z, 0-9, '-' and '_' (fit to
// stand unchanged as a query value); empty when the key or the bytes are empty.
QByteArray scramble(const QByteArray& plain, const QString& key);
// The reverse, after every white-space character of `text` is dropped; empty when the text is
// empty or holds another character.
QByteArray unscramble(const QByteArray& text, const QString& key);

// The address of the check: the server with the path "/cgi-bin/checkForUpdateSecure.cgi" and
// the query "c=<scrambled>"; invalid when the server address is not allowed or nothing to send.
QUrl requestUrl(const QUrl& server, const QByteArray& scrambled);

} // namespace updateExchange
