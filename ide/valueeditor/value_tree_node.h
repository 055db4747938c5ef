// One row of the value editor's tree: a PDU value, a component, an alternative or a list
// element. The row points at the run-time value it shows (owned by the editor's PDU values)
// and, on a PDU row, owns the encoding record whose field annotations fill the Offset, Length
// and Encoding columns. Rows below a PDU are built lazily when the row is expanded.
#pragma once

#include <QIcon>
#include <QString>

#include "ide/app/tree_item.h"

class AbstractCellEditor;
class Asn1Encoding;
class QWidget;
class TypeComponent;
class TypeNode;
class ValueNode;

class Node : public GroupTreeItem {
    Q_DECLARE_TR_FUNCTIONS(Node)
public:
    // The root row: "<root>", no value, no type, fetched.
    Node();
    // A row of a component (or, without one, of a type) with its value (may be null).
    Node(TypeComponent* component, TypeNode* type, ValueNode* value, const QString& name, int pduIndex, bool isPdu);
    ~Node() override;

    QString text(int column) const override;
    QIcon icon() const override;
    QList<QAction*> contextActions() const override { return {}; }

    bool isRoot() const { return isRoot_; }
    Node* parentNode() const { return dynamic_cast<Node*>(parent()); }
    Node* childNode(int row) const { return dynamic_cast<Node*>(child(row)); }

    ValueNode* valueNode() const { return value_; }
    void setValueNode(ValueNode* value) { value_ = value; }
    ValueNode* defaultValueNode() const { return defaultValue_; }
    void setDefaultValue(ValueNode* value) { defaultValue_ = value; }
    TypeNode* typeNode() const { return type_; }
    TypeComponent* component() const { return component_; }
    const QString& name() const { return name_; }
    int pduIndex() const { return pduIndex_; }
    void setPduIndex(int index) { pduIndex_ = index; }
    void setName(const QString& name) { name_ = name; }
    // The component's position in its parent's type, -1 for a PDU row and the root.
    int componentIndex() const { return componentIndex_; }
    void setComponentIndex(int index) { componentIndex_ = index; }
    bool isPduNode() const { return isPdu_; }

    bool isOptional = false;
    bool isUnknownExtension = false;
    bool isValid = true;
    bool isFetched = false;
    int checkState() const { return checkState_; }
    void setCheckState(int state) { checkState_ = state; }

    // The record of a PDU row (owned); null elsewhere.
    Asn1Encoding* encodingRecord() const { return record_; }
    void setEncodingRecord(Asn1Encoding* record);
    void releaseEncoding();
    // The Encoding column's text, filled once by the model; null until then.
    QString encodingText;

    // The row shows its DEFAULT value (no value of its own).
    bool showsDefaultValue() const { return value_ == nullptr && defaultValue_ != nullptr; }
    // The outermost ancestor that shows its DEFAULT value; null when none.
    Node* outermostDefaultAncestor() const;
    // The value cell cannot be typed into: constructed values, rows without a value, unknown
    // extensions.
    bool isValueReadOnly() const;
    // Operation bits: 1 edit, 2 paste, 4 insert a sibling (elements and PDUs), 16 delete by key
    // (elements, PDUs, OPTIONAL and DEFAULT components), 64 drag (elements and PDUs).
    int allowedOperations() const;
    // The value as the Value column shows it: value notation for simple types, the element
    // count of a list, the chosen alternative of a CHOICE, nothing for other constructed ones.
    QString valueText() const;
    // The value (own or default) in value notation; null without one.
    QString valueNotation() const;
    static QString notationOf(ValueNode* value);
    // The cell editor for the row's type, a child of `parent`.
    AbstractCellEditor* createCellEditor(QWidget* parent) const;
    // String and time cell editors
    // The editor of a BIT STRING, OCTET STRING, ANY, UTCTime or GeneralizedTime row; null for
    // the other types.
    AbstractCellEditor* createStringOrTimeCellEditor(QWidget* parent) const;

private:
    bool isRoot_ = false;
    TypeComponent* component_ = nullptr;
    TypeNode* type_ = nullptr;
    ValueNode* value_ = nullptr;         // Not owned.
    ValueNode* defaultValue_ = nullptr;  // Not owned (the component's).
    QString name_;
    int pduIndex_ = -1;
    int componentIndex_ = -1;
    bool isPdu_ = false;
    int checkState_ = 2;
    Asn1Encoding* record_ = nullptr;  // Owned.
};
