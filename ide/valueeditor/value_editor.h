// The document view of an encoding file: its messages as a tree of PDU values above the
// encoding viewer. Every change is an undo command on the run-time values; saving re-encodes
// the file with its rule. The tree's Offset, Length and Encoding columns and the viewer show
// the encoding of each PDU as the editor's coder produced it.
#pragma once

#include <memory>

#include <QByteArray>
#include <QMap>
#include <QModelIndex>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QUndoStack>

#include "ide/app/level_path.h"
#include "ide/editors/document_view.h"
#include "ide/valueeditor/unk_ext_level_path.h"

class ApplicationSettings;
class Asn1Encoding;
class HexEditor;
class Node;
class QAction;
class QDockWidget;
class QItemSelection;
class RuntimeCoder;
class Splitter;
class TypeComponent;
class TypeNode;
class ValueEditorDelegate;
class ValueEditorUndoCommand;
class ValueNode;
class ValueTreeModel;
class ValueTreeView;

class ValueEditor : public DocumentViewWithNotificationBar {
    Q_OBJECT
public:
    enum UpdateModeFlag {
        NoUpdateRequered = 0,
        UpdateValidity = 1,
        UpdateEncodingViewer = 2,
        UpdateEncodingColumn = 4,
        NotificationBarVisibilityChanged = 8,
        UpdateConstraintCheckingForProject = 7,
        Reload = 65535,
    };
    Q_ENUM(UpdateModeFlag)
    Q_DECLARE_FLAGS(UpdateMode, UpdateModeFlag)
    Q_FLAG(UpdateMode)

    explicit ValueEditor(QWidget* parent = nullptr);
    ~ValueEditor() override;

    // ---- DocumentView ----
    QString viewName() const override;
    void load(Document* document) override;
    bool save(QString& error) override;
    bool isModified() const override;
    bool canUndo() const override;
    bool canRedo() const override;
    bool canPaste() const override;
    bool canCopy() const override;
    bool canEdit() const override;
    bool canSelectAll() const override;

    void applyUpdate(UpdateMode mode, const QVariant& data = QVariant());
    // Closes the open cell editor with the hint; whether the tree was editing.
    bool commitCellEditor(int hint);
    bool hasAutoEncodedContents() const;

    // ---- Reload after changed decoding options ----
    // Set when the decode options of the shown file changed while it was open (the
    // Properties dialog): the main window offers to read the file again when the editor
    // next gets the focus, and clears it.
    bool reloadPending = false;

    // ---- parts ----
    ValueTreeModel* model() const { return model_; }
    ValueTreeView* treeView() const { return treeView_; }
    QUndoStack* undoStack() { return &undoStack_; }
    ValueEditorDelegate* delegate() const { return delegate_; }
    HexEditor* encodingViewer() const { return viewer_; }
    const QList<ValueNode*>& pduValues() const { return pduValues_; }
    const QByteArray& restBytes() const { return restBytes_; }
    QList<UnkExtLevelPath> unknownExtensions() const { return unknownExtensions_; }
    QModelIndex currentIndex() const { return currentIndex_; }
    void setCurrentIndex(const QModelIndex& index);
    TypeNode* pduType() const;
    QAction* action(int number) const { return actions_.value(number, nullptr); }
    const QList<QVector<int>>& invalidPaths() const { return invalidPaths_; }
    // The decoding error of an undecodable PDU (empty when none).
    QString pduErrorText(int pdu) const { return pduErrors_.value(pdu); }

    // ---- rows ----
    QList<Node*> createChildNodes(Node* parent);
    Node* createPduNode(int position);
    static QString nodeName(TypeNode* type, int index, TypeComponent* component, TypeNode* parentType, bool isPdu,
                            bool valid);
    static LevelPath levelPathOf(ValueNode* value, int child, int pduRow);
    Node* pduNodeOf(Node* node) const;

    // ---- editing ----
    // Pushes the command (its first redo runs); false, with the failure reported, when the
    // change throws. The stack keeps no command whose first redo failed.
    bool pushCommand(QUndoCommand* command, const QString& description = QString());
    // Rebuilds the rows of the node's PDU after a change and restores the expanded rows and
    // the current row.
    void refreshNode(Node* node, int kind = -1, const QVariant& argument = QVariant());
    // The PDU values themselves, changed by the commands on the root row.
    void removePduValue(int position);
    void insertPduValue(int position, const QString& notation);
    void copyToClipboard();
    void insertSibling(int mode);
    // The paths of the list at or below the path, without duplicates.
    static QList<LevelPath> pathsUnder(const QList<LevelPath>& paths, const LevelPath& path);
    static void afterDelete(QList<LevelPath>& paths, const LevelPath& at);
    static void afterInsert(QList<LevelPath>& paths, const LevelPath& at);
    static void setLevel(QList<LevelPath>& paths, const LevelPath& at);
    // The clipboard's list of expanded paths, read with bounds (empty when it does not parse).
    QList<LevelPath> clipboardPaths() const;

    // ---- Unknown-extension stash (value_editor_unknown_extensions.cpp) ----
    // Fills the stash from every PDU value, or from the one PDU value at `pduRow`.
    void collectUnknownExtensions();
    void collectUnknownExtensions(int pduRow, ValueNode* value);
    // Keeps the stash in step with a change of the kind at the node (before its rows go), and
    // fills the last command's affected entries.
    void updatePathLists(Node* node, int kind, const QVariant& argument);
    // The stashed text of the row path; null when the stash holds none.
    QString stashedExtension(const LevelPath& path) const;
    const QList<UnkExtLevelPath>& restoredExtensions() const { return restoredExtensions_; }

    // ---- columns and viewer ----
    void setupColumns();
    void updateEncodingColumnVisibility();
    void initEncodingViewer();
    // The settings key of the column state for the document's rule.
    QString columnStateKey() const;

public Q_SLOTS:
    void undo() override;
    void redo() override;
    void cut() override;
    void copy() override;
    void paste() override;
    bool find(FindRequestData* _findRequestData) override;
    void selectAll() override;
    void onFocusOut() override;
    void reload() override;
    void updateEncodingViewer();
    void updateEncodingColumn();
    void onInsertNew();
    void onInsertNewBelow();
    void onAddComponent();
    void onDeleteKey();
    void onDelete();
    void onInsertFromClipboardAbove();
    void onInsertFromClipboardBelow();

private Q_SLOTS:
    void on_encodingViewer_encodingDoubleclicked(Asn1Encoding* encoding, int byte, int bit, QString levelPath);
    void onCurrentRowChanged(const QModelIndex& current);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void clearValues();
    void createActions();
    void renumberPdus(int from, int to);
    QModelIndex indexToSelectAfter(int kind, const QVariant& argument, LevelPath current, Node* finished);
    Asn1Encoding* viewerEncodingFor(Node* pdu, int* rule);

    ValueTreeModel* model_ = nullptr;
    ValueEditorDelegate* delegate_ = nullptr;
    QUndoStack undoStack_;
    bool encodingViewerFocused_ = false;
    QList<ValueNode*> pduValues_;  // Owned.
    QMap<int, QString> pduErrors_;
    QByteArray restBytes_;
    bool suppressRefresh_ = false;
    ValueTreeView* treeView_ = nullptr;
    HexEditor* viewer_ = nullptr;
    QDockWidget* viewerTitle_ = nullptr;
    RuntimeCoder* viewerCoder_ = nullptr;      // Owned.
    Asn1Encoding* viewerEncoding_ = nullptr;   // Owned.
    int currentPduRow_ = -1;
    QPersistentModelIndex currentIndex_;
    int viewerRule_ = -1;
    Splitter* splitter_ = nullptr;
    QMap<int, QAction*> actions_;
    QList<UnkExtLevelPath> unknownExtensions_;
    QList<UnkExtLevelPath> restoredExtensions_;
    ValueEditorUndoCommand* lastCommand_ = nullptr;
    bool constraintCheckingDisabled_ = false;
    int constraintSaveState_ = 2;
    QList<QVector<int>> invalidPaths_;
    bool placingViews_ = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ValueEditor::UpdateMode)

// The running application's settings store, or, without one, a store of its own kept in
// `fallback`.
ApplicationSettings* valueEditorSettings(std::unique_ptr<ApplicationSettings>& fallback);
