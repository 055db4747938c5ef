#include "ide/toolchains/option_adaptation.h"

#include <QMap>
#include <QSettings>

#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

enum OptionCode { SoedFile = 0, ToedFile = 1, Lean = 2, X2008 = 3, RelaxedMode = 4, NoRelaxedMode = 5 };

// Per tool chain, the option words whose form depends on the version (letter case counts:
// the C++ compiler spells "-toedfile").
const QMap<QString, int>& optionCodes(ProductType type) {
    static QMap<QString, int> maps[ProductTypeCount];
    QMap<QString, int>& map = maps[type];
    if (map.isEmpty() && type != ProductNone) {
        if (type == ProductC) {
            map.insert(QStringLiteral("-soedFile"), SoedFile);
            map.insert(QStringLiteral("-toedFile"), ToedFile);
        } else if (type == ProductCpp) {
            map.insert(QStringLiteral("-toedfile"), ToedFile);
            map.insert(QStringLiteral("-lean"), Lean);
        }
        map.insert(QStringLiteral("-2008"), X2008);
        map.insert(QStringLiteral("-relaxedMode"), RelaxedMode);
        map.insert(QStringLiteral("-noRelaxedMode"), NoRelaxedMode);
    }
    return map;
}

// The version from which relaxed mode is the compiler's default, per type 1 to 4.
const char* relaxedDefaultFrom(ProductType type) {
    switch (type) {
    case ProductC: return "9.0";
    case ProductCpp: return "5.0";
    case ProductJava: return "5.0";
    default: return "3.0";
    }
}

QString adapt(const QString& option, ProductType type, const QString& version) {
    const int blank = option.indexOf(QLatin1Char(' '));
    const QString word = blank >= 0 ? option.left(blank) : option;
    const QMap<QString, int>& codes = optionCodes(type);
    if (!codes.contains(word)) return option;
    const bool valid = isValidVersion(version);
    const bool alone = option == word;
    const auto below = [&](const char* limit) { return valid && isNewerVersion(QString::fromLatin1(limit), version); };

    switch (codes.value(word)) {
    case SoedFile:  // C only
        if (alone && below("9.0")) return QString();
        if (below("8.0")) return QString(option).replace(QStringLiteral("-soedFile"), QStringLiteral("-controlFile"));
        return option;
    case ToedFile:
        if (type == ProductC) {
            if (alone && (!valid || !below("9.0"))) return QString();
            if (below("8.0")) return QString(option).replace(QStringLiteral("-toedFile"), QStringLiteral("-codeFile"));
            return option;
        }
        return below("5.0") ? option : QString();  // C++
    case Lean:  // C++ only
        return below("5.0") ? QString() : option;
    case X2008:
        switch (type) {
        case ProductC:
            if (below("6.1")) return QStringLiteral("-1997");
            if (below("9.0")) return QStringLiteral("-2002");
            return option;
        case ProductCpp:
            if (below("3.1.3")) return QStringLiteral("-1997");
            if (below("5.0")) return QStringLiteral("-2002");
            return option;
        case ProductJava:
            if (below("2.0")) return QStringLiteral("-1997");
            if (below("4.3")) return QStringLiteral("-2002");
            return option;
        default:  // C#
            return below("3.0") ? QStringLiteral("-2002") : option;
        }
    case RelaxedMode:
        return below(relaxedDefaultFrom(type)) ? option : QString();
    case NoRelaxedMode:
        return below(relaxedDefaultFrom(type)) ? QString() : option;
    default:
        return option;
    }
}

// Type 5 becomes the active project's type; ProductTypeCount when there is none.
ProductType resolvedType(ProductType type) {
    if (type != ProductType(5)) return type;
    MainWindowServices* services = MainWindowServices::instance();
    const int active = services != nullptr ? services->activeProjectType() : -1;
    return active >= 0 && active < ProductTypeCount ? ProductType(active) : ProductTypeCount;
}

}  // namespace

QString adaptOptionToProductVersion(const QString& option, ProductType type, const QSettings& store) {
    if (option.isEmpty()) return option;
    type = resolvedType(type);
    if (int(type) < 0 || int(type) >= ProductTypeCount) return option;
    return adapt(option, type, defaultProductVersion(store, type));
}

QString adaptOptionToProductVersion(const QString& option, ProductType type) {
    if (option.isEmpty()) return option;
    type = resolvedType(type);
    if (int(type) < 0 || int(type) >= ProductTypeCount) return option;
    return adapt(option, type, defaultProductVersion(type));
}
