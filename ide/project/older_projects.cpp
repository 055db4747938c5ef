// The project formats of the older GUI products: the line-and-section text format and the XML
// format of the older C tool-chain GUI. Both become option settings and documents; their option
// text goes through the command-text import.
#include <QDir>
#include <QDomDocument>
#include <QHash>
#include <QRegularExpression>

#include "ide/app/main_window_services.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_project.h"
#include "ide/settings/setting_context.h"

namespace {

enum Section { NoSection, CommandLine, ConfigFiles, Asn1Files, Checksum, MoreOptions, RelativePaths, EncodingOptions,
               DecodingOptions, TestingOptions, SystemSection, EndSection };

// The section a header line switches to, or -1 for a line that is no header.
int sectionOf(const QString& line) {
    static const QPair<const char*, Section> headers[] = {
        {"[Command line options]", CommandLine},
        {"[Config files]", ConfigFiles},
        {"[ASN.1 files]", Asn1Files},
        {"[ASN.1 files CRC]", Checksum},
        {"[Pelorin more options]", MoreOptions},
        {"[Pelorin use relative paths]", RelativePaths},
        {"[Pelorin encoding options]", EncodingOptions},
        {"[Pelorin decoding options]", DecodingOptions},
        {"[Pelorin testing options]", TestingOptions},
        {"[System]", SystemSection},
        {"[END]", EndSection},
    };
    // The first header the line contains decides.
    for (const auto& header : headers) {
        if (line.contains(QLatin1String(header.first))) {
            return header.second;
        }
    }
    return -1;
}

// One line of at most 1023 bytes, trimmed and decoded; false at the end of the file.
bool readProjectLine(QIODevice& file, QString& line) {
    if (file.atEnd()) {
        return false;
    }
    line = QString::fromUtf8(file.readLine(1024)).trimmed();
    return true;
}

QString workingDirectoryWarning(const QString& folder, const QString& projectFolder) {
    return QObject::tr("The working directory '%1' does not exist and the project path '%2' will be used for "
                       "input/output files.")
        .arg(folder, projectFolder);
}

}  // namespace

bool Asn1Project::importOlderProject(QIODevice& file, const QString& path) {
    adjustSettingsToProduct(1);
    QString options;
    bool textFiles = false;
    int section = NoSection;
    QString line;
    for (;;) {
        if (!readProjectLine(file, line)) {
            return false;
        }
        const int header = sectionOf(line);
        if (header == EndSection) {
            break;
        }
        if (header >= 0) {
            section = header;
            continue;
        }
        switch (section) {
        case CommandLine:
            options += QLatin1Char(' ') + line;
            break;
        case ConfigFiles:
        case Asn1Files: {
            const QString found = asn1FilePath(line);
            if (!found.isEmpty()) {
                asn1Files_.append(new Asn1File(this, found));
            }
            break;
        }
        case Checksum: {
            bool decimal = false;
            line.toULongLong(&decimal);
            if (!decimal) {
                return false;
            }
            break;
        }
        case MoreOptions: {
            for (const QString& word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (word.contains(QLatin1String("-hex"))) {
                    textFiles = true;
                } else {
                    options += QLatin1Char(' ') + word;
                }
            }
            QString group[4];
            for (QString& member : group) {
                if (!readProjectLine(file, member)) {
                    return false;
                }
            }
            if (!group[0].isEmpty()) {
                options += QStringLiteral(" -errorFile ") + group[0];
            }
            addSettingFromText(group[1], 17, 0);
            if (group[2] == QLatin1String("NO")) {
                removeSettingByName(QStringLiteral("DEBUGPDU"));
            }
            if (group[3] == QLatin1String("NO")) {
                removeSettingByName(QStringLiteral("AUTOMATIC_ENCDEC"));
            }
            break;
        }
        case DecodingOptions: {
            bool pduFlag = false;
            bool fileSeen = false;
            QString pduName;
            const QStringList parts = line.split(QRegularExpression(QStringLiteral("[\\s,;\"]+")), Qt::SkipEmptyParts);
            for (const QString& part : parts) {
                if (part.contains(QLatin1String("-decodepdu"))) {
                    pduFlag = true;
                } else if (part.startsWith(QLatin1Char('-'))) {
                    addSettingFromText(part, 25, 0);
                } else if (part.startsWith(QLatin1Char(':'))) {
                    removeSettingsById(14);
                    for (const QString& item : part.split(QLatin1Char(':'))) {
                        addSettingFromText(item, 25, 0);
                    }
                } else if (!pduFlag) {
                    continue;
                } else if (!fileSeen && part.at(0).isUpper() && !part.contains(QLatin1Char('.'))) {
                    pduName = part;
                } else {
                    fileSeen = true;
                    const QString resolved = absoluteFilePath(part, true, false);
                    if (!resolved.isEmpty()) {
                        encodingFiles_.append(new EncodingFile(this, resolved, textFiles ? 3 : 1,
                                                               EncodingRules::indexFromFileName(resolved, 0), pduName,
                                                               QByteArray(), EncodingFile::EncodingFileOptions(),
                                                               EncodingFile::SaveOptions()));
                    }
                }
            }
            break;
        }
        case TestingOptions:
            for (const QString& part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                addSettingFromText(part, 25, 0);
            }
            break;
        case SystemSection: {
            QString second;
            QString third;
            if (!readProjectLine(file, second) || !readProjectLine(file, third)) {
                return false;
            }
            const QString folder = absoluteFilePath(third, false, false);
            if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
                addSettingFromText(third, 18, 0);
            } else {
                postWarning(workingDirectoryWarning(folder, fileInfo_.absolutePath()), this);
            }
            break;
        }
        default:
            break;  // before any header, relative paths, encoding options
        }
    }
    if (options.isEmpty()) {
        return true;
    }
    options.replace(QStringLiteral("-allRules"), allEncodingRuleOptions());
    return importCommandText(options, path, nullptr, QStringLiteral("project"));
}

bool Asn1Project::importToolProject(QIODevice& file) {
    QDomDocument document;
    QString reason;
    int line = 0, column = 0;
    if (!parseProjectXml(file, document, &reason, &line, &column)) {
        return false;
    }
    productType_ = ProductC;
    const QDomElement root = document.documentElement();
    if (root.isNull() || (root.tagName() != QLatin1String("Project") && root.tagName() != QLatin1String("IA1Project"))) {
        return false;
    }
    QHash<QString, int> rules;
    for (int rule = 0; rule <= 9; ++rule) {
        rules.insert(EncodingRules::fileExtension(rule), rule);
    }
    adjustSettingsToProduct(1);
    const QString projectFolder = fileInfo_.absolutePath();
    for (QDomElement top = root.firstChildElement(); !top.isNull(); top = top.nextSiblingElement()) {
        if (top.tagName() == QLatin1String("General")) {
            for (QDomElement compiler = top.firstChildElement(QStringLiteral("Compiler")); !compiler.isNull();
                 compiler = compiler.nextSiblingElement(QStringLiteral("Compiler"))) {
                for (QDomElement item = compiler.firstChildElement(); !item.isNull(); item = item.nextSiblingElement()) {
                    if (item.tagName() == QLatin1String("CommandLineParams")) {
                        importCommandText(item.text(), fileInfo_.absoluteFilePath(), nullptr, QStringLiteral("command"));
                    } else if (item.tagName() == QLatin1String("OutputDir")) {
                        const QString folder = absoluteFilePath(item.text(), false, false);
                        if (!folder.isEmpty() && QFileInfo(folder).isDir()) {
                            if (Setting* own = findSettingById(18)) {
                                own->setText(folder);
                            } else if (SettingPrototypes* prototypes = SettingPrototypes::installed()) {
                                if (Setting* prototype = prototypes->findSettingById(18)) {
                                    if (Setting* copy = prototype->clone(QVariant(folder))) {
                                        settings_.append(copy);
                                    }
                                }
                            }
                        } else {
                            postWarning(workingDirectoryWarning(folder, projectFolder), this);
                        }
                    }
                }
            }
        } else if (top.tagName() == QLatin1String("Folders")) {
            for (QDomElement folder = top.firstChildElement(QStringLiteral("Folder")); !folder.isNull();
                 folder = folder.nextSiblingElement(QStringLiteral("Folder"))) {
                const bool asn1Folder = folder.attribute(QStringLiteral("name")) == QLatin1String("ASN.1 Files");
                for (QDomElement entry = folder.firstChildElement(QStringLiteral("File")); !entry.isNull();
                     entry = entry.nextSiblingElement(QStringLiteral("File"))) {
                    if (!entry.hasAttribute(QStringLiteral("name"))) {
                        continue;
                    }
                    const QString name = entry.attribute(QStringLiteral("name"));
                    QString filePath = absoluteFilePath(name, true, false);
                    if (filePath.isEmpty()) {
                        postWarning(tr("Failed to find the '%1' file.").arg(name), this);
                        filePath = name;
                    }
                    const QString suffix = QFileInfo(filePath).suffix().toLower();
                    if (asn1Folder) {
                        asn1Files_.append(new Asn1File(this, filePath));
                    } else if (rules.contains(suffix)) {
                        const int rule = rules.value(suffix);
                        encodingFiles_.append(new EncodingFile(this, filePath, rule >= 7 ? 2 : 1, rule, QString(),
                                                               QByteArray(), EncodingFile::EncodingFileOptions(),
                                                               EncodingFile::SaveOptions()));
                    } else {
                        userFiles_.append(new UserFile(this, filePath));
                    }
                }
            }
        }
    }
    return true;
}
