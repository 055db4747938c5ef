#include "ide/wizards/detailed_message_box.h"

#include <QAbstractButton>
#include <QTextEdit>

namespace {
const char kShowDetails[] = "Show Details...";
const char kHideDetails[] = "Hide Details...";
}  // namespace

DetailedMessageBox::DetailedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                       const QString& detailedText, QMessageBox::StandardButtons buttons,
                                       QMessageBox::StandardButton defaultButton, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    setTextFormat(Qt::RichText);
    setDefaultButton(defaultButton);
    if (detailedText.isEmpty())
        return;
    setDetailedText(detailedText);
    // The box's own details button: it runs its own handler first on each click, which sets
    // the platform's text; this box's slot then puts its own text in place.
    for (QAbstractButton* button : findChildren<QAbstractButton*>()) {
        if (button->text() == QLatin1String(kShowDetails)) {
            button->setText(tr("Details >>"));
            connect(button, &QAbstractButton::clicked, this, &DetailedMessageBox::onNonStandardDetailsButtonClicked);
            break;
        }
    }
    if (auto* details = findChild<QTextEdit*>())
        details->setFont(font());
}

void DetailedMessageBox::onNonStandardDetailsButtonClicked() {
    auto* button = qobject_cast<QAbstractButton*>(sender());
    if (button == nullptr)
        return;
    if (button->text() == QLatin1String(kShowDetails))
        button->setText(tr("Details >>"));
    else if (button->text() == QLatin1String(kHideDetails))
        button->setText(tr("Details <<"));
}
