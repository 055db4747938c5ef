#include "ide/valueeditor/value_tree_model.h"

#include <memory>

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

QString columnToolTip(const QString& title, const QString& description) {
    return QStringLiteral(
               "<p style=\" font-family:'MS Shell Dlg 2'; font-size:7.8pt; font-weight:400; font-style:normal;\">"
               "<div align=\"center\"><b>%1</b></div></br>%2</p>")
        .arg(title, description);
}

ColumnLayout valueColumns() {
    ColumnLayout layout;
    const auto add = [&layout](int column, const QString& title, const QStringList& pieces, bool hideable) {
        layout.columns.insert(column, ColumnInfo(title, columnToolTip(title, pieces.join(QString())), hideable, false));
    };
    add(0, ValueTreeModel::tr("PDU Name/Identifier"),
        {ValueTreeModel::tr("This read-only column includes a PDU ASN.1 type reference name in the first "),
         ValueTreeModel::tr("row and ASN.1 identifiers or GUI-generated names for nested fields in each "),
         ValueTreeModel::tr("row below. The rows whose values can be omitted in the final "),
         ValueTreeModel::tr("message (marked as OPTIONAL or appear after the extension "),
         ValueTreeModel::tr("marker in extensible SET or SEQUENCE types) have check boxes. "),
         ValueTreeModel::tr("To include or exclude an optional field value, select or unselect the "),
         ValueTreeModel::tr("corresponding check box.")},
        false);
    add(1, ValueTreeModel::tr("Value"),
        {ValueTreeModel::tr("Most cells in the column can be edited by entering values in ASN.1 value "),
         ValueTreeModel::tr("notation format. Some ASN.1 types have values that are exclusively "),
         ValueTreeModel::tr("constructed from values in their nested fields; the corresponding value "),
         ValueTreeModel::tr("cells are read-only.")},
        true);
    add(2, ValueTreeModel::tr("Typereference"),
        {ValueTreeModel::tr("This read-only column displays ASN.1 type reference names in rows "),
         ValueTreeModel::tr("that correspond to ASN.1 types defined as references to other ASN.1 "),
         ValueTreeModel::tr("types.")},
        true);
    add(3, ValueTreeModel::tr("Built-in Type"),
        {ValueTreeModel::tr("This read-only column displays ASN.1 built-in type information.")}, true);
    add(4, ValueTreeModel::tr("Default Value"),
        {ValueTreeModel::tr("This read-only column displays default values in ASN.1 value notation "),
         ValueTreeModel::tr("format, if the corresponding field is defined with the ASN.1 DEFAULT syntax.")},
        true);
    add(5, ValueTreeModel::tr("Constraints"),
        {ValueTreeModel::tr("This read-only column displays simple ASN.1 constraint information associated "),
         ValueTreeModel::tr("with the ASN.1 type in each row, if such information is present.")},
        true);
    add(6, ValueTreeModel::tr("Offset"),
        {ValueTreeModel::tr("This read-only column displays the offsets (in decimal notation) of the encoded "
                            "messages shown in the "),
         ValueTreeModel::tr("Encoding column from the start of the PDU encoding.")},
        true);
    add(7, ValueTreeModel::tr("Length"),
        {ValueTreeModel::tr("This read-only column displays the lengths (in decimal notation)of the encoded "
                            "messages shown in the "),
         ValueTreeModel::tr("Encoding column.")},
        true);
    add(8, ValueTreeModel::tr("Encoding"),
        {ValueTreeModel::tr("This read-only column displays encoded messages that correspond to "),
         ValueTreeModel::tr("hexadecimal or XML values in each row, depending on the encoding rule "),
         ValueTreeModel::tr("that was used to encode the original message. If the original set of "),
         ValueTreeModel::tr("original encoding rules is unknown the column is empty.")},
        true);
    return layout;
}

QString sizeText(int bytes, int bits) {
    QString text = QString::number(bytes) + (bytes == 1 ? QStringLiteral(" byte") : QStringLiteral(" bytes"));
    if (bits != 0)
        text += QStringLiteral(" and ") + QString::number(bits) + (bits == 1 ? QStringLiteral(" bit") : QStringLiteral(" bits"));
    return text;
}

QString positionText(int bytes, int bits) {
    return bits != 0 ? QStringLiteral("%1:%2").arg(bytes).arg(bits) : QString::number(bytes);
}

// The most characters of a field's encoding that the Encoding column keeps: more than its
// cell and its tool tip (2,000) show. A longer text is kept cut, and says so.
constexpr int EncodingTextLimit = 8000;

// The field's bytes as the Encoding column shows them: one hexadecimal pair per octet for a
// field on byte boundaries, the annotation's own text (bit groups, XML text, pieces) otherwise;
// at most about EncodingTextLimit characters, *cut telling whether the text goes on.
QString encodingTextOf(FieldAnnotation* annotation, bool* cut) {
    const EncodingPart& part = annotation->rootPart();
    const QByteArray& bytes = annotation->record()->bytes();
    if ((annotation->flags() & FieldAnnotation::InPieces) != 0 || isXmlEncodingRule(annotation->record()->encodingRule()) ||
        part.startBit != 0 || part.endBit != 0 || part.endByte > bytes.size() || part.startByte < 0)
        return annotation->hexText(EncodingTextLimit, cut);
    static const char digits[] = "0123456789ABCDEF";
    const int end = qMin(part.endByte, part.startByte + EncodingTextLimit / 3 + 1);
    *cut = end < part.endByte;
    QString text;
    text.reserve(3 * (end - part.startByte));
    for (int i = part.startByte; i < end; ++i) {
        if (i > part.startByte)
            text += QLatin1Char(' ');
        const int octet = quint8(bytes.at(i));
        text += QLatin1Char(digits[octet >> 4]);
        text += QLatin1Char(digits[octet & 0xF]);
    }
    return text;
}

// Removes every child item below the item, deleting them.
void releaseTree(TreeItem* item) {
    if (auto* node = dynamic_cast<Node*>(item))
        node->releaseEncoding();
    for (TreeItem* child : item->children())
        releaseTree(child);
}

}  // namespace

ValueTreeModel::ValueTreeModel(ValueEditor* editor) : TreeModel(valueColumns(), editor), editor_(editor) {
    qRegisterMetaType<ChildWithValueCommandState>("ChildWithValueCommandState");
}

ValueTreeModel::~ValueTreeModel() {
    if (rootItem() != nullptr && coder_ != nullptr)
        releaseTree(rootItem());
    delete coder_;
}

void ValueTreeModel::setRuntimeCoder(RuntimeCoder* coder) {
    if (coder == coder_)
        return;
    if (rootItem() != nullptr)
        releaseTree(rootItem());
    delete coder_;
    coder_ = coder;
}

void ValueTreeModel::setColumn(int column, const ColumnInfo& info) {
    layout_.columns[column] = info;
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

Node* ValueTreeModel::nodeFromIndex(const QModelIndex& index) const {
    return dynamic_cast<Node*>(itemFromIndex(index));
}

Node* ValueTreeModel::root() const { return dynamic_cast<Node*>(rootItem()); }

void ValueTreeModel::removeAllChildren(TreeItem* item) {
    if (item == nullptr)
        return;
    const int count = item->childCount();
    if (count > 0) {
        const QModelIndex parent = item == rootItem() ? index(0, 0) : indexOf(item);
        beginRemoveRows(parent, 0, count - 1);
        const QVector<TreeItem*> children = item->children();
        item->clearChildren();
        qDeleteAll(children);
        endRemoveRows();
    }
    if (auto* node = dynamic_cast<Node*>(item)) {
        node->isFetched = node->isRoot();
        if (!node->isRoot())
            node->encodingText = QString();
    }
}

void ValueTreeModel::loadValues(const QList<Asn1Encoding*>& records) {
    beginResetModel();
    if (rootItem() == nullptr) {
        blockSignals(true);
        setRootItem(new Node);
        blockSignals(false);
    }
    Node* top = root();
    const QVector<TreeItem*> old = top->children();
    top->clearChildren();
    qDeleteAll(old);
    const QList<Node*> pdus = editor_->createChildNodes(top);
    for (int i = 0; i < pdus.size(); ++i) {
        Node* node = pdus.at(i);
        if (i < records.size())
            node->setEncodingRecord(records.at(i));
        top->appendChild(node);
        if (node->encodingRecord() == nullptr && node->valueNode() != nullptr)
            encodePduNode(node);
    }
    top->isFetched = true;
    endResetModel();
}

void ValueTreeModel::encodePduNode(Node* node) {
    if (coder_ == nullptr || coder_->encodingRule == RuleCsv || node == nullptr || !node->isPduNode() ||
        node->valueNode() == nullptr)
        return;
    node->releaseEncoding();
    Asn1Encoding* record = nullptr;
    int code = 0;
    {
        RuntimeFlagsSaver saver(coder_->session);
        // The run-time's no-constraint flag, when the preference leaves the viewer unchecked.
        std::unique_ptr<ApplicationSettings> own;
        if (valueEditorSettings(own)->disableConstrCheckingForEncodingViewer())
            coder_->setConstrain(true);
        coder_->prepareForValueCoding();
        code = coder_->encodeToRecord(node->valueNode(), &record);
    }
    if (code != 0) {
        delete record;
        Document* document = editor_->document();
        postError(tr("'%1' '%2 Encoding' Column: Failed to encode the PDU value:\n%3")
                      .arg(document != nullptr ? document->fileName() : QString(),
                           EncodingRules::name(coder_->encodingRule), coder_->errorText),
                  document != nullptr ? document->project() : nullptr);
        return;
    }
    node->setEncodingRecord(record);
}

Node* ValueTreeModel::pduNodeOf(Node* node) const {
    while (node != nullptr && !node->isRoot() && !node->isPduNode())
        node = node->parentNode();
    return node != nullptr && node->isPduNode() && !node->isRoot() ? node : nullptr;
}

bool ValueTreeModel::fieldPosition(Node* node, int* offsetBytes, int* offsetBits, int* lengthBytes,
                                   int* lengthBits) const {
    Node* pdu = pduNodeOf(node);
    if (node == nullptr || node->valueNode() == nullptr || pdu == nullptr || pdu->encodingRecord() == nullptr)
        return false;
    Asn1Encoding* record = pdu->encodingRecord();
    FieldAnnotation* annotation = record->annotationFor(node->valueNode());
    if (annotation == nullptr)
        return false;
    *offsetBytes = record->offset() + annotation->rootPart().startByte;
    *offsetBits = annotation->rootPart().startBit;
    annotation->encodedLength(lengthBytes, lengthBits);
    return true;
}

QString ValueTreeModel::wrapText(const QString& text, int width) {
    if (text.isEmpty() || width <= 0)
        return text;
    QStringList pieces;
    for (int i = 0; i < text.size(); i += width)
        pieces.append(text.mid(i, width));
    return pieces.join(QLatin1Char('\n'));
}

QVariant ValueTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() < 0 || index.column() >= columnCount())
        return QVariant();
    Node* node = nodeFromIndex(index);
    if (node == nullptr || node->typeNode() == nullptr)
        return QVariant();
    const int column = index.column();
    const bool encodingCell = column >= OffsetColumn && column <= EncodingColumn;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole: {
            if (role == Qt::ToolTipRole) {
                if (column == 0 && node->isOptional)
                    return node->checkState() == 2 ? tr("Uncheck if absent") : tr("Check if present");
            }
            if (encodingCell) {
                Node* pdu = pduNodeOf(node);
                FieldAnnotation* annotation = nullptr;
                if (node->valueNode() != nullptr && pdu != nullptr && pdu->encodingRecord() != nullptr)
                    annotation = pdu->encodingRecord()->annotationFor(node->valueNode());
                if (annotation == nullptr)
                    return role == Qt::DisplayRole ? QVariant(node->text(column)) : QVariant();
                if (column == EncodingColumn) {
                    if (node->encodingText.isNull())
                        node->encodingText = encodingTextOf(annotation, &node->encodingTextCut);
                    const QString& kept = node->encodingText;
                    const bool cut = node->encodingTextCut;
                    if (role == Qt::ToolTipRole) {
                        QString tip;
                        if (pdu->encodingRecord()->encodingRule() == RuleXer) {
                            tip = kept.left(2000);
                        } else {
                            QStringList pieces;
                            for (int i = 0; i < qMin(kept.size(), 2000); i += 40)
                                pieces.append(kept.mid(i, 40));
                            tip = pieces.join(QLatin1Char('\n'));
                        }
                        if (kept.size() > 2000 || cut)
                            tip += QStringLiteral("\n...");
                        return tip;
                    }
                    const QString simple = kept.simplified();
                    int width = 0;
                    QFontMetrics metrics(QFont{});
                    if (ValueTreeView* view = editor_->treeView()) {
                        width = view->header()->sectionSize(EncodingColumn);
                        metrics = view->fontMetrics();
                    }
                    int n = 100;
                    while (n < simple.size() && metrics.horizontalAdvance(simple.left(n)) < width)
                        n += 100;
                    if (simple.size() <= n && !cut)
                        return simple;
                    return simple.left(n).simplified() + QStringLiteral(" ...");
                }
                int bytes = 0;
                int bits = 0;
                if (column == OffsetColumn) {
                    bytes = pdu->encodingRecord()->offset() + annotation->rootPart().startByte;
                    bits = annotation->rootPart().startBit;
                } else {
                    annotation->encodedLength(&bytes, &bits);
                }
                return role == Qt::DisplayRole ? positionText(bytes, bits) : sizeText(bytes, bits);
            }
            if (role == Qt::ToolTipRole) {
                if (column == 1 && !node->isValid && (!node->isValueReadOnly() || node->showsInvalidMark()))
                    return node->validationMessage.isEmpty() ? tr("The value violates the constraints of its type.")
                                                             : node->validationMessage;
                if (node->isPduNode() && node->valueNode() == nullptr && !editor_->pduErrorText(node->pduIndex()).isEmpty())
                    return wrapText(editor_->pduErrorText(node->pduIndex()).remove(QLatin1Char('\n')), 80);
            }
            return node->text(column);
        }
        case Qt::FontRole:
            if (column == 1 && (node->showsDefaultValue() || node->outermostDefaultAncestor() != nullptr ||
                                node->isUnknownExtension)) {
                QFont font = editor_->treeView() != nullptr ? editor_->treeView()->font() : QFont();
                font.setItalic(true);
                return font;
            }
            return QVariant();
        case Qt::ForegroundRole:
            if (column == 1)
                return QBrush(node->isValid && !(node->isPduNode() && node->valueNode() == nullptr) ? Qt::blue : Qt::red);
            return QBrush(Qt::black);
        case Qt::BackgroundRole:
            return markBackground(node, index);
        case Qt::CheckStateRole:
            if (column == 0 && node->isOptional)
                return node->checkState();
            return QVariant();
        default:
            return QVariant();
    }
}

bool ValueTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    Node* node = nodeFromIndex(index);
    if (node == nullptr)
        return false;
    if (role == Qt::EditRole) {
        postWarning(tr("A cell editor is not assigned for this field."));
        return false;
    }
    if (role != Qt::CheckStateRole)
        return false;
    const LevelPath path(index);
    if (value.toInt() != 2)
        editor_->pushCommand(new ValueEditorUndoCommand(this, node->text(0), path,
                                                        ValueEditorUndoCommand::ValueToNullCommand,
                                                        node->valueNotation(), QString()));
    else
        editor_->pushCommand(new ValueEditorUndoCommand(this, node->text(0), path,
                                                        ValueEditorUndoCommand::NullToValueCommand, QString(),
                                                        QString()));
    return true;
}

Qt::ItemFlags ValueTreeModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    Node* node = nodeFromIndex(index);
    if (node == nullptr)
        return result;
    if (index.column() == 0 && node->isOptional)
        result |= Qt::ItemIsUserCheckable;
    if (index.column() == 1) {
        if (node->isValueReadOnly())
            result &= ~Qt::ItemIsEditable;
        else
            result |= Qt::ItemIsEditable;
    }
    if ((node->allowedOperations() & 64) != 0)
        result |= Qt::ItemIsDragEnabled;
    return result | Qt::ItemIsDropEnabled;
}

bool ValueTreeModel::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid())
        return true;
    Node* node = nodeFromIndex(parent);
    if (node == nullptr || parent.column() != 0)
        return false;
    if (node->isRoot())
        return true;
    if (node->isUnknownExtension)
        return false;
    if (node->isFetched)
        return node->childCount() > 0;
    ValueNode* value = node->valueNode() != nullptr ? node->valueNode() : node->defaultValueNode();
    return value != nullptr && value->hasChildValues();
}

bool ValueTreeModel::canFetchMore(const QModelIndex& parent) const {
    Node* node = nodeFromIndex(parent);
    return node != nullptr && parent.column() == 0 && !node->isFetched;
}

void ValueTreeModel::fetchMore(const QModelIndex& parent) {
    Node* node = nodeFromIndex(parent);
    if (node == nullptr || node->isFetched)
        return;
    if (node->valueNode() == nullptr && node->defaultValueNode() == nullptr && !node->isRoot())
        return;
    // A list gets its rows a batch at a time: the node stays unfetched while elements are left,
    // and the view fetches again when it needs rows (scrolling to the end, a path through them).
    const int first = node->childCount();
    const QList<Node*> children = editor_->createChildNodes(node);
    ValueNode* value = node->valueNode() != nullptr ? node->valueNode() : node->defaultValueNode();
    const bool more = !children.isEmpty() && node->typeNode() != nullptr && node->typeNode()->isList() &&
                      value != nullptr && first + children.size() < value->childCount();
    if (children.isEmpty()) {
        node->isFetched = true;
        return;
    }
    beginInsertRows(parent, first, first + children.size() - 1);
    for (Node* child : children)
        node->appendChild(child);
    node->isFetched = !more;
    endInsertRows();
    if (editor_->comparesWithBuddy())
        editor_->compareWithBuddy(node);
}

QVariant ValueTreeModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role == ColumnHideableRole)
        return layout_.columns.contains(section) && layout_.columns.value(section).hideable;
    if (role == ColumnAlwaysHiddenRole)
        return layout_.columns.contains(section) && layout_.columns.value(section).hidden;
    return TreeModel::headerData(section, orientation, role);
}

ValueNode* ValueTreeModel::valueFromText(Node* node, const QString& text) const {
    TypeNode* type = node->typeNode();
    ValueNode* value = node->valueNode() != nullptr ? node->valueNode() : node->defaultValueNode();
    RuntimeCoder coder(value != nullptr ? value->session() : type->session());
    coder.encodingRule = RuleValueNotation;
    coder.pduType = type;
    ValueNode* out = nullptr;
    if (coder.decodeText(text, &out) != 0 || out == nullptr) {
        delete out;
        throw Exception(tr("Invalid value '%1': %2").arg(text, coder.errorText));
    }
    return out;
}

void ValueTreeModel::rebuild(Node* node, int type, const QVariant& data, const QStringList& snapshot) {
    Q_UNUSED(snapshot);
    if (node == nullptr)
        return;
    Node* pdu = pduNodeOf(node);
    Node* parent = node->parentNode();
    ValueNode* parentValue = parent != nullptr ? parent->valueNode() : nullptr;
    using C = ValueEditorUndoCommand;
    const QString text = data.toString();
    switch (type) {
        case C::ValueToValueCommand: {
            ValueNode* target = node->valueNode();
            if (target == nullptr)
                throw Exception(tr("Invalid node."));
            std::unique_ptr<ValueNode> fresh(valueFromText(node, text));
            target->setValueCopy(fresh->value());
            break;
        }
        case C::ValueToDefaultCommand:
        case C::ValueToNullCommand:
            if (parentValue != nullptr)
                parentValue->removeChild(node->componentIndex());
            break;
        case C::DefaultToValueCommand:
        case C::NullToValueCommand: {
            if (parentValue == nullptr)
                throw Exception(tr("Invalid node."));
            std::unique_ptr<ValueNode> fresh;
            // An unknown extension added back takes the text it had when it was removed.
            const QString stashed = text.isEmpty() && node->text(0) == QLatin1String("unknown extension")
                                        ? editor_->stashedExtension(LevelPath(static_cast<TreeItem*>(node)))
                                        : QString();
            if (!text.isEmpty())
                fresh.reset(valueFromText(node, text));
            else if (!stashed.isEmpty())
                fresh.reset(valueFromText(node, stashed));
            else if (node->defaultValueNode() != nullptr)
                fresh.reset(valueFromText(node, node->defaultValueNode() != nullptr
                                                    ? Node::notationOf(node->defaultValueNode())
                                                    : QString()));
            ValueNode* child = parentValue->createChild(node->componentIndex());
            if (child != nullptr && fresh != nullptr)
                child->setValueCopy(fresh->value());
            break;
        }
        case C::SetChildCountCommand:
            if (node->valueNode() != nullptr)
                node->valueNode()->setElementCount(text.toInt());
            break;
        case C::SetChoiceCommand:
            if (node->valueNode() != nullptr)
                node->valueNode()->createChild(text.toInt());
            break;
        case C::DeleteCommand:
            if (node->isRoot()) {
                editor_->removePduValue(text.toInt());
                return;
            }
            if (node->valueNode() != nullptr)
                node->valueNode()->removeChild(text.toInt());
            break;
        case C::InsertChildCommand:
        case C::AppendPDUCommand:
            if (node->isRoot()) {
                editor_->insertPduValue(text.toInt(), QString());
                return;
            }
            if (node->valueNode() != nullptr)
                node->valueNode()->insertElement(text.toInt());
            break;
        case C::InsertChildWithValueCommand: {
            const auto state = data.value<ChildWithValueCommandState>();
            if (node->isRoot()) {
                editor_->insertPduValue(state.index, state.value);
                return;
            }
            if (node->valueNode() == nullptr)
                break;
            // The element is read first and inserted as a copy: text that does not read
            // leaves the list as it was.
            TypeNode* listType = node->valueNode()->type();
            TypeNode* elementType = listType != nullptr && !listType->components().isEmpty()
                                        ? listType->components().first()->type()
                                        : nullptr;
            if (!state.value.isEmpty() && elementType != nullptr) {
                Node probe(nullptr, elementType, nullptr, QString(), -1, false);
                std::unique_ptr<ValueNode> fresh(valueFromText(&probe, state.value));
                node->valueNode()->insertElement(state.index, fresh.get());
            } else {
                node->valueNode()->insertElement(state.index);
            }
            break;
        }
        case C::Move: {
            const QStringList moves = data.toStringList();
            if (node->isRoot()) {
                if (moves.size() == 2)
                    editor_->movePduValue(moves.at(0).toInt(), moves.at(1).toInt());
                return;
            }
            if (moves.size() == 2 && node->valueNode() != nullptr) {
                const int from = moves.at(0).toInt();
                node->valueNode()->moveElements(from, from, moves.at(1).toInt());
            }
            break;
        }
        default:
            return;
    }
    if (pdu != nullptr)
        editor_->refreshNode(node, type, data);
}
