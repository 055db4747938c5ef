#include "ide/wizards/wizard_file_list_model.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QPointer>

#include <algorithm>

#include "ide/app/operation_notifier.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/project/encoding_file_options.h"
#include "ide/wizards/wizard_file_list_view.h"

WizardFileListModel::WizardFileListModel(WizardFileListView* view, int columnCount, FileKind kind)
    : QAbstractTableModel(view), view_(view), columnCount_(columnCount), kind_(kind) {}

WizardFileListModel::~WizardFileListModel() { qDeleteAll(rows_); }

int WizardFileListModel::rowCount(const QModelIndex&) const { return rows_.size(); }

int WizardFileListModel::columnCount(const QModelIndex&) const { return columnCount_; }

QVariant WizardFileListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rows_.size()) return QVariant();
    const WizardFileEntry* row = rows_.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0) {
            int cut = row->path.lastIndexOf(QDir::separator());
            if (cut < 0) cut = row->path.lastIndexOf(QLatin1Char('/'));
            return cut < 0 ? row->path : row->path.mid(cut + 1);
        }
        if (index.column() == 1) return row->encodingRules;
        if (index.column() == 2) return row->fileFormat;
        return QVariant();
    case Qt::DecorationRole:
        if (index.column() != 0) return QVariant();
        return kind_ == User ? fileIconForPath(row->path) : fileKindIcon(kind_);
    case Qt::ToolTipRole:
        return index.column() == 0 ? QVariant(row->path) : QVariant();
    default:
        return QVariant();
    }
}

bool WizardFileListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rows_.size()) return false;
    WizardFileEntry changed = *rows_.at(index.row());
    bool formatToo = false;
    switch (index.column()) {
    case 0:
        changed.path = value.toString();
        break;
    case 1: {
        const int oldRule = EncodingRules::indexFromName(changed.encodingRules);
        const int newRule = EncodingRules::indexFromName(value.toString());
        if (newRule == RuleCsv) {
            changed.fileFormat = QStringLiteral("AUTO");
            formatToo = true;
        } else if (!(isBinaryEncodingRule(oldRule) && isBinaryEncodingRule(newRule))) {
            changed.fileFormat = isBinaryEncodingRule(newRule) ? QStringLiteral("Binary") : QString();
            formatToo = true;
        }
        changed.encodingRules = value.toString();
        break;
    }
    case 2:
        changed.fileFormat = value.toString();
        break;
    default:
        return false;
    }
    *rows_[index.row()] = changed;
    emit dataChanged(index, formatToo ? this->index(index.row(), 2) : index);
    return true;
}

QVariant WizardFileListModel::headerData(int section, Qt::Orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    switch (section) {
    case 0: return QObject::tr("File Name");
    case 1: return QObject::tr("Encoding Rules       ");
    case 2: return QObject::tr("File Format");
    default: return QVariant();
    }
}

Qt::ItemFlags WizardFileListModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags result = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() != 0 && !data(index, Qt::DisplayRole).toString().isEmpty())
        result |= Qt::ItemIsEditable;
    return result;
}

bool WizardFileListModel::insertRows(int row, int count, const QModelIndex&) {
    beginInsertRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) rows_.insert(row, new WizardFileEntry);
    endInsertRows();
    return true;
}

bool WizardFileListModel::removeRows(int row, int count, const QModelIndex&) {
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    for (int i = 0; i < count; ++i) {
        if (row >= 0 && row < rows_.size()) delete rows_.takeAt(row);
    }
    endRemoveRows();
    return true;
}

QString WizardFileListModel::sortKey(int row, int column) const {
    const QString name = data(index(row, 0), Qt::DisplayRole).toString().toLower();
    const QString path = data(index(row, 0), Qt::ToolTipRole).toString().toLower();
    QString key = name + path;
    if (column > 0) {
        const QString text = data(index(row, column), Qt::DisplayRole).toString().toLower();
        key.prepend(text.isEmpty() ? QStringLiteral("!") : text);
    }
    return key;
}

void WizardFileListModel::sort(int column, Qt::SortOrder order) {
    if (rows_.size() < 2) return;
    if (view_ != nullptr) view_->saveSelection();
    OperationNotifier notice(QObject::tr("Sorting"), true);
    beginResetModel();
    // Two rows may have equal keys (paths that differ in letter case only): a stable sort keeps
    // both, in the order they stood.
    QList<QPair<QString, WizardFileEntry*>> keyed;
    for (int row = 0; row < rows_.size(); ++row) keyed << qMakePair(sortKey(row, column), rows_.at(row));
    if (order == Qt::AscendingOrder) {
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    } else {
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return b.first < a.first; });
    }
    rows_.clear();
    for (const auto& item : keyed) rows_ << item.second;
    endResetModel();
    if (view_ != nullptr && !view_->horizontalHeader()->isSortIndicatorShown())
        view_->horizontalHeader()->setSortIndicatorShown(true);
}

// ---------------------------------------------------------------------------------------------

WizardComboBoxDelegate::WizardComboBoxDelegate(QObject* parent) : QItemDelegate(parent) {}

QWidget* WizardComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    if (!index.isValid() || (index.column() != 1 && index.column() != 2))
        return QItemDelegate::createEditor(parent, option, index);
    QComboBox* box = nullptr;
    if (index.column() == 1) {
        box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("WizardEncodingRulesComboBox"));
        for (int rule = 0; rule < EncodingRuleCount; ++rule) box->addItem(EncodingRules::name(rule));
        box->setMaxVisibleItems(box->count());
    } else {
        const int rule = EncodingRules::indexFromName(index.sibling(index.row(), 1).data(Qt::DisplayRole).toString());
        QStringList formats;
        if (isBinaryEncodingRule(rule)) {
            formats << tr("Binary") << tr("Hex");
        } else if (rule == RuleCsv) {
            formats << tr("AUTO") << tr("Text") << tr("UTF-8");
        } else {
            return QItemDelegate::createEditor(parent, option, index);
        }
        box = new QComboBox(parent);
        box->setObjectName(QStringLiteral("WizardFileFormatComboBox"));
        box->addItems(formats);
    }
    connect(box, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &WizardComboBoxDelegate::commitAndCloseEditor);
    return box;
}

void WizardComboBoxDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* box = qobject_cast<QComboBox*>(editor);
    if (!index.isValid() || index.column() == 0 || box == nullptr) {
        QItemDelegate::setEditorData(editor, index);
        return;
    }
    const int found = box->findText(index.data(Qt::DisplayRole).toString(), Qt::MatchFixedString | Qt::MatchCaseSensitive);
    // Loading the editor is no pick: the choice is not committed.
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(found >= 0 ? found : 0);
}

void WizardComboBoxDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const {
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        model->setData(index, box->currentText(), Qt::EditRole);
        return;
    }
    QItemDelegate::setModelData(editor, model, index);
}

void WizardComboBoxDelegate::commitAndCloseEditor(int) {
    QPointer<QComboBox> box = qobject_cast<QComboBox*>(sender());
    if (box == nullptr) return;
    // A pick in the drop-down list arrives while the list still handles the click (and may run
    // an event loop of its own while it closes): the editor is stored and closed right after.
    QMetaObject::invokeMethod(
        this,
        [this, box] {
            if (box == nullptr) return;
            emit commitData(box);
            emit closeEditor(box, QAbstractItemDelegate::NoHint);
        },
        Qt::QueuedConnection);
}
