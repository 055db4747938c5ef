#include "ide/app/prompt_service.h"

#include <cstdio>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMutex>
#include <QPushButton>
#include <QTextStream>

namespace {

struct PromptState {
    QMutex mutex;
    bool scripted = false;
    bool scriptRead = false;
    QStringList answers;
    QList<PromptRecord> asked;
    std::function<void(const PromptRecord&)> seen;
};

PromptState& state() {
    static PromptState* s = new PromptState;  // lives for the process
    return *s;
}

const char* kindName(PromptRecord::Kind kind) {
    switch (kind) {
    case PromptRecord::Information: return "information";
    case PromptRecord::Warning: return "warning";
    case PromptRecord::Critical: return "critical";
    case PromptRecord::Question: return "question";
    case PromptRecord::OpenFile: return "open-file";
    case PromptRecord::OpenFiles: return "open-files";
    case PromptRecord::SaveFile: return "save-file";
    case PromptRecord::Directory: return "directory";
    case PromptRecord::Integer: return "integer";
    case PromptRecord::Text: return "text";
    }
    return "prompt";
}

// The script of a child process, read once: scripted mode is on when the variable names a
// file (an empty or unreadable file gives no answers, so every prompt takes its default).
void readScriptOnce(PromptState& s) {
    if (s.scriptRead) return;
    s.scriptRead = true;
    const QByteArray path = qgetenv("QUILLET_PROMPT_SCRIPT");
    if (path.isEmpty()) return;
    s.scripted = true;
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    while (!in.atEnd()) s.answers << in.readLine();
}

// In scripted mode: records the prompt, writes it to standard error and returns the next
// answer (a null string when none is left). Outside it returns false in *scripted.
QString scriptedAnswer(const PromptRecord& record, bool* scripted) {
    PromptState& s = state();
    std::function<void(const PromptRecord&)> seen;
    {
        QMutexLocker lock(&s.mutex);
        readScriptOnce(s);
        *scripted = s.scripted;
        if (!s.scripted) return QString();
        s.asked << record;
        seen = s.seen;
    }
    QString line = QString("prompt %1: %2: %3\n").arg(kindName(record.kind), record.title, record.text);
    std::fputs(line.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    if (seen) seen(record);
    QMutexLocker lock(&s.mutex);
    return s.answers.isEmpty() ? QString() : s.answers.takeFirst();
}

QMessageBox::StandardButton buttonNamed(const QString& name) {
    const QMetaObject& meta = QMessageBox::staticMetaObject;
    const QMetaEnum buttons = meta.enumerator(meta.indexOfEnumerator("StandardButtons"));
    bool ok = false;
    const int value = buttons.keyToValue(name.toLatin1().constData(), &ok);
    return ok ? QMessageBox::StandardButton(value) : QMessageBox::NoButton;
}

QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons) {
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons & bit) return QMessageBox::StandardButton(bit);
    return QMessageBox::NoButton;
}

}  // namespace

QMessageBox::StandardButton PromptService::message(PromptRecord::Kind kind, QWidget* parent, const QString& title,
                                                   const QString& text, QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton,
                                                   const QString& details) {
    PromptRecord record;
    record.kind = kind;
    record.title = title;
    record.text = text;
    record.details = details;
    record.buttons = buttons;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    if (scripted) {
        QMessageBox::StandardButton chosen = buttonNamed(answer);
        if (chosen != QMessageBox::NoButton && (buttons & chosen)) return chosen;
        return defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    }
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == PromptRecord::Warning) icon = QMessageBox::Warning;
    if (kind == PromptRecord::Critical) icon = QMessageBox::Critical;
    if (kind == PromptRecord::Question) icon = QMessageBox::Question;
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton) box.setDefaultButton(defaultButton);
    if (!details.isEmpty()) box.setDetailedText(details);
    return QMessageBox::StandardButton(box.exec());
}

QMessageBox::StandardButton PromptService::information(QWidget* parent, const QString& title, const QString& text,
                                                       QMessageBox::StandardButtons buttons) {
    return message(PromptRecord::Information, parent, title, text, buttons);
}
QMessageBox::StandardButton PromptService::warning(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons) {
    return message(PromptRecord::Warning, parent, title, text, buttons);
}
QMessageBox::StandardButton PromptService::critical(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons) {
    return message(PromptRecord::Critical, parent, title, text, buttons);
}
QMessageBox::StandardButton PromptService::question(QWidget* parent, const QString& title, const QString& text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton) {
    return message(PromptRecord::Question, parent, title, text, buttons, defaultButton);
}

namespace {

QFileDialog::Options dialogOptions(bool qtDialog) {
    return qtDialog ? QFileDialog::DontUseNativeDialog : QFileDialog::Options();
}

}  // namespace

QString PromptService::openFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter, bool qtDialog) {
    PromptRecord record;
    record.kind = PromptRecord::OpenFile;
    record.title = caption;
    record.text = dir;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    if (scripted) return answer.isNull() ? QString() : answer;
    return QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, dialogOptions(qtDialog));
}

QStringList PromptService::openFileNames(QWidget* parent, const QString& caption, const QString& dir,
                                         const QString& filter, QString* selectedFilter, bool qtDialog) {
    PromptRecord record;
    record.kind = PromptRecord::OpenFiles;
    record.title = caption;
    record.text = dir;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    // A scripted answer names several files separated by '|'.
    if (scripted) return answer.isEmpty() ? QStringList() : answer.split('|');
    return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, dialogOptions(qtDialog));
}

QString PromptService::saveFileName(QWidget* parent, const QString& caption, const QString& dir,
                                    const QString& filter, QString* selectedFilter, bool qtDialog) {
    PromptRecord record;
    record.kind = PromptRecord::SaveFile;
    record.title = caption;
    record.text = dir;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    if (scripted) return answer.isNull() ? QString() : answer;
    return QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, dialogOptions(qtDialog));
}

QString PromptService::existingDirectory(QWidget* parent, const QString& caption, const QString& dir,
                                         bool qtDialog) {
    PromptRecord record;
    record.kind = PromptRecord::Directory;
    record.title = caption;
    record.text = dir;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    if (scripted) return answer.isNull() ? QString() : answer;
    return QFileDialog::getExistingDirectory(parent, caption, dir,
                                             dialogOptions(qtDialog) | QFileDialog::ShowDirsOnly);
}

int PromptService::integer(QWidget* parent, const QString& title, const QString& label, int value, int minimum,
                           int maximum, bool* ok) {
    PromptRecord record;
    record.kind = PromptRecord::Integer;
    record.title = title;
    record.text = label;
    record.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    bool accepted = false;
    int result = value;
    if (scripted) {
        const int number = answer.trimmed().toInt(&accepted);
        accepted = accepted && number >= minimum && number <= maximum;
        if (accepted) result = number;
    } else {
        result = QInputDialog::getInt(parent, title, label, value, minimum, maximum, 1, &accepted);
        if (!accepted) result = value;
    }
    if (ok != nullptr) *ok = accepted;
    return result;
}

QString PromptService::text(QWidget* parent, const QString& title, const QString& label, const QString& value,
                           bool* ok) {
    PromptRecord record;
    record.kind = PromptRecord::Text;
    record.title = title;
    record.text = label;
    record.buttons = QMessageBox::Ok | QMessageBox::Cancel;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    bool accepted = false;
    QString result = value;
    if (scripted) {
        accepted = !answer.isNull();
        if (accepted) result = answer;
    } else {
        result = QInputDialog::getText(parent, title, label, QLineEdit::Normal, value, &accepted);
        if (!accepted) result = value;
    }
    if (ok != nullptr) *ok = accepted;
    return result;
}

namespace {

QString plainText(QString text) { return text.remove(QLatin1Char('&')); }

PromptRecord::Kind kindOfIcon(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Warning: return PromptRecord::Warning;
    case QMessageBox::Critical: return PromptRecord::Critical;
    case QMessageBox::Question: return PromptRecord::Question;
    default: return PromptRecord::Information;
    }
}

}  // namespace

QAbstractButton* PromptService::execBox(QMessageBox& box, int* result) {
    PromptRecord record;
    record.kind = kindOfIcon(box.icon());
    record.title = box.windowTitle();
    record.text = box.text();
    record.details = box.detailedText();
    record.buttons = box.standardButtons();
    for (QAbstractButton* button : box.buttons())
        if (box.standardButton(button) == QMessageBox::NoButton)
            record.customButtons << plainText(button->text());
    bool scripted = false;
    QString answer = scriptedAnswer(record, &scripted);
    if (!scripted) {
        const int code = box.exec();
        if (result != nullptr) *result = code;
        return box.clickedButton();
    }
    if (answer.endsWith(QLatin1String("+checked"))) {
        answer.chop(int(qstrlen("+checked")));
        for (QCheckBox* check : box.findChildren<QCheckBox*>()) check->setChecked(true);
    }
    QAbstractButton* chosen = nullptr;
    const QMessageBox::StandardButton standard = buttonNamed(answer);
    if (!answer.isEmpty()) {
        if (standard != QMessageBox::NoButton) chosen = box.button(standard);
        for (QAbstractButton* button : box.buttons())
            if (chosen == nullptr && plainText(button->text()) == answer) chosen = button;
    }
    if (chosen == nullptr && answer.isNull()) {
        chosen = box.defaultButton() != nullptr ? static_cast<QAbstractButton*>(box.defaultButton())
                                                : box.escapeButton();
        if (chosen == nullptr && !box.buttons().isEmpty()) chosen = box.buttons().first();
    }
    if (result != nullptr) {
        const QMessageBox::StandardButton pressed = chosen != nullptr ? box.standardButton(chosen)
                                                                      : QMessageBox::NoButton;
        *result = pressed != QMessageBox::NoButton ? int(pressed) : (chosen != nullptr ? box.buttons().indexOf(chosen) : -1);
    }
    return chosen;
}

QStringList PromptService::fileChoice(PromptRecord::Kind kind, QWidget* parent, const QString& caption,
                                      const QString& dir, const QString& filter, QString* selectedFilter,
                                      QFileDialog::Options options) {
    PromptRecord record;
    record.kind = kind;
    record.title = caption;
    record.text = dir;
    record.directory = dir;
    record.filter = filter;
    record.options = options;
    bool scripted = false;
    const QString answer = scriptedAnswer(record, &scripted);
    if (scripted) {
        if (answer.isEmpty()) return QStringList();
        const int tab = answer.indexOf(QLatin1Char('\t'));
        const QString paths = tab >= 0 ? answer.left(tab) : answer;
        if (selectedFilter != nullptr) {
            if (tab >= 0)
                *selectedFilter = answer.mid(tab + 1);
            else {
                const QStringList entries = filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
                *selectedFilter = entries.isEmpty() ? QString() : entries.first();
            }
        }
        return kind == PromptRecord::OpenFiles ? paths.split(QLatin1Char('|')) : QStringList{paths};
    }
    QString chosen;
    switch (kind) {
    case PromptRecord::OpenFiles:
        return QFileDialog::getOpenFileNames(parent, caption, dir, filter, selectedFilter, options);
    case PromptRecord::SaveFile:
        chosen = QFileDialog::getSaveFileName(parent, caption, dir, filter, selectedFilter, options);
        break;
    case PromptRecord::Directory:
        chosen = QFileDialog::getExistingDirectory(parent, caption, dir, options);
        break;
    default:
        chosen = QFileDialog::getOpenFileName(parent, caption, dir, filter, selectedFilter, options);
        break;
    }
    return chosen.isEmpty() ? QStringList() : QStringList{chosen};
}

void PromptService::setScripted(bool scripted) {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    s.scriptRead = true;
    s.scripted = scripted;
}

bool PromptService::isScripted() {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    readScriptOnce(s);
    return s.scripted;
}

void PromptService::queueAnswer(const QString& answer) {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    s.answers << answer;
}

QList<PromptRecord> PromptService::asked() {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    return s.asked;
}

void PromptService::onAsked(const std::function<void(const PromptRecord&)>& seen) {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    s.seen = seen;
}

void PromptService::clear() {
    PromptState& s = state();
    QMutexLocker lock(&s.mutex);
    s.answers.clear();
    s.asked.clear();
    s.seen = nullptr;
}
