// Mail links completed with a subject and a body naming the program's and the installed tool
// chains' versions.
#include <QUrlQuery>

#include "ide/app/quillet_application.h"
#include "ide/app/support_endpoints.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

QString QuilletApplication::feedbackAddress() { return QStringLiteral(QUILLET_FEEDBACK_ADDRESS); }
QString QuilletApplication::salesAddress() { return QStringLiteral(QUILLET_SALES_ADDRESS); }
QString QuilletApplication::serviceAddress() { return QStringLiteral(QUILLET_SERVICE_ADDRESS); }
QUrl QuilletApplication::feedbackPage() { return QUrl(QStringLiteral(QUILLET_FEEDBACK_PAGE)); }

QUrl QuilletApplication::feedbackMailUrl() { return mailUrl(QStringLiteral("mailto:") + feedbackAddress()); }

QUrl QuilletApplication::mailUrl(const QString& urlText) {
    return composeMailUrl(QUrl::fromEncoded(urlText.toLatin1(), QUrl::TolerantMode));
}

QUrl QuilletApplication::composeMailUrl(const QUrl& url) {
    // Only mail links are composed: a link of another scheme (a file, a program) gives nothing
    // to open.
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0) {
        return QUrl();
    }
    QUrlQuery query(url);
    const QString scheme = url.scheme();
    const QString address = url.path(QUrl::FullyDecoded);
    const bool namedProduct = query.hasQueryItem(QStringLiteral("product"));
    QString product = QStringLiteral("Quillet");
    if (namedProduct) {
        product = query.queryItemValue(QStringLiteral("product"), QUrl::FullyDecoded);
        query.removeAllQueryItems(QStringLiteral("product"));
    }
    if (address.contains(salesAddress())) {
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 Purchasing").arg(product));
    } else if (address.contains(feedbackAddress())) {
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 Feedback").arg(QStringLiteral("Quillet")));
    } else if (address.contains(serviceAddress())) {
        query.addQueryItem(QStringLiteral("subject"), QStringLiteral("%1 Update").arg(QStringLiteral("Quillet")));
    }
    QString body = QStringLiteral("\n\n@VERSION: %1").arg(QLatin1String(kProductVersion));
    for (int type = 1; type <= 4; ++type) {
        const QString title = QLatin1String(productTitle(static_cast<ProductType>(type)));
        if (namedProduct && product != title) {
            continue;
        }
        const QString version = defaultProductVersion(static_cast<ProductType>(type));
        if (!version.isEmpty()) {
            body += QStringLiteral("\n@%1 VERSION: %2").arg(title, version);
        }
    }
    query.addQueryItem(QStringLiteral("body"), QString::fromLatin1(QUrl::toPercentEncoding(body)));
    QUrl result;
    result.setScheme(scheme);
    result.setPath(address, QUrl::DecodedMode);
    result.setQuery(query);
    return result;
}
