#include "ide/editors/find_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopWidget>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ide/app/find_request_data.h"

namespace {

// How many texts each combo box remembers.
const int kHistorySize = 20;

QComboBox* makeTextBox(QWidget* parent) {
    QComboBox* box = new QComboBox(parent);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxCount(kHistorySize);
    box->setMinimumContentsLength(24);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

}  // namespace

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Find and Replace"));
    setModal(false);

    findText_ = makeTextBox(this);
    replaceText_ = makeTextBox(this);
    QLabel* findLabel = new QLabel(tr("Fi&nd what:"), this);
    findLabel->setBuddy(findText_);
    QLabel* replaceLabel = new QLabel(tr("Re&place with:"), this);
    replaceLabel->setBuddy(replaceText_);
    caseSensitive_ = new QCheckBox(tr("Match &case"), this);
    wholeWords_ = new QCheckBox(tr("Match &whole word"), this);
    searchUp_ = new QCheckBox(tr("Search &up"), this);

    findNext_ = new QPushButton(tr("&Find Next"), this);
    findNext_->setDefault(true);
    replace_ = new QPushButton(tr("&Replace"), this);
    replaceAll_ = new QPushButton(tr("Replace &All"), this);
    QPushButton* close = new QPushButton(tr("Close"), this);

    QGridLayout* fields = new QGridLayout;
    fields->addWidget(findLabel, 0, 0);
    fields->addWidget(findText_, 0, 1);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(replaceText_, 1, 1);
    QVBoxLayout* options = new QVBoxLayout;
    options->addWidget(caseSensitive_);
    options->addWidget(wholeWords_);
    options->addWidget(searchUp_);
    options->addStretch(1);
    QVBoxLayout* left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(options);
    QVBoxLayout* buttons = new QVBoxLayout;
    buttons->addWidget(findNext_);
    buttons->addWidget(replace_);
    buttons->addWidget(replaceAll_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    QHBoxLayout* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);

    connect(findNext_, &QPushButton::clicked, this, &FindDialog::onFindNext);
    connect(replace_, &QPushButton::clicked, this, &FindDialog::onReplace);
    connect(replaceAll_, &QPushButton::clicked, this, &FindDialog::onReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);
    connect(findText_, &QComboBox::editTextChanged, this, &FindDialog::updateButtons);
    updateButtons();
}

void FindDialog::setReplaceEnabled(bool enabled) {
    replaceEnabled_ = enabled;
    updateButtons();
}

bool FindDialog::isReplaceEnabled() const { return replaceEnabled_; }

void FindDialog::updateButtons() {
    const bool haveText = !findText_->currentText().isEmpty();
    findNext_->setEnabled(haveText);
    replaceText_->setEnabled(replaceEnabled_);
    replace_->setEnabled(replaceEnabled_ && haveText);
    replaceAll_->setEnabled(replaceEnabled_ && haveText);
}

void FindDialog::show() {
    if (!placed_ && parentWidget() != nullptr) {
        adjustSize();
        const QRect owner = parentWidget()->window()->frameGeometry();
        move(owner.right() - width() - 40, owner.top() + 80);
        placed_ = true;
    }
    QDialog::show();
    raise();
    activateWindow();
    findText_->lineEdit()->selectAll();
    findText_->setFocus(Qt::OtherFocusReason);
}

void FindDialog::moveAwayFrom(const QRect& found) {
    if (!found.isValid() || !frameGeometry().intersects(found)) return;
    int y = found.bottom() + 1 + 5;
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
    if (y + frameGeometry().height() > screenHeight) y = found.top() - 5 - frameGeometry().height();
    move(x(), y);
}

FindRequestData* FindDialog::makeRequest(int kind) {
    FindRequestData* request = new FindRequestData;
    request->kind = FindRequestData::Kind(kind);
    request->findText = findText_->currentText();
    request->replacementText = replaceText_->currentText();
    request->caseSensitive = caseSensitive_->isChecked();
    request->wholeWords = wholeWords_->isChecked();
    request->searchUp = searchUp_->isChecked();
    return request;
}

void FindDialog::remember(QComboBox* box) {
    const QString text = box->currentText();
    if (text.isEmpty()) return;
    const int old = box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (old == 0) return;
    if (old > 0) box->removeItem(old);
    box->insertItem(0, text);
    box->setCurrentIndex(0);
}

void FindDialog::send(int kind) {
    if (findText_->currentText().isEmpty()) return;
    remember(findText_);
    if (kind != FindRequestData::Find) remember(replaceText_);
    Q_EMIT find(makeRequest(kind));
}

void FindDialog::onFindNext() { send(FindRequestData::Find); }
void FindDialog::onReplace() { send(FindRequestData::Replace); }
void FindDialog::onReplaceAll() { send(FindRequestData::ReplaceAll); }
