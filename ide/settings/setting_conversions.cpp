#include "ide/settings/setting_conversions.h"

#include <QRegularExpression>
#include <QStringList>

#include "ide/settings/command_matching.h"
#include "ide/settings/setting.h"

namespace {

const char* const languageOptionsName = "moreLangCompilerOptionsLineEdit";

QString resolved(const SettingProject* project, const QString& text) {
    if (project == nullptr || text.isEmpty()) {
        return text;
    }
    return project->absoluteFilePath(text);
}

bool isBoolKind(int kind) { return kind == 0 || kind == 1 || kind == 2 || kind == 8 || kind == 12; }

QString elementText(const QDomElement& element) {
    QString text = element.text();
    text.remove(QLatin1Char('\r'));
    return text;
}

}  // namespace

Setting* settingFromText(const SettingProject* project, Setting* prototype, const QString& text,
                         const QString& secondText, bool on, bool* takesArgument) {
    if (prototype == nullptr) {
        return nullptr;
    }
    if (takesArgument != nullptr) {
        *takesArgument = false;
    }
    QString t = text;
    if (!t.isNull()) {
        t.remove(QLatin1Char('\r'));
    }
    const int kind = prototype->kind();
    if (kind == 3 || kind == 5 || kind == 15) {
        t = resolved(project, t);
    }
    QVariant value;
    switch (kind) {
    case 0:
    case 2:
        value = true;
        break;
    case 1:
    case 8:
        value = on;
        break;
    case 3:
    case 6:
    case 10:
        if (t.isEmpty()) {
            return nullptr;
        }
        value = t;
        break;
    case 4:
    case 5:
    case 9:
        if (t.isNull()) {
            return nullptr;
        }
        value = QVariant::fromValue(BoolString(on, t));
        break;
    case 7:
        if (t.isNull()) {
            return nullptr;
        }
        value = t.toInt(nullptr, 10);
        break;
    case 11: {
        if (t.isEmpty()) {
            return nullptr;
        }
        bool number = false;
        const int n = t.toInt(&number, 10);
        value = number ? QVariant::fromValue(BoolInt(on, n)) : QVariant::fromValue(BoolString(on, t));
        break;
    }
    case 12:
        value = QVariant::fromValue(BoolBool(true, on));
        break;
    case 13: {
        RadioOptionalText v;
        v.checked = true;
        v.enabled = on;
        v.content = t;
        value = QVariant::fromValue(v);
        break;
    }
    case 14:
        value = QVariant::fromValue(BoolString(on, t));
        break;
    case 15:
        value = QVariant::fromValue(StrStrPair(t, secondText));
        break;
    case 16: {
        if (t.isEmpty()) {
            return nullptr;
        }
        const int bar = t.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            // The content may itself hold "|": only the first one ends the index.
            bool number = false;
            const int n = t.left(bar).toInt(&number, 10);
            if (!number) {
                return nullptr;
            }
            ComboOptionalText v;
            v.index = n < 0 ? 0 : n;
            v.checked = on;
            v.content = t.mid(bar + 1);
            value = QVariant::fromValue(v);
        } else if (t.contains(QLatin1Char(' '))) {
            const QStringList parts = t.split(QLatin1Char(' '));
            ComboOptionalTextCmd v;
            v.command = parts.at(0);
            v.checked = on;
            v.content = parts.value(1);
            value = QVariant::fromValue(v);
        } else {
            bool number = false;
            const int n = t.toInt(&number, 10);
            if (number) {
                ComboOptionalText v;
                v.index = n < 0 ? 0 : n;
                v.checked = on;
                value = QVariant::fromValue(v);
            } else {
                ComboOptionalTextCmd v;
                v.command = t;
                v.checked = on;
                value = QVariant::fromValue(v);
            }
        }
        break;
    }
    default:
        return nullptr;
    }
    Setting* result = prototype->clone(value);
    if (result != nullptr && takesArgument != nullptr) {
        *takesArgument = isBoolKind(kind) ? prototype->name().contains(QLatin1Char(' ')) : true;
    }
    return result;
}

Setting* settingFromOldProjectOption(const SettingProject* project, const QString& line, int id) {
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    if (prototypes == nullptr) {
        return nullptr;
    }
    if (id != 25) {
        return settingFromText(project, prototypes->findSettingById(id), line, QString(), true);
    }
    static const char* const dropped[] = {
        "-cont", "-h ",   "-head",   "-o ",     "-out",    "-cod",      "-toed", "-gen",  "-keep",  "-mod",
        "-list", "-mes",  "-exter",  "-pre",    "-soed",   "-xsd",      "-exsd", "-split", "-compat", "-reser",
        "-printperflags", "-decodepdu", "-min", "-nosort", "-ship",     "-nodeb", "-test", "-wtest", "-ansi",
        "-noansi", "-enc", "-short", "-dec",    "-user",   "-val",      "-extend", "-usex", "-nostat", "-hex",
        "-char", "-bin",  "-nodef",  "-c++",    "-relay",  "-dual"};
    if (line == QLatin1String("-c") || line == QLatin1String("-h") || line == QLatin1String("-o")) {
        return nullptr;
    }
    for (const char* fragment : dropped) {
        if (line.contains(QLatin1String(fragment), Qt::CaseInsensitive)) {
            return nullptr;
        }
    }
    if (line.contains(QLatin1String("-c"), Qt::CaseInsensitive) &&
        !line.contains(QLatin1String("-cer"), Qt::CaseInsensitive) &&
        !line.contains(QLatin1String("-cxer"), Qt::CaseInsensitive)) {
        return nullptr;
    }
    QString key;
    QString value;
    if (line.contains(QLatin1String("-1997"), Qt::CaseInsensitive)) {
        key = QStringLiteral("-2002");
    } else if (line.contains(QLatin1String("-relaxb"), Qt::CaseInsensitive) ||
               line.contains(QLatin1String("-relaxp"), Qt::CaseInsensitive)) {
        key = QStringLiteral("VYR_RELAXED");
    } else if (line.contains(QLatin1String("-auto"), Qt::CaseInsensitive)) {
        key = QStringLiteral("AUTOMATIC_ENCDEC");
    } else {
        const QStringList words = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return nullptr;
        }
        key = words.at(0);
        if (words.size() > 1) {
            value = words.at(1);
        }
        if (line.contains(QLatin1String("-allow"), Qt::CaseInsensitive) &&
            !line.contains(QLatin1String("allowb"), Qt::CaseInsensitive)) {
            key = line.contains(QLatin1String("badv"), Qt::CaseInsensitive) ? QStringLiteral("-allowBadValues")
                                                                             : words.join(QLatin1Char(' '));
        } else if (line.contains(QLatin1String("-sup"), Qt::CaseInsensitive) ||
                   line.contains(QLatin1String("-ignoree"), Qt::CaseInsensitive)) {
            if (value.size() > 6) {
                return nullptr;
            }
            if (!value.isEmpty() && !value.back().isDigit()) {
                value.chop(1);
            }
            if (!value.isEmpty() && !value.front().isDigit()) {
                value.remove(0, 1);
            }
        }
    }
    Setting* result = settingFromText(project, prototypes->findSetting(key), value, QString(), true);
    if (result == nullptr) {
        result = settingFromText(project, prototypes->findSettingById(19), line, QString(), true);
    }
    return result;
}

bool isLanguageOptionsElement(const SettingProject& project, const QString& name) {
    return (name == QLatin1String("wtestCheckBox") && project.productType() == ProductC) ||
           (name == QLatin1String("jWtestCheckBox") && project.productType() == ProductJava) ||
           name == QLatin1String(languageOptionsName);
}

Setting* mergeIntoLanguageOptions(const SettingProject& project, const QDomElement& element) {
    const QString name = element.attribute(QStringLiteral("name"));
    const QString key = QLatin1String(languageOptionsName);
    QString value;
    if (name == key) {
        const QString text = elementText(element);
        if (Setting* held = project.findSetting(key)) {
            const QString current = held->text();
            held->setText(current.isEmpty() ? text : current.trimmed() + QLatin1Char(' ') + text);
            return nullptr;
        }
        value = text;
    } else if (name == QLatin1String("wtestCheckBox") || name == QLatin1String("jWtestCheckBox")) {
        if (element.hasAttribute(QStringLiteral("present")) &&
            element.attribute(QStringLiteral("present")) == QLatin1String("false")) {
            return nullptr;
        }
        if (Setting* held = project.findSetting(key)) {
            const QString current = held->text();
            held->setText(current.isEmpty() ? QStringLiteral("-wtest")
                                            : QStringLiteral("-wtest ") + current.trimmed());
            return nullptr;
        }
        value = QStringLiteral("-wtest");
    } else {
        return nullptr;
    }
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    if (prototypes == nullptr) {
        return nullptr;
    }
    QString lookup = key;
    return settingFromText(&project, prototypes->findSetting(lookup), value, QString(), true);
}

bool readSampleCodeOptionElement(const QDomElement& element, int* flags, int* splitLevel) {
    if (element.tagName() != QLatin1String("Setting") || !element.hasAttribute(QStringLiteral("name"))) {
        return false;
    }
    const bool set = element.attribute(QStringLiteral("present"), QStringLiteral("true")) != QLatin1String("false") ||
                     !element.hasAttribute(QStringLiteral("present"));
    const QString name = element.attribute(QStringLiteral("name"));
    for (int row = 0; row < 5; ++row) {
        const SampleCodeOption& entry = sampleCodeOptionTable[row];
        if (!name.endsWith(QLatin1String(entry.objectName), Qt::CaseInsensitive)) {
            continue;
        }
        if (set) {
            if (entry.valueCode == 0x20) {
                const QString text = elementText(element);
                *splitLevel = text.isEmpty() ? 1 : text.toInt(nullptr, 10);
            }
            *flags |= entry.valueCode;
        }
        return true;
    }
    return false;
}

Setting* settingFromXml(const SettingProject& project, const QDomElement& element, bool* projectModified) {
    if (element.tagName() != QLatin1String("Setting") || !element.hasAttribute(QStringLiteral("name"))) {
        return nullptr;
    }
    QString name = element.attribute(QStringLiteral("name"));
    if (isLanguageOptionsElement(project, name)) {
        return mergeIntoLanguageOptions(project, element);
    }
    if (name == QLatin1String("csNoRelaxedModeCheckBox") && project.productType() == ProductCsharp) {
        name = QStringLiteral("-noRelaxedMode");
        if (projectModified != nullptr) {
            *projectModified = true;
        }
    }
    const bool present = element.attribute(QStringLiteral("present")) == QLatin1String("true");
    const QString prefix = element.attribute(QStringLiteral("prefix"));
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    if (prototypes == nullptr) {
        return nullptr;
    }
    Setting* prototype = name.isEmpty() ? prototypes->findSettingById(17) : prototypes->findSetting(name);
    return settingFromText(&project, prototype, elementText(element), prefix, present);
}
