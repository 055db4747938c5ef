// The item model behind the value editor's tree: one top row per PDU value of the encoding
// file, one row per component, alternative or element below it, in nine columns (name, value,
// type reference, built-in type, default, constraints, and the offset, length and bytes of the
// field in the PDU's encoding). Rows are fetched lazily, those of a SET OF or SEQUENCE OF a
// batch at a time; check boxes turn into undo commands; `rebuild` carries out the commands on
// the run-time values.
#pragma once

#include <QStringList>
#include <QVariant>

#include "ide/app/tree_model.h"

class Asn1Encoding;
struct DragState;
class Node;
class RuntimeCoder;
class ValueEditor;
class ValueNode;

// The payload of an element insertion with a value.
struct ChildWithValueCommandState {
    int index = 0;
    QString value;
};
Q_DECLARE_METATYPE(ChildWithValueCommandState)

class ValueTreeModel : public TreeModel {
    Q_OBJECT
public:
    enum Roles { ColumnHideableRole = Qt::UserRole + 100, ColumnAlwaysHiddenRole = Qt::UserRole + 101 };
    enum Columns { NameColumn, ValueColumn, TypeColumn, BuiltinColumn, DefaultColumn, ConstraintColumn,
                   OffsetColumn, LengthColumn, EncodingColumn };

    explicit ValueTreeModel(ValueEditor* editor);
    ~ValueTreeModel() override;

    ValueEditor* editor() const { return editor_; }
    RuntimeCoder* runtimeCoder() const { return coder_; }
    // Takes the coder over (none allowed); the encoding records of the tree go with the old one.
    void setRuntimeCoder(RuntimeCoder* coder);
    // Rebuilds the rows from the editor's PDU values; the i-th record (taken over) belongs to
    // the i-th PDU row.
    void loadValues(const QList<Asn1Encoding*>& records);
    // (Re)encodes a PDU row's value for the Offset, Length and Encoding columns.
    void encodePduNode(Node* node);
    // Removes every row below the item and marks it not fetched.
    void removeAllChildren(TreeItem* item);
    // Rewrites the header entry of a column.
    void setColumn(int column, const ColumnInfo& info);
    Node* nodeFromIndex(const QModelIndex& index) const;
    Node* root() const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Carries out a command of kind `type` (a `ValueEditorUndoCommand::CommandType`) on the
    // node with `data`; throws `Exception` for text that is not a value of the node's type.
    // The PDU's rows are rebuilt and the editor refreshed.
    void rebuild(Node* node, int type, const QVariant& data, const QStringList& snapshot);

    // The text cut into pieces of `width` characters joined by line ends.
    static QString wrapText(const QString& text, int width);
    // The byte and bit positions of a row's field: offset in the file and length.
    bool fieldPosition(Node* node, int* offsetBytes, int* offsetBits, int* lengthBytes, int* lengthBits) const;

    // ---- Comparison with a buddy editor and relation highlighting (value_editor_compare.cpp) ----
    // The column-0 index of the row that a component path addresses from `start` (its first
    // element names the PDU and is skipped; rows are fetched on the way); invalid when none.
    QModelIndex indexFromComponentPath(Node* start, const QStringList& path, int mode);
    // The number by which a path addresses the row; -1 when none.
    static int componentNumber(Node* node, int mode);
    // The background of a row marked as differing or related; null when it has none.
    QVariant markBackground(Node* node, const QModelIndex& index) const;
    // ---- end of the comparison ----
    // Drag and drop
    // The drag in progress in the view (not owned; none outside a drag).
    void setDragState(DragState* state);
    DragState* dragState() const { return dragState_; }
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;

private:
    DragState* dragState_ = nullptr;
    // A value of the node's type read from value notation; the caller owns it.
    ValueNode* valueFromText(Node* node, const QString& text) const;
    Node* pduNodeOf(Node* node) const;

    ValueEditor* editor_;
    RuntimeCoder* coder_ = nullptr;  // Owned.
};
