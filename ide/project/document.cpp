#include "ide/project/document.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/asn1_file_outline.h"
#include "ide/project/asn1_project.h"
#include "ide/toolchains/tool_chain_versions.h"

Document::Document(Asn1Project* project, const QString& path, int contentFlags, int role)
    : project_(project), path_(path), contentFlags_(contentFlags), role_(role) {}

Document::~Document() = default;

QFileInfo Document::filePath() const { return QFileInfo(path_); }

QList<QAction*> Document::actions() { return {}; }

bool Document::isReadOnly() const {
    if (role_ == 2) return true;
    const QFileInfo info(path_);
    return info.isFile() && !info.isWritable();
}

QDomElement Document::baseElement(QDomDocument& document, const Asn1Project* project) const {
    QDomElement element = document.createElement(QStringLiteral("File"));
    const Asn1Project* owner = project != nullptr ? project : project_;
    QString stored = path_;
    if (owner != nullptr && QFileInfo(path_).isAbsolute()) {
        stored = owner->relativeFilePath(path_);
    }
    element.setAttribute(QStringLiteral("name"), QDir::fromNativeSeparators(stored));
    return element;
}

QDomElement Document::domElement(QDomDocument& document, const Asn1Project* project) const {
    return baseElement(document, project);
}

bool Document::load() {
    QFile file(filePath().filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = QStringLiteral("Failed to open the file '%1' for reading.").arg(file.fileName());
        return false;
    }
    contents_ = file.readAll();
    lastError_.clear();
    return true;
}

bool Document::save() {
    QSaveFile file(filePath().filePath());
    if (!file.open(QIODevice::WriteOnly)) {
        lastError_ = QStringLiteral("Failed to open the file for writing.");
        return false;
    }
    if (file.write(contents_) != contents_.size() || !file.commit()) {
        lastError_ = QStringLiteral("Failed to write the file '%1'.").arg(file.fileName());
        return false;
    }
    lastError_.clear();
    return true;
}

Document* Document::create(const QDomElement& element, const QString& section, Asn1Project* project) {
    const QString name = element.attribute(QStringLiteral("name"));
    if (element.tagName() != QLatin1String("File") || name.isEmpty()) {
        return nullptr;
    }
    if (section == QLatin1String("Asn1Files")) {
        return new Asn1File(project, name);
    }
    if (section == QLatin1String("EncodingFiles") || section == QLatin1String("Asn1ValueFiles")) {
        return EncodingFile::fromElement(element, project);
    }
    if (section == QLatin1String("GeneratedFiles")) {
        return new GeneratedFile(project, name);
    }
    if (section == QLatin1String("UserFiles")) {
        return new UserFile(project, name);
    }
    return nullptr;
}

QStringList Document::fileExtensions(int mask) {
    // Suffixes per language and kind: sources, headers, libraries.
    struct Row {
        int language;
        int kind;
        const char* suffix;
    };
    static const Row rows[] = {
        {LanguageC, SourceFiles, "c"},         {LanguageC, HeaderFiles, "h"},
        {LanguageCpp, SourceFiles, "cpp"},     {LanguageCpp, SourceFiles, "cxx"},
        {LanguageCpp, HeaderFiles, "hpp"},     {LanguageCpp, HeaderFiles, "hxx"},
        {LanguageC | LanguageCpp, LibraryFiles, "lib"},
        {LanguageJava, SourceFiles, "java"},   {LanguageJava, LibraryFiles, "jar"},
        {LanguageCsharp, SourceFiles, "cs"},
    };
    QStringList out;
    for (const Row& row : rows) {
        if ((mask & row.language) != 0 && (mask & row.kind) != 0) {
            out << QString::fromLatin1(row.suffix);
        }
    }
    return out;
}

TextDocument::TextDocument(Asn1Project* project, const QString& path, int role)
    : Document(project, path, TextContent, role) {}

Asn1File::Asn1File(Asn1Project* project, const QString& path, int role)
    : TextDocument(project, path, role), outline_(this) {
    contentFlags_ = Asn1ContentFlags;
}

Asn1File::~Asn1File() { outline_.clear(); }

namespace {

// The main window's action ids of the documents' context menus.
enum {
    SaveAsAction = 6,
    CopyToUserFilesAction = 7,
    GenerateSampleCodeAction = 26,
    ExportSampleCodeAction = 27,
    RemoveAction = 30,
    CompileAction = 32,
    CompileWithSampleCodeAction = 34,
    DecodeToTraceAction = 35,
    PrintToTraceAction = 36,
    EditAction = 40,
    ViewAction = 41,
    EditAsHexAction = 42,
    EditAsTextAction = 44,
    OpenExternalAction = 45,
    MoveUpAction = 46,
    MoveDownAction = 47,
    PropertiesAction = 48,
};

// Builds a list of main-window actions; each separator is a new entry of its own.
class ActionList {
public:
    ActionList() : services_(MainWindowServices::instance()) {}
    bool valid() const { return services_ != nullptr; }
    ActionList& add(int id) {
        if (QAction* action = services_->action(id)) list_ << action;
        return *this;
    }
    ActionList& separator() {
        auto* entry = new QAction(services_->window());
        entry->setSeparator(true);
        list_ << entry;
        return *this;
    }
    QList<QAction*> take() { return list_; }

private:
    MainWindowServices* services_;
    QList<QAction*> list_;
};

bool supportsSampleCode(const Asn1Project* project) {
    return project != nullptr && project->productType() != ProductNone &&
           productSupportsSampleCode(project->productType());
}

}  // namespace

QList<QAction*> Asn1File::actions() {
    ActionList list;
    if (!list.valid()) return {};
    list.add(EditAction).add(MoveUpAction).add(MoveDownAction).add(SaveAsAction).separator().add(RemoveAction);
    return list.take();
}

QList<QAction*> EncodingFile::actions() {
    ActionList list;
    if (!list.valid()) return {};
    // The hexadecimal view serves the binary rules (BER to C-OER); the others are text already.
    list.add(EditAction).add(rule_ >= 0 && rule_ <= 6 ? EditAsHexAction : EditAsTextAction);
    if (rule_ != 11) list.add(DecodeToTraceAction);
    list.add(PrintToTraceAction).add(SaveAsAction);
    if (supportsSampleCode(project()))
        list.separator().add(GenerateSampleCodeAction).add(ExportSampleCodeAction);
    list.separator().add(RemoveAction).separator().add(PropertiesAction);
    return list.take();
}

QList<QAction*> GeneratedFile::actions() {
    ActionList list;
    if (!list.valid()) return {};
    list.add(ViewAction).add(OpenExternalAction);
    if (isSampleCodeFile()) list.add(CopyToUserFilesAction);
    list.separator().add(CompileAction);
    if (supportsSampleCode(project())) list.add(CompileWithSampleCodeAction);
    return list.take();
}

QList<QAction*> UserFile::actions() {
    ActionList list;
    if (!list.valid()) return {};
    // A library is no text to edit.
    const int libraries = LibraryFiles | LanguageC | LanguageCpp | LanguageJava | LanguageCsharp;
    if (!fileExtensions(libraries).contains(filePath().suffix()))
        list.add(EditAction).add(OpenExternalAction);
    list.add(SaveAsAction).separator().add(RemoveAction);
    return list.take();
}

QDomElement Asn1File::domElement(QDomDocument& document, const Asn1Project* project) const {
    QDomElement element = Document::domElement(document, project);
    if (isAsn1Std()) element.setAttribute(QStringLiteral("isAsn1Std"), QStringLiteral("true"));
    return element;
}

bool Asn1File::isReadOnly() const { return Document::isReadOnly() || isAsn1Std(); }

bool Asn1File::isAsn1Std() const {
    QuilletApplication* application = QuilletApplication::instance();
    return application != nullptr && !path_.isEmpty() && application->isAsn1StandardFile(filePath().filePath());
}

void Asn1File::setOutline(const QString& outlinePath, const QByteArray& key) {
    outline_.attach(outlinePath, key);
    emit outlineChanged();
}

void Asn1File::clearOutline() {
    const bool attached = !outline_.filePath().isEmpty();
    outline_.clear();
    if (attached) emit outlineChanged();
}

bool Asn1File::isOutlineOutdated() const { return Asn1FileOutline::isOutdated(outline_, path_); }

Asn1File* Asn1File::findFileForKey(const QByteArray& key) const {
    if (project_ == nullptr) return nullptr;
    QVector<const Asn1Outline*> outlines;
    QVector<Asn1File*> files;
    for (Document* document : project_->asn1Files()) {
        if (auto* file = qobject_cast<Asn1File*>(document)) {
            outlines << &file->outline_;
            files << file;
        }
    }
    const int index = Asn1FileOutline::findOutlineForKey(outlines, key);
    return index >= 0 ? files.at(index) : nullptr;
}

bool Asn1File::findDefinition(const QByteArray& key, Asn1OutlineLine& out) {
    return Asn1FileOutline::findDefinition(outline_, key, out);
}

bool Asn1File::findReferences(const QByteArray& key, QList<Asn1Reference>& out) {
    return outline_.isValid() && outline_.findReferences(key, out);
}

QString Asn1File::itemAt(int x, QByteArray* key) { return outline_.isValid() ? outline_.itemAt(x, key) : QString(); }

QString Asn1File::nameOfKey(const QByteArray& key, int lineOffset) {
    return outline_.isValid() ? outline_.nameOfKey(key, lineOffset) : QString();
}

bool Asn1File::lineAt(int x, Asn1OutlineLine& out, bool moduleOnly) {
    return Asn1FileOutline::lineAt(outline_, x, out, moduleOnly);
}

QString Asn1File::sourceLine(qint64 offset) const { return Asn1FileOutline::sourceLine(filePath().filePath(), offset); }

GeneratedFile::GeneratedFile(Asn1Project* project, const QString& path) : TextDocument(project, path, 0) {}

bool GeneratedFile::isSampleCodeFile() const {
    // Style sheets count with the sample code. The C and C++ compilers write their samples
    // into a "samplecode" folder; the Java compiler into the "samples" folder of a package and
    // the C# compiler into "<namespace>.Samples" folders, both below the output directory. A
    // package folder that merely begins with "sample" (a project named after sample.asn) is
    // no sample folder.
    const QFileInfo info(path_);
    if (info.fileName().endsWith(QLatin1String(".xsl"), Qt::CaseInsensitive)) return true;
    const ProductType type = project_ != nullptr ? project_->productType() : ProductNone;
    if (type == ProductC || type == ProductCpp)
        return QFileInfo(info.path()).fileName().compare(QLatin1String("samplecode"), Qt::CaseInsensitive) == 0;
    if (type != ProductJava && type != ProductCsharp) return false;
    QString folder = QDir::cleanPath(info.absolutePath());
    const QString output = QDir::cleanPath(QFileInfo(project_->outputDirectory(true)).absoluteFilePath());
    if (folder != output && !folder.startsWith(output + QLatin1Char('/'))) return false;
    const QStringList steps = folder.mid(output.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& step : steps) {
        if (type == ProductJava ? step == QLatin1String("samples") : step.endsWith(QLatin1String(".Samples")))
            return true;
    }
    return false;
}

UserFile::UserFile(Asn1Project* project, const QString& path) : TextDocument(project, path, 0) {}

EncodingFile::EncodingFile(Asn1Project* project, const QString& path, int contentFlags, int rule,
                           const QString& pduName, const QByteArray& contents, const EncodingFileOptions& options,
                           const SaveOptions& saveOptions)
    : Document(project, path, contentFlags, 0), rule_(rule), pduName_(pduName), options_(options),
      saveOptions_(saveOptions) {
    options_.owner = this;
    contents_ = contents;
}

QDomElement EncodingFile::domElement(QDomDocument& document, const Asn1Project* project) const {
    QDomElement element = baseElement(document, project);
    if (rule_ >= 0 && rule_ < EncodingRuleCount) {
        element.setAttribute(QStringLiteral("rule"), EncodingRules::fileExtension(rule_));
    }
    if (!pduName_.isEmpty()) {
        element.setAttribute(QStringLiteral("pdu"), pduName_);
    }
    element.setAttribute(QStringLiteral("contentFlags"), contentFlags_);
    options_.writeAttributes(element, rule_);
    if (saveOptions_.hexadecimal) {
        element.setAttribute(QStringLiteral("hex"), QStringLiteral("true"));
    }
    return element;
}

namespace {

int intAttribute(const QDomElement& element, const char* name, int fallback) {
    bool ok = false;
    const int value = element.attribute(QLatin1String(name)).toInt(&ok);
    return ok ? value : fallback;
}


}  // namespace

EncodingFile* EncodingFile::fromElement(const QDomElement& element, Asn1Project* project) {
    const QString name = element.attribute(QStringLiteral("name"));
    const QString ruleText = element.attribute(QStringLiteral("rule"));
    // The rule is stored by its extension key; without a (known) one it follows the file's
    // suffix, BER when that names none either.
    const int stored = EncodingRules::indexFromFileName(ruleText, -1);
    const int rule = stored >= 0 ? stored : EncodingRules::indexFromFileName(name, RuleBer);
    EncodingFileOptions options;
    options.readAttributes(element);
    SaveOptions saveOptions;
    saveOptions.hexadecimal = element.attribute(QStringLiteral("hex")) == QLatin1String("true");
    const int flags = intAttribute(element, "contentFlags", BinaryContent);
    return new EncodingFile(project, name, flags, rule, element.attribute(QStringLiteral("pdu")), QByteArray(), options,
                            saveOptions);
}
