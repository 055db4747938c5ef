#include "ide/project/sample_code_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ide/app/application_settings.h"
#include "ide/app/quillet_application.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("SampleCodeSettings", text);
}

bool has(int flags, int bit) {
    return (flags & bit) != 0;
}

} // namespace

SampleCodeSettings::SampleCodeSettings(Asn1Project* project, int flags, int maxRecords, int javaSplitLevel)
    : project_(project), maxRecords_(maxRecords), javaSplitLevel_(javaSplitLevel), flags_(flags) {}

SampleCodeSettings::SampleCodeSettings(const SampleCodeSettings& other)
    : project_(other.project_),
      maxRecords_(other.maxRecords_),
      javaSplitLevel_(other.javaSplitLevel_),
      flags_(other.flags_),
      names_(other.names_) {}

SampleCodeSettings::~SampleCodeSettings() { clear(true); }

void SampleCodeSettings::clear(bool final) {
    if (!final) lastDescription_ = description();
    flags_ = 0;
    maxRecords_ = 1;
    javaSplitLevel_ = 1;
    regenerate_ = false;
    names_.clear();
    if (!instructionFile_.isEmpty() && QFile::exists(instructionFile_)) QFile::remove(instructionFile_);
    instructionFile_.clear();
    if (final && !workDirName_.isEmpty()) {
        QuilletApplication* app = QuilletApplication::instance();
        const QString temp = app != nullptr ? app->tempDir() : QDir::tempPath();
        QDir(temp).rmdir(workDirName_);
    }
    messages_.clear();
}

bool SampleCodeSettings::differs(int flags, const QStringList& names, int maxRecords, int javaSplitLevel) const {
    return flags_ != flags || names_ != names || maxRecords_ != maxRecords || javaSplitLevel_ != javaSplitLevel;
}

void SampleCodeSettings::assign(const SampleCodeSettings& other) {
    const bool changed = differs(other.flags_, other.names_, other.maxRecords_, other.javaSplitLevel_);
    // The other may be this record's own copy: take its values before clearing.
    const int flags = other.flags_;
    const QStringList names = other.names_;
    const int maxRecords = other.maxRecords_;
    const int javaSplitLevel = other.javaSplitLevel_;
    clear(false);
    flags_ = flags;
    names_ = names;
    maxRecords_ = maxRecords;
    javaSplitLevel_ = javaSplitLevel;
    flags_ = changed ? flags_ | Changed : flags_ & ~Changed;
}

void SampleCodeSettings::set(int flags, const QStringList& names, int maxRecords, int javaSplitLevel) {
    const bool changed = flags_ != 0 && differs(flags, names, maxRecords, javaSplitLevel);
    clear(false);
    flags_ = flags;
    names_ = names;
    maxRecords_ = maxRecords;
    javaSplitLevel_ = javaSplitLevel;
    flags_ = changed ? flags_ | Changed : flags_ & ~Changed;
}

QString SampleCodeSettings::commandOptions() const {
    QString text;
    if (names_.isEmpty()) {
        if (has(flags_, ValueReferences))
            text = QStringLiteral("-sampleCode values");
        else if (has(flags_, PduTypes) && !has(flags_, CustomValues))
            text = QStringLiteral("-sampleCode pdus");
    }
    if (text.isEmpty() && !instructionFile_.isEmpty() && QFileInfo::exists(instructionFile_)) {
        text = Asn1Project::quoteIfNeeded(instructionFile_);
        if (has(flags_, ValueReferences) || (has(flags_, PduTypes) && !has(flags_, CustomValues)))
            text += QStringLiteral(" -suppress 263");
    }
    if (has(flags_, JavaSplit)) text += QStringLiteral(" -splitSampleCode %1").arg(javaSplitLevel_);
    return text;
}

QString SampleCodeSettings::instructionInput() const {
    const QString input = instructionFile_.isEmpty() ? QString() : Asn1Project::quoteIfNeeded(instructionFile_);
    return !input.isEmpty() && commandOptions().startsWith(input) ? input : QString();
}

QDomElement SampleCodeSettings::toXml(QDomDocument& document) const {
    if (flags_ == 0) return QDomElement();
    QDomElement element = document.createElement(QStringLiteral("SampleCodeSettings"));
    auto add = [&](const char* attribute, const QString& value) {
        QDomElement setting = document.createElement(QStringLiteral("Setting"));
        setting.setAttribute(QLatin1String(attribute), value);
        element.appendChild(setting);
    };
    add("flags", QString::number(flags_ & ~Changed));
    add("maxRecords", QString::number(maxRecords_));
    add("javaSplitLevel", QString::number(javaSplitLevel_));
    for (const QString& name : names_)
        add("name", has(flags_, EncodingFiles) && project_ != nullptr ? project_->relativeFilePath(name) : name);
    return element;
}

void SampleCodeSettings::fromXml(const QDomElement& element) {
    clear(false);
    if (element.tagName() != QLatin1String("SampleCodeSettings")) return;
    auto number = [](const QString& text, int fallback) {
        bool ok = false;
        const int value = text.toInt(&ok, 10);
        return ok ? value : fallback;
    };
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.hasAttribute(QStringLiteral("flags"))) {
            const QString text = child.attribute(QStringLiteral("flags"));
            if (!text.isEmpty()) flags_ = number(text, flags_);
        } else if (child.hasAttribute(QStringLiteral("name"))) {
            const QString name = child.attribute(QStringLiteral("name"));
            names_.append(has(flags_, EncodingFiles) && project_ != nullptr
                              ? project_->absoluteFilePath(name, false, false)
                              : name);
        } else if (child.hasAttribute(QStringLiteral("maxRecords"))) {
            const QString text = child.attribute(QStringLiteral("maxRecords"));
            if (!text.isEmpty()) maxRecords_ = number(text, maxRecords_);
        } else if (child.hasAttribute(QStringLiteral("javaSplitLevel"))) {
            const QString text = child.attribute(QStringLiteral("javaSplitLevel"));
            if (!text.isEmpty()) javaSplitLevel_ = number(text, javaSplitLevel_);
        }
    }
}

QString SampleCodeSettings::description(QStringList* messages) const {
    if (messages != nullptr) *messages = messages_;
    if (flags_ == 0) return QString();
    QString text = names_.isEmpty() ? translated("all ") : translated("the ");
    const QString plural = names_.isEmpty() ? QStringLiteral("s") : QString();
    if (has(flags_, Directives))
        text += translated("PDU types and values with existing VYR.SampleCode directives");
    else if (has(flags_, ValueReferences))
        text += translated("value reference%1").arg(plural);
    else if (has(flags_, PduTypes) && has(flags_, CustomValues))
        text += translated("PDU type%1 with custom value initialization").arg(plural);
    else if (has(flags_, PduTypes))
        text += translated("PDU type%1 without value customization").arg(plural);
    else
        text += translated("encoding file%1").arg(names_.size() == 1 ? QString() : QStringLiteral("s"));
    for (int i = 0; i < names_.size(); ++i) {
        const QString& name = names_.at(i);
        QString shown;
        if (has(flags_, EncodingFiles)) {
            shown = QFileInfo(name).fileName();
        } else if (has(flags_, PduTypes) || has(flags_, ValueReferences)) {
            const QStringList parts = name.split(QLatin1Char('.'));
            shown = parts.size() > 1 ? parts.at(1) : name;
        }
        if (shown.isEmpty()) shown = name;
        text += QStringLiteral("%1 '%2'").arg(i == 0 ? QString() : QStringLiteral(","), shown);
    }
    if (has(flags_, JavaSplit))
        text += translated("; with nesting level of %1 to split sample value creation methods").arg(javaSplitLevel_);
    if (has(flags_, EncodingFiles) && maxRecords_ > 1)
        text += translated("; with up to %1 messages processed from a single file").arg(maxRecords_);
    return text;
}

bool SampleCodeSettings::isOutdated() const {
    if (has(flags_, Changed)) return true;
    if (!has(flags_, EncodingFiles) || names_.isEmpty() || project_ == nullptr || project_->generatedFiles().isEmpty())
        return false;
    if (instructionFile_.isEmpty() || !QFileInfo::exists(instructionFile_)) return true;
    const QDateTime instructions = QFileInfo(instructionFile_).lastModified();
    for (const QString& name : names_) {
        auto* file = qobject_cast<EncodingFile*>(project_->findDocument(name, false, true));
        if (file == nullptr) return true;
        const QFileInfo info(file->filePath());
        if (!info.exists()) return true;
        if (!(instructions.secsTo(info.lastModified()) < 0)) return true;
    }
    return false;
}

bool SampleCodeSettings::prepare(QString& errorText) {
    messages_.clear();
    if (flags_ == 0) {
        if (ApplicationSettings* store = QuilletApplication::settings())
            flags_ = store->sampleCodeSettings(maxRecords_, javaSplitLevel_);
    }
    const bool direct = has(flags_, Directives) ||
                        (names_.isEmpty() && (has(flags_, ValueReferences) ||
                                              (has(flags_, PduTypes) && !has(flags_, CustomValues))));
    errorText.clear();
    if (project_ == nullptr) {
        errorText = translated("Failed to create sample code instructions, see error messages above.");
        return false;
    }
    bool compile = !direct;
    if (direct && !project_->generatedFiles().isEmpty())
        compile = !project_->isCompiled() || project_->isRecompileNeeded(project_->isSampleCodeGenerated());
    if (compile && !project_->compile(false, false))
        errorText = translated("Failed to create sample code instructions, see error messages above.");
    if (!errorText.isEmpty()) return false;
    if (!direct && !prepareInstructions(errorText)) return false;
    flags_ &= ~Changed;
    regenerate_ = false;
    return true;
}
