// The About box: the program's picture with its name, version, revision and rights line. It
// closes on the first click or key press and deletes itself.
#pragma once

#include <QSplashScreen>

class QLabel;

class AboutBox : public QSplashScreen {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent);

    QLabel* label() const { return label_; }
    // The text shown over the picture.
    static QString aboutText();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QLabel* label_;
};
