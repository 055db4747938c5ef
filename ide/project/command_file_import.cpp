// Compiler command files turned into project settings and documents: the word split, the
// rewrites of the words, the options of the older tester, and each option's setting.
#include <QFile>
#include <QRegularExpression>

#include "ide/app/main_window_services.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/command_file_options.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting_conversions.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

ProjectSettingsDialog* settingsDialog() { return dynamic_cast<ProjectSettingsDialog*>(SettingPrototypes::installed()); }

QString sampleCodeIgnored(const QString& option) {
    return QObject::tr("The option '%1' is ignored, use 'Generate Sample Code' or 'Compile and Generate Sample Code' "
                       "menu items instead. Click File -> Preferences -> Sample Code tab to see and customize sample "
                       "code generation settings.")
        .arg(option);
}

// The items of a tester option's argument: split at ':' when it holds one, else at ','.
QStringList argumentItems(const QString& text) {
    return text.split(text.contains(QLatin1Char(':')) ? QLatin1Char(':') : QLatin1Char(','));
}

bool isDecimal(const QString& text) {
    bool ok = false;
    text.toLongLong(&ok);
    return ok;
}

}  // namespace

QStringList Asn1Project::splitCommandWords(const QString& text, bool commandFile) {
    QStringList words;
    const int n = text.size();
    int i = 0;
    // In a command file, as the compiler reads one: a word that begins with "--" opens a
    // comment, the next one that begins with "--" closes it (what follows that "--" is a word),
    // and a comment still open ends with its line. The words inside are dropped.
    bool comment = false;
    while (i < n) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            if (c == QLatin1Char('\n')) comment = false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const int close = text.indexOf(c, i + 1);
            const int end = close < 0 ? n : close;
            if (!comment) words << text.mid(i + 1, end - i - 1);
            i = close < 0 ? n : close + 1;
            continue;
        }
        int end = i;
        while (end < n && !text.at(end).isSpace()) {
            ++end;
        }
        QString word = text.mid(i, end - i);
        i = end;
        if (commandFile && word.startsWith(QLatin1String("--"))) {
            comment = !comment;
            if (comment) continue;
            word.remove(0, 2);
            if (word.isEmpty()) continue;
        }
        if (!comment) words << word;
    }
    return words;
}

void Asn1Project::addSettingFromText(const QString& text, int id, int list) {
    if (text.isEmpty()) {
        return;
    }
    if (Setting* setting = settingFromOldProjectOption(this, text, id)) {
        (list == 1 ? compilerSettings_ : settings_).append(setting);
    }
}

bool Asn1Project::applyOption(const QString& optionText, const QList<CommandInfo>& current,
                              const QList<CommandInfo>& full, int settingId, bool* used, int* mask,
                              const QString& path, const QString& kind) {
    if (used != nullptr) {
        *used = false;
    }
    if (optionText.isEmpty()) {
        return true;
    }
    CommandInfo record;
    bool ignored = false;
    Setting* setting =
        settingFromCommandFileOption(this, optionText, current, full, record, ignored, settingId, used, mask, path, kind);
    ProjectSettingsDialog* dialog = settingsDialog();
    SettingsList& list = record.compilerSetting ? compilerSettings_ : settings_;
    // The setting of that name, or the last one of the names given.
    const auto indexOf = [&list](const QStringList& names) {
        for (int i = list.size() - 1; i >= 0; --i) {
            if (names.contains(list.at(i)->name())) {
                return i;
            }
        }
        return -1;
    };
    if (setting != nullptr) {
        const int same = indexOf({setting->name()});
        if (same >= 0) {
            // A repeated option: the free-text settings append, the others take the new value.
            list.at(same)->assign(*setting);
            delete setting;
            return true;
        }
        QStringList alternatives;
        if (dialog != nullptr && dialog->getAlternativeSettings(setting, &alternatives)) {
            const int other = indexOf(alternatives);
            if (other >= 0) {
                delete list.takeAt(other);
            }
        }
        list.append(setting);
        return true;
    }
    if (ignored && record.productType >= 0 && record.productType < ProductTypeCount && !record.command.isEmpty() &&
        record.setting != nullptr) {
        // A recognised option with no effect takes the setting it names (or an alternative) away,
        // except the options the environment gives itself or leaves to the sample code.
        const QString command = record.command;
        const bool kept = command == QLatin1String("-messageformat") || command == QLatin1String("-ansi") ||
                          command == QLatin1String("-shortennames") || command == QLatin1String("-noshortennames") ||
                          (command == QLatin1String("-nosamplecode") && !sampleCodeGenerated_);
        if (!kept) {
            QStringList names{record.setting->name()};
            QStringList alternatives;
            if (dialog != nullptr && dialog->getAlternativeSettings(record.setting, &alternatives)) {
                names << alternatives;
            }
            const int at = indexOf(names);
            if (at >= 0) {
                delete list.takeAt(at);
            }
        }
    }
    return ignored || productType_ == ProductNone;
}

bool Asn1Project::applyTestOption(const QString& option, bool* testContext, const QList<CommandInfo>& table,
                                  bool* textEncodings, const QString& following, bool* pduFlag, bool* used) {
    const bool hasFollowing = pduFlag != nullptr;
    auto setUsed = [used](bool value) {
        if (used != nullptr) {
            *used = value;
        }
    };
    if (hasFollowing && (isAbbreviationOf(option, QStringLiteral("-xe"), QStringLiteral("-xer")) ||
                         isAbbreviationOf(option, QStringLiteral("-exe"), QStringLiteral("-exer")))) {
        bool appended = false;
        if (ProjectSettingsDialog* dialog = settingsDialog()) {
            for (QString item : argumentItems(following)) {
                if (Setting* found = dialog->findSetting(item)) {
                    if (Setting* copy = found->clone(QVariant(true))) {
                        settings_.append(copy);
                        appended = true;
                    }
                }
            }
        }
        if (appended) {
            *testContext = true;
            *pduFlag = true;
        }
        return false;
    }
    if (!*testContext) {
        for (const CommandInfo& info : table) {
            if (info.matches(option)) {
                return false;
            }
        }
    }
    const bool before = *testContext;
    *testContext = true;
    auto is = [&option](const char* abbreviation, const char* command) {
        return isAbbreviationOf(option, QLatin1String(abbreviation), QLatin1String(command));
    };
    if (is("-h", "-hexchar") || is("-bi", "-binchar")) {
        *textEncodings = true;
        setUsed(hasFollowing && isDecimal(following));
        return true;
    }
    if (hasFollowing && is("-dec", "-decodepdu")) {
        if (!following.isEmpty() && following.at(0).isUpper() && !following.contains(QLatin1Char('.'))) {
            *pduFlag = true;
        }
        setUsed(true);
        return true;
    }
    if (is("-pr", "-printper")) {
        removeSettingsById(14);
        if (hasFollowing) {
            for (const QString& item : argumentItems(following)) {
                addSettingFromText(item, 25, 0);
            }
        }
        setUsed(true);
        return true;
    }
    if (is("-dem", "-demo") || is("-se", "-setnesting") || is("-st", "-stringnest") || is("-en", "-encodevalue")) {
        setUsed(true);
        return true;
    }
    if (is("-norelaxb", "-norelaxber") || is("-norelaxp", "-norelaxper") || is("-alle", "-allencode") ||
        is("-conc", "-concatenate") || is("-l", "-listpduid") || is("-va", "-valuereftable") ||
        is("-asn", "-asn1value")) {
        setUsed(false);
        return true;
    }
    if (is("-notr", "-notrace")) {
        removeSettingByName(QStringLiteral("DEBUGPDU"));
        setUsed(false);
        return true;
    }
    if (is("-zcomm", "-zcommandline")) {
        if (ProjectSettingsDialog* dialog = settingsDialog()) {
            QString name = QStringLiteral("-commandline");
            if (Setting* found = dialog->findSetting(name)) {
                if (Setting* copy = found->clone(QVariant(true))) {
                    settings_.append(copy);
                }
            }
        }
        setUsed(false);
        return true;
    }
    *testContext = before;
    return false;
}

void Asn1Project::normalizeCommandWords(QStringList& words, const QList<CommandInfo>& table) const {
    auto wordFor = [&](const char* command) {
        const CommandInfo info = findCommandInfo(QLatin1String(command), table);
        return info.command.isEmpty() ? QString() : findCommandArgument(words, info);
    };
    const QString pedantic = wordFor("-pedantic");
    const QString syntaxOnly = wordFor("-syntaxOnly");
    const QString nopedantic = wordFor("-nopedantic");
    if (!pedantic.isNull() && syntaxOnly.isNull()) {
        // A later "-nopedantic" cancels "-pedantic": no "-syntaxOnly" is put in front then.
        const bool cancelled = !nopedantic.isNull() && words.lastIndexOf(nopedantic) > words.lastIndexOf(pedantic);
        if (!cancelled) {
            const CommandInfo info = findCommandInfo(QStringLiteral("-syntaxOnly"), table);
            const QString text = info.setting != nullptr ? info.command : QStringLiteral("-syntaxonly");
            words.insert(words.indexOf(pedantic), text);
        }
    }
    for (QString& word : words) {
        if (word == QLatin1String("-o")) {
            word = QStringLiteral("-output");
        }
    }
    if (productType_ != ProductC) {
        return;
    }
    const QString lean = wordFor("-lean");
    const QString soed = wordFor("-soedFile");
    const QString toed = wordFor("-toedFile");
    bool rewrite = false;
    if (!soed.isNull()) {
        rewrite = !lean.isNull();
    } else if (!lean.isNull() && toed.isNull()) {
        const QString version = defaultProductVersion(ProductC);
        rewrite = isValidVersion(version) && isNewerVersion(QStringLiteral("9.0"), version);
    }
    if (rewrite) {
        words[words.indexOf(lean)] = QStringLiteral("--lean_soed");
        if (!soed.isNull()) {
            words.removeAt(words.indexOf(soed));
        }
    }
}

bool Asn1Project::importCommandFile(const QString& path, int* mask) {
    if (path.isEmpty()) {
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    // A file already being read (it names itself, directly or through others) is not read again.
    const QString identity = QFileInfo(path).canonicalFilePath();
    if (importingFiles_.contains(identity)) {
        return false;
    }
    const QString text = QString::fromUtf8(file.readAll());
    file.close();
    // The defaults the opening put in the lists before reading are no options of the file.
    const bool topLevel = importingFiles_.isEmpty();
    const int asn1Before = asn1Files_.size();
    const int settingsBefore = settings_.size();
    const int compilerBefore = compilerSettings_.size();
    importingFiles_ << identity;
    const bool ok = importCommandText(text, path, mask, QStringLiteral("command"));
    importingFiles_.removeOne(identity);
    const bool nothingRead = topLevel ? asn1Files_.size() == asn1Before && settings_.size() == settingsBefore &&
                                            compilerSettings_.size() == compilerBefore
                                      : asn1Files_.isEmpty() && settings_.isEmpty();
    if (nothingRead) {
        postError(tr("Invalid VYR command file '%1': no ASN.1 files and options are found.").arg(path), this);
        return ok;
    }
    if (!ok) {
        postError(tr("The VYR command file '%1' includes options that are not suitable for the selected project type.")
                      .arg(path),
                  this);
        return false;
    }
    return true;
}

bool Asn1Project::importCommandText(const QString& text, const QString& path, int* mask, const QString& kind) {
    // The comments of a command file are no part of its command: only the words are checked.
    QStringList words = splitCommandWords(text, kind == QLatin1String("command"));
    if (words.isEmpty() || words.join(QLatin1Char(' ')).contains(QRegularExpression(QStringLiteral("[*?<>|{}()%$#]")))) {
        return false;
    }
    QList<CommandInfo> current;
    QList<CommandInfo> full;
    if (ProjectSettingsDialog* dialog = settingsDialog()) {
        dialog->commandTableFor(productType_, current);
        dialog->commandTableFor(ProductTypeCount, full);
    }
    normalizeCommandWords(words, current);

    const bool valueTypes = productType_ == ProductCsharp || productType_ == ProductNone;
    const CommandInfo namespaceInfo = findCommandInfo(QStringLiteral("-asn1ModuleNamespace"), full);
    const CommandInfo extraFileInfo = findCommandInfo(QStringLiteral("-extraFile"), full);
    const CommandInfo smartPrinterInfo = findCommandInfo(QStringLiteral("-smartPrinter"), full);
    const CommandInfo javaInfo = findCommandInfo(QStringLiteral("-java"), full);
    auto recordMatches = [](const CommandInfo& info, const QString& word) {
        return !info.command.isEmpty() && info.matches(word);
    };
    QList<CommandInfo*> exclusions;
    for (CommandInfo& info : full) {
        exclusions << &info;
    }

    bool ok = true;
    QString previous;
    bool valueAppended = false;
    bool testContext = productType_ == ProductNone;
    bool textEncodings = false;
    QString pduName;
    QStringList encodingPaths;
    bool stopped = false;

    // An option waiting without argument: a sample-code option, a tester option, or a setting.
    auto applyAlone = [&](const QString& option) {
        bool taken = false;
        if (sampleCodeOptionMatch(option, QString(), &taken)) {
            if (productType_ != ProductNone) {
                postWarning(sampleCodeIgnored(QStringLiteral("-sampleCode")), this);
            }
            return;
        }
        if (!applyTestOption(option, &testContext, current, &textEncodings, QString(), nullptr, nullptr)) {
            const bool result = applyOption(option, current, full, 25, nullptr, mask, path, kind);
            ok = ok && result;
            if (!result && mask == nullptr) {
                stopped = true;
            }
        }
    };
    auto applyWithId = [&](const QString& word, int id) {
        const bool result = applyOption(word, current, full, id, nullptr, mask, path, kind);
        ok = ok && result;
        if (!result && mask == nullptr) {
            stopped = true;
        }
    };

    for (int index = 0; index < words.size() && !stopped; ++index) {
        QString word = words.at(index);
        const bool javaValue = productType_ == ProductCsharp && !previous.isEmpty() && recordMatches(javaInfo, previous);
        if (word.startsWith(QLatin1Char('-')) && !javaValue) {
            if (!previous.isEmpty()) {
                applyAlone(previous);
                if (stopped) {
                    break;
                }
            }
            previous = word;
            valueAppended = false;
            continue;
        }
        if (!previous.isEmpty()) {
            if (isAbbreviationOf(previous, QStringLiteral("-er"), QStringLiteral("-errorfile"))) {
                applyWithId(word, 16);
                previous.clear();
                continue;
            }
            if (matchCommandWord(previous, QStringLiteral("-tr"), QStringLiteral("-tracefile"), &testContext,
                                 exclusions)) {
                applyWithId(word, 17);
                previous.clear();
                continue;
            }
            if (isAbbreviationOf(previous, QStringLiteral("-com"), QStringLiteral("-commandfile"))) {
                const QString resolved = absoluteFilePath(word, true, false);
                if (!importCommandFile(resolved, mask)) {
                    postWarning(tr("Failed to open the %1 file '%2', skipping ...").arg(kind, word), this);
                }
                previous.clear();
                continue;
            }
            bool taken = false;
            if (sampleCodeOptionMatch(previous, word, &taken)) {
                if (productType_ != ProductNone) {
                    postWarning(sampleCodeIgnored(taken ? QStringLiteral("%1 %2").arg(previous, word)
                                                        : QStringLiteral("-sampleCode")),
                                this);
                }
                if (taken) {
                    previous.clear();
                    continue;
                }
                previous = word;
                continue;
            }
            const QString quote = word.contains(QLatin1Char(' ')) ? QStringLiteral("\"") : QString();
            if (valueTypes && !valueAppended &&
                (recordMatches(namespaceInfo, previous) || recordMatches(extraFileInfo, previous) ||
                 recordMatches(smartPrinterInfo, previous))) {
                previous += QStringLiteral(" %2%1%2").arg(word, quote);
                valueAppended = true;
                continue;
            }
            if (valueAppended) {
                word = quote + word + quote;
            }
            bool pduFlag = false;
            bool used = false;
            if (applyTestOption(previous, &testContext, current, &textEncodings, word, &pduFlag, &used)) {
                if (pduFlag) {
                    pduName = word;
                }
            } else {
                const bool result =
                    applyOption(previous + QLatin1Char(' ') + word, current, full, 25, &used, mask, path, kind);
                ok = ok && result;
                if (!result && mask == nullptr) {
                    stopped = true;
                    break;
                }
                if (pduFlag) {
                    used = true;
                }
            }
            if (used) {
                previous.clear();
                continue;
            }
        }
        // An input file: an encoding file by its extension, else an ASN.1 file.
        const QString resolved = absoluteFilePath(word, true, false);
        if (!resolved.isEmpty() && EncodingRules::indexFromFileName(resolved, -1) >= 0) {
            encodingPaths << resolved;
        } else {
            const QString asn1 = asn1FilePath(word);
            if (!asn1.isEmpty()) {
                asn1Files_.append(new Asn1File(this, asn1));
                if (productType_ != ProductNone) {
                    watchPath(asn1, true);
                }
            } else {
                postWarning(tr("Failed to open the file '%1', which is included in the VYR %2 file '%3', skipping...")
                                .arg(word, kind, path),
                            this);
            }
        }
        previous.clear();
    }
    if (!stopped && !previous.isEmpty()) {
        bool taken = false;
        if (sampleCodeOptionMatch(previous, QString(), &taken)) {
            if (productType_ != ProductNone) {
                postWarning(sampleCodeIgnored(QStringLiteral("-sampleCode")), this);
            }
        } else if (ok || mask != nullptr) {
            applyAlone(previous);
        }
    }
    for (const QString& encodingPath : encodingPaths) {
        encodingFiles_.append(new EncodingFile(this, encodingPath, textEncodings ? 3 : 1,
                                               EncodingRules::indexFromFileName(encodingPath, 0), pduName, QByteArray(),
                                               EncodingFile::EncodingFileOptions(), EncodingFile::SaveOptions()));
    }
    return ok;
}

void Asn1Project::setSettings(const SettingsList& settings) {
    if (&settings == &settings_) {
        return;
    }
    qDeleteAll(settings_);
    settings_ = settings;
}

void Asn1Project::setCompilerSettings(const SettingsList& settings) {
    if (&settings == &compilerSettings_) {
        return;
    }
    qDeleteAll(compilerSettings_);
    compilerSettings_ = settings;
}

void Asn1Project::releaseSettings() {
    settings_.clear();
    compilerSettings_.clear();
}
