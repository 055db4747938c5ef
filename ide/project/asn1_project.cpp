#include "ide/project/asn1_project.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QMessageBox>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QXmlStreamReader>

#include <functional>
#include <new>

#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/type_node.h"
#include "ide/project/rad1aviv_file.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/settings/setting_conversions.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"

namespace {

const char* const kRoot = "VyrGuiProject";

std::function<bool(const Asn1Project*)>& modifiedEditorQuery() {
    static std::function<bool(const Asn1Project*)> query;
    return query;
}

// A setting read from the project file that no settings prototype stands for: it yields no
// option and writes its element back as it was read.
class StoredElementSetting : public Setting {
public:
    explicit StoredElementSetting(const QDomElement& element)
        : Setting(element.attribute(QStringLiteral("name")), 25, 0) {
        element_ = holder_.importNode(element, true).toElement();
        holder_.appendChild(element_);
    }
    int kind() const override { return -1; }
    QVariant value() const override { return QVariant(); }
    void clear() override {}
    Setting* clone(const QVariant&) const override { return new StoredElementSetting(element_); }
    QString command(ProductType) const override { return QString(); }
    QString command() const override { return QString(); }
    QDomElement toXml(QDomDocument& document, const SettingProject*) const override {
        return document.importNode(element_, true).toElement();
    }
    bool isPresent() const override { return false; }
    void onValueChanged(QVariant) override {}

private:
    QDomDocument holder_;
    QDomElement element_;
};

// The ten encoding-rule options, in row order of the rule table.
const char* const kRuleOptions[10] = {"-ber", "-der", "-per", "-uper", "-cer",
                                      "-oer", "-coer", "-xer", "-cxer", "-exer"};

// Reads a project file with the stream reader into `document` as the DOM reader builds it
// (no namespace processing, text of white space only left out), except that a long list of
// files is not kept: sectionKind(tag) tells for each element under the root whether it is
// passed over (0), kept (1) or a list of files (2), whose elements are handed to onEntry one
// at a time, each on its own with its attributes, and then let go. False where the stream
// reader finds the file not well formed or meets a document type declaration or an entity
// reference; the caller then reads the file with the DOM reader, which gives the message.
bool streamProjectDocument(QIODevice& file, QDomDocument& document, const std::function<int(const QString&)>& sectionKind,
                           const std::function<void(const QString&, const QDomElement&)>& onEntry) {
    QXmlStreamReader reader(&file);
    reader.setNamespaceProcessing(false);
    QDomDocument scratch;
    QDomNode current;  // Null at the document's own level (a new document is a null node until it makes one).
    auto append = [&document, &current](const QDomNode& node) {
        if (current.isNull())
            document.appendChild(node);
        else
            current.appendChild(node);
    };
    QString listSection;  // The tag of the list of files being read, else empty.
    int depth = 0;
    auto element = [&reader](QDomDocument& owner) {
        QDomElement made = owner.createElement(reader.qualifiedName().toString());
        for (const QXmlStreamAttribute& attribute : reader.attributes())
            made.setAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
        return made;
    };
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
            case QXmlStreamReader::StartElement: {
                ++depth;
                if (depth == 2) {
                    const int kind = sectionKind(reader.qualifiedName().toString());
                    if (kind == 0) {
                        reader.skipCurrentElement();
                        --depth;
                        break;
                    }
                    if (kind == 2)
                        listSection = reader.qualifiedName().toString();
                } else if (depth == 3 && !listSection.isEmpty()) {
                    const QDomElement entry = element(scratch);
                    reader.skipCurrentElement();
                    --depth;
                    if (!reader.hasError())
                        onEntry(listSection, entry);
                    break;
                }
                const QDomElement made = element(document);
                append(made);
                current = made;
                break;
            }
            case QXmlStreamReader::EndElement:
                if (depth == 2)
                    listSection.clear();
                --depth;
                current = depth == 0 ? QDomNode() : current.parentNode();
                break;
            case QXmlStreamReader::Characters:
                if (reader.isCDATA())
                    append(document.createCDATASection(reader.text().toString()));
                else if (!reader.isWhitespace())
                    append(document.createTextNode(reader.text().toString()));
                break;
            case QXmlStreamReader::Comment:
                append(document.createComment(reader.text().toString()));
                break;
            case QXmlStreamReader::ProcessingInstruction:
                append(document.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                                                            reader.processingInstructionData().toString()));
                break;
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                return false;
            default:
                break;
        }
    }
    return !reader.hasError() && !document.documentElement().isNull();
}

QString toDateText(const QDateTime& time) { return time.isValid() ? time.toString(Qt::ISODate) : QString(); }

}  // namespace

Asn1Project::Asn1Project(QObject* parent, const QString& fileName, int productType)
    : QObject(parent), fileInfo_(fileName), productType_(static_cast<ProductType>(productType)) {
    qRegisterMetaType<DocumentList*>("DocumentList*");
    qRegisterMetaType<SettingsList*>("SettingsList*");
    qRegisterMetaType<ExportToSettingsList*>("ExportToSettingsList*");
    qRegisterMetaType<SampleCodeSettings*>("SampleCodeSettings*");
    sections_.insert(QStringLiteral("Asn1Files"), QVariant::fromValue(&asn1Files_));
    sections_.insert(QStringLiteral("EncodingFiles"), QVariant::fromValue(&encodingFiles_));
    sections_.insert(QStringLiteral("GeneratedFiles"), QVariant::fromValue(&generatedFiles_));
    sections_.insert(QStringLiteral("UserFiles"), QVariant::fromValue(&userFiles_));
    sections_.insert(QStringLiteral("Settings"), QVariant::fromValue(&settings_));
    sections_.insert(QStringLiteral("CompilerSettings"), QVariant::fromValue(&compilerSettings_));
    sections_.insert(QStringLiteral("ExportSettings"), QVariant::fromValue(&exportSettings_));
    sections_.insert(QStringLiteral("SampleCodeSettings"), QVariant::fromValue(&sampleCodeSettings_));
    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &Asn1Project::on_InputFileChanged);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &Asn1Project::on_InputFileChanged);
}

Asn1Project::~Asn1Project() {
    // The sessions go with the project.
    emit runtimeAboutToUnload();
    clear();
    sections_.clear();
    if (QuilletApplication* app = QuilletApplication::instance()) {
        for (const QString& path : {errorFilePath_, traceFile_,
                                    outlinePrefix_.isEmpty() ? QString() : outlinePrefix_ + "-outline.err"}) {
            if (!path.isEmpty()) {
                app->removeTemporaryFile(path);
            }
        }
    }
}

void Asn1Project::setFileName(const QString& fileName) {
    fileInfo_ = QFileInfo(fileName);
    folder_ = fileInfo_.absolutePath();
}

static std::function<int(const QString&)>& commandFileTypeQuestion() {
    static std::function<int(const QString&)> question;
    return question;
}

void Asn1Project::setCommandFileTypeQuestion(std::function<int(const QString& path)> question) {
    commandFileTypeQuestion() = std::move(question);
}

void Asn1Project::setModifiedEditorQuery(std::function<bool(const Asn1Project*)> query) {
    modifiedEditorQuery() = std::move(query);
}

// ---------------------------------------------------------------------------------------------
// Documents

void Asn1Project::markOutputAffected() {
    const bool wasNeeded = isRecompileNeeded(sampleCodeGenerated_);
    compilerSettingsChangeTime_ = QDateTime::currentDateTime();
    if (!wasNeeded) {
        emit generatedFilesStatusChanged(this);
    }
}

void Asn1Project::addProjectItem(Document* doc, bool inProject, bool selectItem) {
    if (doc == nullptr) {
        return;
    }
    makeNameUnique(doc);
    DocumentList* list = nullptr;
    if (!inProject) {
        list = &openedDocuments_;
    } else if (qobject_cast<Asn1File*>(doc) != nullptr) {
        list = &asn1Files_;
    } else if (qobject_cast<EncodingFile*>(doc) != nullptr) {
        list = &encodingFiles_;
    } else if (qobject_cast<GeneratedFile*>(doc) != nullptr) {
        list = &generatedFiles_;
    } else if (qobject_cast<UserFile*>(doc) != nullptr) {
        list = &userFiles_;
    } else {
        return;
    }
    if (list == &asn1Files_ && productType_ != ProductNone) {
        watcher_->addPath(doc->filePath().filePath());
    }
    if (list == &userFiles_) {
        int at = list->size();
        while (at > 0 && doc->fileName().compare(list->at(at - 1)->fileName(), Qt::CaseInsensitive) <= 0) {
            --at;
        }
        list->insert(at, doc);
    } else {
        list->append(doc);
    }
    if (inProject) {
        modified_ = true;
        if (list == &asn1Files_) {
            markOutputAffected();
        }
        exportOnlyChange_ = false;
        openedDocuments_.removeAll(doc);
    }
    if (list == &generatedFiles_ && !announcedGeneratedFiles_.contains(doc)) {
        announcedGeneratedFiles_.append(doc);
    }
    emit projectItemAdded(doc, list == &userFiles_, selectItem);
}

void Asn1Project::addExternalFile(const QString& path) { externalDocuments_.append(new UserFile(this, path)); }

bool Asn1Project::removeProjectItem(Document* doc, bool inProject) {
    DocumentList* list = nullptr;
    if (!inProject) {
        list = &openedDocuments_;
    } else {
        for (DocumentList* candidate : {&asn1Files_, &encodingFiles_, &generatedFiles_, &userFiles_}) {
            if (candidate->contains(doc)) {
                list = candidate;
                break;
            }
        }
    }
    if (list == nullptr || !list->removeOne(doc)) {
        return false;
    }
    announcedGeneratedFiles_.removeAll(doc);
    if (inProject && list != &generatedFiles_) {
        removedDocuments_.append(doc);
    }
    modified_ = true;
    exportOnlyChange_ = false;
    if (list == &asn1Files_) {
        markOutputAffected();
        if (productType_ != ProductNone) {
            watcher_->removePath(doc->filePath().filePath());
        }
    }
    emit projectItemRemoved(doc);
    return true;
}

void Asn1Project::moveAsn1File(int from, int to) {
    if (from < 0 || to < 0 || from >= asn1Files_.size() || to >= asn1Files_.size()) {
        return;
    }
    asn1Files_.move(from, to);
    modified_ = true;
    markOutputAffected();
    exportOnlyChange_ = false;
}

void Asn1Project::clear() {
    const QStringList watched = watchedPaths();
    if (!watched.isEmpty()) {
        watcher_->removePaths(watched);
    }
    for (DocumentList* list : {&asn1Files_, &encodingFiles_, &generatedFiles_, &userFiles_, &openedDocuments_,
                               &externalDocuments_, &removedDocuments_}) {
        qDeleteAll(*list);
        list->clear();
    }
    qDeleteAll(settings_);
    settings_.clear();
    qDeleteAll(compilerSettings_);
    compilerSettings_.clear();
    exportSettings_.clear();
    sampleCodeSettings_.clear(true);
    lastOutputGeneration_ = QDateTime();
    lastInputChange_ = QDateTime();
    compilerSettingsChangeTime_ = QDateTime();
}

// ---------------------------------------------------------------------------------------------
// Paths

QString Asn1Project::absoluteFilePath(const QString& path, bool checkExists, bool isAsn1Std) const {
    if (path.isEmpty()) {
        return path;
    }
    QDir base(fileInfo_.absolutePath());
    QuilletApplication* app = QuilletApplication::instance();
    if (app != nullptr && (isAsn1Std || app->isAsn1StandardFile(path)) && !app->asn1StandardsDir().isEmpty()) {
        base = QDir(app->asn1StandardsDir());
    }
    const QString resolved = QDir::cleanPath(base.absoluteFilePath(path));
    if (checkExists && !QFileInfo::exists(resolved)) {
        return QString();
    }
    return resolved;
}

QString Asn1Project::relativeFilePath(const QString& path) const {
    if (QFileInfo(path).isRelative()) {
        return QDir::cleanPath(path);
    }
    QDir base(fileInfo_.absolutePath());
    QuilletApplication* app = QuilletApplication::instance();
    if (app != nullptr && app->isAsn1StandardFile(path) && !app->asn1StandardsDir().isEmpty()) {
        base = QDir(app->asn1StandardsDir());
    }
    const QString relative = base.relativeFilePath(path);
    return relative == QLatin1String(".") ? QString() : relative;
}

QString Asn1Project::asn1FilePath(const QString& path) const {
    const QString direct = absoluteFilePath(path, true, false);
    if (!direct.isEmpty() && QFileInfo(direct).isFile()) {
        return direct;
    }
    if (path.endsWith(QLatin1String(".asn"), Qt::CaseInsensitive)) {
        return QString();
    }
    return absoluteFilePath(path + QStringLiteral(".asn"), true, false);
}

QString Asn1Project::workingDirectory() const {
    const QString text = settingText(18);
    if (text.isEmpty()) {
        return fileInfo_.absolutePath();
    }
    return absoluteFilePath(text, false, false);
}

QString Asn1Project::outputDirectory(bool useWorkingDirectory) const {
    QString text;
    if (Setting* setting = findSettingById(20)) {
        auto* pathSetting = qobject_cast<PathAndPrefixLangSetting*>(setting);
        text = pathSetting != nullptr ? pathSetting->value().value<StrStrPair>().first : setting->textValue();
    }
    if (!text.isEmpty()) {
        return QFileInfo(text).isRelative() ? absoluteFilePath(text, false, false) : text;
    }
    if (!useWorkingDirectory) {
        return QString();
    }
    QString dir = workingDirectory();
    if (productType_ == ProductCsharp) {
        const QString version = defaultProductVersion(ProductCsharp);
        Setting* prefix = findSetting(QStringLiteral("csPrefixLineEdit"));
        if (isValidVersion(version) && isNewerVersion(QStringLiteral("4.2.0"), version) && prefix != nullptr &&
            !prefix->text().isEmpty()) {
            dir += QDir::separator() + prefix->text();
        }
    }
    return dir;
}

QString Asn1Project::logFilePath(const QString& dir, const QString& prefix, const QString& ext) const {
    const QString base = dir + prefix + QStringLiteral("-") + fileInfo_.completeBaseName();
    QuilletApplication* app = QuilletApplication::instance();
    QString name = base;
    for (int n = 1; app != nullptr && app->isTemporaryFile(name + QStringLiteral(".log")); ++n) {
        name = QStringLiteral("%1%2").arg(base).arg(n);
    }
    return name + ext;
}

QString Asn1Project::traceFilePath() {
    const QString named = settingText(17);
    if (!named.isEmpty()) {
        return named;
    }
    if (traceFile_.isEmpty()) {
        QuilletApplication* app = QuilletApplication::instance();
        const QString temp = app != nullptr ? app->tempDir() : QDir::tempPath();
        traceFile_ = logFilePath(temp, QStringLiteral("/vyrGuiTrace"), QStringLiteral(".log"));
        if (app != nullptr) {
            app->addTemporaryFile(traceFile_);
        }
    }
    return traceFile_;
}

QString Asn1Project::rad1avivFile() const { return settingText(productType_ == ProductC ? 22 : 23); }

QString Asn1Project::generatedFilesListPath() const {
    QuilletApplication* app = QuilletApplication::instance();
    const QString temp = app != nullptr ? app->tempDir() : QDir::tempPath();
    return temp + QStringLiteral("/") + QString::fromLatin1(productCompilerExecutable(productType_)) +
           QStringLiteral(".outf");
}

bool Asn1Project::watchPath(const QString& path, bool watch) {
    if (path.isEmpty()) {
        return false;
    }
    if (!watch) {
        return watcher_->removePath(path);
    }
    if (QFileInfo::exists(path)) {
        return watcher_->addPath(path);
    }
    const QString parent = QFileInfo(path).absolutePath();
    if (QFileInfo(parent).isDir()) {
        watcher_->addPath(parent);
    }
    return false;
}

QStringList Asn1Project::watchedPaths() const { return watcher_->files() + watcher_->directories(); }

void Asn1Project::refreshFileTimes() {
    if (productType_ == ProductNone) {
        return;
    }
    for (Document* doc : generatedFiles_) {
        const QFileInfo info = doc->filePath();
        if (info.exists() && (!lastOutputGeneration_.isValid() || info.lastModified() > lastOutputGeneration_)) {
            lastOutputGeneration_ = info.lastModified();
        }
    }
    const QStringList watched = watcher_->files();
    for (Document* doc : asn1Files_) {
        const QFileInfo info = doc->filePath();
        if (!info.exists()) {
            continue;
        }
        if (!watched.contains(info.filePath())) {
            watcher_->addPath(info.filePath());
        }
        if (!lastInputChange_.isValid() || info.lastModified() > lastInputChange_) {
            lastInputChange_ = info.lastModified();
        }
    }
    if (!compilerSettingsChangeTime_.isValid()) {
        const QDateTime fileTime = QFileInfo(fileInfo_.absoluteFilePath()).lastModified();
        compilerSettingsChangeTime_ = fileTime.isValid() ? fileTime : QDateTime::currentDateTime();
    }
}

// ---------------------------------------------------------------------------------------------
// Look-ups

Document* Asn1Project::findDocument(const QString& path, bool byFileName, bool encodingOnly) const {
    QList<const DocumentList*> lists;
    if (encodingOnly) {
        lists << &encodingFiles_;
    } else {
        lists << &asn1Files_ << &encodingFiles_;
        if (productType_ != ProductNone) {
            lists << &generatedFiles_ << &userFiles_;
        }
        if (byFileName) {
            lists << &openedDocuments_;
        }
    }
    const QString wanted = QDir::toNativeSeparators(path.toLower());
    for (const DocumentList* list : lists) {
        for (Document* doc : *list) {
            const QString side = byFileName ? doc->filePath().fileName() : doc->filePath().filePath();
            if (QDir::toNativeSeparators(side.toLower()) == wanted) {
                return doc;
            }
        }
    }
    return nullptr;
}

Document* Asn1Project::findExternalDocument(const QString& path) const {
    for (Document* doc : externalDocuments_) {
        if (QDir::fromNativeSeparators(doc->filePath().filePath()) == path) {
            return doc;
        }
    }
    return nullptr;
}

DocumentList& Asn1Project::documentList(int kind) {
    switch (kind) {
        case 0:
            return asn1Files_;
        case 1:
            return encodingFiles_;
        case 2:
            return generatedFiles_;
        default:
            return userFiles_;
    }
}

Setting* Asn1Project::findSetting(const QString& name) const {
    for (const SettingsList* list : {&settings_, &compilerSettings_}) {
        for (Setting* setting : *list) {
            if (setting->name() == name) {
                return setting;
            }
        }
    }
    return nullptr;
}

Setting* Asn1Project::findSettingById(int id) const {
    for (const SettingsList* list : {&settings_, &compilerSettings_}) {
        for (Setting* setting : *list) {
            if (setting->id() == id) {
                return setting;
            }
        }
    }
    return nullptr;
}

void Asn1Project::removeSettingsById(int id) {
    for (SettingsList* list : {&settings_, &compilerSettings_}) {
        for (int i = list->size() - 1; i >= 0; --i) {
            if (list->at(i)->id() == id) {
                delete list->takeAt(i);
            }
        }
    }
}

void Asn1Project::removeSettingByName(const QString& name) {
    for (SettingsList* list : {&settings_, &compilerSettings_}) {
        for (int i = list->size() - 1; i >= 0; --i) {
            if (list->at(i)->name() == name) {
                delete list->takeAt(i);
            }
        }
    }
}

int Asn1Project::settingFlags(int id) const {
    int flags = 0;
    bool found = false;
    for (Setting* setting : settings_) {
        if (setting->id() == id) {
            flags |= setting->flags();
            found = true;
        }
    }
    return !found && id == 24 ? 35 : flags;
}

QString Asn1Project::settingText(int id) const {
    Setting* setting = findSettingById(id);
    return setting != nullptr ? setting->text() : QString();
}

QString Asn1Project::exportSetting(const QString& name) const {
    for (const ExportToSetting& pair : exportSettings_) {
        if (pair.name == name) {
            return pair.text;
        }
    }
    return QString();
}

void Asn1Project::setExportSetting(const QString& name, const QString& value) {
    if (exportSetting(name) == value) {
        return;
    }
    if (!modified_) {
        exportOnlyChange_ = true;
    }
    modified_ = true;
    for (ExportToSetting& pair : exportSettings_) {
        if (pair.name == name) {
            pair.text = value;
            return;
        }
    }
    exportSettings_.append(ExportToSetting{name, value});
}

bool Asn1Project::hasCompatSetting() const {
    Setting* setting = findSetting(QStringLiteral("versionCheckBox"));
    return setting != nullptr && !setting->command().isEmpty();
}

bool Asn1Project::hasSampleCodeFiles() const {
    if (!sampleCodeGenerated_) {
        return false;
    }
    for (Document* doc : generatedFiles_) {
        auto* file = qobject_cast<GeneratedFile*>(doc);
        if (file != nullptr && file->isSampleCodeFile()) {
            return true;
        }
    }
    return false;
}

bool Asn1Project::canIdentifyPdu() const { return runtimeSession_.canIdentifyPdu(); }

QString Asn1Project::allEncodingRuleOptions() {
    return QStringLiteral("-ber -der -per -uper -cer -xer -cxer -exer ");
}

void Asn1Project::makeNameUnique(Document* doc) {
    if (doc == nullptr || !doc->hasRelativePath()) {
        return;
    }
    Document* other = findDocument(doc->filePath().filePath(), true, false);
    if (other == nullptr || other == doc) {
        return;
    }
    // The number goes between the name and its extension, whatever the extension's length
    // (".uper" and ".coer" too): "Msg.uper" becomes "Msg1.uper", not "Msg.uper1".
    QString name = doc->filePath().filePath();
    QString extension;
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const int folder = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    if (dot > folder + 1) {
        extension = name.mid(dot);
        name.truncate(dot);
    }
    while (name.size() > 1 && name.back().isDigit()) {
        name.chop(1);
    }
    for (int n = 1;; ++n) {
        const QString candidate = name + QString::number(n) + extension;
        if (findDocument(candidate, true, false) == nullptr) {
            doc->setPath(candidate);
            return;
        }
    }
}

QString Asn1Project::uniqueProjectPath(const QString& path) {
    int cut = path.lastIndexOf(QDir::separator());
    if (cut < 0) {
        cut = path.lastIndexOf(QLatin1Char('/'));
    }
    if (cut < 0) {
        return path;
    }
    const QString folder = path.left(cut + 1);
    QString name = path.mid(cut + 1);
    if (name.isEmpty() || !QFileInfo(folder).isDir()) {
        return path;
    }
    const QStringList parts = name.split(QLatin1Char('_'));
    bool numeric = false;
    if (parts.size() >= 2) {
        parts.last().toUInt(&numeric);
    }
    if (numeric && !parts.last().isEmpty()) {
        name.chop(parts.last().size() + 1);
    }
    QString candidate = name;
    for (int n = 1; QFileInfo::exists(folder + candidate + QStringLiteral(".qlproj")); ++n) {
        candidate = QStringLiteral("%1_%2").arg(name).arg(n);
    }
    return folder + candidate;
}

bool Asn1Project::perDetailsAsXml() const {
    Setting* setting = findSettingById(14);
    return setting != nullptr && setting->value().toInt() == 0;
}

// ---------------------------------------------------------------------------------------------
// Compiled syntax and encoding rules

QString Asn1Project::moduleName(int index, bool isPdu, bool* flagOut) {
    return compilerSession_.moduleName(index, isPdu, flagOut);
}

QString Asn1Project::qualifiedName(const QString& name, bool isType) {
    TypeNode* type = nullptr;
    if (isType) {
        type = runtimeSession_.findType(name);
        if (type == nullptr) {
            return QString();
        }
    } else if (runtimeSession_.valueIndex(name) < 0) {
        // A value already qualified with its module ("M.v") is catalogued under its plain name
        // when no other module has a value of that name.
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0) return QString();
        const int index = runtimeSession_.valueIndex(name.mid(dot + 1));
        int line = 0, kind = 0;
        CompilerRecord* module = index >= 0 ? compilerSession_.valueLocation(index, &line, &kind) : nullptr;
        return module != nullptr && module->name() == name.left(dot) ? name : QString();
    }
    if (name.contains(QLatin1Char('.'))) {
        return name;
    }
    int line = 0, kind = 0;
    CompilerRecord* module = nullptr;
    QString shown;
    if (isType) {
        const int pdu = runtimeSession_.pduNumber(name);
        shown = type->name();
        if (shown.isEmpty()) {
            return QString();
        }
        module = pdu != 0 ? compilerSession_.pduLocation(pdu, &line, &kind) : nullptr;
    } else {
        module = compilerSession_.valueLocation(runtimeSession_.valueIndex(name), &line, &kind);
        shown = name;
    }
    if (module == nullptr || module->name().isEmpty()) {
        return QString();
    }
    return QStringLiteral("%1.%2").arg(module->name(), shown);
}

CompilerRecord* Asn1Project::findTypeDefinition(const QString& typeName, int* line) {
    const int pdu = runtimeSession_.pduNumber(typeName);
    if (pdu == 0) {
        return nullptr;
    }
    int kind = 0;
    return compilerSession_.pduLocation(pdu, line, &kind);
}

CompilerRecord* Asn1Project::findValueDefinition(const QString& valueName, int* line) {
    const int index = runtimeSession_.valueIndex(valueName);
    if (index < 0) {
        return nullptr;
    }
    int kind = 0;
    return compilerSession_.valueLocation(index, line, &kind);
}

int Asn1Project::hasEncodingRules() const {
    int mask = 0;
    for (int id = 0; id < 10; ++id) {
        mask |= settingFlags(id);
    }
    return mask;
}

QList<int> Asn1Project::availableEncodingRules() const {
    QList<int> rules;
    for (int id = 0; id < 10; ++id) {
        if (settingFlags(id) != 0) {
            rules << id;
        }
    }
    rules << RuleCsv << RuleValueNotation;
    return rules;
}

int Asn1Project::defaultEncodingRule() const {
    if (settingFlags(RuleBer) != 0) {
        return RuleBer;
    }
    if (settingFlags(RuleUper) != 0) {
        return RuleUper;
    }
    return availableEncodingRules().first();
}

bool Asn1Project::isEncodingRuleAvailable(int rule) const {
    return rule == RuleCsv || rule == RuleValueNotation || settingFlags(rule) != 0;
}

QString Asn1Project::openTraceFile() {
    const QString path = traceFilePath();
    return runtimeSession_.setTraceFile(path) ? path : QString();
}

bool Asn1Project::matchCommandWord(const QString& word, QString abbreviation, QString fullName, bool* matched,
                                   const QList<CommandInfo*>& exclusions) {
    if (matched != nullptr && !*matched) {
        for (const CommandInfo* record : exclusions) {
            if (record != nullptr && isAbbreviationOf(word, record->abbreviation, record->command)) {
                return false;
            }
        }
    }
    if (isAbbreviationOf(word, abbreviation, fullName)) {
        if (matched != nullptr) {
            *matched = true;
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Change tracking

void Asn1Project::setModified(bool modified, bool affectsOutput) {
    modified_ = modified;
    if (modified && affectsOutput) {
        markOutputAffected();
    }
    if (modified) {
        exportOnlyChange_ = false;
    }
}

bool Asn1Project::outlineNeedsUpdate(bool* asn1FileRemoved) {
    prepareOutlinePrefix();
    if (asn1FileRemoved != nullptr) *asn1FileRemoved = false;
    for (Document* document : asn1Files_) {
        const auto* file = qobject_cast<const Asn1File*>(document);
        if (file != nullptr && file->isOutlineOutdated()) return true;
    }
    for (Document* document : removedDocuments_) {
        if (qobject_cast<const Asn1File*>(document) != nullptr) {
            if (asn1FileRemoved != nullptr) *asn1FileRemoved = true;
            return true;
        }
    }
    return false;
}

QString Asn1Project::uniqueTemporaryBase(const QString& base, const QString& suffix) {
    QuilletApplication* app = QuilletApplication::instance();
    QString name = base;
    for (int n = 1; app != nullptr && app->isTemporaryFile(name + suffix); ++n) {
        name = QStringLiteral("%1%2").arg(base).arg(n);
    }
    return name;
}

void Asn1Project::prepareOutlinePrefix() {
    if (!outlinePrefix_.isEmpty()) return;
    QuilletApplication* app = QuilletApplication::instance();
    const QString temp = app != nullptr && !app->tempDir().isEmpty() ? app->tempDir() : QDir::tempPath();
    const QString errorSuffix = QStringLiteral("-outline.err");
    outlinePrefix_ = uniqueTemporaryBase(temp + QDir::separator() + fileInfo_.completeBaseName(), errorSuffix);
    if (app != nullptr) app->addTemporaryFile(outlinePrefix_ + errorSuffix);
}

bool Asn1Project::readOutline() {
    if (outlinePrefix_.isEmpty()) return false;
    // The header names the source as the compiler was given it: relative names count from the
    // project file's folder, like the documents' own paths.
#ifdef Q_OS_WIN
    const Qt::CaseSensitivity sensitivity = Qt::CaseInsensitive;
#else
    const Qt::CaseSensitivity sensitivity = Qt::CaseSensitive;
#endif
    bool attached = false;
    for (int n = 1;; ++n) {
        const QString outlinePath = QStringLiteral("%1-%2.outl").arg(outlinePrefix_).arg(n);
        if (!QFileInfo::exists(outlinePath)) break;
        QByteArray key;
        const QString source = Asn1Outline::readHeader(outlinePath, &key);
        const QString wanted = source.isEmpty() ? QString() : absoluteFilePath(source);
        Asn1File* owner = nullptr;
        for (Document* document : asn1Files_) {
            auto* file = qobject_cast<Asn1File*>(document);
            if (file != nullptr && !wanted.isEmpty() &&
                absoluteFilePath(file->path()).compare(wanted, sensitivity) == 0) {
                owner = file;
                break;
            }
        }
        if (owner == nullptr) {
            QFile::remove(outlinePath);
            continue;
        }
        owner->setOutline(outlinePath, key);
        attached = true;
    }
    return attached;
}

void Asn1Project::clearOutlines() {
    for (Document* document : asn1Files_) {
        if (auto* file = qobject_cast<Asn1File*>(document)) file->clearOutline();
    }
}

bool Asn1Project::isRecompileNeeded(bool withSampleCode) const {
    if (generatedFiles_.isEmpty()) {
        return false;
    }
    if (sampleCodeGenerated_ != withSampleCode) {
        return true;
    }
    if (compilerVersionLastComp_.flag) {
        return true;
    }
    if (lastOutputGeneration_.secsTo(compilerSettingsChangeTime_) > 0) {
        return true;
    }
    if (lastInputChange_.isValid() && lastOutputGeneration_.secsTo(lastInputChange_) > 0) {
        return true;
    }
    if (inputModifiedInEditor_) {
        return true;
    }
    if (sampleCodeGenerated_ && sampleCodeSettings_.isOutdated()) {
        return true;
    }
    const QString installed = defaultProductVersion(productType_);
    if (isValidVersion(compilerVersionLastComp_.text) && isValidVersion(installed) &&
        CompilerVersion{false, installed} != compilerVersionLastComp_) {
        return true;
    }
    for (Document* doc : generatedFiles_) {
        if (!doc->filePath().exists()) {
            return true;
        }
    }
    return false;
}

void Asn1Project::on_InputFileChanged(QString _filePath) {
    if (productType_ != ProductNone && !generatedFiles_.isEmpty()) {
        for (Document* doc : asn1Files_) {
            if (doc->filePath().filePath() == _filePath) {
                const bool wasNeeded = isRecompileNeeded(sampleCodeGenerated_);
                lastInputChange_ = QDateTime::currentDateTime();
                if (!wasNeeded) {
                    emit generatedFilesStatusChanged(this);
                }
            }
        }
    }
    const QString rad1aviv = rad1avivFile();
    if (!_filePath.isEmpty() && rad1aviv.startsWith(_filePath) && rad1aviv != _filePath) {
        if (watchPath(rad1aviv, true)) {
            watchPath(_filePath, false);
        }
    }
}

void Asn1Project::on_SomeInputFileChangedInEditor(bool modified) {
    const bool before = isRecompileNeeded(sampleCodeGenerated_);
    if (modified) {
        inputModifiedInEditor_ = true;
    } else {
        inputModifiedInEditor_ = modifiedEditorQuery() ? modifiedEditorQuery()(this) : false;
    }
    if (isRecompileNeeded(sampleCodeGenerated_) != before) {
        emit generatedFilesStatusChanged(this);
    }
}

bool Asn1Project::setVersion(CompilerVersion& record, const QString& version) {
    if (productType_ == ProductNone) {
        return false;
    }
    const CompilerVersion next{false, version};
    if (record == next) {
        return false;
    }
    record = next;
    modified_ = true;
    return true;
}

void Asn1Project::setCompilerInitialVersion(const QString& version) { setVersion(compilerVersionInitial_, version); }
void Asn1Project::setCompilerLastUsedVersion(const QString& version) { setVersion(compilerVersionLastUsed_, version); }
void Asn1Project::setCompilerLastCompVersion(const QString& version) { setVersion(compilerVersionLastComp_, version); }

// ---------------------------------------------------------------------------------------------
// The project file

Setting* Asn1Project::readSetting(const QDomElement& element, bool* needsSave) {
    if (Setting* setting = settingFromXml(*this, element, needsSave)) {
        return setting;
    }
    if (SettingPrototypes::installed() != nullptr) {
        return nullptr;
    }
    // Without the settings dialog's prototypes the rule options still select their rules, and
    // still reach the compiler's command line (the control table holds a rule's codec only when
    // the compile names it); every other element is kept as it was read.
    const QString name = element.attribute(QStringLiteral("name"));
    for (int rule = 0; rule < 10; ++rule) {
        if (name == QLatin1String(kRuleOptions[rule])) {
            return new CheckedSetting(name, rule, true, false, EncodingRules::compilerMask(rule));
        }
    }
    if (element.tagName() != QLatin1String("Setting")) {
        return nullptr;
    }
    return new StoredElementSetting(element);
}

bool Asn1Project::parseProjectXml(QIODevice& file, QDomDocument& document, QString* reason, int* line, int* column) {
    *line = 0;
    *column = 0;
    // The prolog alone is read first: the stream reader stops at the document type
    // declaration or at the root element, before any entity is used.
    {
        QXmlStreamReader prolog(&file);
        while (!prolog.atEnd()) {
            const QXmlStreamReader::TokenType token = prolog.readNext();
            if (token == QXmlStreamReader::DTD) {
                // The place where the declaration starts (the reader stands at its end).
                *line = int(prolog.lineNumber());
                *column = int(prolog.columnNumber());
                if (file.seek(0)) {
                    const QByteArray head = file.read(qMin<qint64>(prolog.characterOffset(), 1 << 20));
                    const int at = head.indexOf("<!DOCTYPE");
                    if (at >= 0) {
                        *line = head.left(at).count('\n') + 1;
                        *column = at - head.lastIndexOf('\n', at);
                    }
                }
                *reason = tr("a document type declaration, which a project file does not hold");
                return false;
            }
            if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Invalid)
                break;
        }
    }
    if (!file.seek(0)) {
        *reason = tr("the file cannot be read again from its start");
        return false;
    }
    try {
        QString error;
        if (!document.setContent(&file, &error, line, column)) {
            *reason = error;
            return false;
        }
    } catch (const std::bad_alloc&) {
        document.clear();
        *reason = tr("not enough memory to read the file");
        return false;
    }
    return true;
}

bool Asn1Project::readXml(QIODevice& file, const QString& path, QString& message, bool& needsSave) {
    QDomDocument document;
    QString error;
    int line = 0, column = 0;
    // The listed files are read with the stream reader and become documents as they are read:
    // a DOM of a million entries would cost more than the documents themselves. A file the
    // stream reader refuses (and one without the expected root) is read again with the DOM
    // reader, which gives the message or, should it take the file, reads it as before.
    QList<QPair<DocumentList*, Document*>> entries;
    bool streamed = false;
    const qint64 start = file.pos();
    const bool moved = file.seek(0);
    if (moved) {
        auto sectionKind = [this](const QString& tag) {
            const QString name = tag == QLatin1String("Asn1ValueFiles") ? QStringLiteral("EncodingFiles") : tag;
            if (!sections_.contains(name))
                return 0;
            return sections_.value(name).canConvert<DocumentList*>() ? 2 : 1;
        };
        auto onEntry = [this, &entries](const QString& tag, const QDomElement& element) {
            const QString name = tag == QLatin1String("Asn1ValueFiles") ? QStringLiteral("EncodingFiles") : tag;
            if (Document* doc = Document::create(element, name, this))
                entries.append(qMakePair(sections_.value(name).value<DocumentList*>(), doc));
        };
        try {
            streamed = streamProjectDocument(file, document, sectionKind, onEntry) &&
                       document.documentElement().tagName() == QLatin1String(kRoot);
        } catch (const std::bad_alloc&) {
            streamed = false;
        } catch (...) {
            for (const auto& entry : entries)
                delete entry.second;
            throw;
        }
        if (!streamed) {
            for (const auto& entry : entries)
                delete entry.second;
            entries.clear();
            document.clear();
        }
    }
    // The reasons follow the words "Error reading the project file" of the caller's message.
    if (!streamed && moved && !file.seek(start)) {
        error = tr("the file cannot be read again from its start");
        message = QStringLiteral("'%1' (line 0, column 0: %2).").arg(QDir::toNativeSeparators(path), error);
        return false;
    }
    if (!streamed && !parseProjectXml(file, document, &error, &line, &column)) {
        message = QStringLiteral("'%1' (line %2, column %3: %4).")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(line)
                      .arg(column)
                      .arg(error);
        return false;
    }
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String(kRoot)) {
        message = QStringLiteral("'%1' (unknown format).")
                      .arg(QDir::toNativeSeparators(path));
        return false;
    }
    fileInfo_ = QFileInfo(path);
    folder_ = fileInfo_.absolutePath();
    bool ok = false;
    const int type = root.attribute(QStringLiteral("ProductType")).toInt(&ok);
    if (ok && type >= ProductNone && type <= ProductCsharp) {
        productType_ = static_cast<ProductType>(type);
    }
    auto readVersion = [&root](const char* name) {
        CompilerVersion record;
        record.text = root.attribute(QLatin1String(name));
        record.flag = root.attribute(QLatin1String(name) + QStringLiteral("Flag")) == QLatin1String("1");
        return record;
    };
    compilerVersionInitial_ = readVersion("compilerVersionInitial");
    compilerVersionLastUsed_ = readVersion("compilerVersionLastUsed");
    compilerVersionLastComp_ = readVersion("compilerVersionLastComp");
    const QString changeTime = root.attribute(QStringLiteral("compilerSettingsChangeTime"));
    if (!changeTime.isEmpty()) {
        compilerSettingsChangeTime_ = QDateTime::fromString(changeTime, Qt::ISODate);
    }

    // The entries' paths resolve as absoluteFilePath(path, false, false) resolves them, with the
    // folders involved looked up once for the whole list rather than once per entry: a project
    // may list a million files.
    const QDir projectFolder(folder_);
    QuilletApplication* app = QuilletApplication::instance();
    const QString standardsFolder = app != nullptr ? app->asn1StandardsDir() : QString();
    const QString standardsPrefix = standardsFolder + QLatin1Char('/');
    const QDir currentFolder(standardsFolder.isEmpty() ? QString() : QDir::currentPath());
    auto entryPath = [&](const QString& path) {
        if (path.isEmpty()) {
            return path;
        }
        if (!standardsFolder.isEmpty()) {
            // The test of QuilletApplication::isAsn1StandardFile: the path made absolute against
            // the current folder, cleaned, and compared with the standards folder.
            const QString comparable = QDir::cleanPath(currentFolder.absoluteFilePath(path));
            if (comparable == standardsFolder || comparable.startsWith(standardsPrefix)) {
                return QDir::cleanPath(QDir(standardsFolder).absoluteFilePath(path));
            }
        }
        return QDir::cleanPath(projectFolder.absoluteFilePath(path));
    };

    for (const auto& entry : entries) {
        entry.second->setPath(entryPath(entry.second->path()));
        entry.first->append(entry.second);
    }

    int sampleCodeWord = 0, splitLevel = 0;
    for (QDomElement section = root.firstChildElement(); !section.isNull(); section = section.nextSiblingElement()) {
        QString name = section.tagName();
        if (name == QLatin1String("Asn1ValueFiles")) {
            name = QStringLiteral("EncodingFiles");
        }
        if (!sections_.contains(name)) {
            continue;
        }
        const QVariant value = sections_.value(name);
        if (value.canConvert<DocumentList*>()) {
            DocumentList* list = value.value<DocumentList*>();
            for (QDomElement child = section.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                Document* doc = Document::create(child, name, this);
                if (doc == nullptr) {
                    continue;
                }
                doc->setPath(entryPath(doc->path()));
                list->append(doc);
            }
        } else if (value.canConvert<SettingsList*>()) {
            SettingsList* list = value.value<SettingsList*>();
            const bool compiler = list == &compilerSettings_;
            for (QDomElement child = section.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                if (compiler && readSampleCodeOptionElement(child, &sampleCodeWord, &splitLevel)) {
                    continue;
                }
                if (Setting* setting = readSetting(child, &needsSave)) {
                    list->append(setting);
                }
            }
        } else if (value.canConvert<ExportToSettingsList*>()) {
            for (QDomElement child = section.firstChildElement(); !child.isNull();
                 child = child.nextSiblingElement()) {
                exportSettings_.append(ExportToSetting{child.tagName(), child.text()});
            }
        } else if (value.canConvert<SampleCodeSettings*>()) {
            sampleCodeSettings_.fromXml(section);
            sampleCodeGenerated_ = true;
        }
    }
    return true;
}

bool Asn1Project::writeDocumentSection(QDomDocument& document, const QString& name, const QVariant& value) const {
    if (!value.canConvert<DocumentList*>()) {
        return false;
    }
    QDomElement section = document.createElement(name);
    for (Document* doc : *value.value<DocumentList*>()) {
        section.appendChild(doc->domElement(document, this));
    }
    document.documentElement().appendChild(section);
    return true;
}

bool Asn1Project::writeSettingsSection(QDomDocument& document, const QString& name, const QVariant& value) const {
    if (!value.canConvert<SettingsList*>()) {
        return false;
    }
    QDomElement section = document.createElement(name);
    for (Setting* setting : *value.value<SettingsList*>()) {
        const QDomElement element = setting->toXml(document, this);
        if (!element.isNull()) {
            section.appendChild(element);
        }
    }
    document.documentElement().appendChild(section);
    return true;
}

bool Asn1Project::writeExportSection(QDomDocument& document, const QString& name, const QVariant& value) const {
    if (!value.canConvert<ExportToSettingsList*>()) {
        return false;
    }
    QDomElement section = document.createElement(name);
    for (const ExportToSetting& pair : *value.value<ExportToSettingsList*>()) {
        section.appendChild(pair.toXml(document));
    }
    document.documentElement().appendChild(section);
    return true;
}

QDomDocument Asn1Project::toXml() const {
    QDomDocument document;
    document.appendChild(
        document.createProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QLatin1String(kRoot));
    root.setAttribute(QStringLiteral("ProductType"), static_cast<int>(productType_));
    auto writeVersion = [&root](const char* name, const CompilerVersion& record) {
        if (!record.text.isEmpty()) {
            root.setAttribute(QLatin1String(name), record.text);
        }
        if (record.flag) {
            root.setAttribute(QLatin1String(name) + QStringLiteral("Flag"), QStringLiteral("1"));
        }
    };
    writeVersion("compilerVersionInitial", compilerVersionInitial_);
    writeVersion("compilerVersionLastUsed", compilerVersionLastUsed_);
    writeVersion("compilerVersionLastComp", compilerVersionLastComp_);
    if (compilerSettingsChangeTime_.isValid()) {
        root.setAttribute(QStringLiteral("compilerSettingsChangeTime"), toDateText(compilerSettingsChangeTime_));
    }
    document.appendChild(root);
    for (auto it = sections_.constBegin(); it != sections_.constEnd(); ++it) {
        const QString& name = it.key();
        if (name == QLatin1String("Settings") || name == QLatin1String("CompilerSettings")) {
            writeSettingsSection(document, name, it.value());
        } else if (name == QLatin1String("ExportSettings")) {
            if (productType_ == ProductCsharp && !exportSettings_.isEmpty()) {
                writeExportSection(document, name, it.value());
            }
        } else if (name == QLatin1String("SampleCodeSettings")) {
            if (sampleCodeGenerated_ && !generatedFiles_.isEmpty()) {
                const QDomElement element = sampleCodeSettings_.toXml(document);
                if (!element.isNull()) root.appendChild(element);
            }
        } else if (productType_ != ProductNone ||
                   (name != QLatin1String("GeneratedFiles") && name != QLatin1String("UserFiles"))) {
            writeDocumentSection(document, name, it.value());
        }
    }
    return document;
}

bool Asn1Project::save(const QString& path, QString& message) {
    const QFileInfo previous = fileInfo_;
    const QString target = path.isEmpty() ? fileInfo_.absoluteFilePath() : path;
    // Paths are written relative to the folder of the file being written.
    fileInfo_ = QFileInfo(target);
    const QByteArray bytes = toXml().toByteArray(4);
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) {
        fileInfo_ = previous;
        message = QStringLiteral("Failed to open the file for writing.");
        return false;
    }
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        fileInfo_ = previous;
        message = QStringLiteral("Failed to write the project file '%1'.").arg(QDir::toNativeSeparators(target));
        return false;
    }
    folder_ = fileInfo_.absolutePath();
    modified_ = false;
    exportOnlyChange_ = false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Opening

QString Asn1Project::firstSignificantLine(QIODevice& file) {
    // The markers stand near a line's start: a line is looked at up to this many bytes, so that
    // a file of one huge line is not read whole just to be told apart.
    constexpr qint64 kLookedAtBytes = 64 * 1024;
    QString line;
    for (int read = 0; read < 3 && !file.atEnd(); ++read) {
        const QByteArray bytes = file.readLine(kLookedAtBytes);
        // The rest of a longer line is passed over, a piece at a time, without keeping it.
        for (QByteArray rest = bytes; !rest.isEmpty() && !rest.endsWith('\n') && !file.atEnd();)
            rest = file.readLine(kLookedAtBytes);
        line = QString::fromUtf8(bytes);
        if (read < 2 && (line.trimmed().isEmpty() || line.contains(QLatin1String("<?xml"), Qt::CaseInsensitive))) {
            continue;
        }
        break;
    }
    file.seek(0);
    return line;
}

namespace {

// The project-type question of a command file: one button per offered type (bit n of `offered`
// stands for type n), the environment alone always among them. The chosen type, or -1 when the
// user cancelled. The main window's import dialog, once installed, asks instead.
int askCommandFileType(const QString& path, int offered) {
    if (commandFileTypeQuestion()) return commandFileTypeQuestion()(path);
    QMessageBox box(QMessageBox::Question, QObject::tr("Project Type"),
                    QObject::tr("Choose the project type for the command line file '%1'.").arg(path),
                    QMessageBox::Cancel, MainWindowServices::instance() != nullptr
                                             ? MainWindowServices::instance()->window()
                                             : nullptr);
    QList<QPair<QAbstractButton*, int>> buttons;
    for (int n = 0; n < ProductTypeCount; ++n) {
        if (n == 0 || (offered & (1 << n)) != 0) {
            buttons << qMakePair(static_cast<QAbstractButton*>(box.addButton(
                                     QString::fromLatin1(productName(static_cast<ProductType>(n))),
                                     QMessageBox::AcceptRole)),
                                 n);
        }
    }
    QAbstractButton* clicked = PromptService::execBox(box);
    for (const auto& pair : buttons) {
        if (pair.first == clicked) {
            return pair.second;
        }
    }
    return -1;
}

}  // namespace

bool Asn1Project::load(const QString& path, QString& productHint) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        postError(tr("Failed to open the project file '%1'.").arg(path));
        return false;
    }
    clear();
    enum Kind { Current, Older, Tool, Command } kind = Command;
    QString marker;
    if (path.endsWith(QLatin1String(".qlproj"))) {
        kind = Current;
        marker = QStringLiteral("VyrGuiProject");
    } else if (path.endsWith(QLatin1String(".vyrplguiprj"))) {
        kind = Older;
        marker = QStringLiteral("Vyr Pelorin project file");
    } else if (path.endsWith(QLatin1String(".vyrgujprj"))) {
        kind = Older;
        marker = QStringLiteral("Vyr Tessal for Java project file");
        productType_ = ProductJava;
    } else if (path.endsWith(QLatin1String(".vyrguiprj"))) {
        productType_ = ProductC;
        const QString line = firstSignificantLine(file);
        if (line.contains(QLatin1String("Vyr Tessal for C project file"))) {
            kind = Older;
            marker = QStringLiteral("Vyr Tessal for C project file");
        } else if (line.contains(QLatin1String("Project"))) {
            kind = Tool;
            marker = QStringLiteral("Project");
        } else {
            postError(tr("Error reading the Vyr Pelorin project file '%1' (unknown format).").arg(path));
            productHint.clear();
            return false;
        }
    }
    fileInfo_.setFile(path);
    folder_ = fileInfo_.absolutePath();

    QString message;
    bool needsSave = false;
    bool ok = false;
    if (kind == Command) {
        productType_ = static_cast<ProductType>(5);
        bool settled = false;
        int mask = 0x1f;
        for (int n = 0; n <= 4 && !productHint.isEmpty(); ++n) {
            const QString name = QString::fromLatin1(productName(static_cast<ProductType>(n)));
            if (productHint == name) {
                productType_ = static_cast<ProductType>(n);
            } else if (productHint == name + QLatin1String("_verified")) {
                productType_ = static_cast<ProductType>(n);
                settled = true;
            }
        }
        file.close();
        bool ask = productHint.isEmpty();
        for (;;) {
            if (ask) {
                productType_ = static_cast<ProductType>(5);
                const int type = askCommandFileType(path, mask | 1);
                if (type < 0) {
                    message = tr("Opening of the command line file '%1' was canceled by the user.").arg(path);
                    break;
                }
                productType_ = static_cast<ProductType>(type);
                settled = true;
            }
            adjustSettingsToProduct(1);
            try {
                ok = importCommandFile(path, settled ? nullptr : &mask);
            } catch (const std::bad_alloc&) {
                // Whatever the type, a file too large for memory cannot be imported.
                ok = false;
                message = QStringLiteral("'%1' (%2).").arg(QDir::toNativeSeparators(path),
                                                           tr("not enough memory to read the file"));
                break;
            }
            if (ok || settled) {
                break;
            }
            clear();
            ask = true;
        }
    } else {
        const QString line = firstSignificantLine(file);
        if (line.contains(marker)) {
            // A file too large for memory fails as a file that cannot be read.
            try {
                if (kind == Current) {
                    ok = readXml(file, path, message, needsSave);
                } else if (kind == Older) {
                    ok = importOlderProject(file, path);
                } else {
                    ok = importToolProject(file);
                }
            } catch (const std::bad_alloc&) {
                ok = false;
                message = QStringLiteral("'%1' (%2).").arg(QDir::toNativeSeparators(path),
                                                           tr("not enough memory to read the file"));
            }
        }
        file.close();
    }
    if (!ok) {
        const QString detail = message.isEmpty() ? QStringLiteral("'%1'.").arg(path) : message;
        postError(tr("Error reading the project file %1").arg(detail));
        productHint.clear();
        return false;
    }
    if (kind != Current) {
        // An imported project becomes a new project of the current format beside the input file,
        // with the product's default settings that the import lacks.
        completeSettings();
        QString base = path;
        if (!fileInfo_.suffix().isEmpty()) {
            base.chop(fileInfo_.suffix().size() + 1);
        }
        const QString target = uniqueProjectPath(base) + QStringLiteral(".qlproj");
        if (QFileInfo::exists(target)) {
            QWidget* parent = MainWindowServices::instance() != nullptr ? MainWindowServices::instance()->window()
                                                                         : nullptr;
            PromptService::warning(parent, parent != nullptr ? parent->windowTitle() : QString(),
                                   tr("The project cannot be created because another project named '%1' already "
                                      "exists.")
                                       .arg(target));
            return false;
        }
        fileInfo_.setFile(target);
        setCompilerInitialVersion(defaultProductVersion(productType_));
        setCompilerLastUsedVersion(defaultProductVersion(productType_));
        setCompilerLastCompVersion(QString());
    }
    productHint = QString::fromLatin1(productName(productType_)) + QLatin1String("_verified");
    refreshFileTimes();
    if (needsSave) {
        modified_ = true;
        exportOnlyChange_ = false;
    }
    if (productType_ == ProductC || productType_ == ProductCpp) {
        const QString defaults = rad1avivFile();
        if (!defaults.isEmpty()) {
            const QString absolute = absoluteFilePath(defaults);
            watchPath(absolute, true);
            Rad1AvivFile record(absolute);
            if (record.read()) {
                platformName_ = record.platformName();
            }
        }
    }
    return true;
}

void Asn1Project::adjustSettingsToProduct(int mode) {
    if (auto* dialog = dynamic_cast<ProjectSettingsDialog*>(SettingPrototypes::installed())) {
        dialog->adjustSettingsToProduct(settings_, compilerSettings_, productType_, mode);
    }
}

void Asn1Project::completeSettings() {
    auto* dialog = dynamic_cast<ProjectSettingsDialog*>(SettingPrototypes::installed());
    if (dialog == nullptr) {
        return;
    }
    SettingsList defaults;
    SettingsList compilerDefaults;
    dialog->adjustSettingsToProduct(defaults, compilerDefaults, productType_, 3);
    // A default is taken unless the project holds a setting of its name or of another choice of
    // its group.
    const auto take = [&](SettingsList& from, SettingsList& into) {
        for (Setting* setting : from) {
            bool skip = findSetting(setting->name()) != nullptr;
            QStringList alternatives;
            if (!skip && dialog->getAlternativeSettings(setting, &alternatives)) {
                for (const QString& name : alternatives) {
                    skip = skip || findSetting(name) != nullptr;
                }
            }
            if (skip) {
                delete setting;
            } else {
                into.append(setting);
            }
        }
        from.clear();
    };
    take(defaults, settings_);
    take(compilerDefaults, compilerSettings_);
    if (hasEncodingRules() == 0) {
        SettingsList rules;
        SettingsList unused;
        dialog->adjustSettingsToProduct(rules, unused, productType_, 4);
        settings_.append(rules);
        qDeleteAll(unused);
    }
}

void Asn1Project::addCompatOption(const QString& version) {
    SettingPrototypes* prototypes = SettingPrototypes::installed();
    if (prototypes == nullptr || version.isEmpty()) {
        return;
    }
    QString name = QStringLiteral("versionCheckBox");
    Setting* setting = settingFromText(this, prototypes->findSetting(name), QStringLiteral("v") + normalizeVersion(version), QString(),
                                       true);
    if (setting == nullptr) {
        return;
    }
    for (int i = compilerSettings_.size() - 1; i >= 0; --i) {
        if (compilerSettings_.at(i)->name() == name) {
            delete compilerSettings_.takeAt(i);
        }
    }
    compilerSettings_.append(setting);
    modified_ = true;
    exportOnlyChange_ = false;
    compilerSettingsChangeTime_ = QDateTime::currentDateTime();
}

void Asn1Project::checkGeneratedFiles() {
    if (generatedFiles_.isEmpty()) {
        return;
    }
    emit generatedFilesUpdateStarted(this, tr("Loading..."));
    const int n = generatedFiles_.size();
    int missing = 0;
    for (int i = 0; i < n; ++i) {
        Document* doc = generatedFiles_.at(i);
        const QFileInfo info = doc->filePath();
        if (!info.exists()) {
            ++missing;
            if (missing <= 10) {
                postWarning(tr("Failed to find the '%1' file.").arg(info.filePath()));
            }
        }
        // A compile that finished before this check (the window's first show defers it) has
        // already put the files it listed into the tree.
        if (!announcedGeneratedFiles_.contains(doc)) {
            announcedGeneratedFiles_.append(doc);
            emit projectItemAdded(doc, false, false);
        }
        emit generatedFilesUpdateProgress(i * 100 / n);
    }
    if (missing > 10) {
        postWarning(tr("Failed to find %1 other generated file(s).").arg(missing - 10));
    }
    if (missing > 0) {
        const bool sample = sampleCodeGenerated_;
        postWarning(tr("Recompile the project using the \"Compile%1\" context menu item or clear the generated files "
                       "list using the \"Clear\" context menu item for the \"Generated Files%2\" project folder.")
                        .arg(sample && productSupportsSampleCode(productType_) ? tr(" and Generate Sample Code")
                                                                                : QString())
                        .arg(sample ? tr(" with Sample Code") : QString()));
    }
    emit generatedFilesChanged(this);
    emit generatedFilesUpdateDone();
}
