// The instruction file of a sample-code request: an ASN.1 module that imports the PDU types
// and defines sample values (custom values, or the messages of encoding files), followed by
// working-set and sample-code directives. It is written after the in-process compile, with
// the project's run-time session making and printing the values.
#include <memory>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiMap>
#include <QRegularExpression>
#include <QTextStream>

#include "ide/app/operation_notifier.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/sample_code_settings.h"

namespace {

QString translated(const char* text) {
    return QCoreApplication::translate("SampleCodeSettings", text);
}

const char kModuleName[] = "VyrSampleCodeModule";
const QString kMessagePrefix = QStringLiteral("Sample code generation: ");

void writeWorkingSetDirective(QTextStream& out, const QString& qualified) {
    out << "\n--<ASN1.WorkingSet VyrSet " << qualified << ">--";
}

// A failure that ends the file; caught by prepareInstructions.
struct InstructionFailure {
    QString text;
};

} // namespace

bool SampleCodeSettings::prepareInstructions(QString& errorText) {
    OperationNotifier notice(translated("Processing sample code settings"), true);
    QuilletApplication* app = QuilletApplication::instance();
    const QString temp = app != nullptr ? app->tempDir() : QDir::tempPath();
    const QDir tempDir(temp);
    if (workDirName_.isEmpty()) {
        QString name = QStringLiteral("vyrSample") + project_->projectName();
        for (int counter = 1; tempDir.exists(name); ++counter)
            name += QStringLiteral("-%1").arg(counter);
        workDirName_ = name;
    }
    if (!tempDir.exists(workDirName_) && !tempDir.mkdir(workDirName_)) {
        workDirName_.clear();
        errorText = translated("Failed to create the temporary directory for the file with sample code instructions.");
        return false;
    }
    // The file takes the name of the project's last ASN.1 file; a project without one has
    // nothing to name it after (and nothing to give sample code for).
    if (project_->asn1Files().isEmpty()) {
        errorText = translated("Failed to create the file with sample code instructions.");
        return false;
    }
    instructionFile_ = temp + QDir::separator() + workDirName_ + QDir::separator() +
                       QFileInfo(project_->asn1Files().last()->path()).fileName();
    if (QFile::exists(instructionFile_)) QFile::remove(instructionFile_);
    QFile file(instructionFile_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        instructionFile_.clear();
        errorText = translated("Failed to create the file with sample code instructions.");
        return false;
    }
    try {
        QTextStream out(&file);
        const QString failFmt = translated("Failed to locate %1 inside ASN.1 syntax%2.");
        const QString suffix = translated(" for which the latest sample code generation was selected");
        const QStringList pduTypes = project_->runtimeSession().pduNames();
        if (pduTypes.isEmpty())
            throw InstructionFailure{translated("Failed to determine PDU types for sample code generation.")};
        QStringList targets;
        QStringList valued;
        if ((flags_ & PduTypes && flags_ & CustomValues) || flags_ & EncodingFiles)
            valued = writeModule(out, pduTypes, targets, failFmt, suffix);
        else
            writeWorkingSet(out, pduTypes, targets, failFmt, suffix);
        for (const QString& target : targets)
            out << "\n--<VYR.SampleCode " << target << ">--";
        out.flush();
        if (out.status() != QTextStream::Ok)
            throw InstructionFailure{translated("Failed to create the file with sample code instructions.")};
        if (!valued.isEmpty() && valued.size() < names_.size()) names_ = valued;
    } catch (const InstructionFailure& failure) {
        errorText = failure.text;
        file.close();
        QFile::remove(instructionFile_);
        instructionFile_.clear();
        return false;
    }
    return true;
}

void SampleCodeSettings::pduTargets(const QStringList& pduTypes, QStringList& targets, const QString& failFmt,
                                    const QString& suffix) {
    targets = names_;
    const QString itemFmt = translated("the PDU type '%1'");
    if (targets.isEmpty()) {
        const QStringList& marked = project_->runtimeSession().markedPduNames();
        for (const QString& name : marked.isEmpty() ? pduTypes : marked) {
            const QString qualified = project_->qualifiedName(name, true);
            if (qualified.isEmpty())
                messages_.append(kMessagePrefix + failFmt.arg(itemFmt.arg(name), suffix));
            else
                targets.append(qualified);
        }
    } else {
        for (const QString& target : targets)
            if (project_->qualifiedName(target, true).isEmpty())
                throw InstructionFailure{failFmt.arg(itemFmt.arg(target), suffix)};
    }
    if (targets.isEmpty()) throw InstructionFailure{failFmt.arg(translated("PDU types"), suffix)};
}

void SampleCodeSettings::writeWorkingSet(QTextStream& out, const QStringList& pduTypes, QStringList& targets,
                                         const QString& failFmt, const QString& suffix) {
    for (const QString& name : pduTypes) {
        const QString qualified = project_->qualifiedName(name, true);
        if (!qualified.isEmpty()) writeWorkingSetDirective(out, qualified);
    }
    if (flags_ & ValueReferences) {
        targets = names_;
        const QString itemFmt = translated("the value reference '%1'");
        if (targets.isEmpty()) {
            const RuntimeSession::ValueMap& values = project_->runtimeSession().valueMap();
            for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
                const QString qualified = project_->qualifiedName(it.key(), false);
                if (qualified.isEmpty()) {
                    messages_.append(kMessagePrefix + failFmt.arg(itemFmt.arg(it.key()), suffix));
                    continue;
                }
                writeWorkingSetDirective(out, qualified);
                targets.append(qualified);
            }
        } else {
            for (const QString& target : targets) {
                const QString qualified = project_->qualifiedName(target, false);
                if (qualified.isEmpty()) throw InstructionFailure{failFmt.arg(itemFmt.arg(target), suffix)};
                writeWorkingSetDirective(out, qualified);
            }
        }
        if (targets.isEmpty()) throw InstructionFailure{failFmt.arg(translated("value references"), suffix)};
    } else if (flags_ & PduTypes) {
        pduTargets(pduTypes, targets, failFmt, suffix);
    } else {
        throw InstructionFailure{translated("Failed to determine project items %1.").arg(suffix)};
    }
}

QStringList SampleCodeSettings::writeModule(QTextStream& out, const QStringList& pduTypes, QStringList& targets,
                                            const QString& failFmt, const QString& suffix) {
    RuntimeSession& session = project_->runtimeSession();
    QMultiMap<QString, QString> imports;
    for (const QString& name : pduTypes) {
        TypeNode* type = session.findType(name);
        if (type == nullptr || type->name().isEmpty()) continue;
        int line = 0;
        CompilerRecord* module = project_->findTypeDefinition(name, &line);
        if (module == nullptr) {
            messages_.append(kMessagePrefix +
                             translated("Failed to find ASN.1 module where the PDU type '%1' is defined.").arg(name));
            continue;
        }
        const QString identifier = module->objectIdentifier();
        const QString key =
            identifier.isEmpty() ? module->name() : QStringLiteral("%1 %2").arg(module->name(), identifier);
        imports.insert(key, type->name());
    }
    out << kModuleName << " DEFINITIONS AUTOMATIC TAGS ::= BEGIN\nIMPORTS ";
    const QStringList keys = imports.uniqueKeys();
    for (const QString& key : keys) {
        const QStringList typeNames = imports.values(key);
        for (int i = 0; i < typeNames.size(); ++i)
            out << '\n' << typeNames.at(i) << (i + 1 < typeNames.size() ? "," : " ");
        out << "FROM " << key;
    }
    out << ";\n";

    QStringList result;
    QStringList generated;
    if (flags_ & PduTypes) {
        pduTargets(pduTypes, targets, failFmt, suffix);
        for (const QString& target : targets) {
            ValueNode* value = session.createValue(target);
            if (value == nullptr) continue;
            if (writeSampleValue(out, value, value->type()->name(), generated, target)) result.append(target);
            delete value;
        }
        targets = generated;
    } else if (flags_ & EncodingFiles) {
        QList<Document*> files;
        if (names_.isEmpty()) {
            files = project_->encodingFiles();
        } else {
            for (const QString& name : names_) {
                Document* file = project_->findDocument(name, false, true);
                if (qobject_cast<EncodingFile*>(file) == nullptr) {
                    messages_.append(kMessagePrefix +
                                     translated("Failed to create value for messages from the file '%1'%2.")
                                         .arg(name, suffix));
                    continue;
                }
                files.append(file);
            }
        }
        if (files.isEmpty()) throw InstructionFailure{translated("No files with encoded messages found.")};
        result = writeEncodingFileValues(out, files, targets);
        if (targets.isEmpty())
            throw InstructionFailure{translated("Failed to create sample values for encoding files%1.").arg(suffix)};
    } else {
        throw InstructionFailure{translated("Failed to determine project items %1.").arg(suffix)};
    }
    out << "\nEND\n";
    for (const QString& key : keys) {
        const QString module = key.section(QLatin1Char(' '), 0, 0);
        for (const QString& typeName : imports.values(key))
            writeWorkingSetDirective(out, module + QLatin1Char('.') + typeName);
    }
    for (const QString& target : targets)
        writeWorkingSetDirective(out, target);
    return result;
}

bool SampleCodeSettings::writeSampleValue(QTextStream& out, ValueNode* value, const QString& baseName,
                                          QStringList& generated, const QString& itemName) {
    const QString typeReference = value->type() != nullptr ? value->type()->lookupName() : QString();
    // The tool chain's compiler reads the value back: it is printed in the form that reads back
    // as the same value (no placeholders of unknown extensions).
    QString text;
    {
        VyrGlobal* world = project_->runtimeSession().context();
        std::unique_ptr<ReadableNotation> readable(world != nullptr ? new ReadableNotation(world) : nullptr);
        text = value->valueNotation(false, true);
    }
    if (typeReference.isEmpty() || text.isEmpty()) {
        messages_.append(kMessagePrefix + translated("Failed to create sample value for '%1'.").arg(itemName));
        return false;
    }
    const QString first = QStringLiteral("samplevalue-%1").arg(baseName);
    QString name = first;
    for (int counter = 2; generated.contains(QStringLiteral("%1.%2").arg(QLatin1String(kModuleName), name));
         ++counter)
        name = QStringLiteral("%1-%2").arg(first).arg(counter);
    out << "\n\n" << name << ' ' << typeReference << " ::= " << text;
    generated.append(QStringLiteral("%1.%2").arg(QLatin1String(kModuleName), name));
    return true;
}

QStringList SampleCodeSettings::writeEncodingFileValues(QTextStream& out, const QList<Document*>& files,
                                                        QStringList& generated) {
    QStringList written;
    static const QRegularExpression notNameCharacter(QStringLiteral("[^A-Za-z0-9\\-]"));
    for (Document* document : files) {
        auto* file = qobject_cast<EncodingFile*>(document);
        if (file == nullptr) continue;
        // The file decodes at most maxRecords messages here; its own limit comes back after.
        const EncodingFile::EncodingFileOptions saved = file->encodingFileOptions();
        EncodingFile::EncodingFileOptions limited = saved;
        limited.numberOfRecordToDecode = uint32_t(qMax(maxRecords_, 0));
        file->setEncodingFileOptions(limited);
        QList<Asn1Encoding*> values;
        bool decoded = false;
        {
            RuntimeFlagsSaver flags(&project_->runtimeSession());
            RuntimeCoder coder(&project_->runtimeSession());
            coder.prepareForValueCoding();
            QByteArray rest;
            decoded = file->checkValues(values, rest);
        }
        file->setEncodingFileOptions(saved);
        if (!decoded) {
            messages_.append(kMessagePrefix + translated("Failed to decode ASN.1 messages from the file '%1'.\n%2")
                                                  .arg(file->fileName(), file->lastError()));
            EncodingFile::releaseMessages(values);
            continue;
        }
        QString baseName = file->fileName();
        baseName.replace(QLatin1Char('.'), QLatin1Char('-'));
        baseName.remove(notNameCharacter);
        bool any = false;
        for (Asn1Encoding* message : values) {
            ValueNode* node = message->rootNode();
            if (node != nullptr && writeSampleValue(out, node, baseName, generated, file->fileName())) any = true;
        }
        if (any) written.append(file->path());
        EncodingFile::releaseMessages(values);
    }
    return written;
}
