// The encoding file's decode, encode and print loops and the documents of one value. Binary
// data are decoded and encoded in tasks on the worker thread, each wrapped in a run-time task
// bound to the project's run-time session; CSV and value notation are read on the calling
// thread.
#include <functional>
#include <limits>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "ide/app/exception.h"
#include "ide/app/quillet_application.h"
#include "ide/app/worker_task.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/runtime_task.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/project/encoding_file_tasks.h"

namespace {

QString tr(const char* text) {
    return QObject::tr(text);
}

bool isPerRule(int rule) {
    return rule == RulePer || rule == RuleUper;
}

// The CSV options of the file as the coder hands them to the value API.
CsvFileOptions csvOptionsOf(const EncodingFile::EncodingFileOptions& options) {
    CsvFileOptions csv;
    csv.csvFlags = uint32_t(options.csvFlags);
    csv.columnSeparator = options.columnSep;
    csv.headerSeparator = options.headerSep;
    csv.maxSofComps = options.maxSofComps;
    csv.minLevel = options.minLevel;
    csv.maxLevel = options.maxLevel;
    return csv;
}

// A record over a copy of the bytes.
Asn1Encoding* newRecord(RuntimeSession* session, int rule, const QByteArray& bytes, ValueNode* node,
                        unsigned at) {
    VyrBuf buffer{int32_t(bytes.size()),
                  reinterpret_cast<unsigned char*>(const_cast<char*>(bytes.constData()))};
    return new Asn1Encoding(session, rule, buffer, node, nullptr, int(at));
}

QString messagesText(int count) {
    return count == 1 ? tr("1 message") : tr("%1 messages").arg(count);
}

// Runs the task on the worker thread inside a run-time task of the session; an exception of
// the task comes back as an `Exception`.
void runInWorker(RuntimeSession* session, WorkerTask* task) {
    QuilletApplication* app = QuilletApplication::instance();
    if (app == nullptr) {
        delete task;
        throw Exception(tr("Decoding and encoding need the application object."));
    }
    app->executeTask(new VyrRuntimeTask(session, task));
}

// A time-out in milliseconds: the product, kept within an int (a long file's figure would
// wrap round to a negative time-out, which ends the wait at once).
int taskTimeout(qint64 units) {
    return int(qMin<qint64>(qint64(180000) * qMax<qint64>(units, 1), std::numeric_limits<int>::max()));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// The tasks

EncodingFile::DecodeTask::DecodeTask(EncodingFile* file, QList<Asn1Encoding*>& values, QByteArray& rest)
    : file_(file), values_(values), rest_(rest) {
    setTimeout(taskTimeout(file->options_.messageCount));
    setTitle(tr("Decoding the '%1' file...").arg(file->fileName()));
}

void EncodingFile::DecodeTask::execute() {
    if (!file_->decodeMessages(this, values_, rest_))
        throw Exception(file_->lastError(), file_->lastCode(), 0);
}

EncodingFile::EncodeTask::EncodeTask(EncodingFile* file, const QList<Asn1Encoding*>& values, const QByteArray& raw)
    : file_(file), values_(values), raw_(raw) {
    const qint64 count = values.size();
    setTimeout(taskTimeout(count > 5000 ? count / 5000 + 1 : 1));
    setTitle(tr("Encoding the '%1' file...").arg(file->fileName()));
}

void EncodingFile::EncodeTask::execute() {
    if (!file_->encodeMessages(this, values_, raw_))
        throw Exception(file_->lastError(), file_->lastCode(), 0);
}

// ---------------------------------------------------------------------------------------------
// One-value documents

EncodingFile::EncodingFile(Asn1Project* project, TypeNode* type, const QString& valueName)
    : Document(project, QString(), BinaryContent, 0),
      rule_(project != nullptr ? project->defaultEncodingRule() : RuleBer),
      pduName_(type != nullptr ? type->name() : QString()) {
    const QString base =
        !valueName.isEmpty() ? valueName : (type != nullptr ? type->name() : QStringLiteral("value"));
    path_ = base + QLatin1Char('.') + EncodingRules::fileExtension(rule_);
    if (project == nullptr || type == nullptr) return;
    RuntimeSession& session = project->runtimeSession();
    ValueNode* node =
        valueName.isEmpty() ? session.createValue(type->lookupName()) : session.buildValue(valueName, true);
    if (node == nullptr) return;
    // The value's encoding becomes the document's contents, so that an editor reads the
    // document as it reads a file.
    RuntimeCoder coder(&session);
    coder.setEncodingRule(rule_);
    coder.pduType = type;
    coder.readableNotation = true;
    coder.openOutputBuffer();
    if (rule_ == RuleValueNotation) {
        QString text;
        if (coder.encodeToText(text, node) == 0) contents_ = text.trimmed().toLocal8Bit() + '\n';
    } else if (rule_ != RuleCsv && coder.encode(node) == 0) {
        contents_ = coder.output;
    }
    held_.append(newRecord(&session, rule_, contents_, node, 0));
}

EncodingFile::~EncodingFile() {
    releaseMessages(held_);
}

void EncodingFile::releaseMessages(QList<Asn1Encoding*>& values) {
    for (Asn1Encoding* record : values) {
        if (record == nullptr) continue;
        // The record does not own its value node.
        ValueNode* node = record->rootNode();
        delete record;
        delete node;
    }
    values.clear();
}

// ---------------------------------------------------------------------------------------------
// Decoding

bool EncodingFile::fail(const QString& text, int code) {
    lastError_ = text;
    lastCode_ = code;
    return false;
}

QByteArray EncodingFile::inputBytes(bool* ok) {
    *ok = true;
    QByteArray bytes;
    if (inputOverride_ != nullptr) {
        bytes = *inputOverride_;
    } else {
        if (hasRelativePath() && !QFileInfo::exists(filePath().absoluteFilePath())) return contents_;
        QFile source(filePath().absoluteFilePath());
        if (!source.open(QIODevice::ReadOnly)) {
            *ok = fail(tr("Failed to open the '%1' file: %2").arg(fileName(), source.errorString()), -1);
            return QByteArray();
        }
        bytes = source.readAll();
    }
    // A binary rule's data kept as hexadecimal text.
    if ((contentFlags_ & TextContent) != 0 && rule_ >= RuleBer && rule_ <= RuleCoer)
        bytes = QByteArray::fromHex(bytes);
    return bytes;
}

bool EncodingFile::decode(const QByteArray& data, QList<Asn1Encoding*>& values, QByteArray& rest) {
    inputOverride_ = &data;
    const bool ok = checkValues(values, rest);
    inputOverride_ = nullptr;
    return ok;
}

bool EncodingFile::checkValues(QList<Asn1Encoding*>& values, QByteArray& rest) {
    lastError_.clear();
    lastCode_ = 0;
    rest.clear();
    if (project_ == nullptr || project_->runtimeSession().controlTable() == nullptr)
        return fail(tr("The project is not compiled."), -1);
    if (!project_->isEncodingRuleAvailable(rule_))
        return fail(
            tr("The %1 encoding rules are not available in the project.").arg(EncodingRules::name(rule_)),
            -1);
    if (rule_ == RuleCsv || rule_ == RuleValueNotation) return decodeMessages(nullptr, values, rest);
    try {
        runInWorker(&project_->runtimeSession(), new DecodeTask(this, values, rest));
    } catch (const Exception& failure) {
        releaseMessages(values);
        return fail(failure.message(), failure.code());
    }
    return true;
}

bool EncodingFile::decodeMessages(WorkerTask* task, QList<Asn1Encoding*>& values, QByteArray& rest) {
    RuntimeSession* session = &project_->runtimeSession();
    options_.resetResults();
    // The messages are decoded from memory: the run-time builds the position tree of a message
    // (which the records keep for the editors) only over a buffer, not over its input file.
    bool ok = true;
    const QByteArray bytes = inputBytes(&ok);
    if (!ok) return false;
    TypeNode* type = pduName_.isEmpty() ? nullptr : session->findType(pduName_);
    if (!pduName_.isEmpty() && type == nullptr)
        return fail(tr("PDU type '%1' is not found in the input ASN.1 syntax.").arg(pduName_), -1);

    RuntimeCoder coder(session);
    coder.setEncodingRule(rule_);
    coder.pduType = type;
    // The first message, which the editor shows at once, gets its position tree with its
    // value; every later record makes its tree when its fields are first shown. The loop
    // costs what the decoder costs, and a file of many messages keeps the trees of the
    // messages looked at only.
    coder.withPositions = rule_ != RuleCsv && rule_ != RuleValueNotation;
    coder.elementRecordLimit = Asn1Encoding::ElementRecordLimit;
    coder.setInputBuffer(bytes);
    coder.skipInput(options_.offset);
    const unsigned limit = unsigned(options_.numberOfRecordToDecode);
    const unsigned size = unsigned(bytes.size());
    bool stopped = false;

    // The message's bytes are copied only when the coder left no record of them.
    auto keep = [&](ValueNode* node, const std::function<QByteArray()>& message, unsigned at, bool valid) {
        Asn1Encoding* record = coder.takeEncoding();
        if (record == nullptr || record->rootNode() != node) {
            delete record;
            record = newRecord(session, rule_, message(), node, at);
        }
        values.append(record);
        if (valid)
            ++options_.messageCount;
        else
            ++options_.invalidMessageCount;
    };

    if (rule_ == RuleValueNotation) {
        const QString text = QString::fromLocal8Bit(bytes.mid(int(options_.offset)));
        int at = 0;
        while (at < text.size() && (limit == 0 || unsigned(values.size()) < limit)) {
            QByteArray local = text.mid(at).toLocal8Bit();
            int skipped = 0;
            RuntimeCoder::skipComments(local, &skipped);
            if (local.mid(skipped).trimmed().isEmpty()) break;
            ValueNode* node = nullptr;
            const int code = coder.decodeText(text.mid(at), &node);
            if (code != 0 || node == nullptr || coder.pendingLength <= 0) {
                delete node;
                if (values.isEmpty()) return fail(coder.errorText, code);
                stopped = true;
                break;
            }
            const int length = coder.pendingLength;
            keep(node, [&] { return text.mid(at, length).toLocal8Bit(); }, unsigned(at), true);
            at += coder.pendingLength;
        }
        options_.endPosition = unsigned(at);
        rest = stopped ? text.mid(at).toLocal8Bit() : QByteArray();
        return true;
    }

    if (rule_ == RuleCsv) {
        coder.setCsvOptions(csvOptionsOf(options_));
        if (bytes.mid(int(coder.position), 3) == "\xEF\xBB\xBF") coder.skipInput(3);
        QByteArray header;
        if (coder.readNextMessage(header) != 0) return fail(tr("The CSV data hold no header line."), -1);
        auto skipLineBreak = [&]() {
            coder.skipInput(0);
            if (coder.remaining > 0 && bytes.at(int(coder.position)) == '\r') coder.skipInput(1);
            if (coder.remaining > 0 && bytes.at(int(coder.position)) == '\n') coder.skipInput(1);
        };
        skipLineBreak();
        const QByteArray headerLine = header + '\n';
        while (coder.remaining > 0 && (limit == 0 || unsigned(values.size()) < limit)) {
            if (bytes.mid(int(coder.position)).trimmed().isEmpty()) break;
            QByteArray record;
            const unsigned at = coder.position;
            if (coder.readNextMessage(record) != 0) {
                stopped = true;
                break;
            }
            coder.setCsvHeader(headerLine);
            ValueNode* node = nullptr;
            const int code = coder.decodeBytes(record, &node);
            coder.pendingLength = record.size();
            if (code != 0) {
                delete node;
                if (!options_.skipInvalidEncodings) {
                    if (values.isEmpty()) return fail(coder.errorText, code);
                    coder.pendingLength = 0;
                    stopped = true;
                    break;
                }
                keep(nullptr, [&] { return record; }, at, false);
                coder.pendingLength = record.size();
            } else {
                keep(node, [&] { return record; }, at, true);
                coder.pendingLength = record.size();
            }
            skipLineBreak();
        }
        options_.endPosition = coder.position;
        rest = stopped ? bytes.mid(int(coder.position)) : QByteArray();
        if (values.isEmpty() && stopped) return fail(coder.errorText, coder.lastCode);
        return true;
    }

    // Binary and XML rules.
    const bool berFamily = isBerFamily(rule_);
    int pad = options_.paddingValue;
    int lastPercent = -1;
    bool canceled = false;
    while (coder.remaining > 0 && (limit == 0 || unsigned(values.size()) < limit)) {
        // Progress, and the chance to cancel, whenever the percentage moves and every 64
        // messages: a report for each of many small messages would cost as much as decoding.
        const int percent = size > 0 ? int(qint64(coder.position) * 100 / size) : 0;
        if (task != nullptr && (percent != lastPercent || values.size() % 64 == 0)) {
            lastPercent = percent;
            if (WorkerTask::reportProgress(task, static_cast<unsigned char>(percent),
                                           tr("Decoding message #%1...").arg(values.size() + 1))) {
                canceled = true;
                break;
            }
        }
        coder.skipInput(options_.recordOffset);
        if (berFamily && options_.skipPaddingBytes) {
            const bool learn = pad < 0;
            int value = learn ? 0 : pad;
            int count = 0;
            if (coder.skipPadding(&value, &count, learn) == 0 && count > 0) {
                options_.paddingRuns.append(qMakePair(int(coder.position) - count, count));
                if (learn) {
                    pad = value;
                    options_.detectedPaddingValue = value;
                }
            }
        }
        if (coder.remaining == 0) break;
        // White space after the last XML message ends the file.
        if (isXmlEncodingRule(rule_) && bytes.mid(int(coder.position)).trimmed().isEmpty()) {
            coder.skipInput(coder.remaining);
            break;
        }
        const unsigned at = coder.position;
        coder.deferPositions = !values.isEmpty();
        ValueNode* node = nullptr;
        int code = 0;
        QByteArray message;
        if (isXmlEncodingRule(rule_)) {
            code = coder.readNextMessage(message);
            if (code == 0) {
                const int length = message.size();
                delete coder.takeEncoding();
                code = coder.decodeBytes(message, &node);
                coder.pendingLength = length;
            }
        } else {
            code = coder.decodeNext(&node);
        }
        if (code == 0) {
            const int length = coder.pendingLength;
            keep(node, [&] { return bytes.mid(int(at), length); }, at, true);
            // On the worker thread the message's constraints are checked here, beside its
            // decoding: the window then builds the rows of many messages without checking each
            // again while it does not answer.
            if (task != nullptr && node != nullptr) {
                QString why;
                const bool valid = node->isValid(why, true);
                values.last()->setCheckedValidity(valid, why);
            }
            coder.pendingLength = length;
            coder.skipInput(0);
            if (length <= 0) break;
            continue;
        }
        delete node;
        delete coder.takeEncoding();
        const QString failure = coder.errorText;
        const int failedCode = coder.lastCode != 0 ? coder.lastCode : code;
        // A stretch that does not decode: kept as it stands when its extent is known (a BER
        // length), so that writing the file back can copy it; otherwise decoding stops here.
        int length = 0;
        if (options_.skipInvalidEncodings && !isPerRule(rule_) && berFamily)
            length = coder.berMessageLength();
        // A stretch that claims more bytes than are left is no message either.
        if (unsigned(length) > coder.remaining) length = 0;
        if (length <= 0) {
            if (values.isEmpty()) return fail(failure, failedCode);
            stopped = true;
            break;
        }
        keep(nullptr, [&] { return bytes.mid(int(at), length); }, at, false);
        coder.skipInput(unsigned(length));
    }
    options_.endPosition = coder.position;
    Q_UNUSED(stopped);
    rest = coder.remaining > 0 ? bytes.mid(int(coder.position)) : QByteArray();
    // What was decoded before the cancel stays; the rest is kept undecoded, as after a message
    // that does not decode, and the reason is the file's error.
    if (canceled)
        lastError_ = tr("The decoding was canceled by the user.");
    return true;
}

// ---------------------------------------------------------------------------------------------
// Encoding

EncodingFile::SaveOptions EncodingFile::saveOptions(bool refresh) {
    if (refresh && saveOptions_.paddingMode == 0) {
        const auto& runs = options_.paddingRuns;
        if (runs.isEmpty()) {
            saveOptions_.paddingMode = 1;
        } else {
            bool same = true;
            for (const auto& run : runs)
                same = same && run.second == runs.first().second;
            // The same number of padding bytes before every message but the first.
            if (same && runs.size() + 1 >= options_.messageCount + options_.invalidMessageCount) {
                saveOptions_.paddingMode = 2;
                saveOptions_.paddingByteCount = runs.first().second;
            } else {
                saveOptions_.paddingMode = 1;
            }
        }
        if (saveOptions_.paddingValue < 0) saveOptions_.detectedPaddingValue = options_.detectedPaddingValue;
    }
    return saveOptions_;
}

bool EncodingFile::reencode(const QList<Asn1Encoding*>& values, const QByteArray& raw, bool showProgress) {
    lastError_.clear();
    lastCode_ = 0;
    if (project_ == nullptr || project_->runtimeSession().controlTable() == nullptr)
        return fail(tr("The project is not compiled."), -1);
    if (!showProgress || rule_ == RuleCsv || rule_ == RuleValueNotation)
        return encodeMessages(nullptr, values, raw);
    try {
        runInWorker(&project_->runtimeSession(), new EncodeTask(this, values, raw));
    } catch (const Exception& failure) {
        return fail(failure.message(), failure.code());
    }
    return true;
}

bool EncodingFile::encodeValues(const QList<Asn1Encoding*>& values, const QByteArray& raw, bool showProgress,
                                QByteArray* data) {
    QByteArray kept;
    encodeOnly_ = &kept;
    const bool ok = reencode(values, raw, showProgress);
    encodeOnly_ = nullptr;
    if (ok && data != nullptr) *data = kept;
    return ok;
}

int EncodingFile::lengthFormOf(const QList<Asn1Encoding*>& records) {
    bool any = false;
    for (const Asn1Encoding* record : records) {
        if (record == nullptr || record->bytes().isEmpty() || !isBerFamily(record->encodingRule())) continue;
        if (!hasOnlyDefiniteLengths(record->bytes())) return RuntimeCoder::SessionLengthForm;
        any = true;
    }
    return any ? RuntimeCoder::DefiniteLengths : RuntimeCoder::SessionLengthForm;
}

bool EncodingFile::encodeMessages(WorkerTask* task, const QList<Asn1Encoding*>& values,
                                  const QByteArray& raw) {
    QByteArray data;
    if (!encodeData(task, values, raw, &data)) return false;
    if (encodeOnly_ != nullptr) {
        *encodeOnly_ = data;
        return true;
    }
    return writeData(data);
}

bool EncodingFile::encodeData(WorkerTask* task, const QList<Asn1Encoding*>& values, const QByteArray& raw,
                              QByteArray* data) {
    RuntimeSession* session = &project_->runtimeSession();
    RuntimeCoder coder(session);
    coder.setEncodingRule(rule_);
    // What the file holds as value notation reads back as the same values.
    coder.readableNotation = true;
    coder.openOutputBuffer();
    if (rule_ == RuleCsv) coder.setCsvOptions(csvOptionsOf(options_));
    // A BER message keeps the length form it was read with; one without bytes of its own (a
    // new message) takes the form the file's other messages have.
    const int fileLengthForm = rule_ == RuleBer ? lengthFormOf(values) : RuntimeCoder::SessionLengthForm;
    saveOptions_.messageCount = 0;
    saveOptions_.invalidMessageCount = 0;
    const int padByte =
        saveOptions_.paddingValue >= 0 ? saveOptions_.paddingValue : saveOptions_.detectedPaddingValue;
    if (!saveOptions_.leadingBytes.isEmpty()) coder.writeData(saveOptions_.leadingBytes);
    QString text;
    int index = 0;
    int lastPercent = -1;
    for (Asn1Encoding* record : values) {
        ++index;
        const auto percent = static_cast<unsigned char>(qint64(index) * 100 / qMax(1, values.size()));
        // As the decode loop: when the percentage moves and every 64 messages.
        if (task != nullptr && (percent != lastPercent || index % 64 == 1)) {
            lastPercent = percent;
            if (WorkerTask::reportProgress(task, percent, tr("Encoding message #%1...").arg(index)))
                return fail(tr("The encoding was canceled by the user."), -1);
        }
        if (padByte >= 0 && saveOptions_.paddingMode == 2 && index > 1)
            coder.writeFill(char(padByte), saveOptions_.paddingByteCount);
        const unsigned start = coder.position;
        ValueNode* node = record != nullptr ? record->rootNode() : nullptr;
        if (node == nullptr) {
            if (record != nullptr && saveOptions_.restoreInvalidEncodings) {
                if (task != nullptr)
                    WorkerTask::reportProgress(task, percent,
                                               tr("Copying undecoded message #%1...").arg(index));
                coder.writeData(record->bytes());
            }
            ++saveOptions_.invalidMessageCount;
        } else if (rule_ == RuleValueNotation) {
            QString notation;
            if (coder.encodeToText(notation, node) != 0)
                return fail(tr("Failed to encode message #%1.\n%2").arg(index).arg(coder.errorText), coder.lastCode);
            text += notation.trimmed() + QStringLiteral("\n");
            ++saveOptions_.messageCount;
        } else {
            if (rule_ == RuleBer) {
                const bool ownBytes = !record->bytes().isEmpty() && isBerFamily(record->encodingRule());
                coder.lengthForm = !ownBytes ? fileLengthForm
                                   : hasOnlyDefiniteLengths(record->bytes()) ? int(RuntimeCoder::DefiniteLengths)
                                                                             : int(RuntimeCoder::SessionLengthForm);
            }
            const int code = coder.encode(node);
            if (code != 0)
                return fail(tr("Failed to encode message #%1.\n%2").arg(index).arg(coder.errorText), code);
            if (rule_ == RuleCsv) {
                if (!coder.output.endsWith('\n')) coder.writeData(QByteArray("\n"));
                if (saveOptions_.messageCount == 0) coder.suppressCsvHeader();
            }
            ++saveOptions_.messageCount;
        }
        if (padByte >= 0 && saveOptions_.paddingMode == 3) {
            const int block =
                saveOptions_.blockSize != 0 ? saveOptions_.blockSize : saveOptions_.derivedBlockSize;
            const int used = int(coder.position - start);
            if (block > 0 && used % block != 0) coder.writeFill(char(padByte), block - used % block);
        }
    }
    coder.writeData(raw);
    *data = rule_ == RuleValueNotation ? text.toLocal8Bit() : coder.output;
    if ((saveOptions_.hexadecimal || (contentFlags_ & TextContent) != 0) && rule_ >= RuleBer &&
        rule_ <= RuleCoer)
        *data = data->toHex().toUpper();
    coder.close();
    return true;
}

bool EncodingFile::writeData(const QByteArray& data) {
    // The old file goes aside while the new one is written and comes back when that fails.
    const QString path = filePath().absoluteFilePath();
    const QString aside = path + QStringLiteral("_tmpvyrgui");
    const bool existed = QFileInfo::exists(path);
    if (existed) {
        QFile::remove(aside);
        if (!QFile::rename(path, aside))
            return fail(tr("Failed to move the '%1' file aside for writing.").arg(fileName()), -1);
    }
    QFile target(path);
    bool written =
        target.open(QIODevice::WriteOnly | QIODevice::Truncate) && target.write(data) == data.size();
    written = target.flush() && written;
    const QString reason = target.errorString();
    target.close();
    if (!written) {
        QFile::remove(path);
        if (existed) QFile::rename(aside, path);
        return fail(tr("Failed to write the '%1' file: %2").arg(fileName(), reason), -1);
    }
    if (existed) QFile::remove(aside);
    contents_ = data;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Printing and texts

void EncodingFile::print() {
    if (project_ == nullptr) return;
    RuntimeSession* session = &project_->runtimeSession();
    RuntimeCoder coder(session);
    coder.setEncodingRule(rule_);
    coder.pduType = pduName_.isEmpty() ? nullptr : session->findType(pduName_);
    if (rule_ == RuleValueNotation) {
        bool ok = true;
        const QByteArray bytes = inputBytes(&ok);
        coder.printToTrace(ok ? QString::fromLocal8Bit(bytes) : lastError_);
        return;
    }
    if (isBerFamily(rule_)) {
        coder.printTlv(this);
        return;
    }
    bool ok = true;
    const QByteArray bytes = inputBytes(&ok);
    if (!ok) {
        coder.printToTrace(lastError_ + QLatin1Char('\n'));
        return;
    }
    coder.setInputBuffer(bytes);
    coder.skipInput(options_.offset);
    while (coder.remaining > 0) {
        const unsigned before = coder.remaining;
        coder.printEncoding(this);
        if (coder.remaining == 0 || coder.pendingLength <= 0) break;
        coder.skipInput(0);
        if (coder.remaining >= before) break;
    }
}

QString EncodingFile::summary(const EncodingFileOptions& options) const {
    const int total = options.messageCount + options.invalidMessageCount;
    QString text = tr("%1 decoded").arg(messagesText(total));
    if (options.invalidMessageCount > 0) text += tr(", %1 of them invalid").arg(options.invalidMessageCount);
    text += QLatin1Char('.');
    if (!options.paddingRuns.isEmpty() && options.detectedPaddingValue >= 0)
        text += tr(" Padding bytes 0x%1 were skipped.")
                    .arg(QString::number(options.detectedPaddingValue, 16)
                             .toUpper()
                             .rightJustified(2, QLatin1Char('0')));
    else if (!options.paddingRuns.isEmpty())
        text += tr(" Padding bytes were skipped.");
    return text;
}

QString EncodingFile::summary(const SaveOptions& options) const {
    const int total = options.messageCount + options.invalidMessageCount;
    QString text = tr("%1 encoded").arg(messagesText(total));
    if (options.invalidMessageCount > 0)
        text += tr(", %1 of them copied undecoded").arg(options.invalidMessageCount);
    text += QLatin1Char('.');
    if (options.paddingMode == 2 && options.paddingByteCount > 0)
        text += tr(" The messages are concatenated with %1 padding bytes between them.")
                    .arg(options.paddingByteCount);
    else if (options.paddingMode == 3)
        text += tr(" The messages are placed in fixed-size blocks of %1 bytes.")
                    .arg(options.blockSize != 0 ? options.blockSize : options.derivedBlockSize);
    return text;
}

bool EncodingFile::detectCdrFraming() {
    bool ok = true;
    const QByteArray bytes = inputBytes(&ok);
    if (!ok || bytes.isEmpty()) return false;
    return hasCdrFraming(bytes);
}
