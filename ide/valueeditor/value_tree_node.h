// One row of the value editor's tree: a PDU value, a component, an alternative or a list
// element. The row points at the run-time value it shows (owned by the editor's PDU values)
// and, on a PDU row, owns the encoding record whose field annotations fill the Offset, Length
// and Encoding columns. Rows below a PDU are built lazily when the row is expanded.
#pragma once

#include <QIcon>
#include <QList>
#include <QPair>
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
    // The Encoding column's text, filled once by the model; null until then. Cut: the field's
    // encoding goes on beyond the text kept.
    QString encodingText;
    bool encodingTextCut = false;

    // The row shows its DEFAULT value (no value of its own).
    bool showsDefaultValue() const { return value_ == nullptr && defaultValue_ != nullptr; }
    // The outermost ancestor that shows its DEFAULT value; null when none.
    Node* outermostDefaultAncestor() const;
    // The value cell cannot be typed into: absent components, unknown extensions, rows without
    // a value, NULL, and SET or SEQUENCE values without a DEFAULT.
    bool isValueReadOnly() const;
    // Operation bits: 1 cut, 2 paste, 4 insert a sibling, 8 delete shown, 16 delete enabled,
    // 32 add an element (SET OF, SEQUENCE OF), 64 drag, 128 Go to Definition. PDU rows and list
    // elements may be cut, dragged, inserted before and deleted; an OPTIONAL component deleted
    // (and cut) while present, a DEFAULT one (outside another default) while it has a value.
    int allowedOperations() const;
    // The value as the Value column shows it: value notation for simple types, the element
    // count of a list, the chosen alternative of a CHOICE, nothing for other constructed ones.
    QString valueText() const;
    // The most characters of a string value that the Value column takes from the value; a
    // longer one shows its start followed by " ...".
    static constexpr int ValueTextLimit = 1024;
    // The value (own or default) in value notation; null without one.
    QString valueNotation() const;
    static QString notationOf(ValueNode* value);
    // The cell editor for the row's type, a child of `parent`, with the row's list of values
    // and its reset button (shown for a row with a DEFAULT, enabled while it has its own value).
    AbstractCellEditor* createCellEditor(QWidget* parent) const;
    // The values offered for the row, as (shown text, value notation): the identifiers of an
    // ENUMERATED type, TRUE and FALSE for a BOOLEAN; empty for other types.
    QList<QPair<QString, QString>> valueList() const;
    // String and time cell editors
    // The editor of a BIT STRING, OCTET STRING, ANY, UTCTime or GeneralizedTime row; null for
    // the other types.
    AbstractCellEditor* createStringOrTimeCellEditor(QWidget* parent) const;

    // ---- Comparison with a buddy editor and relation highlighting ----
    // The value differs from the buddy editor's matching row, or the buddy has no such row
    // (then `missingInBuddy` is set too). Both are cleared together.
    bool differsFromBuddy = false;
    bool missingInBuddy = false;
    // The row belongs to a relation group of the editor's current row.
    bool relationMarkBlue = false;
    bool relationMarkCyan = false;
    // The built rows of the node's PDU whose values the node's component relation refers to
    // (its keys: cyan), and those whose relations refer to the node's value (blue). Found
    // afresh on each call, so rows rebuilt since are never stale; empty when none.
    QList<Node*> relationGroupCyan() const;
    QList<Node*> relationGroupBlue() const;
    // The value notation the comparison compares: the own or DEFAULT value's, "NULL" for a
    // NULL value; empty without a value.
    QString comparisonText() const;
    // Constraint violations
    // Sets isValid (and validationMessage): the own value is checked, else the DEFAULT value,
    // else, for an absent component, the parent value's constraints on it. A PDU row without
    // a value (a message that did not decode) is not valid. Everything is valid while checking
    // is disabled.
    void checkValidity(bool constraintCheckingDisabled, ValueNode* parentValue);
    // Checks the row again against its parent row's value.
    void refreshValue(bool constraintCheckingDisabled);
    // The row itself is marked invalid: a constructed value with a violation of its own (not
    // only in its child values), or an optional component whose absence violates.
    bool showsInvalidMark() const;
    QString validationMessage;
    // The last check found the violation at this row's own value.
    bool ownViolation = false;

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
