// The texts of a node's value: its value notation, the value column's display text, and the
// notations of the nodes that depend on it.
#include <QObject>
#include <QStringList>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/asn1_project.h"
#include "runtime/api/value_api.h"
#include "runtime/core/api_frame.h"
#include "runtime/core/world_options.h"
#include "runtime/notation/display_text.h"
#include "runtime/notation/resolved_notation.h"
#include "runtime/values/type_queries.h"

namespace {

// The value printer's flags of every value-notation print, and its braced REAL form.
constexpr uint32_t NotationFlags = 0x100 | 0x4000 | 0x8000;
constexpr uint32_t RealInBraces = 0x10000;

bool isBinaryRule(int rule) { return rule >= RuleBer && rule <= RuleCoer; }

// Sets the value API's flag word for one print and puts it back afterwards.
class ApiFlagsScope {
public:
    ApiFlagsScope(VyrGlobal* world, uint32_t added) : world_(world), saved_(vyrIaGetFlags(world)) {
        vyrIaSetFlags(world_, saved_ | added);
    }
    ~ApiFlagsScope() { vyrIaSetFlags(world_, saved_); }
    ApiFlagsScope(const ApiFlagsScope&) = delete;
    ApiFlagsScope& operator=(const ApiFlagsScope&) = delete;

private:
    VyrGlobal* world_;
    uint32_t saved_;
};

QString takeText(VyrGlobal* world, char* text) {
    if (text == nullptr)
        return QString();
    const QString result = QString::fromUtf8(text);
    vyrIaFreeText(world, text);
    return result;
}

}  // namespace

QString ValueNode::foldCharacterList(const QString& text) {
    if (!text.startsWith(QLatin1Char('{')))
        return text;
    QString folded;
    int i = 1;
    while (i < text.size() && text.at(i) != QLatin1Char('}')) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i);
            if (close < 0)
                return text;
            const QStringList numbers = text.mid(i + 1, close - i - 1).split(QLatin1Char(','));
            bool ok = numbers.size() == 4;
            int parts[4] = {0, 0, 0, 0};
            for (int k = 0; ok && k < 4; ++k)
                parts[k] = numbers[k].trimmed().toInt(&ok);
            if (!ok || parts[0] != 0 || parts[1] != 0 || parts[2] < 0 || parts[2] > 255 || parts[3] < 0 ||
                parts[3] > 255)
                return text;
            folded += QChar(ushort(parts[2] * 256 + parts[3]));
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            int j = i + 1;
            for (; j < text.size(); ++j) {
                if (text.at(j) == QLatin1Char('"')) {
                    if (j + 1 < text.size() && text.at(j + 1) == QLatin1Char('"')) {
                        folded += QLatin1String("\"\"");  // a doubled quote stays doubled
                        ++j;
                        continue;
                    }
                    break;
                }
                folded += text.at(j);
            }
            i = j + 1;
        } else {
            ++i;
        }
    }
    return QLatin1Char('"') + folded + QLatin1Char('"');
}

QString ValueNode::valueNotation(bool withActualType, bool realInBraces) {
    if (hasEncoding_) {
        if (isBinaryRule(encodingRule_))
            return QString::fromLatin1(encoding_.toHex().toUpper());
        return QString::fromUtf8(encoding_);
    }
    if (withActualType) {
        if (type_ != nullptr && type_->kind() == TypeNode::KindOpenType)
            updateEncoding();
        if (actualType_ != nullptr && actualType_->name().isEmpty()) {
            const PtrList<ValueNode>& kids = children();
            if (!kids.isEmpty() && kids[0] != nullptr) {
                VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
                const int pdu = world != nullptr ? vyrIaGetPduNumber(world, actualType_->handle()) : 0;
                return QStringLiteral("%1 : %2").arg(pdu).arg(kids[0]->valueNotation(false, false));
            }
        }
    }
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    const bool contentsUndecoded = type_ != nullptr && type_->isContaining() && actualType_ == nullptr;
    QString text;
    if (world != nullptr && type_ != nullptr && value_ != nullptr && !isNullNotation_) {
        uint32_t added = NotationFlags;
        if (realInBraces || (type_->kind() == TypeNode::KindReal && realForm_ == 2))
            added |= RealInBraces;
        ApiFlagsScope flags(world, added);
        text = contentsUndecoded ? takeText(world, vyrIaValueToDisplay(world, type_->handle(), value_))
                                 : takeText(world, vyrIaValueToNotationText(world, type_->handle(), value_));
    }
    if (text.isEmpty()) {
        QString message;
        if (parent_ != nullptr && (type_ == nullptr || type_->name().isEmpty())) {
            QStringList path;
            pathElements(path, 4);
            message = QObject::tr("Failed to create an internal value for the type identified by the '%1' ASN.1 path.")
                          .arg(path.join(QLatin1Char('.')));
        } else {
            message = QObject::tr("Failed to create an internal value for the '%1' type.")
                          .arg(type_ != nullptr ? type_->name() : QString());
        }
        postError(message, session_ != nullptr ? session_->project() : nullptr);
        return QString();
    }
    if (contentsUndecoded)
        return QStringLiteral("'%1'H").arg(text);
    const int kind = type_->kind();
    if ((kind == 25 || kind == 30) && text.startsWith(QLatin1Char('{')))
        return foldCharacterList(text);
    if (kind == TypeNode::KindReal)
        return text.remove(QLatin1Char('"'));
    return text;
}

QString ValueNode::displayText() {
    if (type_ == nullptr)
        return QString();
    const int kind = type_->kind();
    const bool contents = kind == TypeNode::KindOpenType ||
                          ((kind == TypeNode::KindBitString || kind == 24) && type_->isContaining());
    if (contents) {
        if (kind == TypeNode::KindOpenType)
            updateEncoding();
        if (actualType_ != nullptr) {
            if (!actualType_->name().isEmpty())
                return actualType_->name();
            if (!actualType_->fieldTypeText().isEmpty())
                return actualType_->fieldTypeText();
            return typeKindName(actualType_->kind());
        }
        if (!hasEncoding_)
            updateEncoding();
        return encoding_.isEmpty() ? QStringLiteral("''H")
                                   : QStringLiteral("'%1'H").arg(QString::fromLatin1(encoding_.toHex().toUpper()));
    }
    if (kind == TypeNode::KindBitString || kind == 24)
        return valueNotation(false, false).simplified();
    if (kind == TypeNode::KindReal) {
        VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
        if (world == nullptr)
            return QString();
        const ApplicationSettings* settings = QuilletApplication::settings();
        ApiFlagsScope flags(world, settings != nullptr && settings->displayRealValuesInBraces() ? RealInBraces : 0);
        const QString text = valueNotation(false, false);
        realForm_ = text.contains(QLatin1Char('{')) ? 2 : 1;
        return text;
    }
    return QString();
}

QString ValueNode::displayPrefix(int limit, qint64* length) {
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr || type_ == nullptr || value_ == nullptr || hasEncoding_ || limit < 1)
        return QString();
    const uint32_t code = vyrIaGetAsn1Type(world, type_->handle());
    if (code != IA_BIT_STRING && code != IA_OCTET_STRING && !iaapi_character_string_code(code))
        return QString();
    uint64_t whole = 0;
    char* text = vyrIaValueToDisplayPrefix(world, type_->handle(), value_, size_t(limit), &whole);
    if (text == nullptr)
        return QString();
    const QString prefix = QString::fromLocal8Bit(text);
    vyrIaFreeText(world, text);
    if (length != nullptr)
        *length = qint64(whole);
    return prefix;
}

void ValueNode::dependentNotations(QStringList& notations) {
    for (ValueNode* dependent : dependentNodes_) {
        if (dependent == nullptr)
            continue;
        notations.append(dependent->valueNotation(true, false));
        dependent->dependentNotations(notations);
    }
}

// ---- Printing into the run-time's output ----------------------------------------------------

namespace {

// Gives the run-time's print output the text as data, never as a format.
void printText(VyrGlobal* world, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    vyrPrint(world, "%s", bytes.constData());
}

}  // namespace

void ValueNode::printValueNotation(const QString& name) {
    VyrGlobal* world = session_ != nullptr ? session_->context() : nullptr;
    if (world == nullptr || type_ == nullptr || value_ == nullptr)
        return;
    printText(world, QStringLiteral("Printing ASN.1 value notation...\n\n%1 %2 ::= ").arg(name, type_->name()));
    // The printed assignment is meant to be read again as the same value.
    ReadableNotation readable(world);
    vyrIaPrintValue(world, type_->handle(), value_);
}

void ValueNode::printInformationObject(const QString& name, bool withClass) {
    if (type_ == nullptr || type_->kind() != TypeNode::KindOpenType || component_ == nullptr || session_ == nullptr)
        return;
    Asn1Project* project = session_->project();
    // The main window's trace view follows the file; without one the project opens it alone.
    MainWindowServices* window = MainWindowServices::instance();
    const int attached = window != nullptr ? window->attachTraceFile(project) : -1;
    if (attached == 0)
        return;
    if (attached < 0 && (project == nullptr || project->openTraceFile().isEmpty()))
        return;
    if (VyrGlobal* world = session_->context()) {
        if (withClass)
            printText(world, QStringLiteral("Printing ASN.1 information object class notation...\n\n%1\n\n")
                                 .arg(component_->classNotation()));
        printText(world, QStringLiteral("Printing ASN.1 notation for '%1' information object...\n\n%2")
                             .arg(name, component_->objectNotation(name)));
    }
    if (attached > 0)
        window->detachTraceFile(project);
    else
        project->closeTraceFile();
}
