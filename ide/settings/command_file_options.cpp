#include "ide/settings/command_file_options.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

#include "ide/app/main_window_services.h"
#include "ide/settings/setting.h"
#include "ide/settings/setting_context.h"
#include "ide/settings/setting_conversions.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

QString tr(const char* text) { return QObject::tr(text); }

// The kinds of settings whose value is a text: an option of theirs takes the following word.
bool isTextKind(int kind) {
    return (kind >= 3 && kind <= 7) || (kind >= 9 && kind <= 11) || (kind >= 13 && kind <= 16);
}

// The names of the products of a mask, in product order, joined with " or ".
QString productNames(int mask) {
    QStringList names;
    for (int p = 0; p < ProductTypeCount; ++p) {
        if ((mask & (1 << p)) != 0) {
            names << QString::fromLatin1(productName(ProductType(p)));
        }
    }
    return names.join(QStringLiteral(" or "));
}

// A message-number argument reduced to its number: a trailing letter (the severity) and then
// a leading one (the message group) are dropped.
QString messageNumber(QString arg) {
    if (!arg.isEmpty() && !arg.back().isDigit()) {
        arg.chop(1);
    }
    if (!arg.isEmpty() && !arg.front().isDigit()) {
        arg.remove(0, 1);
    }
    return arg;
}

Setting* prototypeNamed(SettingPrototypes* prototypes, const char* name) {
    QString text = QLatin1String(name);
    return prototypes != nullptr ? prototypes->findSetting(text) : nullptr;
}

}  // namespace

Setting* settingFromCommandFileOption(SettingProject* project, const QString& optionText,
                                      const QList<CommandInfo>& productTable, const QList<CommandInfo>& allTable,
                                      CommandInfo& record, bool& ignored, int settingId, bool* takesArgument,
                                      int* productMask, const QString& filePath, const QString& fileKind) {
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    const ProductType product = project != nullptr ? project->productType() : ProductNone;
    if (settingId != 25) {
        // The argument of "-errorfile" or "-tracefile": the text is the setting's value.
        record.productType = product;
        record.compilerSetting = false;
        Setting* prototype = prototypes != nullptr ? prototypes->findSettingById(settingId) : nullptr;
        return settingFromText(project, prototype, optionText, QString(), true);
    }
    ignored = false;

    QString opt;
    QString arg;
    static const QRegularExpression withArgument(QStringLiteral("^(\\S+)\\s+(\\S.*)$"));
    const QRegularExpressionMatch match = withArgument.match(optionText);
    if (match.hasMatch()) {
        opt = match.captured(1);
        arg = match.captured(2);
    } else {
        const QStringList words = optionText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        if (words.isEmpty()) {
            return nullptr;
        }
        opt = words.first();
    }

    // Older spellings of today's settings; the first rewrite that applies.
    bool argumentUsed = false;
    const auto abbreviates = [&opt](const char* shortest, const char* command) {
        return isAbbreviationOf(opt, QLatin1String(shortest), QLatin1String(command));
    };
    if (abbreviates("-relaxb", "-relaxber") || abbreviates("-relaxp", "-relaxper")) {
        opt = QStringLiteral("VYR_RELAXED");
    } else if (product == ProductNone && abbreviates("-au", "-autoencdec")) {
        opt = QStringLiteral("AUTOMATIC_ENCDEC");
    } else if (abbreviates("-al", "-allow")) {
        if (optionText.contains(QLatin1String("badv"), Qt::CaseInsensitive)) {
            opt = QStringLiteral("-allowBadValues");
            argumentUsed = true;
        } else {
            opt = optionText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)
                      .join(QLatin1Char(' '));
        }
    } else if (abbreviates("-sup", "-suppress") || abbreviates("-ignoree", "-ignoreerror")) {
        if (arg.size() > 6) {
            return nullptr;
        }
        arg = messageNumber(arg);
    } else if (optionText.contains(QLatin1String("-noConstraints"), Qt::CaseInsensitive)) {
        opt = QStringLiteral("-noConstraint");
    } else if (opt.compare(QLatin1String("-names"), Qt::CaseInsensitive) == 0 &&
               (arg.compare(QLatin1String("schemacase"), Qt::CaseInsensitive) == 0 ||
                arg.compare(QLatin1String("camelcase"), Qt::CaseInsensitive) == 0)) {
        opt = QStringLiteral("--names_") + arg.toLower();
        argumentUsed = true;
        if (takesArgument != nullptr) {
            *takesArgument = true;
        }
    } else if (opt.compare(QLatin1String("-debug"), Qt::CaseInsensitive) == 0 &&
               (arg == QLatin1String("0") || arg == QLatin1String("1") || arg == QLatin1String("2"))) {
        opt = QStringLiteral("--debug_") + arg;
        argumentUsed = true;
        if (takesArgument != nullptr) {
            *takesArgument = true;
        }
    }

    // The project's own product first.
    record = CommandInfo();
    bool found = false;
    for (const CommandInfo& info : productTable) {
        if (info.matches(opt)) {
            record = info;
            found = true;
            break;
        }
    }
    // Which products know it.
    int known = 0;
    if (!found || productMask != nullptr) {
        for (const CommandInfo& info : allTable) {
            if (!info.matches(opt)) {
                continue;
            }
            if (info.productType >= 0 && info.productType < ProductTypeCount) {
                known |= 1 << info.productType;
            }
            if (takesArgument != nullptr && !arg.isEmpty() && !*takesArgument && info.setting != nullptr &&
                isTextKind(info.setting->kind())) {
                *takesArgument = true;
            }
        }
        if (productMask != nullptr && known != 0) {
            *productMask &= known;
        }
    }
    if (!found && known != 0) {
        const QString shown = takesArgument != nullptr && !*takesArgument ? opt : optionText;
        if (product == ProductNone) {
            postWarning(tr("The %1 option \"%2\" is ignored when opening '%3' as an Pelorin %4 file.")
                            .arg(productNames(known), shown, filePath, fileKind));
        } else if (productMask == nullptr) {
            postError(tr("Stop on %1 option \"%2\" when opening '%3' as an %4 %5 file.")
                          .arg(productNames(known), shown, filePath,
                               QString::fromLatin1(productName(product)), fileKind));
        }
        return nullptr;
    }

    Setting* setting = nullptr;
    QString second;
    if (found) {
        opt = record.command;
        setting = record.setting;
        if (setting != nullptr && setting->name() == QLatin1String("-2008")) {
            QStringList others = {QStringLiteral("-1997"), QStringLiteral("-2002"), QStringLiteral("-2008")};
            others.removeAll(opt);
            postWarning(tr("The compiler option \"%1\" is equivalent to \"%2\" and \"%3\", so either one may be used "
                           "on the compiler command line and in project settings.")
                            .arg(opt, others.value(0), others.value(1)));
        }
        if (opt == QLatin1String("-messageformat")) {
            // The environment always gives the compiler "-messageFormat msvc" itself.
            if (arg == QLatin1String("msvc")) {
                postWarning(tr("The compiler option \"-messageFormat msvc\" was discarded because it is always "
                               "enforced by the %1.")
                                .arg(QStringLiteral("Quillet")));
            } else {
                postWarning(tr("The compiler option \"-messageFormat %1\" was discarded because the message format "
                               "\"msvc\" is enforced by %2.")
                                .arg(arg, QStringLiteral("Quillet")));
            }
            ignored = true;
            if (takesArgument != nullptr) {
                *takesArgument = true;
            }
            return nullptr;
        }
        if (opt == QLatin1String("-compat")) {
            if (product == ProductJava) {
                // The Java "-compat" goes to the free-text options line with its argument.
                arg = QStringLiteral("-compat ") + arg;
            } else if (arg.startsWith(QLatin1Char('v')) && isCompatVersion(arg.mid(1), product)) {
                arg = QLatin1Char('v') + normalizeVersion(arg.mid(1));
            } else {
                setting = prototypeNamed(prototypes, "moreTextEdit");
                arg = QStringLiteral("-compat ") + arg;
            }
        }
        if ((product == ProductC || product == ProductCpp) && opt == QLatin1String("-output") && project != nullptr &&
            !QFileInfo::exists(project->absoluteFilePath(arg))) {
            // A path that names no entry is a folder and a file prefix.
            int cut = arg.lastIndexOf(QDir::separator());
            if (cut < 0) {
                cut = arg.lastIndexOf(QLatin1Char('/'));
            }
            if (cut >= 0) {
                second = arg.mid(cut + 1);
                arg = arg.left(cut);
            } else {
                second = arg;
                arg.clear();
            }
        }
    }

    bool on = true;
    if (setting != nullptr && prototypes != nullptr) {
        if (prototypes->matchCommand(setting, opt, on, ignored) && ignored) {
            // A form from the setting's dummy list: recognised, no effect.
            return nullptr;
        }
    }
    if (setting != nullptr && setting->kind() == 16) {
        arg = opt + (arg.isEmpty() ? QString() : QStringLiteral(" ") + arg);
    }
    Setting* result = settingFromText(project, setting, arg, second, on, takesArgument);
    if (result == nullptr) {
        // Nothing takes it: the free-text options.
        if (product == ProductNone) {
            record.productType = ProductNone;
            record.compilerSetting = false;
            result = settingFromText(project, prototypes != nullptr ? prototypes->findSettingById(19) : nullptr,
                                     optionText, second, true);
        } else {
            const bool wtest = optionText.contains(QLatin1String("-wtest"), Qt::CaseInsensitive);
            if (wtest && (product == ProductCpp || product == ProductCsharp)) {
                return nullptr;
            }
            record.productType = product;
            record.compilerSetting = true;
            result = settingFromText(project, prototypeNamed(prototypes, "moreLangCompilerOptionsLineEdit"),
                                     optionText, second, true);
        }
        if (takesArgument != nullptr && !arg.isEmpty()) {
            *takesArgument = true;
        }
        if (result != nullptr && result->name() == QLatin1String("moreLangCompilerOptionsLineEdit") &&
            optionText.contains(QLatin1String("-wtest"), Qt::CaseInsensitive)) {
            postWarning(tr("The \"%1\" option is deprecated. It has been added to \"Additional options\".")
                            .arg(optionText));
        } else {
            postWarning(tr("The \"%1\" option is unknown or ambiguous. It has been added to \"Additional options\".")
                            .arg(optionText));
        }
    }
    if (result != nullptr && takesArgument != nullptr && argumentUsed) {
        *takesArgument = true;
    }
    return result;
}
