#include "ide/toolchains/product_search_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QVBoxLayout>

#include "ide/app/main_window_services.h"

ProductSearchTableModel::ProductSearchTableModel(QList<FoundProductVersion>* versions, QObject* parent)
    : QAbstractTableModel(parent), versions_(versions) {}

int ProductSearchTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() || versions_ == nullptr) return 0;
    return versions_->size();
}

int ProductSearchTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QVariant ProductSearchTableModel::headerData(int section, Qt::Orientation, int role) const {
    if (role != Qt::DisplayRole) return QVariant();
    switch (section) {
    case 0: return tr("Add");
    case 1: return tr("Make Default");
    case 2: return tr("Version");
    case 3: return tr("Path");
    default: return QVariant();
    }
}

QVariant ProductSearchTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || versions_ == nullptr || index.row() < 0 || index.row() >= versions_->size())
        return QVariant();
    const FoundProductVersion& record = versions_->at(index.row());
    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0: return record.add;
        case 1: return record.makeDefault;
        case 2: return record.versionName;
        case 3: return record.path;
        default: return QVariant();
        }
    }
    if (role == Qt::TextAlignmentRole && index.column() == 2) return int(Qt::AlignCenter);
    return QVariant();
}

bool ProductSearchTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole || versions_ == nullptr || index.row() < 0 ||
        index.row() >= versions_->size())
        return false;
    const int row = index.row();
    FoundProductVersion& record = (*versions_)[row];
    if (index.column() == 0) {
        record.add = value.toBool();
        if (!record.add && record.makeDefault) {
            record.makeDefault = false;
            emit dataChanged(this->index(row, 1), this->index(row, 1));
        }
    } else if (index.column() == 1) {
        record.makeDefault = value.toBool();
        if (record.makeDefault) {
            for (int other = 0; other < versions_->size(); ++other) {
                if (other == row || !(*versions_)[other].makeDefault) continue;
                (*versions_)[other].makeDefault = false;
                emit dataChanged(this->index(other, 1), this->index(other, 1));
            }
            if (!record.add) {
                record.add = true;
                emit dataChanged(this->index(row, 0), this->index(row, 0));
            }
        }
    } else {
        return false;
    }
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags ProductSearchTableModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) & ~Qt::ItemIsSelectable;
}

QRect CheckBoxDelegate::checkBoxRect(const QRect& cell) {
    QStyleOptionButton button;
    const QRect indicator = QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &button);
    return QRect(cell.x() + cell.width() / 2 - indicator.width() / 2,
                 cell.y() + cell.height() / 2 - indicator.height() / 2, indicator.width(), indicator.height());
}

void CheckBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionButton button;
    button.rect = checkBoxRect(option.rect);
    button.state = QStyle::State_Enabled | (index.data(Qt::DisplayRole).toBool() ? QStyle::State_On : QStyle::State_Off);
    QApplication::style()->drawControl(QStyle::CE_CheckBox, &button, painter);
}

bool CheckBoxDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) {
    switch (event->type()) {
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !checkBoxRect(option.rect).contains(mouse->pos())) return false;
        if (event->type() == QEvent::MouseButtonDblClick) return true;
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) return false;
        break;
    }
    default:
        return false;
    }
    return model->setData(index, !index.data(Qt::DisplayRole).toBool(), Qt::EditRole);
}

ProductSearchDialog::ProductSearchDialog(QWidget* parent, const QString& productTitle,
                                         QList<FoundProductVersion>* versions, bool showSearchOnStartup)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ProductSearchDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    verLabel_ = new QLabel(tr("Select the versions you plan to use with the Quillet:"), this);
    verLabel_->setObjectName(QStringLiteral("verLabel"));
    verLabel_->setWordWrap(true);
    verTableView_ = new QTableView(this);
    verTableView_->setObjectName(QStringLiteral("verTableView"));
    searchOnStartupCheckBox_ = new QCheckBox(tr("Search for # versions on startup"), this);
    searchOnStartupCheckBox_->setObjectName(QStringLiteral("searchOnStartupCheckBox"));
    searchOnStartupCheckBox_->setChecked(true);
    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help,
                                      Qt::Horizontal, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(verLabel_);
    layout->addWidget(verTableView_);
    layout->addWidget(searchOnStartupCheckBox_);
    layout->addWidget(buttonBox_);
    resize(600, 234);

    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setProperty("HelpUrl", QStringLiteral("Dialogs.html#Product_Search_Dialog"));
    // The main window shows the page named by the HelpUrl of the dialog above the button box.
    MainWindowServices* services = MainWindowServices::instance();
    if (QWidget* window = services != nullptr ? services->window() : nullptr) {
        if (window->metaObject()->indexOfSlot("showWidgetHelpTopic()") >= 0)
            connect(buttonBox_, SIGNAL(helpRequested()), window, SLOT(showWidgetHelpTopic()));
    }

    setWindowTitle(tr("Installed # Versions Detected").replace(QLatin1Char('#'), productTitle));

    verTableView_->verticalHeader()->hide();
    verTableView_->setModel(new ProductSearchTableModel(versions, this));
    verTableView_->setItemDelegateForColumn(0, new CheckBoxDelegate(this));
    verTableView_->setItemDelegateForColumn(1, new CheckBoxDelegate(this));
    verTableView_->horizontalHeader()->setStretchLastSection(true);

    if (showSearchOnStartup)
        searchOnStartupCheckBox_->setText(searchOnStartupCheckBox_->text().replace(QLatin1Char('#'), productTitle));
    else
        searchOnStartupCheckBox_->hide();
}

bool ProductSearchDialog::searchOnStartup() const { return searchOnStartupCheckBox_->isChecked(); }

void ProductSearchDialog::resizeEvent(QResizeEvent* event) {
    if (!columnsSized_) {
        columnsSized_ = true;
        // The path column stretches over the rest (about 0.4): a fixed 0.4 of the view's width
        // would run past the viewport, which the frame and the vertical scroll bar make
        // narrower, and bring up a horizontal scroll bar.
        const int width = verTableView_->width();
        for (int column = 0; column < 3; ++column) verTableView_->setColumnWidth(column, int(width * 0.2));
    }
    QDialog::resizeEvent(event);
}
