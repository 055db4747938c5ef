#include "ide/settings/setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>

#include "ide/app/main_window_services.h"
#include "ide/settings/command_matching.h"
#include "ide/toolchains/option_adaptation.h"

// ---- value types and context -------------------------------------------------------------

void registerSettingValueTypes() {
    static const bool registered = [] {
        qRegisterMetaType<BoolBool>("BoolBool");
        qRegisterMetaType<BoolInt>("BoolInt");
        qRegisterMetaType<BoolString>("BoolString");
        qRegisterMetaType<StrStrPair>("StrStrPair");
        qRegisterMetaType<RadioOptionalText>("RadioOptionalText");
        qRegisterMetaType<ComboOptionalText>("ComboOptionalText");
        qRegisterMetaType<ComboOptionalTextCmd>("ComboOptionalTextCmd");
        qRegisterMetaType<ExportToSettingsList*>("ExportToSettingsList*");
        return true;
    }();
    (void)registered;
}

namespace {
SettingPrototypes* installedPrototypes = nullptr;
OptionVersionAdapter* installedAdapter = nullptr;
std::function<void(const QString&)> warningHandler;
thread_local int quietDepth = 0;
}  // namespace

void SettingPrototypes::install(SettingPrototypes* prototypes) { installedPrototypes = prototypes; }
SettingPrototypes* SettingPrototypes::installed() { return installedPrototypes; }
void OptionVersionAdapter::install(OptionVersionAdapter* adapter) { installedAdapter = adapter; }
OptionVersionAdapter* OptionVersionAdapter::installed() { return installedAdapter; }

QString adaptSettingOption(const QString& option, ProductType product) {
    if (installedAdapter == nullptr) {
        return adaptOptionToProductVersion(option, product);
    }
    return installedAdapter->adaptOptionToProductVersion(option, product);
}

void setSettingWarningHandler(std::function<void(const QString&)> handler) { warningHandler = std::move(handler); }

// While a text form is computed the warnings stay silent: the option views recompute texts at
// every change, and only the command line built for the compiler is worth a warning.
class QuietScope {
public:
    QuietScope() { ++quietDepth; }
    ~QuietScope() { --quietDepth; }
};

// ---- option texts -------------------------------------------------------------------------

QString oppositeOption(const QString& option) {
    QString result = option;
    if (option.startsWith(QLatin1String("-no"))) {
        const QChar fourth = option.size() > 3 ? option.at(3).toLower() : QChar();
        result.replace(QLatin1String("-no"), QLatin1String("-"));
        if (!fourth.isNull() && result.size() > 1) {
            result[1] = fourth;
        }
        return result;
    }
    if (result.size() > 1) {
        result[1] = result.at(1).toUpper();
    }
    result.replace(QLatin1String("-"), QLatin1String("-no"));
    return result;
}

QString quotedOption(const QString& option, const QString& value) {
    const QString quote =
        value.contains(QLatin1Char(' ')) && !value.startsWith(QLatin1Char('"')) ? QStringLiteral("\"") : QString();
    return option + QLatin1Char(' ') + quote + value + quote;
}

bool isUnsafeOptionValue(const QString& value) {
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r'))) {
        return true;
    }
    const int quotes = value.count(QLatin1Char('"'));
    if (quotes == 0) {
        return false;
    }
    // Only a value that is enclosed in one pair of quotes as a whole is taken as it stands.
    return !(quotes == 2 && value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
             value.endsWith(QLatin1Char('"')));
}

namespace {

// The number list of a blank-separated text: each piece that reads as a decimal integer adds
// the option and the number, with a blank in front unless the piece is the first.
QString numberList(const QString& option, const QString& text) {
    QString result;
    const QStringList pieces = text.split(QLatin1Char(' '));
    for (int i = 0; i < pieces.size(); ++i) {
        bool ok = false;
        const int n = pieces.at(i).toInt(&ok, 10);
        if (ok) {
            result += (i == 0 ? QString() : QStringLiteral(" ")) + option + QLatin1Char(' ') + QString::number(n);
        }
    }
    return result;
}

QString adaptedUnlessEmpty(const QString& option, ProductType product) {
    return option.isEmpty() ? option : adaptSettingOption(option, product);
}

// The path relative to a folder with forward slashes and no trailing slash (but "/").
QString relativeForm(const QDir& folder, const QString& path) {
    QString p = QDir::fromNativeSeparators(folder.relativeFilePath(path));
    if (p.endsWith(QLatin1Char('/')) && p != QLatin1String("/")) {
        p.chop(1);
    }
    return p;
}

template <typename T>
T valueAs(const QVariant& v) {
    return v.canConvert<T>() ? v.value<T>() : T();
}

}  // namespace

// ---- Setting ------------------------------------------------------------------------------

Setting::Setting(const QString& name, int id, int flags) : name_(name), id_(id), flags_(flags) {
    registerSettingValueTypes();
}

QString Setting::command(ProductType) const { return command(); }
QString Setting::command() const { return QString(); }

QString Setting::text() const {
    QuietScope quietScope;
    return command();
}

bool Setting::quiet() { return quietDepth > 0; }

QString Setting::safeQuotedOption(const QString& option, const QString& value, bool warn) const {
    if (isUnsafeOptionValue(value)) {
        if (warn && !quiet()) {
            const QString message =
                QObject::tr("The value of the setting \"%1\" holds a double quote or a line break and is left "
                            "out of the command line.")
                    .arg(name_);
            if (warningHandler) {
                warningHandler(message);
            } else if (QCoreApplication::instance() != nullptr &&
                       QThread::currentThread() != QCoreApplication::instance()->thread()) {
                // Command lines are also built on the worker thread; the diagnostic view lives on
                // the GUI thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(), [message] { postWarning(message); }, Qt::QueuedConnection);
            } else {
                postWarning(message);
            }
        }
        return QString();
    }
    return quotedOption(option, value);
}

QDomElement Setting::baseElement(QDomDocument& document) const {
    QDomElement element = document.createElement(QStringLiteral("Setting"));
    element.setAttribute(QStringLiteral("name"), name_);
    return element;
}

QDomElement Setting::toXml(QDomDocument& document, const SettingProject*) const { return baseElement(document); }

void Setting::emitValueChanged(const QVariant& value) { emit valueChanged(value); }
bool Setting::isChecked() const { return isPresent(); }
void Setting::setText(const QString&) {}
void Setting::assign(const Setting&) {}

bool Setting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchWordOrAlias(name_, word, on, ignored);
}

void Setting::commands(QStringList& out) { appendWordAndAliases(name_, out); }

bool Setting::matchOnOffOrAlias(const QString& onWord, const QString& offWord, const QString& word, bool* on,
                                bool* ignored) {
    *ignored = false;
    if (word.compare(onWord, Qt::CaseInsensitive) == 0) {
        *on = true;
        return true;
    }
    if (word.compare(offWord, Qt::CaseInsensitive) == 0) {
        *on = false;
        return true;
    }
    return matchAliasCommand(word, on, ignored);
}

QDomElement Setting::presentElement(QDomDocument& document, bool present, const QString& text,
                                    bool textWhenEmpty) const {
    QDomElement element = baseElement(document);
    element.setAttribute(QStringLiteral("present"), present ? QStringLiteral("true") : QStringLiteral("false"));
    if (textWhenEmpty || !text.isEmpty()) {
        element.appendChild(document.createTextNode(text));
    }
    return element;
}

bool Setting::matchWordOrAlias(const QString& optionWord, const QString& word, bool* on, bool* ignored) {
    if (word.compare(optionWord, Qt::CaseInsensitive) == 0) {
        *on = true;
        *ignored = false;
        return true;
    }
    return matchAliasCommand(word, on, ignored);
}

void Setting::appendWordAndAliases(const QString& optionWord, QStringList& out) {
    out << optionWord.toLower();
    appendAliasCommands(out);
}

QString Setting::textValue() const { return QString(); }

bool Setting::sameAs(const Setting& other) const {
    if (name_ != other.name_) {
        return false;
    }
    const QString otherText = other.text();
    if (text() != otherText) {
        return false;
    }
    return !otherText.isEmpty() || isPresent() == other.isPresent();
}

bool Setting::equals(const Setting& other) const { return sameAs(other); }
void Setting::rebasePaths(const SettingProject&) {}

void Setting::loadAliasLists() {
    QStringList* lists[] = {&commandAliasList_, &disabledCommandAliasList_, &dummyAliasList_};
    const char* names[] = {"CommandAliasList", "DisabledCommandAliasList", "DummyAliasList"};
    for (int i = 0; i < 3; ++i) {
        QVariant answer;
        emit getDynamicProperty(names[i], answer);
        if (!answer.isNull() && answer.canConvert<QStringList>()) {
            *lists[i] = answer.toStringList();
        }
    }
    for (QStringList* list : lists) {
        for (QString& entry : *list) {
            entry = entry.toLower();
        }
    }
    aliasListsLoaded_ = true;
}

void Setting::appendAliasCommands(QStringList& out) {
    if (!aliasListsLoaded_) {
        loadAliasLists();
    }
    out << commandAliasList_ << disabledCommandAliasList_ << dummyAliasList_;
}

bool Setting::matchAliasCommand(const QString& word, bool* on, bool* ignored) {
    if (!aliasListsLoaded_) {
        loadAliasLists();
    }
    const QString w = word.toLower();
    if (commandAliasList_.contains(w)) {
        *on = true;
        *ignored = false;
        return true;
    }
    if (disabledCommandAliasList_.contains(w)) {
        *on = false;
        *ignored = false;
        return true;
    }
    if (dummyAliasList_.contains(w)) {
        *on = false;
        *ignored = true;
        return true;
    }
    return false;
}

// ---- CheckedSetting, CheckedDualSetting, FlagSetting, SpinBoxFlagSetting ------------------

CheckedSetting::CheckedSetting(const QString& name, int id, bool checked, bool inactive, int flags)
    : Setting(name, id, flags), checked_(checked), inactive_(inactive) {}

Setting* CheckedSetting::clone(const QVariant& state) const {
    const bool checked = state.isValid() ? state.toBool() : checked_;
    return new CheckedSetting(name_, id_, checked, inactive_, flags_);
}

QString CheckedSetting::command(ProductType product) const {
    if (suppressed_ || !checked_ || inactive_) {
        return QString();
    }
    return adaptedUnlessEmpty(name_, product);
}

bool CheckedSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    if (inactive_) {
        *on = false;
        *ignored = true;
        return false;
    }
    return Setting::matchCommand(word, on, ignored);
}

void CheckedSetting::commands(QStringList& out) {
    if (!inactive_) {
        Setting::commands(out);
    }
}

void CheckedSetting::onValueChanged(QVariant value) {
    const QString old = text();
    checked_ = value.toBool();
    emit combinedTextChanged(old, text(), separator_);
}

CheckedDualSetting::CheckedDualSetting(const QString& name, bool checked) : CheckedSetting(name, 25, checked, false, 0) {}

Setting* CheckedDualSetting::clone(const QVariant& state) const {
    return new CheckedDualSetting(name_, state.isValid() ? state.toBool() : checked_);
}

QString CheckedDualSetting::command(ProductType product) const {
    if (!suppressed_ && checked_ && !inactive_) {
        return adaptedUnlessEmpty(name_, product);
    }
    return adaptedUnlessEmpty(negatedCommand(), product);
}

QDomElement CheckedDualSetting::toXml(QDomDocument& document, const SettingProject*) const {
    QDomElement element = baseElement(document);
    element.setAttribute(QStringLiteral("present"), checked_ ? QStringLiteral("true") : QStringLiteral("false"));
    return element;
}

void CheckedDualSetting::emitValueChanged(const QVariant& value) {
    emit valueChanged(value);
    if (!checked_ && !value.toBool()) {
        emit combinedTextChanged(QString(), text(), QStringLiteral(" "));
    }
}

void CheckedDualSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        checked_ = static_cast<const CheckedDualSetting&>(other).checked_;
    }
}

bool CheckedDualSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    if (word.compare(name_, Qt::CaseInsensitive) == 0) {
        *on = true;
        *ignored = false;
        return true;
    }
    if (matchAliasCommand(word, on, ignored)) {
        return true;
    }
    if (word.compare(negatedCommand(), Qt::CaseInsensitive) == 0) {
        *on = false;
        *ignored = false;
        return true;
    }
    return false;
}

void CheckedDualSetting::commands(QStringList& out) {
    out << name_.toLower();
    appendAliasCommands(out);
    out << negatedCommand().toLower();
}

FlagSetting::FlagSetting(const QString& name, int flags, int id, bool checked)
    : CheckedSetting(name, id, checked, flags == 0, flags) {
    separator_ = QStringLiteral(" | ");
}

Setting* FlagSetting::clone(const QVariant& state) const {
    return new FlagSetting(name_, flags_, id_, state.isValid() ? state.toBool() : checked_);
}

QString FlagSetting::command(ProductType) const { return QString(); }

QString FlagSetting::text() const {
    if (suppressed_) {
        return QString();
    }
    const QString word = CheckedSetting::command(ProductActive);
    if (id_ != 13 || word.isEmpty()) {
        return word;
    }
    const unsigned level = static_cast<unsigned>(flags_);
    QString words;
    if (level > 0) {
        words = QStringLiteral("PRINT_ERROR_MESSAGES");
        if (level > 64) {
            words.prepend(QStringLiteral("PRINT_ENCODER_INPUT | PRINT_DECODER_OUTPUT | "));
            if (level > 100) {
                words += QStringLiteral(" | PRINT_HEX_WITH_ASCII | PRINT_ENCODER_OUTPUT | PRINT_DECODER_INPUT");
                if (level > 252) {
                    words += QStringLiteral(" | PRINT_ENCODING_DETAILS | PRINT_DECODING_DETAILS");
                }
            }
        }
    }
    return words;
}

SpinBoxFlagSetting::SpinBoxFlagSetting(const QString& name, int value, int id)
    : FlagSetting(name, value, id, true), defaultValue_(value) {
    separator_.clear();
    inactive_ = true;
}

Setting* SpinBoxFlagSetting::clone(const QVariant& state) const {
    auto* copy = new SpinBoxFlagSetting(name_, defaultValue_, id_);
    copy->flags_ = state.isValid() ? state.toInt() : flags_;
    return copy;
}

QString SpinBoxFlagSetting::text() const { return QString::number(static_cast<unsigned>(flags_)); }

QDomElement SpinBoxFlagSetting::toXml(QDomDocument& document, const SettingProject*) const {
    QDomElement element = baseElement(document);
    element.appendChild(document.createTextNode(QString::number(static_cast<unsigned>(flags_))));
    return element;
}

void SpinBoxFlagSetting::onValueChanged(QVariant value) { flags_ = value.toInt(); }

// ---- LineSelectSetting, TextEditSetting, TextLangSetting ----------------------------------

LineSelectSetting::LineSelectSetting(const QString& name, const QString& content, const QString& commandWord, int id)
    : Setting(name, id, 0), commandWord_(commandWord), content_(content) {}

Setting* LineSelectSetting::clone(const QVariant& state) const {
    return new LineSelectSetting(name_, state.isValid() ? state.toString() : content_, commandWord_, id_);
}

QString LineSelectSetting::formText(bool warn) const {
    if (suppressed_ || content_.isEmpty()) {
        return QString();
    }
    if (commandWord_.isEmpty()) {
        return content_;
    }
    return safeQuotedOption(commandWord_, content_, warn);
}

QString LineSelectSetting::command() const { return commandWord_.isEmpty() ? QString() : formText(true); }
QString LineSelectSetting::text() const { return formText(false); }

QDomElement LineSelectSetting::toXml(QDomDocument& document, const SettingProject* project) const {
    if (content_.isEmpty()) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    QString form = project != nullptr ? project->relativeFilePath(content_) : content_;
    if (form.isEmpty()) {
        form = QStringLiteral(".");
    }
    element.appendChild(document.createTextNode(form));
    return element;
}

void LineSelectSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        content_ = static_cast<const LineSelectSetting&>(other).content_;
    }
}

bool LineSelectSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    const QString& key = commandWord_.isEmpty() ? name_ : commandWord_;
    if (word.compare(key, Qt::CaseInsensitive) == 0) {
        *on = true;
        *ignored = false;
        return true;
    }
    return matchAliasCommand(word, on, ignored);
}

void LineSelectSetting::commands(QStringList& out) {
    out << (commandWord_.isEmpty() ? name_ : commandWord_).toLower();
    appendAliasCommands(out);
}

void LineSelectSetting::rebasePaths(const SettingProject& project) {
    if ((id_ != 18 && id_ != 20) || content_.isEmpty()) {
        return;
    }
    content_ = project.absoluteFilePath(content_);
    emit valueChanged(value());
}

QString LineSelectSetting::relativeCommand(const QDir& folder) const {
    if (suppressed_ || content_.isEmpty()) {
        return QString();
    }
    const QString p = relativeForm(folder, content_);
    if (p.isEmpty()) {
        return QString();
    }
    return commandWord_.isEmpty() ? p : safeQuotedOption(commandWord_, p, true);
}

void LineSelectSetting::onValueChanged(QVariant value) {
    const QString old = text();
    content_ = value.toString();
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

TextEditSetting::TextEditSetting(const QString& name, const QString& content)
    : LineSelectSetting(name, content, QString(), 19) {}

Setting* TextEditSetting::clone(const QVariant& state) const {
    return new TextEditSetting(name_, state.isValid() ? state.toString() : content_);
}

QString TextEditSetting::command() const { return suppressed_ ? QString() : content_; }

// Free text is stored as entered: it carries options, not a path.
QDomElement TextEditSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (content_.isEmpty()) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    element.appendChild(document.createTextNode(content_));
    return element;
}

void TextEditSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        content_ += QLatin1Char(' ') + static_cast<const TextEditSetting&>(other).content_;
        return;
    }
    const QString appended = other.command();
    if (!appended.isEmpty()) {
        if (!content_.isEmpty()) {
            content_ += QLatin1Char(' ');
        }
        content_ += appended;
    }
}

TextLangSetting::TextLangSetting(const QString& name, const QString& optionWord, int textFormat, const QString& content)
    : LineSelectSetting(name, content, QString(), 25), optionWord_(optionWord), textFormat_(textFormat) {}

Setting* TextLangSetting::clone(const QVariant& state) const {
    return new TextLangSetting(name_, optionWord_, textFormat_, state.isValid() ? state.toString() : content_);
}

QString TextLangSetting::command() const {
    if (suppressed_ || content_.isEmpty()) {
        return QString();
    }
    const QString& option = optionWord_;
    switch (textFormat_) {
    case 0:
    case 7:
        return quotedOption(option, content_);
    case 1: {
        QString copy = content_;
        copy.replace(QLatin1Char('\n'), QLatin1Char(',')).replace(QLatin1Char(';'), QLatin1Char(','));
        copy.replace(QLatin1Char(' '), QLatin1Char(','));
        const QStringList parts = copy.split(QLatin1Char(','), Qt::SkipEmptyParts);
        return parts.isEmpty() ? QString() : option + QLatin1Char(' ') + parts.join(QLatin1Char(','));
    }
    case 2: {
        QString copy = content_;
        return option + QLatin1Char(' ') + copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
    }
    case 3:
    case 4:
    case 5: {
        QString copy = content_;
        copy.remove(QLatin1Char('\r'));
        QString result;
        for (const QString& line : copy.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (textFormat_ == 4 || line.contains(QLatin1Char(' '))) {
                result += option + QLatin1Char(' ') + line + QLatin1Char(' ');
            }
        }
        return result;
    }
    case 6: {
        QString copy = content_;
        copy.replace(QLatin1Char(' '), QLatin1Char(','));
        QString result;
        for (const QString& part : copy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            result += option + QLatin1Char(' ') + part + QLatin1Char(' ');
        }
        return result;
    }
    default:
        return QString();
    }
}

QDomElement TextLangSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (content_.isEmpty()) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    element.appendChild(document.createTextNode(content_));
    return element;
}

void TextLangSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const QString& more = static_cast<const TextLangSetting&>(other).content_;
        switch (textFormat_) {
        case 0:
        case 1:
            content_ = more;
            break;
        case 2:
        case 6:
        case 7:
            content_ += QLatin1Char(' ') + more;
            break;
        case 3:
        case 4:
        case 5:
            content_ += QLatin1Char('\n') + more;
            break;
        default:
            break;
        }
        return;
    }
    const QString appended = other.command();
    if (!appended.isEmpty()) {
        if (!content_.isEmpty()) {
            content_ += QLatin1Char(' ');
        }
        content_ += appended;
    }
}

bool TextLangSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    if (matchAliasCommand(word, on, ignored)) {
        return true;
    }
    if (!optionWord_.isEmpty() && word.compare(optionWord_, Qt::CaseInsensitive) != 0) {
        return false;
    }
    *on = true;
    *ignored = false;
    return true;
}

void TextLangSetting::commands(QStringList& out) { appendWordAndAliases(optionWord_, out); }

// ---- CheckedLineSetting, CheckedLineSelectSetting, CheckedLangLineSetting -----------------

CheckedLineSetting::CheckedLineSetting(const QString& name, bool checked, const QString& content, bool splitWords)
    : Setting(name, 25, 0), checked_(checked), content_(content), splitWords_(splitWords) {}

Setting* CheckedLineSetting::clone(const QVariant& state) const {
    const BoolString v = state.isValid() ? valueAs<BoolString>(state) : BoolString(checked_, content_);
    // The number-list mode is carried over: a copy must yield the same option text.
    return new CheckedLineSetting(name_, v.first, v.second, splitWords_);
}

QString CheckedLineSetting::command() const {
    if (suppressed_ || !checked_ || content_.isEmpty()) {
        return QString();
    }
    if (splitWords_) {
        return numberList(name_, content_);
    }
    return name_ + QLatin1Char(' ') + content_;
}

QDomElement CheckedLineSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_ && content_.isEmpty()) {
        return QDomElement();
    }
    return presentElement(document, checked_, content_, false);
}

void CheckedLineSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLineSetting&>(other);
        content_ += QLatin1Char(' ') + o.content_;
        checked_ = o.checked_;
    }
}

bool CheckedLineSetting::equals(const Setting& other) const {
    const auto* o = qobject_cast<const CheckedLineSetting*>(&other);
    return o != nullptr && sameAs(other) && content_ == o->content_;
}

void CheckedLineSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const BoolString v = valueAs<BoolString>(value);
    checked_ = v.first;
    content_ = v.second;
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

CheckedLineSelectSetting::CheckedLineSelectSetting(const QString& name, int id, bool checked, const QString& content)
    : CheckedLineSetting(name, checked, content, true) {
    id_ = id;
}

Setting* CheckedLineSelectSetting::clone(const QVariant& state) const {
    const BoolString v = state.isValid() ? valueAs<BoolString>(state) : BoolString(checked_, content_);
    return new CheckedLineSelectSetting(name_, id_, v.first, v.second);
}

QString CheckedLineSelectSetting::text() const { return !suppressed_ && checked_ ? content_ : QString(); }

QDomElement CheckedLineSelectSetting::toXml(QDomDocument& document, const SettingProject* project) const {
    if (content_.isEmpty()) {
        return QDomElement();
    }
    return presentElement(document, checked_, project != nullptr ? project->relativeFilePath(content_) : content_, true);
}

void CheckedLineSelectSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLineSelectSetting&>(other);
        checked_ = o.checked_;
        content_ = o.content_;
    }
}

bool CheckedLineSelectSetting::matchCommand(const QString&, bool*, bool*) { return false; }
void CheckedLineSelectSetting::commands(QStringList&) {}

void CheckedLineSelectSetting::rebasePaths(const SettingProject& project) {
    if ((id_ != 16 && id_ != 17 && id_ != 22 && id_ != 23) || content_.isEmpty()) {
        return;
    }
    content_ = project.absoluteFilePath(content_);
    emit valueChanged(value());
}

void CheckedLineSelectSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const BoolString v = valueAs<BoolString>(value);
    checked_ = v.first;
    content_ = v.second;
    const QString now = text();
    if (old == now) {
        return;
    }
    if (name_.startsWith(QLatin1Char('-'))) {
        const auto words = [this](const QString& t) {
            return t.isEmpty() ? t : name_ + QLatin1Char(' ') + t;
        };
        emit combinedTextChanged(words(old), words(now), QStringLiteral(" "));
    } else if (id_ == 22 || id_ == 23) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

CheckedLangLineSetting::CheckedLangLineSetting(const QString& name, const QString& commandWord,
                                               const QString& uncheckedCommand, bool checked,
                                               const QString& content, bool splitWords, bool bareWhenEmpty)
    : CheckedLineSetting(name, checked, content, splitWords),
      bareWhenEmpty_(bareWhenEmpty),
      commandWord_(commandWord),
      uncheckedCommand_(uncheckedCommand) {}

Setting* CheckedLangLineSetting::clone(const QVariant& state) const {
    const BoolString v = state.isValid() ? valueAs<BoolString>(state) : BoolString(checked_, content_);
    return new CheckedLangLineSetting(name_, commandWord_, uncheckedCommand_, v.first, v.second, splitWords_,
                                      bareWhenEmpty_);
}

QString CheckedLangLineSetting::command() const {
    if (suppressed_) {
        return QString();
    }
    if (!checked_) {
        return uncheckedCommand_;
    }
    if (content_.isEmpty()) {
        return bareWhenEmpty_ ? commandWord_ : QString();
    }
    if (splitWords_) {
        return numberList(commandWord_, content_);
    }
    return safeQuotedOption(commandWord_, content_, true);
}

QDomElement CheckedLangLineSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_ && content_.isEmpty() && uncheckedCommand_.isEmpty()) {
        return QDomElement();
    }
    return presentElement(document, checked_, content_, false);
}

void CheckedLangLineSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLangLineSetting&>(other);
        checked_ = o.checked_;
        content_ = o.content_;
    }
}

bool CheckedLangLineSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchOnOffOrAlias(commandWord_, uncheckedCommand_, word, on, ignored);
}

void CheckedLangLineSetting::commands(QStringList& out) {
    out << commandWord_.toLower() << uncheckedCommand_.toLower();
    appendAliasCommands(out);
}

// ---- CheckedLangSetting, CheckedLangOptionalSetting, CheckedLangOptionalTextSetting -------

CheckedLangSetting::CheckedLangSetting(const QString& name, const QString& onCommand, const QString& offCommand,
                                       int id, bool checked, bool inactive, int flags)
    : Setting(name, id, flags), checked_(checked), inactive_(inactive), onCommand_(onCommand), offCommand_(offCommand) {}

Setting* CheckedLangSetting::clone(const QVariant& state) const {
    return new CheckedLangSetting(name_, onCommand_, offCommand_, id_, state.isValid() ? state.toBool() : checked_,
                                  inactive_, flags_);
}

QString CheckedLangSetting::command(ProductType product) const {
    if (suppressed_) {
        return QString();
    }
    if (checked_ && !inactive_) {
        return adaptedUnlessEmpty(onCommand_, product);
    }
    return adaptedUnlessEmpty(offCommand_, product);
}

QDomElement CheckedLangSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_ && offCommand_.isEmpty()) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    element.setAttribute(QStringLiteral("present"), checked_ ? QStringLiteral("true") : QStringLiteral("false"));
    return element;
}

bool CheckedLangSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    if (word.compare(onCommand_, Qt::CaseInsensitive) == 0) {
        *on = true;
        *ignored = inactive_;
        return true;
    }
    if (word.compare(offCommand_, Qt::CaseInsensitive) == 0) {
        *on = false;
        *ignored = inactive_;
        return true;
    }
    return matchAliasCommand(word, on, ignored);
}

void CheckedLangSetting::commands(QStringList& out) {
    out << onCommand_.toLower() << offCommand_.toLower();
    appendAliasCommands(out);
}

void CheckedLangSetting::onValueChanged(QVariant value) {
    const QString old = text();
    checked_ = value.toBool();
    emit combinedTextChanged(old, text(), separator_);
}

CheckedLangOptionalSetting::CheckedLangOptionalSetting(const QString& name, const QString& enabledCommand,
                                                       const QString& disabledCommand, int id, bool checked,
                                                       bool enabled, int flags)
    : Setting(name, id, flags),
      checked_(checked),
      enabled_(enabled),
      enabledCommand_(enabledCommand),
      disabledCommand_(disabledCommand) {}

Setting* CheckedLangOptionalSetting::clone(const QVariant& state) const {
    const BoolBool v = state.isValid() ? valueAs<BoolBool>(state) : BoolBool(checked_, enabled_);
    return new CheckedLangOptionalSetting(name_, enabledCommand_, disabledCommand_, id_, v.first, v.second, flags_);
}

QString CheckedLangOptionalSetting::command() const {
    if (suppressed_ || !checked_) {
        return QString();
    }
    if (!enabled_) {
        return disabledCommand_;
    }
    return enabledCommand_;
}

QDomElement CheckedLangOptionalSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    element.setAttribute(QStringLiteral("present"), enabled_ ? QStringLiteral("true") : QStringLiteral("false"));
    return element;
}

void CheckedLangOptionalSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLangOptionalSetting&>(other);
        checked_ = o.checked_;
        enabled_ = o.enabled_;
    }
}

bool CheckedLangOptionalSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchOnOffOrAlias(enabledCommand_, disabledCommand_, word, on, ignored);
}

void CheckedLangOptionalSetting::commands(QStringList& out) {
    out << enabledCommand_.toLower() << disabledCommand_.toLower();
    appendAliasCommands(out);
}

void CheckedLangOptionalSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const BoolBool v = valueAs<BoolBool>(value);
    checked_ = v.first;
    enabled_ = v.second;
    emit combinedTextChanged(old, text(), separator_);
}

CheckedLangOptionalTextSetting::CheckedLangOptionalTextSetting(const QString& name, const QString& enabledCommand,
                                                               const QString& disabledCommand, int id, bool checked,
                                                               bool enabled, const QString& content, int textMode,
                                                               int flags)
    : Setting(name, id, flags),
      checked_(checked),
      enabled_(enabled),
      enabledCommand_(enabledCommand),
      disabledCommand_(disabledCommand),
      content_(content),
      textMode_(textMode) {}

QVariant CheckedLangOptionalTextSetting::value() const {
    RadioOptionalText v;
    v.checked = checked_;
    v.enabled = enabled_;
    v.content = content_;
    return QVariant::fromValue(v);
}

Setting* CheckedLangOptionalTextSetting::clone(const QVariant& state) const {
    const RadioOptionalText v = state.isValid() ? valueAs<RadioOptionalText>(state) : value().value<RadioOptionalText>();
    return new CheckedLangOptionalTextSetting(name_, enabledCommand_, disabledCommand_, id_, v.checked, v.enabled,
                                              v.content, textMode_, flags_);
}

QString CheckedLangOptionalTextSetting::command(ProductType product) const {
    QString r;
    if (textMode_ == 2) {
        if (!suppressed_ && checked_ && enabled_) {
            r = enabledCommand_;
        }
    } else if (!suppressed_ && checked_) {
        if (!enabled_) {
            r = disabledCommand_;
        } else if (content_.isEmpty()) {
            r = textMode_ == 1 ? QString() : enabledCommand_;
        } else {
            r = safeQuotedOption(enabledCommand_, content_, true);
        }
    }
    return adaptedUnlessEmpty(r, product);
}

QDomElement CheckedLangOptionalTextSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_) {
        return QDomElement();
    }
    return presentElement(document, enabled_, content_, false);
}

void CheckedLangOptionalTextSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLangOptionalTextSetting&>(other);
        checked_ = o.checked_;
        enabled_ = o.enabled_;
        content_ = o.content_;
    }
}

bool CheckedLangOptionalTextSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchOnOffOrAlias(enabledCommand_, disabledCommand_, word, on, ignored);
}

void CheckedLangOptionalTextSetting::commands(QStringList& out) {
    out << enabledCommand_.toLower() << disabledCommand_.toLower();
    appendAliasCommands(out);
}

bool CheckedLangOptionalTextSetting::equals(const Setting& other) const {
    const auto* o = qobject_cast<const CheckedLangOptionalTextSetting*>(&other);
    return o != nullptr && sameAs(other) && content_ == o->content_;
}

void CheckedLangOptionalTextSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const RadioOptionalText v = valueAs<RadioOptionalText>(value);
    checked_ = v.checked;
    enabled_ = v.enabled;
    content_ = v.content;
    emit combinedTextChanged(old, text(), separator_);
}

// ---- CheckedLangSpinSetting, CheckedLangListWidgetSetting ---------------------------------

CheckedLangSpinSetting::CheckedLangSpinSetting(const QString& name, const QString& commandWord, bool checked,
                                               int number, int defaultNumber, bool bareAtDefault)
    : Setting(name, 25, 0),
      checked_(checked),
      number_(number),
      defaultNumber_(defaultNumber == -1 ? number : defaultNumber),
      bareAtDefault_(bareAtDefault),
      commandWord_(commandWord) {}

Setting* CheckedLangSpinSetting::clone(const QVariant& state) const {
    const BoolInt v = state.isValid() ? valueAs<BoolInt>(state) : BoolInt(checked_, number_);
    return new CheckedLangSpinSetting(name_, commandWord_, v.first, v.second, defaultNumber_, bareAtDefault_);
}

QString CheckedLangSpinSetting::command() const {
    if (!checked_ || suppressed_) {
        return QString();
    }
    if (bareAtDefault_ && number_ == defaultNumber_) {
        return commandWord_;
    }
    if (number_ != 0) {
        return commandWord_ + QLatin1Char(' ') + QString::number(number_);
    }
    return QString();
}

QDomElement CheckedLangSpinSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_ && number_ == 0) {
        return QDomElement();
    }
    return presentElement(document, checked_, QString::number(number_), true);
}

bool CheckedLangSpinSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchWordOrAlias(commandWord_, word, on, ignored);
}

void CheckedLangSpinSetting::commands(QStringList& out) { appendWordAndAliases(commandWord_, out); }

bool CheckedLangSpinSetting::equals(const Setting& other) const {
    const auto* o = qobject_cast<const CheckedLangSpinSetting*>(&other);
    return o != nullptr && sameAs(other) && number_ == o->number_;
}

void CheckedLangSpinSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const BoolInt v = valueAs<BoolInt>(value);
    checked_ = v.first;
    number_ = v.second;
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

CheckedLangListWidgetSetting::CheckedLangListWidgetSetting(const QString& name, const QString& commandWord,
                                                           bool checked, const QString& selection)
    : CheckedSetting(name, 25, checked, false, 0), commandWord_(commandWord), selection_(selection) {}

Setting* CheckedLangListWidgetSetting::clone(const QVariant& state) const {
    const BoolString v = state.isValid() ? valueAs<BoolString>(state) : BoolString(checked_, selection_);
    return new CheckedLangListWidgetSetting(name_, commandWord_, v.first, v.second);
}

QString CheckedLangListWidgetSetting::command(ProductType) const {
    if (suppressed_ || !checked_ || selection_.isEmpty()) {
        return QString();
    }
    return commandWord_ + QLatin1Char(' ') + selection_;
}

QDomElement CheckedLangListWidgetSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (!checked_ && selection_.isEmpty()) {
        return QDomElement();
    }
    return presentElement(document, checked_, selection_, true);
}

void CheckedLangListWidgetSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        selection_ = static_cast<const CheckedLangListWidgetSetting&>(other).selection_;
    }
}

bool CheckedLangListWidgetSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchWordOrAlias(commandWord_, word, on, ignored);
}

void CheckedLangListWidgetSetting::commands(QStringList& out) { appendWordAndAliases(commandWord_, out); }

bool CheckedLangListWidgetSetting::equals(const Setting& other) const {
    const auto* o = qobject_cast<const CheckedLangListWidgetSetting*>(&other);
    return o != nullptr && sameAs(other) && selection_ == o->selection_;
}

void CheckedLangListWidgetSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const BoolString v = valueAs<BoolString>(value);
    checked_ = v.first;
    selection_ = v.second;
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

// ---- PathAndPrefixLangSetting -------------------------------------------------------------

PathAndPrefixLangSetting::PathAndPrefixLangSetting(const QString& name, const QString& commandWord,
                                                   const QString& path, const QString& prefix)
    : Setting(name, 20, 0), commandWord_(commandWord), path_(path), prefix_(prefix) {}

Setting* PathAndPrefixLangSetting::clone(const QVariant& state) const {
    const StrStrPair v = state.isValid() ? valueAs<StrStrPair>(state) : StrStrPair(path_, prefix_);
    return new PathAndPrefixLangSetting(name_, commandWord_, v.first, v.second);
}

QString PathAndPrefixLangSetting::pathValue() const {
    if (path_.isEmpty()) {
        return prefix_;
    }
    const QString folder = QDir(path_).path();
    return prefix_.isEmpty() ? folder : folder + QDir::separator() + prefix_;
}

QString PathAndPrefixLangSetting::command() const {
    if (path_.isEmpty() && prefix_.isEmpty()) {
        return QString();
    }
    return safeQuotedOption(commandWord_, pathValue(), true);
}

QString PathAndPrefixLangSetting::relativeCommand(const QDir& folder) const {
    if (path_.isEmpty() && prefix_.isEmpty()) {
        return QString();
    }
    const QString p = relativeForm(folder, pathValue());
    if (p.isEmpty()) {
        return QString();
    }
    return safeQuotedOption(commandWord_, p, true);
}

QDomElement PathAndPrefixLangSetting::toXml(QDomDocument& document, const SettingProject* project) const {
    if (path_.isEmpty() && prefix_.isEmpty()) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    if (!prefix_.isEmpty()) {
        element.setAttribute(QStringLiteral("prefix"), prefix_);
    }
    if (!path_.isEmpty()) {
        element.appendChild(document.createTextNode(project != nullptr ? project->relativeFilePath(path_) : path_));
    }
    return element;
}

void PathAndPrefixLangSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const PathAndPrefixLangSetting&>(other);
        path_ = o.path_;
        prefix_ = o.prefix_;
    }
}

bool PathAndPrefixLangSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    return matchWordOrAlias(commandWord_, word, on, ignored);
}

void PathAndPrefixLangSetting::commands(QStringList& out) { appendWordAndAliases(commandWord_, out); }

void PathAndPrefixLangSetting::rebasePaths(const SettingProject& project) {
    if (id_ != 20 || path_.isEmpty()) {
        return;
    }
    path_ = project.absoluteFilePath(path_);
    emit valueChanged(value());
}

void PathAndPrefixLangSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const StrStrPair v = valueAs<StrStrPair>(value);
    path_ = v.first;
    prefix_ = v.second;
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}

// ---- CheckedLangComboBoxTextSetting -------------------------------------------------------

CheckedLangComboBoxTextSetting::CheckedLangComboBoxTextSetting(const QString& name, const QString& itemSpec,
                                                               bool checked, int index, const QString& content,
                                                               QList<bool>* needsText)
    : Setting(name, 25, 0), checked_(checked), itemSpec_(itemSpec), content_(content) {
    for (const QString& part : itemSpec.split(QLatin1Char(','))) {
        const QStringList pieces = part.split(QLatin1Char('|'));
        const bool takesText = pieces.size() >= 2 && pieces.at(1) == QLatin1String("1");
        items_.append(BoolString(takesText, pieces.at(0)));
        if (needsText != nullptr) {
            needsText->append(takesText);
        }
    }
    index_ = boundedIndex(index);
}

QVariant CheckedLangComboBoxTextSetting::value() const {
    ComboOptionalText v;
    v.index = index_;
    v.checked = checked_;
    v.content = content_;
    return QVariant::fromValue(v);
}

Setting* CheckedLangComboBoxTextSetting::clone(const QVariant& state) const {
    int index = index_;
    bool checked = checked_;
    QString content = content_;
    if (state.isValid()) {
        if (state.userType() == qMetaTypeId<ComboOptionalText>()) {
            const auto v = state.value<ComboOptionalText>();
            index = v.index;
            checked = v.checked;
            content = v.content;
        } else if (state.userType() == qMetaTypeId<ComboOptionalTextCmd>()) {
            const auto v = state.value<ComboOptionalTextCmd>();
            checked = v.checked;
            content = v.content;
            index = items_.size();
            for (int i = 0; i < items_.size(); ++i) {
                if (items_.at(i).second.startsWith(v.command, Qt::CaseInsensitive)) {
                    index = i;
                    break;
                }
            }
        } else {
            return nullptr;
        }
    }
    return new CheckedLangComboBoxTextSetting(name_, itemSpec_, checked, index, content);
}

QString CheckedLangComboBoxTextSetting::command() const {
    if (!checked_ || index_ < 0 || index_ >= items_.size()) {
        return QString();
    }
    const BoolString& item = items_.at(index_);
    if (!item.first || content_.isEmpty()) {
        return item.second;
    }
    return safeQuotedOption(item.second, content_, true);
}

bool CheckedLangComboBoxTextSetting::isPresent() const {
    return index_ >= 0 && index_ < items_.size() && !items_.at(index_).second.isEmpty();
}

QDomElement CheckedLangComboBoxTextSetting::toXml(QDomDocument& document, const SettingProject*) const {
    if (index_ < 0 || index_ >= items_.size() || (items_.at(index_).second.isEmpty() && content_.isEmpty())) {
        return QDomElement();
    }
    QDomElement element = baseElement(document);
    element.setAttribute(QStringLiteral("present"), checked_ ? QStringLiteral("true") : QStringLiteral("false"));
    QString text = QString::number(index_);
    if (!content_.isEmpty()) {
        text += QLatin1Char('|') + content_;
    }
    element.appendChild(document.createTextNode(text));
    return element;
}

void CheckedLangComboBoxTextSetting::assign(const Setting& other) {
    if (other.kind() == kind()) {
        const auto& o = static_cast<const CheckedLangComboBoxTextSetting&>(other);
        checked_ = o.checked_;
        index_ = boundedIndex(o.index_);
        content_ = o.content_;
    }
}

bool CheckedLangComboBoxTextSetting::matchCommand(const QString& word, bool* on, bool* ignored) {
    if (!word.isEmpty() && itemSpec_.contains(word, Qt::CaseInsensitive)) {
        *on = true;
        *ignored = false;
        return true;
    }
    return matchAliasCommand(word, on, ignored);
}

void CheckedLangComboBoxTextSetting::commands(QStringList& out) {
    for (const BoolString& item : items_) {
        out << item.second.toLower();
    }
    appendAliasCommands(out);
}

bool CheckedLangComboBoxTextSetting::equals(const Setting& other) const {
    const auto* o = qobject_cast<const CheckedLangComboBoxTextSetting*>(&other);
    return o != nullptr && sameAs(other) && index_ == o->index_ && content_ == o->content_;
}

void CheckedLangComboBoxTextSetting::onValueChanged(QVariant value) {
    const QString old = text();
    const ComboOptionalText v = valueAs<ComboOptionalText>(value);
    checked_ = v.checked;
    index_ = boundedIndex(v.index);
    content_ = v.content;
    const QString now = text();
    if (old != now) {
        emit combinedTextChanged(old, now, QStringLiteral(" "));
    }
}
