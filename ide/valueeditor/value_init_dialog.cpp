#include "ide/valueeditor/value_init_dialog.h"

#include <climits>
#include <functional>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QTime>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "ide/app/application_settings.h"
#include "ide/app/environment_tables.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "runtime/api/initial_values.h"

// ---------------------------------------------------------------------------------------------
// The two spin boxes

HexSpinBox::HexSpinBox(QWidget* parent)
    : QSpinBox(parent),
      validator_(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{2}")), this)) {
    setRange(0, 255);
}

HexSpinBox::~HexSpinBox() = default;

QValidator::State HexSpinBox::validate(QString& text, int& pos) const { return validator_->validate(text, pos); }

int HexSpinBox::valueFromText(const QString& text) const {
    bool ok = false;
    const int value = text.toInt(&ok, 16);
    return ok ? value : minimum();
}

QString HexSpinBox::textFromValue(int value) const {
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

SingleCharSpinBox::SingleCharSpinBox(QWidget* parent, char minimum, char maximum)
    : QSpinBox(parent), validator_(new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{1}")), this)) {
    setRange(static_cast<signed char>(minimum), static_cast<signed char>(maximum));
}

SingleCharSpinBox::~SingleCharSpinBox() = default;

QValidator::State SingleCharSpinBox::validate(QString& text, int& pos) const {
    return validator_->validate(text, pos);
}

// An empty text (a cleared field) reads as the lowest character.
int SingleCharSpinBox::valueFromText(const QString& text) const {
    if (text.isEmpty()) return minimum();
    return static_cast<unsigned char>(text.at(0).toLatin1());
}

QString SingleCharSpinBox::textFromValue(int value) const { return QString(QChar(value)); }

// ---------------------------------------------------------------------------------------------
// The rows

namespace {

// What column 1 of a row holds, and how the row reads and writes its vector entry.
enum RowKind {
    GroupRow,           // no value
    BooleanRow,         // combo box FALSE, TRUE
    SpinRow,            // spin box
    CheckRow,           // check box in column 0
    LowerBoundRow,      // check box (entry 34) and spin box; the spin box's maximum is row 12's value
    NamedNumberRow,     // check box (entry 29 set when NOT checked) and spin box
    OidComboRow,        // combo box of the root arcs' OID forms
    IriComboRow,        // combo box of the root arcs' IRI forms
    HexRow,             // HexSpinBox
    DateRow,            // date editor: entries 19, 20, 21
    TimeRow,            // time editor: entries 22, 23, 24
    NumericCharRow,     // SingleCharSpinBox '0'..'9'
    OtherCharRow,       // SingleCharSpinBox ' '..127
};

struct RowSpec {
    int parent;  // pre-order number of the parent row, -1 at the top level
    int entry;   // vector entry (the item's type); 0 for group rows
    RowKind kind;
    int minimum;
    int maximum;
};

// The 47 rows in pre-order; the texts are those of environmentTables::valueInitRows.
//   #    parent entry kind             range
const RowSpec kRows[ValueInitDialog::RowCount] = {
    /*  0 BOOLEAN */ {-1, 0, GroupRow, 0, 0},
    /*  1 */ {0, 26, BooleanRow, 0, 1},
    /*  2 BIT STRING */ {-1, 0, GroupRow, 0, 0},
    /*  3 */ {2, 27, SpinRow, 0, 1},
    /*  4 */ {2, 1, SpinRow, 0, INT_MAX},
    /*  5 */ {2, 33, CheckRow, 0, 0},
    /*  6 */ {2, 28, CheckRow, 0, 0},
    /*  7 CHOICE */ {-1, 0, GroupRow, 0, 0},
    /*  8 */ {7, 6, SpinRow, 0, 32767},
    /*  9 ENUMERATED */ {-1, 0, GroupRow, 0, 0},
    /* 10 */ {9, 12, SpinRow, 0, 32767},
    /* 11 INTEGER */ {-1, 0, GroupRow, 0, 0},
    /* 12 */ {11, 9, SpinRow, INT_MIN, INT_MAX},
    /* 13 */ {11, 10, LowerBoundRow, INT_MIN, INT_MAX},
    /* 14 */ {11, 11, NamedNumberRow, 0, 32767},
    /* 15 OBJECT IDENTIFIER */ {-1, 0, GroupRow, 0, 0},
    /* 16 */ {15, 15, OidComboRow, 0, 12},
    /* 17 */ {15, 37, CheckRow, 0, 0},
    /* 18 */ {17, 16, SpinRow, 0, INT_MAX},
    /* 19 */ {17, 17, SpinRow, 0, 99},
    /* 20 OID-IRI */ {-1, 0, GroupRow, 0, 0},
    /* 21 */ {20, 18, IriComboRow, 0, 12},
    /* 22 OCTET STRING */ {-1, 0, GroupRow, 0, 0},
    /* 23 */ {22, 4, HexRow, 0, 255},
    /* 24 */ {22, 5, SpinRow, 0, INT_MAX},
    /* 25 */ {22, 36, CheckRow, 0, 0},
    /* 26 REAL */ {-1, 0, GroupRow, 0, 0},
    /* 27 */ {26, 13, SpinRow, 0, INT_MAX},
    /* 28 */ {26, 14, SpinRow, 0, INT_MAX},
    /* 29 */ {26, 38, CheckRow, 0, 0},
    /* 30 Recursive types */ {-1, 0, GroupRow, 0, 0},
    /* 31 */ {30, 25, SpinRow, 0, 99},
    /* 32 SET and SEQUENCE */ {-1, 0, GroupRow, 0, 0},
    /* 33 */ {32, 30, CheckRow, 0, 0},
    /* 34 */ {32, 31, CheckRow, 0, 0},
    /* 35 */ {32, 32, CheckRow, 0, 0},
    /* 36 SET OF and SEQUENCE OF */ {-1, 0, GroupRow, 0, 0},
    /* 37 */ {36, 7, SpinRow, 0, 65535},
    /* 38 Time types */ {-1, 0, GroupRow, 0, 0},
    /* 39 */ {38, 19, DateRow, 0, 0},
    /* 40 */ {38, 22, TimeRow, 0, 0},
    /* 41 Unrestricted character strings */ {-1, 0, GroupRow, 0, 0},
    /* 42 */ {41, 0, GroupRow, 0, 0},
    /* 43 */ {42, 8, NumericCharRow, '0', '9'},
    /* 44 */ {42, 2, OtherCharRow, 32, 127},
    /* 45 */ {41, 3, SpinRow, 0, INT_MAX},
    /* 46 */ {41, 35, CheckRow, 0, 0},
};

// The check-box entries of rows 13 and 14.
constexpr int kLowerBoundCheckEntry = 34;
constexpr int kNamedNumberCheckEntry = 29;
// Rows the dialog reaches by number.
constexpr int kIntegerValueRow = 12;
constexpr int kLowerBoundRow = 13;
constexpr int kIriRow = 21;

// The root arcs: an OID form and an IRI form per index 0 to 12.
struct RootArc {
    const char* oid;
    const char* iri;
};
const RootArc kRootArcs[] = {
    {"{0 0}", "/ITU-T/Recommendation"},
    {"{0 1}", "/ITU-T/question"},
    {"{0 2}", "/ITU-T/Administration"},
    {"{0 3}", "/ITU-T/Network-Operator"},
    {"{0 4}", "/ITU-T/Identified-Organization"},
    {"{0 5}", "/ITU-T/R-Recommentation"},
    {"{1 0}", "/ISO/Standard"},
    {"{1 1}", "/ISO/Registration-Authority"},
    {"{1 2}", "/ISO/Member-Body"},
    {"{1 3}", "/ISO/Identified-Organization"},
    {"{2 0}", "/Joint-ISO-ITU-T"},
    {"{2 16}", "/Joint-ISO-ITU-T/Country"},
    {"{2 17}", "/Joint-ISO-ITU-T/Registration-Procedures"},
};
// The longest IRI text that column 1 must fit while OID-IRI is open.
const char* const kWidestIri = "/ITU-T/Identified-Organization";

QFont shellFont(bool bold) {
    QFont font(QStringLiteral("MS Shell Dlg 2"), 8);
    font.setBold(bold);
    return font;
}

// Entry `index` of a vector that may be short (0 past its end).
int entry(const QVector<int>& values, int index) { return index < values.size() ? values[index] : 0; }

// The row's check box is set.
bool isChecked(const QTreeWidgetItem* item) { return item->checkState(0) == Qt::Checked; }

// Word `index` (0 to 25) of the record.
int32_t word(const VyrValueInitOptions& record, int index) {
    const auto* words = reinterpret_cast<const int32_t*>(&record);
    return words[index];
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The dialog

// The value editor's images live in a static library, whose resources are registered by hand.
static void initValueEditorImages() { Q_INIT_RESOURCE(value_editor_images); }

ValueInitDialog::ValueInitDialog(QWidget* parent, ApplicationSettings* store)
    : QDialog(parent), store_(store != nullptr ? store : QuilletApplication::settings()) {
    initValueEditorImages();
    setObjectName(QStringLiteral("ValueInitDialog"));
    setWindowModality(Qt::WindowModal);
    resize(534, 758);
    setProperty("HelpUrl", QStringLiteral("Dialogs.html#Value_Initialization_Dialog"));

    auto* grid = new QGridLayout(this);
    label_ = new QLabel(this);
    label_->setObjectName(QStringLiteral("label"));
    label_->setWordWrap(true);
    QFont labelFont = label_->font();
    labelFont.setPointSize(8);
    label_->setFont(labelFont);
    grid->addWidget(label_, 0, 0);

    tree_ = new QTreeWidget(this);
    tree_->setObjectName(QStringLiteral("valueInitTreeWidget"));
    tree_->setColumnCount(2);
    tree_->setFont(shellFont(false));
    tree_->header()->setFont(shellFont(true));
    tree_->setAlternatingRowColors(true);
    tree_->setSelectionMode(QAbstractItemView::NoSelection);
    tree_->setIndentation(20);
    tree_->setAllColumnsShowFocus(true);
    tree_->header()->setDefaultSectionSize(120);
    tree_->header()->setMinimumSectionSize(120);
    tree_->header()->setStretchLastSection(false);
    grid->addWidget(tree_, 1, 0);

    buttonBox_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help |
                                          QDialogButtonBox::RestoreDefaults,
                                      Qt::Horizontal, this);
    buttonBox_->setObjectName(QStringLiteral("buttonBox"));
    grid->addWidget(buttonBox_, 2, 0);
    connect(buttonBox_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttonBox_, &QDialogButtonBox::clicked, this, &ValueInitDialog::onButtonClicked);
    if (MainWindowServices* services = MainWindowServices::instance())
        services->registerHelpButton(buttonBox_->button(QDialogButtonBox::Help));

    initialSectionSize_ = tree_->header()->defaultSectionSize();
    buildRows();
    tree_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    applyTexts();

    connect(tree_, &QTreeWidget::itemChanged, this, &ValueInitDialog::onItemChanged);
    connect(tree_, &QTreeWidget::itemCollapsed, this, &ValueInitDialog::onItemCollapsed);
    connect(tree_, &QTreeWidget::itemExpanded, this, &ValueInitDialog::onItemExpanded);
    installEventFilter(this);
    if (store_ != nullptr) {
        const QByteArray geometry = store_->initValuesDialogGeometry();
        if (!geometry.isEmpty()) restoreGeometry(geometry);
    }
}

ValueInitDialog::~ValueInitDialog() = default;

QWidget* ValueInitDialog::withResetButton(QWidget* editor, const QString& toolTip, void (ValueInitDialog::*slot)()) {
    auto* box = new QWidget;
    box->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(editor);
    auto* button = new QToolButton(box);
    button->setObjectName(QStringLiteral("ResetButton"));
    button->setIcon(QIcon(QStringLiteral(":/images/images/reset.png")));
    button->setFixedSize(10, qMin(14, editor->sizeHint().height()));
    button->setIconSize(button->size());
    button->setAutoRaise(true);
    button->setToolTip(toolTip);
    layout->addWidget(button);
    connect(button, &QToolButton::clicked, this, slot);
    return box;
}

void ValueInitDialog::buildRows() {
    QList<int32_t> expanded;
    if (store_ != nullptr)
        for (int number : store_->initValuesDialogExpandedItems())
            expanded.append(number);
    if (expanded.isEmpty()) expanded = environmentTables::valueInitExpandedRows().toList();

    rows_.fill(nullptr, RowCount);
    editors_.fill(nullptr, RowCount);
    for (int number = 0; number < RowCount; ++number) {
        const RowSpec& spec = kRows[number];
        QTreeWidgetItem* item = spec.parent < 0 ? new QTreeWidgetItem(tree_, spec.entry)
                                                : new QTreeWidgetItem(rows_[spec.parent], spec.entry);
        rows_[number] = item;
        if (spec.parent >= 0) item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        if (spec.kind == CheckRow || spec.kind == LowerBoundRow || spec.kind == NamedNumberRow)
            item->setCheckState(0, Qt::Unchecked);
    }

    for (int number = 0; number < RowCount; ++number) {
        const RowSpec& spec = kRows[number];
        QWidget* editor = nullptr;
        QWidget* cell = nullptr;
        switch (spec.kind) {
        case GroupRow:
        case CheckRow:
            break;
        case BooleanRow: {
            auto* combo = new QComboBox;
            combo->addItems({QStringLiteral("FALSE"), QStringLiteral("TRUE")});
            editor = combo;
            break;
        }
        case SpinRow:
        case LowerBoundRow:
        case NamedNumberRow: {
            auto* spin = new QSpinBox;
            spin->setRange(spec.minimum, spec.maximum);
            editor = spin;
            if (spec.kind == LowerBoundRow) lowerBoundSpinBox_ = spin;
            if (number == kIntegerValueRow)
                connect(spin, QOverload<int>::of(&QSpinBox::valueChanged), this, &ValueInitDialog::onMaxIntValueChanged);
            break;
        }
        case OidComboRow:
        case IriComboRow: {
            auto* combo = new QComboBox;
            for (const RootArc& arc : kRootArcs)
                combo->addItem(QString::fromLatin1(spec.kind == OidComboRow ? arc.oid : arc.iri));
            if (spec.kind == IriComboRow) {
                // One point below the tree's font, which the other editors take over.
                QFont font = tree_->font();
                if (font.pointSizeF() > 1) font.setPointSizeF(font.pointSizeF() - 1);
                combo->setFont(font);
                combo->setToolTip(combo->currentText());
                connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                        [this, combo](int index) { onIriComboBoxCurrentIndexChanged(combo->itemText(index)); });
                wideSectionSize_ = QFontMetrics(font).horizontalAdvance(QString::fromLatin1(kWidestIri)) + 15;
            }
            editor = combo;
            break;
        }
        case HexRow:
            editor = new HexSpinBox;
            break;
        case DateRow:
            dateEdit_ = new QDateEdit;
            dateEdit_->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
            dateEdit_->setCalendarPopup(true);
            editor = dateEdit_;
            cell = withResetButton(dateEdit_, tr("Reset to the current date"), &ValueInitDialog::onResetToCurrentDate);
            break;
        case TimeRow:
            timeEdit_ = new QTimeEdit;
            timeEdit_->setDisplayFormat(QStringLiteral("hh:mm:ss"));
            editor = timeEdit_;
            cell = withResetButton(timeEdit_, tr("Reset to the current time of day"),
                                   &ValueInitDialog::onResetToCurrentTime);
            break;
        case NumericCharRow:
        case OtherCharRow:
            editor = new SingleCharSpinBox(nullptr, char(spec.minimum), char(spec.maximum));
            break;
        }
        if (editor == nullptr) continue;
        editor->setAutoFillBackground(true);
        editors_[number] = editor;
        tree_->setItemWidget(rows_[number], 1, cell != nullptr ? cell : editor);
    }

    for (int number = 0; number < RowCount; ++number)
        if (rows_[number]->childCount() > 0 && expanded.contains(number)) rows_[number]->setExpanded(true);
}

// Row texts, tool tips (rows below the top level) and the form's texts.
void ValueInitDialog::applyTexts() {
    setWindowTitle(tr("Value Initialization"));
    label_->setText(tr("Select the values and properties for various ASN.1 types to be used when creating new messages."));
    tree_->setHeaderLabels({tr("ASN.1 Type Property"), tr("Value                     ")});
    const QVector<QStringList>& texts = environmentTables::valueInitRows();
    for (int number = 0; number < rows_.size() && number < texts.size(); ++number) {
        const QString text = texts[number].value(0);
        rows_[number]->setText(0, text);
        if (kRows[number].parent >= 0) rows_[number]->setToolTip(0, text);
    }
}

QWidget* ValueInitDialog::editor(int number) const { return editors_.value(number, nullptr); }

QVector<int> ValueInitDialog::optionVector(const VyrValueInitOptions& record) {
    QVector<int> values(OptionCount, 0);
    values[0] = int(record.flags);
    for (int index = 1; index < FirstFlagEntry; ++index)
        values[index] = word(record, index);
    for (int bit = 0; FirstFlagEntry + bit < OptionCount; ++bit)
        values[FirstFlagEntry + bit] = (record.flags >> bit) & 1u;
    return values;
}

VyrValueInitOptions ValueInitDialog::currentOptions(ApplicationSettings* store) {
    if (const VyrValueInitOptions* installed = applicationValueInitOptions()) return *installed;
    VyrValueInitOptions record = vyr_default_init_options;
    if (store != nullptr) store->stubValues(record);
    return record;
}

void ValueInitDialog::setRowValue(int number, const QVector<int>& values) {
    const RowSpec& spec = kRows[number];
    QTreeWidgetItem* item = rows_[number];
    const int value = entry(values, spec.entry);
    switch (spec.kind) {
    case GroupRow:
        break;
    case CheckRow:
        item->setCheckState(0, value > 0 ? Qt::Checked : Qt::Unchecked);
        if (item->childCount() > 0) onItemChanged(item, 0);
        break;
    case LowerBoundRow:
    case NamedNumberRow: {
        const bool checked = spec.kind == LowerBoundRow ? entry(values, kLowerBoundCheckEntry) > 0
                                                        : entry(values, kNamedNumberCheckEntry) == 0;
        item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
        auto* spin = static_cast<QSpinBox*>(editors_[number]);
        spin->setValue(value);
        spin->setEnabled(checked);
        break;
    }
    case BooleanRow:
    case OidComboRow:
    case IriComboRow: {
        auto* combo = static_cast<QComboBox*>(editors_[number]);
        combo->setCurrentIndex(qBound(0, value, combo->count() - 1));
        if (spec.kind == IriComboRow && item->parent() != nullptr && item->parent()->isExpanded())
            tree_->header()->setDefaultSectionSize(wideSectionSize_);
        break;
    }
    case DateRow: {
        const QDate date(value, entry(values, spec.entry + 1), entry(values, spec.entry + 2));
        if (date.isValid()) dateEdit_->setDate(date);
        break;
    }
    case TimeRow: {
        const QTime time(value, entry(values, spec.entry + 1), entry(values, spec.entry + 2));
        if (time.isValid()) timeEdit_->setTime(time);
        break;
    }
    case SpinRow:
    case HexRow:
    case NumericCharRow:
    case OtherCharRow:
        static_cast<QSpinBox*>(editors_[number])->setValue(value);
        break;
    }
}

void ValueInitDialog::setValues(QVector<int>& values, bool builtInDefaults) {
    if (values.isEmpty()) values = optionVector(builtInDefaults ? vyr_default_init_options : currentOptions(store_));
    // Rows in pre-order: a parent before its children, row 12 before the bound it caps.
    for (int number = 0; number < RowCount; ++number)
        setRowValue(number, values);
}

int ValueInitDialog::rowValue(int number) const {
    const RowSpec& spec = kRows[number];
    switch (spec.kind) {
    case GroupRow:
        return 0;
    case CheckRow:
        return isChecked(rows_[number]) ? 1 : 0;
    case BooleanRow:
    case OidComboRow:
    case IriComboRow:
        return static_cast<QComboBox*>(editors_[number])->currentIndex();
    case DateRow:
        return dateEdit_->date().year();
    case TimeRow:
        return timeEdit_->time().hour();
    case SpinRow:
    case LowerBoundRow:
    case NamedNumberRow:
    case HexRow:
    case NumericCharRow:
    case OtherCharRow:
        return static_cast<QSpinBox*>(editors_[number])->value();
    }
    return 0;
}

void ValueInitDialog::values(QVector<int>& values) const {
    if (values.isEmpty()) values = QVector<int>(OptionCount, 0);
    if (values.size() < OptionCount) values.resize(OptionCount);
    auto write = [&values](int index, int value) {
        if (values[index] != value) values[0] = 1;
        values[index] = value;
    };
    // Rows in post-order: children before their parent.
    QVector<int> order;
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        for (int child = 0; child < item->childCount(); ++child)
            visit(item->child(child));
        order.append(rows_.indexOf(item));
    };
    for (int top = 0; top < tree_->topLevelItemCount(); ++top)
        visit(tree_->topLevelItem(top));
    for (int number : order) {
        const RowSpec& spec = kRows[number];
        if (spec.kind == GroupRow) continue;
        write(spec.entry, rowValue(number));
        if (spec.kind == DateRow) {
            write(spec.entry + 1, dateEdit_->date().month());
            write(spec.entry + 2, dateEdit_->date().day());
        } else if (spec.kind == TimeRow) {
            write(spec.entry + 1, timeEdit_->time().minute());
            write(spec.entry + 2, timeEdit_->time().second());
        } else if (spec.kind == LowerBoundRow) {
            write(kLowerBoundCheckEntry, isChecked(rows_[number]) ? 1 : 0);
        } else if (spec.kind == NamedNumberRow) {
            write(kNamedNumberCheckEntry, isChecked(rows_[number]) ? 0 : 1);
        }
    }
}

void ValueInitDialog::saveState() {
    QList<int> expanded;
    int number = 0;
    std::function<void(QTreeWidgetItem*)> visit = [&](QTreeWidgetItem* item) {
        if (item->childCount() > 0 && item->isExpanded()) expanded.append(number);
        ++number;
        for (int child = 0; child < item->childCount(); ++child)
            visit(item->child(child));
    };
    for (int top = 0; top < tree_->topLevelItemCount(); ++top)
        visit(tree_->topLevelItem(top));
    // -1 tells "everything collapsed" apart from a list never stored.
    if (expanded.isEmpty()) expanded.append(-1);
    if (store_ == nullptr) return;
    store_->setInitValuesDialogExpandedItems(expanded);
    store_->setInitValuesDialogGeometry(saveGeometry());
}

void ValueInitDialog::onButtonClicked(QAbstractButton* button) {
    switch (buttonBox_->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::RejectRole:
        saveState();
        break;
    case QDialogButtonBox::ResetRole: {
        QVector<int> defaults;
        setValues(defaults, true);
        break;
    }
    default:
        break;
    }
}

// A check row's box switches its editor, or shows and hides its child rows.
void ValueInitDialog::onItemChanged(QTreeWidgetItem* item, int column) {
    if (column != 0 || !(item->flags() & Qt::ItemIsUserCheckable) || !item->data(0, Qt::CheckStateRole).isValid())
        return;
    const bool checked = isChecked(item);
    if (QWidget* cell = tree_->itemWidget(item, 1)) {
        cell->setEnabled(checked);
        return;
    }
    if (item->childCount() == 0) return;
    for (int child = 0; child < item->childCount(); ++child)
        item->child(child)->setHidden(!checked);
    if (checked) item->setExpanded(true);
}

// While OID-IRI is open column 1 is wide enough for the longest IRI form.
void ValueInitDialog::onItemCollapsed(QTreeWidgetItem* item) {
    if (item->childCount() > 0 && item->child(0) == rows_[kIriRow])
        tree_->header()->setDefaultSectionSize(initialSectionSize_);
}

void ValueInitDialog::onItemExpanded(QTreeWidgetItem* item) {
    if (item->childCount() > 0 && item->child(0) == rows_[kIriRow])
        tree_->header()->setDefaultSectionSize(wideSectionSize_);
}

void ValueInitDialog::onResetToCurrentDate() { dateEdit_->setDate(QDate::currentDate()); }

void ValueInitDialog::onResetToCurrentTime() { timeEdit_->setTime(QTime::currentTime()); }

void ValueInitDialog::onIriComboBoxCurrentIndexChanged(const QString& text) {
    if (auto* combo = qobject_cast<QComboBox*>(editors_[kIriRow])) combo->setToolTip(text);
}

// The lower bound of the random integers never exceeds the integer value (their upper bound).
void ValueInitDialog::onMaxIntValueChanged(int value) {
    if (lowerBoundSpinBox_ != nullptr) lowerBoundSpinBox_->setMaximum(value);
}

// Presses of mouse buttons and keys that reach the dialog itself are dropped: Escape does not
// close it and Enter acts only through a focused button.
bool ValueInitDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ValueInitDialog::closeEvent(QCloseEvent* event) {
    saveState();
    QDialog::closeEvent(event);
}

void ValueInitDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LanguageChange && tree_ != nullptr) applyTexts();
}
