#include "ide/valueeditor/cell_editors.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

AbstractCellEditor::AbstractCellEditor(QWidget* parent) : QWidget(parent) {
    layout_ = new QHBoxLayout(this);
    layout_->setObjectName(QStringLiteral("HorizontalLayout"));
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    reset_ = new QToolButton(this);
    reset_->setObjectName(QStringLiteral("ResetButton"));
    reset_->setIcon(QIcon(QStringLiteral(":/images/images/reset.png")));
    reset_->setToolTip(tr("Reset to Default"));
    reset_->setFixedWidth(16);
    // A click on it leaves the keys with the cell's own field.
    reset_->setFocusPolicy(Qt::NoFocus);
    reset_->hide();
    layout_->addWidget(reset_);
    setAutoFillBackground(true);
}

CellEditor::CellEditor(QWidget* parent) : AbstractCellEditor(parent) {
    setObjectName(QStringLiteral("CellEditor"));
    line_ = new QLineEdit(this);
    line_->setFrame(false);
    horizontalLayout()->insertWidget(0, line_);
    setFocusProxy(line_);
    connect(line_, &QLineEdit::textEdited, this, &AbstractCellEditor::changed);
}

QVariant CellEditor::value() const {
    const QString text = line_->text();
    if (combo_ != nullptr) {
        const int entry = combo_->findText(text, Qt::MatchExactly);
        if (entry >= 0)
            return combo_->itemData(entry, Qt::UserRole).toString();
    }
    return text;
}

void CellEditor::setValue(const QVariant& value) {
    const QString text = value.toString();
    if (combo_ != nullptr) {
        const int entry = combo_->findData(text, Qt::UserRole, Qt::MatchExactly);
        const QSignalBlocker quiet(combo_);
        combo_->setCurrentIndex(entry);
        if (entry >= 0) {
            line_->setText(combo_->itemText(entry));
            return;
        }
    }
    line_->setText(text);
}

void CellEditor::setValueList(const QList<ValueChoice>& values) {
    if (!showsValueList() || values.isEmpty() || combo_ != nullptr)
        return;
    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("ValueListComboBox"));
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    combo_->setFrame(false);
    const int at = horizontalLayout()->indexOf(line_);
    const QString text = line_->text();
    horizontalLayout()->removeWidget(line_);
    combo_->setLineEdit(line_);
    for (const ValueChoice& choice : values)
        combo_->addItem(choice.first, choice.second);
    horizontalLayout()->insertWidget(at, combo_);
    setFocusProxy(combo_);
    setValue(text);
    // A choice from the list is a complete value.
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this, [this] {
        Q_EMIT changed();
        Q_EMIT editingFinished();
    });
}

ExternalEditorDialog::ExternalEditorDialog(const QString& title, QWidget* parent) : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    edit_ = new QPlainTextEdit(this);
    layout->addWidget(edit_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(480, 240);
}

QString ExternalEditorDialog::text() const { return edit_->toPlainText(); }

void ExternalEditorDialog::setText(const QString& text) { edit_->setPlainText(text); }

ExternalCellEditor::ExternalCellEditor(QWidget* parent) : CellEditor(parent) {
    button_ = new QToolButton(this);
    button_->setText(QStringLiteral("..."));
    button_->setToolTip(tr("Edit in a separate window"));
    horizontalLayout()->insertWidget(1, button_);
    connect(button_, &QToolButton::clicked, this, &ExternalCellEditor::openExternalEditor);
}

QString ExternalCellEditor::dialogTitle() const { return tr("Value"); }

void ExternalCellEditor::openExternalEditor() {
    ExternalEditorDialog dialog(dialogTitle(), this);
    dialog.setText(lineEdit()->text());
    if (dialog.exec() == QDialog::Accepted) {
        lineEdit()->setText(dialog.text().simplified());
        Q_EMIT changed();
    }
}

SimpleExternalEditor::SimpleExternalEditor(int kind, QWidget* parent) : ExternalCellEditor(parent), kind_(kind) {}

OidIriCellEditor::OidIriCellEditor(QWidget* parent) : CellEditor(parent) {}

QVariant OidIriCellEditor::value() const {
    QString text = lineEdit()->text().trimmed();
    if (!text.isEmpty() && !text.startsWith(QLatin1Char('"')))
        text = QLatin1Char('"') + text + QLatin1Char('"');
    return text;
}

#include "ide/bridge/type_node.h"
#include "ide/valueeditor/contents_cell_editors.h"
#include "ide/valueeditor/value_tree_node.h"

namespace {

// The cell editor of the row's type, before the row's list of values and reset button.
AbstractCellEditor* cellEditorOfType(const Node* node, QWidget* parent) {
    TypeNode* type = node->typeNode();
    // Open-type and contained contents: value notation, or an encoding read from a file.
    if (type != nullptr && type->kind() == TypeNode::KindOpenType)
        return new OpenTypeGroupEditor(type, node->valueNode(), parent);
    if (type != nullptr && type->isContaining())
        return new ContainedTypeGroupEditor(type, node->valueNode(), parent);
    const QString kindName = type != nullptr ? type->kindName() : QString();
    if (kindName == QLatin1String("OID-IRI"))
        return new OidIriCellEditor(parent);
    // String and time cell editors
    if (AbstractCellEditor* editor = node->createStringOrTimeCellEditor(parent))
        return editor;
    static const QStringList external = {
        QStringLiteral("BMPString"), QStringLiteral("GeneralString"), QStringLiteral("GraphicString"),
        QStringLiteral("IA5String"), QStringLiteral("NumericString"), QStringLiteral("ObjectDescriptor"),
        QStringLiteral("PrintableString"), QStringLiteral("RELATIVE-OID-IRI"), QStringLiteral("TeletexString"),
        QStringLiteral("UniversalString"), QStringLiteral("UTF8String"), QStringLiteral("VideotexString"),
        QStringLiteral("VisibleString"), QStringLiteral("DATE"), QStringLiteral("DATE-TIME"),
        QStringLiteral("DURATION"), QStringLiteral("TIME"), QStringLiteral("TIME-OF-DAY")};
    if ((type != nullptr && type->kind() == TypeNode::KindCharacterString) || external.contains(kindName))
        return new SimpleExternalEditor(0, parent);
    // The plain line, which turns into a list where the row offers values.
    auto* line = new CellEditor(parent);
    line->setShowsValueList(true);
    return line;
}

}  // namespace

QList<QPair<QString, QString>> Node::valueList() const {
    QList<QPair<QString, QString>> values;
    if (type_ == nullptr || isUnknownExtension)
        return values;
    if (type_->kind() == TypeNode::KindEnumerated) {
        for (const NamedNumber* number : type_->namedNumbers())
            values.append({number->identifier, number->identifier});
    } else if (type_->kindName() == QLatin1String("BOOLEAN")) {
        values.append({QStringLiteral("TRUE"), QStringLiteral("TRUE")});
        values.append({QStringLiteral("FALSE"), QStringLiteral("FALSE")});
    }
    return values;
}

AbstractCellEditor* Node::createCellEditor(QWidget* parent) const {
    AbstractCellEditor* editor = cellEditorOfType(this, parent);
    if (editor == nullptr)
        return nullptr;
    if (auto* cell = qobject_cast<CellEditor*>(editor))
        cell->setValueList(valueList());
    // Reset to Default: for a row with a DEFAULT, usable while the row has a value of its own.
    if (QToolButton* reset = editor->resetButton()) {
        reset->setVisible(defaultValue_ != nullptr);
        reset->setEnabled(value_ != nullptr);
    }
    return editor;
}
