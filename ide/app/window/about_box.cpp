#include "ide/app/window/about_box.h"

#include <QDate>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>

#include "ide/app/quillet_application.h"

QString AboutBox::aboutText() {
    return tr("<p><b><span style=\"font-size:130%\">Quillet</span></b><br/>"
              "The ASN.1 development environment</p>"
              "<p>Version %1<br/>Revision %2</p>"
              "<p>Copyright &copy; the Quillet developers. All rights reserved.</p>")
        .arg(QLatin1String(QuilletApplication::kProductVersion), QLatin1String(QuilletApplication::kProductRevision));
}

AboutBox::AboutBox(QWidget* parent) : QSplashScreen(QPixmap()), label_(new QLabel(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setParent(parent, Qt::Dialog | Qt::FramelessWindowHint);
    const QPixmap picture(QStringLiteral(":/images/images/about_image.png"));
    setPixmap(picture);
    setFixedSize(picture.size());

    label_->setTextFormat(Qt::RichText);
    label_->setWordWrap(true);
    label_->setText(aboutText());
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The largest pixel size (from 14 down) at which the text fits the free part of the picture.
    QFont font = label_->font();
    int size = 14;
    font.setPixelSize(size);
    label_->setFont(font);
    const int width = picture.width() - 105;
    while (size > 1 && label_->heightForWidth(width) > picture.height() - 110) {
        font.setPixelSize(--size);
        label_->setFont(font);
    }

    auto* grid = new QGridLayout(this);
    grid->setRowMinimumHeight(0, 70);
    grid->setColumnMinimumWidth(0, 105);
    grid->setColumnMinimumWidth(2, 5);
    grid->addWidget(label_, 1, 1);
    grid->setRowStretch(2, 1);

    installEventFilter(this);
    label_->installEventFilter(this);
    if (parent != nullptr) {
        move(parent->geometry().center() - rect().center());
    }
}

bool AboutBox::eventFilter(QObject* object, QEvent* event) {
    if ((object == this || object == label_) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)) {
        close();
        return true;
    }
    return QSplashScreen::eventFilter(object, event);
}
