// A message box whose expandable details are offered as "Details >>" and "Details <<" instead
// of the platform's wording. Callers make it as a local object for one modal run.
#pragma once

#include <QMessageBox>

class DetailedMessageBox : public QMessageBox {
    Q_OBJECT
public:
    DetailedMessageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                       const QString& detailedText, QMessageBox::StandardButtons buttons,
                       QMessageBox::StandardButton defaultButton, QWidget* parent);

private Q_SLOTS:
    void onNonStandardDetailsButtonClicked();
};
