#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/level_path_shifts.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDockWidget>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/exception.h"
#include "ide/app/main_window_services.h"
#include "ide/app/operation_notifier.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/splitter.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/runtime_print.h"
#include "ide/bridge/runtime_session.h"
#include "ide/bridge/type_node.h"
#include "ide/bridge/value_node.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor_delegate.h"
#include "ide/valueeditor/value_editor_undo_command.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_node.h"
#include "ide/valueeditor/value_tree_view.h"
#include "ide/wizards/file_dialogs.h"

namespace {

const char* const LevelPathMime = "application/LevelPathInfo";
// The code the run-time gives a value that violates a constraint.
constexpr int ConstraintViolationCode = 17;
// The project setting bit that switches constraint checking off.
constexpr int NoConstraintCheckingBit = 0x800;

void showStatus(const QString& text) {
    if (MainWindowServices* services = MainWindowServices::instance())
        services->showStatusMessage(text, 5000);
}

// The project's guard together with the run-time's own no-constraint flag on the GUI thread's
// context, which the worker tasks copy when they start: while enabled, decoding and encoding
// accept values that violate constraints. The flags come back when the switch ends.
class ConstraintSwitch {
public:
    explicit ConstraintSwitch(Asn1Project* project) : project_(project), guard_(project) {}
    void enable() {
        guard_.enable();
        if (saver_ != nullptr || project_ == nullptr)
            return;
        saver_.reset(new RuntimeFlagsSaver(&project_->runtimeSession()));
        RuntimeCoder(&project_->runtimeSession()).setConstrain(true);
    }

private:
    Asn1Project* project_;
    NoConstrainGuard guard_;
    std::unique_ptr<RuntimeFlagsSaver> saver_;
};

bool constraintCheckingOff(Asn1Project* project) {
    return project != nullptr && (project->settingFlags(10) & NoConstraintCheckingBit) != 0;
}

}  // namespace

ApplicationSettings* valueEditorSettings(std::unique_ptr<ApplicationSettings>& fallback) {
    if (ApplicationSettings* store = QuilletApplication::settings())
        return store;
    if (fallback == nullptr)
        fallback.reset(new ApplicationSettings);
    return fallback.get();
}

ValueEditor::ValueEditor(QWidget* parent) : DocumentViewWithNotificationBar(DocumentView::ValueKind, parent) {
    installEventFilter(this);
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new Splitter(Qt::Vertical, this);
    splitter_->setHandleWidth(12);
    auto* upper = new QSplitter(Qt::Horizontal, splitter_);
    treeView_ = new ValueTreeView(upper);
    upper->addWidget(treeView_);
    auto* panel = new QWidget(splitter_);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->setSpacing(0);
    viewerTitle_ = new QDockWidget(tr("Encoding Viewer"), panel);
    viewerTitle_->setFeatures(QDockWidget::NoDockWidgetFeatures);
    viewerTitle_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewerTitle_->setWidget(new QWidget(viewerTitle_));
    viewerTitle_->widget()->setFixedHeight(0);
    panelLayout->addWidget(viewerTitle_);
    viewer_ = new HexEditor(panel, true);
    viewer_->setObjectName(QStringLiteral("encodingViewer"));
    viewer_->setWindowTitle(tr("Encoding Viewer"));
    panelLayout->addWidget(viewer_);
    splitter_->addWidget(upper);
    splitter_->addWidget(panel);
    splitter_->setStretchFactor(0, 3);
    splitter_->setStretchFactor(1, 1);
    splitter_->setCollapsible(0, false);
    layout->addWidget(splitter_);
    setContentWidget(content);
    setupNotificationBar();

    delegate_ = new ValueEditorDelegate(this);
    treeView_->setItemDelegate(delegate_);
    model_ = new ValueTreeModel(this);
    treeView_->setModel(model_);
    connect(model_, &QAbstractItemModel::dataChanged, this, &ValueEditor::updateEncodingViewer);
    connect(treeView_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &ValueEditor::onCurrentRowChanged);
    connect(viewer_, &HexEditor::encodingRuleChanged, this, &ValueEditor::on_encodingViewer_encodingRuleChanged);
    connect(viewer_, &HexEditor::encodingDoubleclicked, this, &ValueEditor::on_encodingViewer_encodingDoubleclicked);
    connect(viewer_, &HexEditor::printPerModeChanged, this, &ValueEditor::updateEncodingViewer);
    connect(&undoStack_, &QUndoStack::cleanChanged, this, [this](bool) { emitChanged(); });

    setFocusProxy(treeView_);
    QPalette palette = treeView_->palette();
    palette.setColor(QPalette::Inactive, QPalette::Highlight, palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    treeView_->setPalette(palette);
    createActions();
    setProperty("HelpUrl", QStringLiteral("Reference.html#PDU_Value_Table"));
    trackTimer_.setSingleShot(true);
    trackTimer_.setInterval(400);
    connect(&trackTimer_, &QTimer::timeout, this, QOverload<>::of(&ValueEditor::trackAsn1Definition));
}

ValueEditor::~ValueEditor() {
    setBuddy(nullptr);
    if (document() != nullptr) {
        std::unique_ptr<ApplicationSettings> own;
        valueEditorSettings(own)->setValue(columnStateKey(), treeView_->saveHeaderState());
    }
    viewer_->showDetails(nullptr, nullptr, -1);
    delete viewerEncoding_;
    delete viewerCoder_;
    // The rows (and their records) go before the values they point at.
    delete model_;
    model_ = nullptr;
    qDeleteAll(pduValues_);
}

QString ValueEditor::columnStateKey() const {
    auto* file = dynamic_cast<EncodingFile*>(document());
    const int rule = file != nullptr ? file->rule() : -1;
    return rule == RuleCsv || rule == RuleValueNotation ? QStringLiteral("ValueEditor/ValueHeader")
                                                          : QStringLiteral("ValueEditor/ValueHeaderEnc");
}

QString ValueEditor::viewName() const { return tr("Value Editor"); }

void ValueEditor::createActions() {
    MainWindowServices* services = MainWindowServices::instance();
    const auto add = [this](int number, const QString& text, void (ValueEditor::*slot)()) {
        auto* action = new QAction(text, this);
        connect(action, &QAction::triggered, this, slot);
        actions_.insert(number, action);
        return action;
    };
    const int mainIds[3] = {19, 17, 18};
    const QString fallback[3] = {tr("Cu&t"), tr("&Copy"), tr("&Paste")};
    void (ValueEditor::*clipboardSlots[3])() = {&ValueEditor::cut, &ValueEditor::copy, &ValueEditor::paste};
    for (int i = 0; i < 3; ++i) {
        QAction* main = services != nullptr ? services->action(mainIds[i]) : nullptr;
        QAction* action = add(i, main != nullptr ? main->text() : fallback[i], clipboardSlots[i]);
        if (main != nullptr)
            action->setIcon(main->icon());
    }
    add(3, tr("Add New Component"), &ValueEditor::onAddComponent);
    QAction* newBefore = add(4, tr("New Before"), &ValueEditor::onInsertNew);
    newBefore->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")));
    newBefore->setShortcutContext(Qt::WindowShortcut);
    add(5, tr("New After"), &ValueEditor::onInsertNewBelow);
    QAction* pasteBefore = add(6, tr("From Clipboard Before"), &ValueEditor::onInsertFromClipboardAbove);
    pasteBefore->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")));
    pasteBefore->setShortcutContext(Qt::WindowShortcut);
    add(7, tr("From Clipboard After"), &ValueEditor::onInsertFromClipboardBelow);
    add(8, tr("Delete"), &ValueEditor::onDelete);
    add(10, tr("Go to Definition"), &ValueEditor::onGoToDefinition);
    auto* expand = new QAction(tr("Expand"), this);
    connect(expand, &QAction::triggered, treeView_, &ValueTreeView::expandCurrent);
    actions_.insert(11, expand);
    auto* collapse = new QAction(tr("Collapse"), this);
    connect(collapse, &QAction::triggered, treeView_, &ValueTreeView::collapseCurrent);
    actions_.insert(12, collapse);

    auto* insertNew = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+N")), this);
    insertNew->setContext(Qt::WindowShortcut);
    connect(insertNew, &QShortcut::activated, this, &ValueEditor::onInsertNew);
    connect(insertNew, &QShortcut::activatedAmbiguously, this, &ValueEditor::onInsertNew);
    auto* insertPasted = new QShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+V")), this);
    insertPasted->setContext(Qt::WindowShortcut);
    connect(insertPasted, &QShortcut::activated, this, &ValueEditor::onInsertFromClipboardAbove);
    connect(insertPasted, &QShortcut::activatedAmbiguously, this, &ValueEditor::onInsertFromClipboardAbove);
    auto* deleteKey = new QShortcut(QKeySequence::Delete, this);
    deleteKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(deleteKey, &QShortcut::activated, this, &ValueEditor::onDeleteKey);
    connect(deleteKey, &QShortcut::activatedAmbiguously, this, &ValueEditor::onDeleteKey);
    // Only the shortcut objects react to the keys; the actions show them in the menu.
    newBefore->setShortcutContext(Qt::WidgetShortcut);
    pasteBefore->setShortcutContext(Qt::WidgetShortcut);
}

TypeNode* ValueEditor::pduType() const {
    RuntimeCoder* coder = model_ != nullptr ? model_->runtimeCoder() : nullptr;
    if (coder != nullptr && coder->pduType != nullptr)
        return coder->pduType;
    for (ValueNode* value : pduValues_)
        if (value != nullptr && value->type() != nullptr)
            return value->type();
    auto* file = dynamic_cast<EncodingFile*>(document());
    if (file != nullptr && file->project() != nullptr && !file->pduName().isEmpty())
        return file->project()->runtimeSession().findType(file->pduName());
    return nullptr;
}

void ValueEditor::setCurrentIndex(const QModelIndex& index) {
    currentIndex_ = index;
    QSignalBlocker blocker(treeView_->selectionModel());
    treeView_->setCurrentIndex(index);
    treeView_->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    blocker.unblock();
    // The view heard nothing of the change: the rows left and the row selected are repainted.
    treeView_->viewport()->update();
    followCurrentInViewer();
    onCurrentNodeChanged(relatedIndex_, index);
}

void ValueEditor::onCurrentRowChanged(const QModelIndex& current) {
    currentIndex_ = current;
    emitSelectionChanged();
    onCurrentNodeChanged(relatedIndex_, current);
    followCurrentInViewer();
}

void ValueEditor::followCurrentInViewer() {
    // The viewer encodes again only when the current row lies in another PDU (or shows none).
    Node* pdu = pduNodeOf(model_->nodeFromIndex(currentIndex_));
    if (pdu != nullptr && (pdu->row() != currentPduRow_ || viewer_->encoding() == nullptr)) {
        currentPduRow_ = pdu->row();
        updateEncodingViewer();
        return;
    }
    highlightCurrentInViewer();
}

// ---- loading ----

void ValueEditor::clearValues() {
    viewer_->showDetails(nullptr, nullptr, -1);
    delete viewerEncoding_;
    viewerEncoding_ = nullptr;
    viewerRule_ = -1;
    model_->setRuntimeCoder(nullptr);
    if (model_->root() != nullptr) {
        model_->removeAllChildren(model_->root());
    }
    unknownExtensions_.clear();
    stashByPathValid_ = false;
    qDeleteAll(pduValues_);
    pduValues_.clear();
    pduErrors_.clear();
    restBytes_.clear();
    invalidPaths_.clear();
    invalidPathSet_.clear();
    hideNotificationBar();
}

void ValueEditor::load(Document* document) {
    setDocument(document);
    if (document != nullptr)
        setWindowTitle(document->fileName());
    setModified(false);
    currentIndex_ = QModelIndex();
    treeView_->setCurrentIndex(QModelIndex());
    currentPduRow_ = -1;
    clearValues();
    auto* file = dynamic_cast<EncodingFile*>(document);
    Asn1Project* project = document != nullptr ? document->project() : nullptr;
    constraintCheckingDisabled_ = constraintCheckingOff(project);
    if (file == nullptr || project == nullptr)
        throw Exception(tr("The provided document is not supported by the value editor."));
    RuntimeSession* session = &project->runtimeSession();
    if (file->rule() != RuleValueNotation) {
        auto* coder = new RuntimeCoder(session);
        coder->setEncodingRule(file->rule());
        coder->encodingRule = file->rule();
        if (!file->pduName().isEmpty())
            coder->pduType = session->findType(file->pduName());
        model_->setRuntimeCoder(coder);
    }
    ConstraintSwitch guard(project);
    if (constraintSaveState_ == 0)
        guard.enable();

    const auto errorCount = [](const QList<Asn1Encoding*>& records) {
        int count = 0;
        for (Asn1Encoding* record : records)
            if (record == nullptr || record->rootNode() == nullptr)
                ++count;
        return count;
    };
    QList<Asn1Encoding*> records;
    QByteArray rest;
    const bool firstOk = file->checkValues(records, rest);
    int errors = errorCount(records);
    bool secondMade = false;
    bool secondOk = false;
    const bool clean = firstOk && errors == 0 && rest.isEmpty();
    QString error;
    if (!clean) {
        error = file->lastError();
        int code = file->lastCode();
        // A message the file's loop skipped as invalid leaves no code behind: the first such
        // message is decoded once more alone to learn why it failed.
        if (code == 0 && model_->runtimeCoder() != nullptr) {
            for (Asn1Encoding* record : qAsConst(records)) {
                if (record->rootNode() != nullptr)
                    continue;
                RuntimeCoder probe(*model_->runtimeCoder());
                ValueNode* node = nullptr;
                const int result = probe.decodeBytes(record->bytes(), &node);
                delete node;
                code = probe.lastCode != 0 ? probe.lastCode : result;
                if (error.isEmpty())
                    error = probe.errorText;
                break;
            }
        }
        if (code == ConstraintViolationCode && !constraintCheckingDisabled_) {
            guard.enable();
            QList<Asn1Encoding*> second;
            QByteArray secondRest;
            secondMade = true;
            secondOk = file->checkValues(second, secondRest);
            const int secondErrors = errorCount(second);
            if (second.size() > records.size() || secondErrors < errors) {
                EncodingFile::releaseMessages(records);
                records = second;
                rest = secondRest;
                errors = secondErrors;
                error = file->lastError();
            } else {
                EncodingFile::releaseMessages(second);
            }
        }
    }
    // The values are the editor's from here; the records go to the rows.
    for (int i = 0; i < records.size(); ++i) {
        ValueNode* value = records.at(i)->rootNode();
        pduValues_.append(value);
        if (value == nullptr)
            pduErrors_.insert(i, error);
    }
    restBytes_ = rest;
    // Edited messages are encoded in the length form the file's messages were read with.
    if (RuntimeCoder* coder = model_->runtimeCoder())
        coder->lengthForm = EncodingFile::lengthFormOf(records);

    const bool absolute = file->filePath().isAbsolute();
    const QString summary = file->summary(file->encodingFileOptions());
    const bool success = !records.isEmpty() && rest.isEmpty() && !(!firstOk && secondMade && !secondOk);
    if (success) {
        if (absolute && !summary.isEmpty())
            postInfo(tr("The '%1' file was decoded successfully. %2").arg(file->fileName(), summary), project);
    } else {
        const QString what = absolute ? tr("'%1' file").arg(file->fileName()) : tr("message");
        if (records.isEmpty()) {
            throw Exception(tr("Failed to decode %1").arg(what) +
                            (error.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + error));
        }
        if (!rest.isEmpty() && file->encodingFileOptions().numberOfRecordToDecode == uint32_t(records.size())) {
            postInfo(tr("The '%1' was partially decoded.  %3").arg(what, summary), project);
        } else {
            const QString count =
                records.size() == 1 ? tr("1 PDU was") : tr("%1 PDUs were").arg(records.size());
            const Asn1Encoding* last = records.last();
            const QString position =
                tr("starting on byte position %1 ").arg(last->offset() + last->bytes().size());
            postWarning(tr("The %1 was partially decoded, %2 successfully processed. Decoding the rest of the data "
                           "%3failed")
                                .arg(what, count, position) +
                            (error.isEmpty() ? QStringLiteral(".")
                                             : tr(" with the following error: ") + error),
                        project);
        }
    }
    // The rows of the messages take the verdicts of the checks made as they were decoded.
    rowRecords_ = &records;
    struct ClearOnExit {
        const QList<Asn1Encoding*>*& slot;
        ~ClearOnExit() { slot = nullptr; }
    } clearRows{rowRecords_};
    model_->loadValues(records);
    setupColumns();
    // The first PDU's rows are built before the viewer starts, so that the violations they
    // record decide whether it may show the file's bytes.
    currentPduRow_ = -1;
    if (!pduValues_.isEmpty()) {
        const QModelIndex first = model_->index(0, 0, model_->index(0, 0));
        setCurrentIndex(first);
        treeView_->expand(first);
    }
    initEncodingViewer();
}

// ---- saving ----

bool ValueEditor::save(QString& error) {
    saveDeclined_ = false;
    Document* doc = document();
    if (doc == nullptr)
        throw Exception(tr("Failed to find the document to be saved."));
    if (!DocumentView::save(error))
        return false;
    auto* file = dynamic_cast<EncodingFile*>(doc);
    if (file == nullptr)
        throw Exception(tr("The provided document is not supported by the value editor."));
    Asn1Project* project = doc->project();
    // One record per PDU row in order; a row without one gets a record over its value alone.
    QList<Asn1Encoding*> records;
    std::vector<std::unique_ptr<Asn1Encoding>> made;
    Node* root = model_->root();
    for (int row = 0; root != nullptr && row < root->childCount(); ++row) {
        Node* pdu = root->childNode(row);
        Asn1Encoding* record = pdu->encodingRecord();
        if ((record == nullptr || record->rootNode() != pdu->valueNode()) && pdu->valueNode() != nullptr) {
            made.emplace_back(new Asn1Encoding(&project->runtimeSession(), file->rule(), VyrBuf{0, nullptr},
                                               pdu->valueNode(), nullptr, 0));
            record = made.back().get();
        }
        if (record != nullptr)
            records.append(record);
    }
    ConstraintSwitch guard(project);
    if (constraintSaveState_ == 0)
        guard.enable();
    // A failed encode leaves the file as it was.
    if (!file->reencode(records, restBytes_, false)) {
        if (file->lastCode() != ConstraintViolationCode || constraintCheckingOff(project)) {
            error = file->lastError();
            throw Exception(tr("Failed to extract the value(s)."));
        }
        const QString kept = file->lastError();
        guard.enable();
        // Values that violate constraints are encoded without writing first: the file changes
        // only once the user has agreed to keep them.
        const bool ask = constraintSaveState_ == 1 || constraintSaveState_ == 2;
        if (ask && !file->encodeValues(records, restBytes_, true)) {
            error = file->lastError();
            throw Exception(tr("Failed to extract the value(s)."));
        }
        if (ask) {
            if (!confirmSaveWithConstraintViolations(kept, file->fileName())) {
                constraintSaveState_ = 1;
                saveDeclined_ = true;
                error = kept;
                throw Exception(tr("Failed to extract the value(s)."));
            }
            constraintSaveState_ = 0;
        }
        if (!file->reencode(records, restBytes_, false)) {
            error = file->lastError();
            throw Exception(tr("Failed to extract the value(s)."));
        }
    }
    undoStack_.setClean();
    setModified(false);
    return true;
}

void ValueEditor::reload() {
    setUpdatesEnabled(false);
    const QByteArray state = treeView_->saveHeaderState();
    const QList<LevelPath> expanded = treeView_->expandedPaths();
    try {
        load(document());
    } catch (...) {
        setUpdatesEnabled(true);
        throw;
    }
    treeView_->restoreHeaderState(state);
    treeView_->expandPaths(expanded);
    if (ValueEditor* other = buddy_.data())
        recompareBuddyPdus(0, qMax(pduValues_.size(), other->pduValues_.size()));
    setUpdatesEnabled(true);
}

// ---- DocumentView queries ----

bool ValueEditor::isModified() const { return !undoStack_.isClean() || DocumentView::isModified(); }
bool ValueEditor::canUndo() const { return undoStack_.canUndo(); }
bool ValueEditor::canRedo() const { return undoStack_.canRedo(); }

bool ValueEditor::canPaste() const {
    if (encodingViewerFocused_)
        return viewer_->canPaste();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    Node* node = model_->nodeFromIndex(currentIndex_);
    return data != nullptr && data->hasText() && node != nullptr && (node->allowedOperations() & 2) != 0;
}

bool ValueEditor::canCopy() const { return encodingViewerFocused_ ? viewer_->canCopy() : currentIndex_.isValid(); }

bool ValueEditor::canEdit() const {
    if (encodingViewerFocused_)
        return viewer_->canEdit();
    Node* node = model_->nodeFromIndex(currentIndex_);
    return node != nullptr && (node->allowedOperations() & 1) != 0;
}

bool ValueEditor::canSelectAll() const { return encodingViewerFocused_; }

bool ValueEditor::commitCellEditor(int hint) {
    const bool editing = treeView_->isEditing();
    if (editing && !placingViews_)
        treeView_->closeCellEditor(hint != 0);
    return editing;
}

bool ValueEditor::hasAutoEncodedContents() const {
    for (ValueNode* value : pduValues_)
        if (value != nullptr && value->hasAutoEncodedContents())
            return true;
    return false;
}

void ValueEditor::applyUpdate(UpdateMode mode, const QVariant& data) {
    if ((mode & UpdateValidity) != 0)
        updateValidity(data.toBool());
    if ((mode & UpdateEncodingColumn) != 0)
        updateEncodingColumn();
    if ((mode & UpdateEncodingViewer) != 0)
        updateEncodingViewer();
    if ((mode & NotificationBarVisibilityChanged) != 0)
        updateNotificationBar();
}

bool ValueEditor::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ChildAdded) {
        auto* child = static_cast<QChildEvent*>(event)->child();
        if (child != nullptr && child->isWidgetType())
            child->installEventFilter(this);
    } else if (event->type() == QEvent::Resize && watched == viewer_) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        const int before = resize->oldSize().height();
        const int after = resize->size().height();
        if (resize->oldSize().isValid() && before < 11 && after > 10) {
            // The pane was opened: it shows the current PDU again.
            QTimer::singleShot(0, this, &ValueEditor::updateEncodingViewer);
        } else if (before > 10 && after < 11) {
            QWidget* focus = window() != nullptr ? window()->focusWidget() : nullptr;
            if (focus != nullptr && (focus == viewer_ || viewer_->isAncestorOf(focus)))
                treeView_->setFocus(Qt::OtherFocusReason);
        }
    } else if (event->type() == QEvent::FocusIn) {
        auto* widget = qobject_cast<QWidget*>(watched);
        encodingViewerFocused_ = widget != nullptr && (widget == viewer_ || viewer_->isAncestorOf(widget));
        if (watched == this) {
            treeView_->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return DocumentViewWithNotificationBar::eventFilter(watched, event);
}

// ---- rows ----

QString ValueEditor::nodeName(TypeNode* type, int index, TypeComponent* component, TypeNode* parentType, bool isPdu,
                              bool valid) {
    QString name;
    if (!isPdu && component != nullptr)
        name = component->identifier();
    if (name.isEmpty() && type != nullptr && typePduNumber(type) > 0) {
        name = type->name();
        // A contained type's PDU is a copy without a name of its own: the row reads as the type.
        if (name.isEmpty() && isPdu && type->session() != nullptr)
            name = type->session()->offeredTypeName(typePduNumber(type));
        if (!name.isEmpty() && name.at(0).isDigit()) {
            name = type->kindName();
        } else if (index >= 0 && parentType == nullptr) {
            name = valid ? QStringLiteral("%1 %2").arg(name).arg(index + 1) : tr("Undecodable PDU");
        }
    }
    if (name.isEmpty() && !isPdu && parentType != nullptr && parentType->isContaining())
        name = QStringLiteral("<contained>");
    if (name.isEmpty() && type != nullptr)
        name = QStringLiteral("%1 %2")
                   .arg(type->name().isEmpty() || type->name().at(0).isDigit() ? type->kindName() : type->name())
                   .arg(index + 1);
    if (!isPdu) {
        if (name == QLatin1String("vyrUnknownAlt") && parentType != nullptr && parentType->kind() == TypeNode::KindChoice)
            name = QStringLiteral("unknown alternative");
        else if (name == QLatin1String("vyrUnknownExt"))
            name = QStringLiteral("unknown extension");
    }
    return name;
}

LevelPath ValueEditor::levelPathOf(ValueNode* value, int child, int pduRow) {
    if (value == nullptr)
        return LevelPath(QVector<int>{-1, pduRow});
    if (value->parent() == nullptr)
        return LevelPath(QVector<int>{-1, pduRow, child});
    QStringList path;
    value->pathElements(path, 0);
    QVector<int> rows{-1, pduRow};
    for (int i = 1; i < path.size(); ++i)
        rows.append(path.at(i).toInt() - 1);
    rows.append(child);
    return LevelPath(rows);
}

Node* ValueEditor::createPduNode(int position) {
    ValueNode* value = pduValues_.value(position);
    TypeNode* type = value != nullptr ? value->type() : pduType();
    const bool valid = value != nullptr;
    const QString name = nodeName(type, pduValues_.size() > 1 ? position : -1, nullptr, nullptr, true, valid);
    auto* node = new Node(nullptr, type, value, name, position, true);
    // A message checked where it was decoded keeps that verdict for its first row.
    bool checked = false;
    if (rowRecords_ != nullptr && position < rowRecords_->size() && value != nullptr &&
        !constraintCheckingDisabled_ && rowRecords_->at(position) != nullptr) {
        bool valid = true;
        QString why;
        checked = rowRecords_->at(position)->takeCheckedValidity(&valid, &why);
        if (checked) {
            node->isValid = valid;
            node->validationMessage = why;
            node->ownViolation = !valid && value->constraintMark();
        }
    }
    if (!checked)
        node->checkValidity(constraintCheckingDisabled_, nullptr);
    if (!node->isValid)
        addInvalidPath(QVector<int>{-1, position});
    return node;
}

namespace {

// The container of unknown extensions holds no kept encoding: its list is empty.
bool keepsNoEncodings(ValueNode* container) {
    if (container == nullptr)
        return true;
    for (ValueNode* part : container->children())
        if (part != nullptr && part->type() != nullptr && part->type()->isList() && !part->children().isEmpty())
            return false;
    return true;
}

// A stashed text that brings nothing back: none, or the notation of an empty container.
bool isEmptyExtensionText(const QString& text) {
    if (text.isNull())
        return true;
    QString compact = text;
    compact.remove(QRegularExpression(QStringLiteral("\\s")));
    return compact == QLatin1String("{extMask''B,extList{}}");
}

}  // namespace

QList<Node*> ValueEditor::createChildNodes(Node* parent) {
    QList<Node*> rows;
    if (parent == nullptr)
        return rows;
    if (parent->isRoot()) {
        for (int p = 0; p < pduValues_.size(); ++p)
            rows.append(createPduNode(p));
        return rows;
    }
    // The stash of a PDU is filled when its rows are first built (not again for the later
    // batches of a list): the rows below consult it.
    if (parent->isPduNode() && parent->childCount() <= 0)
        collectUnknownExtensions(parent->pduIndex(), pduValues_.value(parent->pduIndex()));
    ValueNode* value = parent->valueNode() != nullptr ? parent->valueNode() : parent->defaultValueNode();
    if (value == nullptr || parent->isUnknownExtension || value->type() == nullptr)
        return rows;
    TypeNode* parentType = value->type();
    const QList<TypeComponent*>& components = parentType->components();
    // A list's rows come a batch at a time after those the row has: its elements' value nodes
    // are built for the rows made, not for the whole list.
    const bool list = parentType->isList();
    const PtrList<ValueNode>* all = list ? nullptr : &value->children();
    const int begin = list ? qMax(parent->childCount(), 0) : 0;
    const int end = list ? qMin(value->childCount(), begin + ListRowBatch) : all->size();
    for (int i = begin; i < end; ++i) {
        ValueNode* child = list ? value->childAt(i) : all->at(i);
        const int c = child != nullptr && child->index() >= 0 ? child->index() : i;
        TypeComponent* component = c < components.size() ? components.at(c) : nullptr;
        if (parentType->isList())
            component = components.value(0);
        TypeNode* type = component != nullptr ? component->type() : (child != nullptr ? child->type() : nullptr);
        const bool valid = child != nullptr && child->type() != nullptr;
        QString name;
        if (parentType->isList() && component != nullptr && !component->identifier().isEmpty())
            name = QStringLiteral("%1 %2").arg(component->identifier()).arg(c + 1);
        else if (parentType->isList())
            name = nodeName(type, c, nullptr, parentType, false, valid);
        else
            name = nodeName(type, c, component, parentType, false, valid);
        // An unknown extension that keeps nothing (absent, or its container empty) has a row
        // only while an old text of it is stashed.
        if (name == QLatin1String("unknown extension") && (child == nullptr || keepsNoEncodings(child)) &&
            isEmptyExtensionText(stashedExtension(levelPathOf(value, i, parent->pduIndex()))))
            continue;
        auto* row = new Node(parentType->isList() ? nullptr : component, type, child, name, parent->pduIndex(), false);
        row->setComponentIndex(parentType->isList() ? i : c);
        row->isUnknownExtension = name == QLatin1String("unknown extension") || name == QLatin1String("unknown alternative");
        if (!parentType->isList() && component != nullptr && component->isOptional()) {
            if (ValueNode* defaultValue = component->defaultValue()) {
                row->setDefaultValue(defaultValue);
            } else {
                row->isOptional = true;
                if (child == nullptr)
                    row->setCheckState(0);
            }
        }
        row->checkValidity(constraintCheckingDisabled_, value);
        if (!row->isValid)
            addInvalidPath(levelPathOf(value, i, parent->pduIndex()).rows());
        rows.append(row);
    }
    return rows;
}

Node* ValueEditor::pduNodeOf(Node* node) const {
    while (node != nullptr && !node->isRoot() && !node->isPduNode())
        node = node->parentNode();
    return node != nullptr && !node->isRoot() ? node : nullptr;
}

namespace {

// The PDU position is kept by every row of the PDU.
void setPduIndexBelow(Node* node, int position) {
    node->setPduIndex(position);
    for (int row = 0; row < node->childCount(); ++row)
        setPduIndexBelow(node->childNode(row), position);
}

}  // namespace

void ValueEditor::renumberPdus(int from, int to) {
    Node* root = model_->root();
    for (int r = from; root != nullptr && r < to && r < root->childCount(); ++r) {
        Node* old = root->childNode(r);
        TypeNode* type = old->typeNode();
        QString name = type != nullptr ? type->name() : QString();
        if (!name.isEmpty() && name.at(0).isDigit())
            name = type->kindName();
        // The row keeps its children and record; only its position and name change.
        setPduIndexBelow(old, r);
        old->setName(QStringLiteral("%1 %2").arg(name).arg(r + 1));
        const QModelIndex index = model_->indexOf(old);
        Q_EMIT model_->dataChanged(index, index.sibling(index.row(), 0));
    }
    if (ValueEditor* other = buddy_.data())
        recompareBuddyPdus(from, qMax(to, other->model_->root() != nullptr ? other->model_->root()->childCount() : 0));
}

void ValueEditor::removePduValue(int position) {
    if (position < 0 || position >= pduValues_.size())
        return;
    Node* root = model_->root();
    if (Node* row = root->childNode(position)) {
        if (currentPduRow_ == position) {
            viewer_->showDetails(nullptr, nullptr, -1);
            currentPduRow_ = -1;
        }
        model_->removeItem(row, true);
    }
    shiftInvalidPduPaths(position, -1);
    delete pduValues_.takeAt(position);
    renumberPdus(position, root->childCount());
    refreshNode(root, ValueEditorUndoCommand::DeleteCommand, position);
}

void ValueEditor::insertPduValue(int position, const QString& notation) {
    TypeNode* type = pduType();
    if (type == nullptr)
        throw Exception(tr("The PDU type is not known."));
    position = qBound(0, position, pduValues_.size());
    std::unique_ptr<ValueNode> value;
    if (!notation.isEmpty()) {
        RuntimeCoder coder(type->session());
        coder.encodingRule = RuleValueNotation;
        coder.pduType = type;
        ValueNode* read = nullptr;
        if (coder.decodeText(notation, &read) != 0 || read == nullptr) {
            delete read;
            throw Exception(tr("Invalid value '%1': %2").arg(notation, coder.errorText));
        }
        value.reset(read);
    } else {
        value.reset(new ValueNode(type));
        value->createEmptyValue();
    }
    pduValues_.insert(position, value.release());
    shiftInvalidPduPaths(-1, position);
    Node* root = model_->root();
    Node* row = createPduNode(position);
    model_->insertItem(row, root, position);
    renumberPdus(0, root->childCount());
    model_->encodePduNode(row);
    refreshNode(root, notation.isEmpty() ? ValueEditorUndoCommand::InsertChildCommand
                                         : ValueEditorUndoCommand::InsertChildWithValueCommand,
                position);
}

// ---- editing ----

bool ValueEditor::pushCommand(QUndoCommand* command, const QString& description) {
    lastCommand_ = dynamic_cast<ValueEditorUndoCommand*>(command);
    // QUndoStack::push runs the first redo before it takes the command: a redo that throws
    // leaves the stack as it was and the command with this editor, which deletes it.
    try {
        undoStack_.push(command);
    } catch (const Exception& failure) {
        lastCommand_ = nullptr;
        delete command;
        postError(tr("Failed to assign the value.\n%1").arg(failure.message()),
                  document() != nullptr ? document()->project() : nullptr);
        if (!description.isNull())
            showStatus(description + tr(" failed"));
        return false;
    }
    if (!description.isNull())
        showStatus(description + tr(" succeeded"));
    emitChanged();
    return true;
}

void ValueEditor::undo() {
    // The stash entries the command took out come back with the refresh its undo causes.
    if (auto* command = dynamic_cast<const ValueEditorUndoCommand*>(undoStack_.command(undoStack_.index() - 1)))
        for (const UnkExtLevelPath& entry : command->affectedPaths())
            if (!restoredExtensions_.contains(entry))
                restoredExtensions_.append(entry);
    try {
        undoStack_.undo();
    } catch (const Exception& failure) {
        // The command's path no longer names a row: the stack stays where it was.
        postError(tr("Failed to assign the value.\n%1").arg(failure.message()),
                  document() != nullptr ? document()->project() : nullptr);
    }
    emitChanged();
}

void ValueEditor::redo() {
    try {
        undoStack_.redo();
    } catch (const Exception& failure) {
        postError(tr("Failed to assign the value.\n%1").arg(failure.message()),
                  document() != nullptr ? document()->project() : nullptr);
    }
    emitChanged();
}

QList<LevelPath> ValueEditor::pathsUnder(const QList<LevelPath>& paths, const LevelPath& path) {
    QList<LevelPath> under;
    for (const LevelPath& entry : paths)
        if (pathStartsWith(entry, path) && !under.contains(entry))
            under.append(entry);
    return under;
}

void ValueEditor::afterDelete(QList<LevelPath>& paths, const LevelPath& at) {
    shiftPathsAfterDelete(paths, at, [](const LevelPath&, const QVector<int>& rows) { return LevelPath(rows); });
}

void ValueEditor::afterInsert(QList<LevelPath>& paths, const LevelPath& at) {
    shiftPathsAfterInsert(paths, at, [](const LevelPath&, const QVector<int>& rows) { return LevelPath(rows); });
}

void ValueEditor::setLevel(QList<LevelPath>& paths, const LevelPath& at) {
    const int k = at.size();
    if (k < 1)
        return;
    for (LevelPath& entry : paths) {
        if (entry.size() > k - 1) {
            QVector<int> rows = entry.rows();
            rows[k - 1] = at.at(k - 1);
            entry = LevelPath(rows);
        }
    }
}

QList<LevelPath> ValueEditor::clipboardPaths() const {
    QList<LevelPath> paths;
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasFormat(QLatin1String(LevelPathMime)))
        return paths;
    // Anything may sit on the clipboard: no more paths than the tree has rows, none deeper
    // than its deepest row (plus the root entry); a list that does not parse is ignored.
    int rows = 0;
    int depth = 0;
    std::function<void(TreeItem*, int)> walk = [&](TreeItem* item, int level) {
        for (TreeItem* child : item->children()) {
            ++rows;
            depth = qMax(depth, level + 1);
            walk(child, level + 1);
        }
    };
    if (model_->root() != nullptr)
        walk(model_->root(), 1);
    if (!readPathList(data->data(QLatin1String(LevelPathMime)), rows, depth, paths))
        paths.clear();
    return paths;
}

void ValueEditor::refreshNode(Node* node, int kind, const QVariant& argument) {
    if (suppressRefresh_ || node == nullptr)
        return;
    if (treeView_->isEditing() && !placingViews_)
        treeView_->closeCellEditor(false);
    QList<LevelPath> expanded = model_->expandedPaths();
    LevelPath current(currentIndex_.sibling(currentIndex_.row(), 0));
    const LevelPath nodePath(static_cast<TreeItem*>(node));
    // A node below a PDU row goes with the rows rebuilt below: only what was read of it before
    // is used after that.
    const bool nodeIsRoot = node->isRoot();
    const int scroll = treeView_->verticalScrollBar()->value();
    updatePathLists(node, kind, argument);
    Node* finished = nullptr;
    if (!nodeIsRoot) {
        finished = pduNodeOf(node);
        viewer_->showDetails(nullptr, nullptr, -1);
        currentPduRow_ = -1;
        {
            QSignalBlocker blocker(treeView_->selectionModel());
            model_->removeAllChildren(finished);
        }
    } else if (kind == ValueEditorUndoCommand::InsertChildCommand ||
               kind == ValueEditorUndoCommand::AppendPDUCommand) {
        finished = node->childNode(argument.toInt());
    } else if (kind == ValueEditorUndoCommand::InsertChildWithValueCommand) {
        finished = node->childNode(argument.userType() == qMetaTypeId<ChildWithValueCommandState>()
                                       ? argument.value<ChildWithValueCommandState>().index
                                       : argument.toInt());
    } else if (kind == ValueEditorUndoCommand::Move) {
        finished = node->childNode(argument.toStringList().value(1).toInt());
    }
    if (finished != nullptr) {
        recordRefreshedValidity(finished);
        model_->encodePduNode(finished);
        const QModelIndex index = model_->indexOf(finished);
        if (model_->canFetchMore(index))
            model_->fetchMore(index);
        Q_EMIT model_->dataChanged(index, index.sibling(index.row(), ValueTreeModel::EncodingColumn));
        recompareBuddyPdus(finished->row(), finished->row() + 1);
    }
    using C = ValueEditorUndoCommand;
    switch (kind) {
        case C::DeleteCommand:
            if (!nodeIsRoot) {
                QVector<int> rows = nodePath.rows();
                rows.append(argument.toInt());
                afterDelete(expanded, LevelPath(rows));
            } else if (!current.isEmpty()) {
                afterDelete(expanded, current);
            }
            break;
        case C::InsertChildCommand:
        case C::InsertChildWithValueCommand:
        case C::AppendPDUCommand: {
            QVector<int> rows = nodePath.rows();
            rows.append(argument.userType() == qMetaTypeId<ChildWithValueCommandState>()
                            ? argument.value<ChildWithValueCommandState>().index
                            : argument.toInt());
            afterInsert(expanded, LevelPath(rows));
            if (kind == C::InsertChildWithValueCommand) {
                QList<LevelPath> copied = clipboardPaths();
                setLevel(copied, LevelPath(rows));
                for (const LevelPath& path : copied)
                    if (!expanded.contains(path))
                        expanded.append(path);
            }
            break;
        }
        case C::Move: {
            const QStringList moves = argument.toStringList();
            if (moves.size() == 2) {
                QVector<int> from = nodePath.rows();
                QVector<int> to = from;
                from.append(moves.at(0).toInt());
                to.append(moves.at(1).toInt());
                movePaths(expanded, LevelPath(from), LevelPath(to));
            }
            break;
        }
        default:
            break;
    }
    treeView_->expandPaths(expanded);
    // A new PDU row is selected itself; other changes select by the current path.
    const QModelIndex select = nodeIsRoot && finished != nullptr ? model_->indexOf(finished)
                                                                     : indexToSelectAfter(kind, argument, current, finished);
    if (select.isValid())
        setCurrentIndex(select);
    else if (model_->nodeFromIndex(currentIndex_) == nullptr)
        currentIndex_ = treeView_->currentIndex();
    treeView_->verticalScrollBar()->setValue(scroll);
    updateEncodingViewer();
    treeView_->setFocus(Qt::OtherFocusReason);
    hideNotificationBarWhenValid();
}

QModelIndex ValueEditor::indexToSelectAfter(int kind, const QVariant& argument, LevelPath current, Node* finished) {
    using C = ValueEditorUndoCommand;
    if (current.isEmpty())
        return finished != nullptr && (kind == C::InsertChildWithValueCommand || kind == C::AppendPDUCommand ||
                                       kind == C::InsertChildCommand)
                   ? model_->indexOf(finished)
                   : QModelIndex();
    if (kind == C::InsertChildCommand || kind == C::InsertChildWithValueCommand) {
        QVector<int> rows = current.rows();
        rows.last() = argument.userType() == qMetaTypeId<ChildWithValueCommandState>()
                          ? argument.value<ChildWithValueCommandState>().index
                          : argument.toInt();
        return model_->indexFromPath(LevelPath(rows));
    }
    if (kind == C::DeleteCommand) {
        QVector<int> rows = current.rows();
        if (rows.size() < 2)
            return QModelIndex();
        if (rows.last() < 1)
            rows.removeLast();
        else
            --rows.last();
        if (rows.size() < 2)
            return QModelIndex();
        return model_->indexFromPath(LevelPath(rows));
    }
    if (kind == C::AppendPDUCommand && finished != nullptr)
        return model_->indexOf(finished);
    const QModelIndex found = model_->indexFromPath(current);
    return found;
}

void ValueEditor::copyToClipboard() {
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node == nullptr)
        return;
    auto* data = new QMimeData;
    data->setText(node->valueNotation());
    const LevelPath path(static_cast<TreeItem*>(node));
    data->setData(QLatin1String(LevelPathMime), writePathList(pathsUnder(model_->expandedPaths(), path)));
    QApplication::clipboard()->setMimeData(data);
}

void ValueEditor::insertSibling(int mode) {
    Node* root = model_->root();
    if (root == nullptr)
        return;
    using C = ValueEditorUndoCommand;
    const QModelIndexList selected = treeView_->selectionModel()->selectedRows();
    if (mode == 4 && selected.isEmpty()) {
        pushCommand(new C(model_, tr("New PDU"), LevelPath(static_cast<TreeItem*>(root)), C::AppendPDUCommand,
                          QString(), QString::number(pduValues_.size())),
                    tr("Insert"));
        return;
    }
    if (mode == 4)
        mode = 3;
    Node* reference = !selected.isEmpty() ? model_->nodeFromIndex(selected.first()) : root->childNode(root->childCount() - 1);
    if (reference == nullptr || reference->parentNode() == nullptr)
        return;
    const int p = reference->row() + (mode == 0 || mode == 2 ? 0 : 1);
    const LevelPath parentPath(static_cast<TreeItem*>(reference->parentNode()));
    const QString name = reference->text(0);
    if (mode <= 1) {
        pushCommand(new C(model_, name, parentPath, C::InsertChildCommand, QString(), QString::number(p)), tr("Insert"));
    } else {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        const QString text = data != nullptr ? data->text() : QString();
        pushCommand(new C(model_, name, parentPath, C::InsertChildWithValueCommand, QString::number(p), text),
                    tr("Insert"));
    }
}

void ValueEditor::onInsertNew() {
    if (!currentIndex_.isValid()) {
        insertSibling(4);
        return;
    }
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node != nullptr && (node->allowedOperations() & 4) != 0)
        insertSibling(0);
}

void ValueEditor::onInsertNewBelow() { insertSibling(1); }

void ValueEditor::onInsertFromClipboardAbove() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data == nullptr || !data->hasText())
        return;
    if (!currentIndex_.isValid()) {
        insertSibling(3);
        return;
    }
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node != nullptr && (node->allowedOperations() & 4) != 0)
        insertSibling(2);
}

void ValueEditor::onInsertFromClipboardBelow() {
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (data != nullptr && data->hasText())
        insertSibling(3);
}

void ValueEditor::onDelete() {
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node == nullptr || node->isRoot())
        return;
    using C = ValueEditorUndoCommand;
    const LevelPath path(static_cast<TreeItem*>(node));
    if (!node->isOptional && node->defaultValueNode() != nullptr) {
        if (node->valueNode() != nullptr)
            pushCommand(new C(model_, node->text(0), path, C::ValueToDefaultCommand, node->valueNotation(), QString()),
                        tr("Delete"));
        return;
    }
    if (!node->isOptional) {
        Node* parent = node->parentNode();
        if (parent == nullptr)
            return;
        if (parent->isRoot() && pduValues_.size() == 1) {
            const QString text = tr("You cannot delete all records in the Value Editor;\nat least one must remain.\n");
            showStatus(text);
            std::unique_ptr<ApplicationSettings> own;
            ApplicationSettings& settings = *valueEditorSettings(own);
            if (settings.showWarningToPreventLastPduDeletion()) {
                QMessageBox box(QMessageBox::Warning, tr("Cannot delete all PDUs!"), text, QMessageBox::Ok, this);
                auto* check = new QCheckBox(tr("Do not show this dialog again"), &box);
                if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
                    grid->addWidget(check, grid->rowCount() - 2, box.iconPixmap().isNull() ? 0 : 1);
                PromptService::execBox(box);
                if (check->isChecked())
                    settings.setShowWarningToPreventLastPduDeletion(false);
            }
            return;
        }
        pushCommand(new C(model_, node->text(0), LevelPath(static_cast<TreeItem*>(parent)), C::DeleteCommand,
                          node->valueNotation(), QString::number(node->row())),
                    tr("Delete"));
        return;
    }
    if (node->valueNode() != nullptr)
        pushCommand(new C(model_, node->text(0), path, C::ValueToNullCommand, node->valueNotation(), QString()),
                    tr("Delete"));
}

void ValueEditor::onDeleteKey() {
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node != nullptr && (node->allowedOperations() & 16) != 0)
        onDelete();
}

void ValueEditor::onAddComponent() {
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (node == nullptr)
        return;
    using C = ValueEditorUndoCommand;
    const LevelPath path(static_cast<TreeItem*>(node));
    if (node->isOptional && node->checkState() == 0)
        pushCommand(new C(model_, node->text(0), path, C::NullToValueCommand, QString(), QString()),
                    tr("Add New Component"));
    else if (node->typeNode() != nullptr && node->typeNode()->isList()) {
        // The elements of the value, not the rows built so far (none while the row is closed).
        ValueNode* value = node->valueNode() != nullptr ? node->valueNode() : node->defaultValueNode();
        const int elements = value != nullptr ? value->childCount() : node->childCount();
        pushCommand(new C(model_, node->text(0), path, C::SetChildCountCommand, node->valueNotation(),
                          QString::number(elements + 1)),
                    tr("Add New Component"));
    }
}

void ValueEditor::cut() {
    if (encodingViewerFocused_) {
        viewer_->cut();
        return;
    }
    if (!currentIndex_.isValid())
        return;
    copyToClipboard();
    onDelete();
}

void ValueEditor::copy() {
    if (encodingViewerFocused_) {
        viewer_->copy();
        return;
    }
    if (currentIndex_.isValid())
        copyToClipboard();
}

void ValueEditor::paste() {
    if (!canPaste() || !currentIndex_.isValid())
        return;
    Node* node = model_->nodeFromIndex(currentIndex_);
    const QString text = QApplication::clipboard()->mimeData()->text();
    using C = ValueEditorUndoCommand;
    const LevelPath path(static_cast<TreeItem*>(node));
    if (node->isOptional && node->checkState() == 0)
        pushCommand(new C(model_, node->text(0), path, C::NullToValueCommand, QString(), text), tr("Paste"));
    else
        pushCommand(new C(model_, node->text(0), path, C::ValueToValueCommand, node->valueText(), text), tr("Paste"));
}

bool ValueEditor::find(FindRequestData* _findRequestData) {
    return encodingViewerFocused_ ? viewer_->find(_findRequestData) : treeView_->find(_findRequestData);
}

void ValueEditor::selectAll() {
    if (encodingViewerFocused_)
        viewer_->selectAll();
}

void ValueEditor::onFocusOut() {
    if (treeView_->isEditing() && !placingViews_)
        treeView_->closeCellEditor(true);
}

// ---- columns and the encoding viewer ----

void ValueEditor::setupColumns() {
    auto* file = dynamic_cast<EncodingFile*>(document());
    const int rule = file != nullptr ? file->rule() : -1;
    if (rule == RuleCsv || rule == RuleValueNotation) {
        for (int column = ValueTreeModel::OffsetColumn; column <= ValueTreeModel::EncodingColumn; ++column)
            model_->setColumn(column, ColumnInfo(QString(), QString(), false, true));
    } else {
        ColumnInfo info = model_->columnLayout().columns.value(ValueTreeModel::EncodingColumn);
        info.title = EncodingRules::name(rule) + tr(" Encoding");
        model_->setColumn(ValueTreeModel::EncodingColumn, info);
    }
    std::unique_ptr<ApplicationSettings> own;
    const QByteArray state = valueEditorSettings(own)->value(columnStateKey()).toByteArray();
    // Without a stored layout the first column follows the expanded rows (the tree view).
    if (!state.isEmpty())
        treeView_->restoreHeaderState(state);
    updateEncodingColumnVisibility();
}

void ValueEditor::updateEncodingColumnVisibility() {
    for (int column = ValueTreeModel::OffsetColumn; column <= ValueTreeModel::EncodingColumn; ++column)
        treeView_->setColumnHidden(column, model_->columnLayout().columns.value(column).hidden);
}

void ValueEditor::updateEncodingColumn() {
    // The viewer may show a record that the new encodings replace.
    viewer_->showDetails(nullptr, nullptr, -1);
    currentPduRow_ = -1;
    Node* root = model_->root();
    for (int row = 0; root != nullptr && row < root->childCount(); ++row)
        model_->encodePduNode(root->childNode(row));
    treeView_->viewport()->update();
    updateEncodingViewer();
}

void ValueEditor::initEncodingViewer() {
    currentPduRow_ = -1;
    auto* file = dynamic_cast<EncodingFile*>(document());
    Asn1Project* project = document() != nullptr ? document()->project() : nullptr;
    if (viewerCoder_ == nullptr && project != nullptr)
        viewerCoder_ = project->createRuntimeCoder();
    viewerRule_ = file != nullptr ? file->rule() : -1;
    if (file == nullptr || viewerRule_ == RuleCsv || viewerRule_ == RuleValueNotation) {
        // Text forms are shown in the first encoding rule the project selects.
        viewerRule_ = -1;
        const QList<int> rules = project != nullptr ? project->availableEncodingRules() : QList<int>();
        for (int candidate : rules)
            if (candidate != RuleCsv && candidate != RuleValueNotation) {
                viewerRule_ = candidate;
                break;
            }
    }
    if (file != nullptr && viewerCoder_ != nullptr && project != nullptr)
        viewerCoder_->pduType = file->pduName().isEmpty() ? nullptr : project->runtimeSession().findType(file->pduName());
    // A collapsed viewer pane opens again for the new document.
    if (viewer_->height() == 0)
        splitter_->expand(1);
    updateEncodingViewer();
}

Node* ValueEditor::currentPduNode() const {
    if (Node* pdu = pduNodeOf(model_->nodeFromIndex(currentIndex_)))
        return pdu;
    Node* root = model_->root();
    return currentPduRow_ >= 0 && root != nullptr && currentPduRow_ < root->childCount() ? root->childNode(currentPduRow_)
                                                                                         : nullptr;
}

bool ValueEditor::isViewerShown() const { return !viewer_->isHidden() && viewer_->height() >= 10; }

void ValueEditor::updateEncodingViewer() {
    if (!isViewerShown())
        return;
    // The viewer lets go of the old encoding before it is deleted.
    Asn1Encoding* old = viewerEncoding_;
    viewerEncoding_ = nullptr;
    Node* pdu = currentPduNode();
    if (pdu == nullptr || old != nullptr)
        viewer_->showDetails(nullptr, nullptr, viewerRule_);
    delete old;
    if (pdu == nullptr) {
        currentPduRow_ = -1;
        return;
    }
    currentPduRow_ = pdu->row();
    auto* file = dynamic_cast<EncodingFile*>(document());
    Asn1Project* project = document() != nullptr ? document()->project() : nullptr;
    const QString fileName = document() != nullptr ? document()->fileName() : QString();
    QString unavailable;
    try {
        OperationNotifier busy(tr("Updating the Encoding Viewer"), true);
        Asn1Encoding* shown = nullptr;
        std::unique_ptr<ApplicationSettings> own;
        const bool unchecked = valueEditorSettings(own)->disableConstrCheckingForEncodingViewer();
        ValueNode* value = pdu->valueNode();
        if (file != nullptr && viewerRule_ == file->rule() && pdu->encodingRecord() != nullptr) {
            // The bytes as the file holds them, unless a violation hides them from a viewer that
            // checks constraints.
            if (invalidPaths_.isEmpty() || unchecked)
                shown = pdu->encodingRecord();
        } else if (viewerCoder_ != nullptr && value != nullptr && !value->hasEncoding() && viewerRule_ >= 0) {
            if (project == nullptr || !project->isEncodingRuleAvailable(viewerRule_)) {
                unavailable = tr("Selected set of encoding rules is not available! Check project settings.");
            } else {
                RuntimeFlagsSaver saver(viewerCoder_->session);
                viewerCoder_->prepareForValueCoding();
                viewerCoder_->setEncodingRule(viewerRule_);
                viewerCoder_->encodingRule = viewerRule_;
                if (unchecked)
                    viewerCoder_->setConstrain(true);
                Asn1Encoding* record = nullptr;
                if (viewerCoder_->encodeToRecord(value, &record) != 0) {
                    delete record;
                    postError(tr("'%1' Encoding Viewer: Failed to encode the PDU value:\n%2")
                                  .arg(fileName, viewerCoder_->errorText),
                              project);
                } else {
                    viewerEncoding_ = record;
                    shown = record;
                }
            }
        }
        viewer_->showDetails(shown, project, viewerRule_);
        highlightCurrentInViewer();
    } catch (const Exception& failure) {
        postError(tr("'%1' Encoding Viewer: Failed to encode the value:\n%2").arg(fileName, failure.message()), project);
    }
    // After the busy note, so that "Ready" does not cover it.
    if (!unavailable.isEmpty())
        showStatus(unavailable);
}

void ValueEditor::highlightCurrentInViewer() {
    if (!isViewerShown())
        return;
    Node* node = model_->nodeFromIndex(currentIndex_);
    if (viewer_->isPerDetailsMode(viewer_->rule())) {
        // The row path from the PDU row down.
        QVector<int> rows;
        for (Node* at = node; at != nullptr && !at->isRoot(); at = at->parentNode())
            rows.prepend(at->row());
        const QVariant check = currentIndex_.sibling(currentIndex_.row(), 0).data(Qt::CheckStateRole);
        const bool absent = !currentIndex_.isValid() || (check.isValid() && check.toInt() == Qt::Unchecked);
        viewer_->selectFieldByPath(LevelPath(rows), absent);
        return;
    }
    viewer_->selectValueBytes(node != nullptr ? node->valueNode() : nullptr);
}

void ValueEditor::on_encodingViewer_encodingRuleChanged(EncodingRule rule) {
    if (int(rule) == viewerRule_)
        return;
    viewerRule_ = rule;
    updateEncodingViewer();
}

void ValueEditor::setEncodingViewerVisible(bool show) {
    if (show) {
        if (viewer_->height() == 0)
            splitter_->expand(1);
        updateEncodingViewer();
    } else {
        splitter_->collapse(1);
    }
}

void ValueEditor::on_encodingViewer_encodingDoubleclicked(Asn1Encoding* encoding, int byte, int bit,
                                                          QString levelPath) {
    Q_UNUSED(levelPath);
    if (encoding == nullptr)
        return;
    FieldAnnotation* annotation = encoding->annotationAt(byte, bit);
    ValueNode* value = annotation != nullptr ? annotation->node() : nullptr;
    if (value == nullptr || currentPduRow_ < 0)
        return;
    // The chain of values from the PDU down to the field, then the rows that show them.
    QList<ValueNode*> chain;
    for (ValueNode* at = value; at != nullptr; at = at->parent())
        chain.prepend(at);
    Node* row = model_->root() != nullptr ? model_->root()->childNode(currentPduRow_) : nullptr;
    if (row == nullptr || chain.isEmpty() || row->valueNode() != chain.first())
        return;
    for (int i = 1; i < chain.size() && row != nullptr; ++i) {
        const QModelIndex index = model_->indexOf(row);
        if (model_->canFetchMore(index))
            model_->fetchMore(index);
        Node* next = nullptr;
        for (int r = 0; r < row->childCount() && next == nullptr; ++r)
            if (row->childNode(r)->valueNode() == chain.at(i))
                next = row->childNode(r);
        row = next;
    }
    if (row == nullptr)
        return;
    const QModelIndex index = model_->indexOf(row);
    treeView_->ensureVisible(index);
    setCurrentIndex(index);
}
