#include "ide/valueeditor/cell_editors.h"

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
    connect(line_, &QLineEdit::returnPressed, this, &AbstractCellEditor::editingFinished);
}

QVariant CellEditor::value() const { return line_->text(); }

void CellEditor::setValue(const QVariant& value) { line_->setText(value.toString()); }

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

AbstractCellEditor* Node::createCellEditor(QWidget* parent) const {
    // Open-type and contained contents: value notation, or an encoding read from a file.
    if (type_ != nullptr && type_->kind() == TypeNode::KindOpenType)
        return new OpenTypeGroupEditor(type_, value_, parent);
    if (type_ != nullptr && type_->isContaining())
        return new ContainedTypeGroupEditor(type_, value_, parent);
    const QString kindName = type_ != nullptr ? type_->kindName() : QString();
    if (kindName == QLatin1String("OID-IRI"))
        return new OidIriCellEditor(parent);
    // String and time cell editors
    if (AbstractCellEditor* editor = createStringOrTimeCellEditor(parent))
        return editor;
    static const QStringList external = {
        QStringLiteral("BMPString"), QStringLiteral("GeneralString"), QStringLiteral("GraphicString"),
        QStringLiteral("IA5String"), QStringLiteral("NumericString"), QStringLiteral("ObjectDescriptor"),
        QStringLiteral("PrintableString"), QStringLiteral("RELATIVE-OID-IRI"), QStringLiteral("TeletexString"),
        QStringLiteral("UniversalString"), QStringLiteral("UTF8String"), QStringLiteral("VideotexString"),
        QStringLiteral("VisibleString"), QStringLiteral("DATE"), QStringLiteral("DATE-TIME"),
        QStringLiteral("DURATION"), QStringLiteral("TIME"), QStringLiteral("TIME-OF-DAY")};
    if ((type_ != nullptr && type_->kind() == TypeNode::KindCharacterString) || external.contains(kindName))
        return new SimpleExternalEditor(0, parent);
    return new CellEditor(parent);
}
