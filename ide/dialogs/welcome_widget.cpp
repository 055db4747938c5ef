#include "ide/dialogs/welcome_widget.h"

#include <memory>

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionTab>
#include <QVBoxLayout>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/quillet_application.h"
#include "ide/toolchains/product_table.h"
#include "ide/toolchains/tool_chain_versions.h"
#include "platform/registry_store.h"

namespace {

const char* const kThresholds[5] = {"", "9.0", "5.0", "5.0", "3.1"};

struct LinkRow {
    int tab;  // ProductType of the samples tab; -1 for the help rows
    const char* name;
    const char* text;
    const char* target;
};

const LinkRow kSampleLinks[] = {
    {0, "personnelLabel", "Basic", "project:basic/PersonnelRecord.qlproj"},
    {0, "lterrcLabel", "LTE RRC", "project:standards/lte-rrc/LTE-RRC.qlproj"},
    {0, "nbapLabel", "NBAP", "project:standards/nbap/NBAP.qlproj"},
    {0, "s1apLabel", "S1AP", "project:standards/s1ap/S1AP.qlproj"},
    {0, "tap3Label", "TAP3", "project:standards/tap3/TAP3.qlproj"},
    {0, "x2apLabel", "X2AP", "project:standards/x2ap/X2AP.qlproj"},
    {1, "sample1CLabel", "Decode", "project:basic/decode/gui/dbersoed.qlproj"},
    {1, "sample2CLabel", "Encode", "project:basic/encode/gui/ebersoed.qlproj"},
    {1, "sample3CLabel", "LTE RRC", "project:standards/lte_rrc_r9/gui/trrc.qlproj"},
    {1, "sample4CLabel", "NBAP", "project:standards/nbap/gui/nbap-dec.qlproj"},
    {1, "sample5CLabel", "S1AP", "project:standards/lte_s1ap_r9/gui/ts1ap.qlproj"},
    {2, "sample1CppLabel", "Decode", "project:basic/decode/gui/dbersoed.qlproj"},
    {2, "sample2CppLabel", "Encode", "project:basic/encode/gui/ebersoed.qlproj"},
    {2, "sample3CppLabel", "LTE RRC", "project:standards/lte_rrc_r9/gui/trrc.qlproj"},
    {2, "sample4CppLabel", "NBAP", "project:standards/nbap/gui/nbap-dec.qlproj"},
    {2, "sample5CppLabel", "S1AP", "project:standards/lte_s1ap_r9/gui/ts1ap.qlproj"},
    {3, "sample1JavaLabel", "Basic", "project:basic/baseball/gui/tbcas.qlproj"},
    {3, "sample2JavaLabel", "LTE RRC", "project:standards/lte_rrc_r9/gui/trrc.qlproj"},
    {3, "sample3JavaLabel", "NBAP", "project:standards/nbap/gui/nbap-decoder.qlproj"},
    {3, "sample4JavaLabel", "S1AP", "project:standards/lte_s1ap_r9/gui/s1ap.qlproj"},
    {3, "sample5JavaLabel", "X2AP", "project:standards/lte_x2ap_r9/gui/x2ap.qlproj"},
    {4, "sample1CSharpLabel", "Decode", "project:basic/decode/gui/decode-ber.qlproj"},
    {4, "sample2CSharpLabel", "Encode", "project:basic/encode/gui/encode-ber.qlproj"},
    {4, "sample3CSharpLabel", "LTE RRC", "project:standards/lte_rrc_r10/gui/app.qlproj"},
    {4, "sample4CSharpLabel", "S1AP", "project:standards/lte_s1ap_r10/gui/app.qlproj"},
    {4, "sample5CSharpLabel", "X2AP", "project:standards/lte_x2ap_r10/gui/app.qlproj"},
};

const char* const kTabPages[5] = {"asn1Tab", "tessalCTab", "tessalCppTab", "tessalJavaTab", "tessalCSharpTab"};
const char* const kTabTexts[5] = {"ASN.1", "Tessal C", "Tessal CPP", "Tessal Java", "Tessal C#"};
const char* const kMoreLabels[5] = {"", "moreCLabel", "moreCppLabel", "moreJavaLabel", "moreCSharpLabel"};

QString linkText(const QString& target, const QString& text) {
    return QStringLiteral("<a href=\"%1\"><span style=\" text-decoration: underline; color:#0000ff;\">%2</span></a>")
        .arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

QLabel* iconLabel(const QPixmap& pixmap, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(pixmap);
    label->setScaledContents(true);
    label->setFixedSize(16, 16);
    return label;
}

QLabel* linkLabel(const char* name, const QString& target, const QString& text, QWidget* parent) {
    auto* label = new QLabel(linkText(target, text), parent);
    label->setObjectName(QLatin1String(name));
    label->setTextFormat(Qt::RichText);
    label->setOpenExternalLinks(false);
    return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    label->setFont(bold);
    return label;
}

QFrame* horizontalLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The parts of a version as numbers ("5.10" is newer than "5.9").
QList<int> versionNumbers(const QString& version) {
    QList<int> numbers;
    for (const QString& part : version.split(QLatin1Char('.'))) numbers << part.toInt();
    while (!numbers.isEmpty() && numbers.last() == 0) numbers.removeLast();
    return numbers;
}

// The application's store, or (without the application object) the user's own one.
ApplicationSettings* welcomeSettings() {
    if (ApplicationSettings* store = QuilletApplication::settings()) return store;
    ApplicationSettings* own = ApplicationSettings::userStore();
    own->sync();
    return own;
}

}  // namespace

bool samplesVersionGate(const QString& detected, const QString& threshold) {
    if (detected.isEmpty()) return false;
    const QList<int> a = versionNumbers(detected), b = versionNumbers(threshold);
    for (int i = 0; i < qMax(a.size(), b.size()); ++i) {
        const int x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
        if (x != y) return x > y;
    }
    return true;
}

void SamplesTabBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont font = painter.font();
    for (int index = 0; index < count(); ++index) {
        QStyleOptionTab option;
        initStyleOption(&option, index);
        option.text.clear();
        style()->drawControl(QStyle::CE_TabBarTab, &option, &painter, this);
        font.setBold((option.state & QStyle::State_Selected) != 0);
        painter.setFont(font);
        QRect rect = tabRect(index);
        rect.setLeft(rect.left() + 8);
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, tabText(index));
    }
}

QSize SamplesTabBar::tabSizeHint(int) const {
    QLabel measure(QStringLiteral("Tessal Java"));
    return QSize(int(measure.sizeHint().width() * 1.5), 35);
}

SamplesTabWidget::SamplesTabWidget(QWidget* parent) : QTabWidget(parent) { setTabBar(new SamplesTabBar(this)); }

WelcomeWidget::WelcomeWidget(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setAlignment(Qt::AlignCenter);
    auto* frame = new QFrame;
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    auto* outer = new QGridLayout(frame);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* headerFrame = new QFrame(frame);
    headerFrame->setObjectName(QStringLiteral("headerFrame"));
    headerFrame->setStyleSheet(QStringLiteral("QFrame#headerFrame{background-color: rgb(255, 255, 255);}"));
    headerFrame->setMaximumHeight(100);
    auto* headerRow = new QHBoxLayout(headerFrame);
    header_ = new QLabel(headerFrame);
    header_->setObjectName(QStringLiteral("headerLabel"));
    header_->setTextFormat(Qt::RichText);
    headerRow->addWidget(header_);
    headerRow->addStretch(1);
    outer->addWidget(headerFrame, 0, 0);

    auto* line = new QFrame(frame);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("QFrame#line{color: rgb(0, 0, 0);}"));
    line->setMaximumHeight(2);
    outer->addWidget(line, 1, 0);

    auto* body = new QFrame(frame);
    body->setObjectName(QStringLiteral("bodyFrame"));
    body->setStyleSheet(QStringLiteral(
        "QFrame#bodyFrame{background-color: qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 rgba(202, "
        "202, 202, 255), stop:1 rgba(255, 255, 255, 255));}"));
    auto* grid = new QGridLayout(body);
    grid->setContentsMargins(20, 16, 20, 16);
    grid->setHorizontalSpacing(40);
    grid->setVerticalSpacing(16);
    outer->addWidget(body, 2, 0);

    QList<QLabel*> pageLinks;  // connected to the page's two slots, in the documented order
    auto section = [&](const QString& title, int row, int column) {
        auto* box = new QVBoxLayout;
        box->addWidget(sectionTitle(title, body));
        box->addWidget(horizontalLine(body));
        grid->addLayout(box, row, column, Qt::AlignTop);
        return box;
    };
    auto linkRow = [&](QVBoxLayout* box, QLabel* label, const QPixmap& icon) {
        auto* row = new QHBoxLayout;
        row->addWidget(iconLabel(icon, label->parentWidget()));
        row->addWidget(label, 1);
        box->addLayout(row);
        return row;
    };

    const QPixmap question(QStringLiteral(":/images/images/question.png"));
    QVBoxLayout* help = section(tr("Help"), 0, 0);
    for (const LinkRow& row : {LinkRow{-1, "overviewLabel", "Overview", "help:overview"},
                               LinkRow{-1, "gettingStartedLabel", "Getting Started", "help:start"},
                               LinkRow{-1, "howDoILabel", "How Do I...", "help:howdoi"}}) {
        QLabel* label = linkLabel(row.name, QLatin1String(row.target), tr(row.text), body);
        linkRow(help, label, question);
        pageLinks << label;
    }

    QVBoxLayout* manage = section(tr("Manage Projects"), 0, 1);
    QLabel* newProject = linkLabel("newProjectLabel", QStringLiteral("#"), tr("New Project..."), body);
    QLabel* openProject = linkLabel("openProjectLabel", QStringLiteral("#"), tr("Open Project..."), body);
    linkRow(manage, newProject, QPixmap(QStringLiteral(":/images/images/filenew.png")));
    linkRow(manage, openProject, QPixmap(QStringLiteral(":/images/images/open.png")));
    auto triggerAction = [](int id) {
        MainWindowServices* services = MainWindowServices::instance();
        if (QAction* action = services != nullptr ? services->action(id) : nullptr) action->trigger();
    };
    connect(newProject, &QLabel::linkActivated, this, [triggerAction] { triggerAction(1); });
    connect(openProject, &QLabel::linkActivated, this, [triggerAction] { triggerAction(4); });

    QVBoxLayout* samples = section(tr("Sample Projects"), 1, 0);
    samplesTabs_ = new SamplesTabWidget(body);
    samplesTabs_->setObjectName(QStringLiteral("samplesTabWidget"));
    samplesTabs_->setTabPosition(QTabWidget::West);
    samplesTabs_->setTabShape(QTabWidget::Rounded);
    samplesTabs_->setStyleSheet(QStringLiteral(
        "QTabWidget::pane { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgba(242, 242, 242, 255), "
        "stop:1 rgba(222, 222, 222, 255)); border-radius: 10px; border-right: 1px solid rgb(163, 163, 163); "
        "border-bottom: 1px solid rgb(163, 163, 163); }"
        "QTabBar::tab { border-top-left-radius: 10px; border-bottom-left-radius: 10px; padding: 2px; }"
        "QTabBar::tab:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgba(242, 242, 242, 255), "
        "stop:1 rgba(222, 222, 222, 255)); }"
        "QTabBar::tab:selected { background: rgba(242, 242, 242, 255); border-bottom: 1px solid rgb(163, 163, 163); "
        "font-weight: bold; }"));
    QList<QLabel*> tabLinks[5];
    for (int type = 0; type < 5; ++type) {
        auto* page = new QWidget;
        page->setObjectName(QLatin1String(kTabPages[type]));
        auto* column = new QVBoxLayout(page);
        const QPixmap icon = productIcon(static_cast<ProductType>(type));
        for (const LinkRow& row : kSampleLinks) {
            if (row.tab != type) continue;
            QLabel* label = linkLabel(row.name, QLatin1String(row.target), tr(row.text), page);
            auto* rowLayout = linkRow(column, label, icon);
            tabLinks[type] << label;
            if (type == 4 && (QLatin1String(row.name) == QLatin1String("sample4CSharpLabel") ||
                              QLatin1String(row.name) == QLatin1String("sample5CSharpLabel"))) {
                auto* iconOfRow = qobject_cast<QLabel*>(rowLayout->itemAt(0)->widget());
                iconOfRow->setObjectName(QLatin1String(row.name).left(12) + QStringLiteral("IconLabel"));
                csharpExtraRows_ << iconOfRow << label;
            }
        }
        if (type > 0) {
            QLabel* more = linkLabel(kMoreLabels[type], QString(), tr("More..."), page);
            linkRow(column, more, QPixmap(QStringLiteral(":/images/images/open.png")));
            entries_[type].moreLabel = more;
            connect(more, &QLabel::linkActivated, this, [this](const QString& folder) {
                if (host_.openProjectDialog) host_.openProjectDialog(folder);
            });
            connect(more, &QLabel::linkHovered, this, &WelcomeWidget::onLinkHovered);
        }
        column->addStretch(1);
        entries_[type].tab = page;
        entries_[type].title = QString::fromLatin1(productTitle(static_cast<ProductType>(type)));
        samplesTabs_->addTab(page, tr(kTabTexts[type]));
    }
    for (int type = 0; type < 5; ++type) pageLinks << tabLinks[type];
    samplesTabs_->setCurrentIndex(0);
    samplesTabs_->setMinimumHeight(6 * 35 + 20);
    samples->addWidget(samplesTabs_);

    QVBoxLayout* online = section(tr("Online Resources"), 1, 1);
    const char* const onlineRows[3][3] = {
        {"videoOverviewLabel", "Tutorial Videos", "https://www.vyrharvelt.example/videos"},
        {"videoOverviewLabel_2", "Vyr Harvelt Website", "https://www.vyrharvelt.example/"},
        {"videoOverviewLabel_3", "Vyr Harvelt Products", "https://www.vyrharvelt.example/products"}};
    for (const auto& row : onlineRows) {
        QLabel* label = linkLabel(row[0], QLatin1String(row[2]), tr(row[1]), body);
        label->setOpenExternalLinks(true);
        linkRow(online, label, QPixmap(QStringLiteral(":/images/images/internet_explorer.png")));
    }

    auto* bottom = new QHBoxLayout;
    showOnStartup_ = new QCheckBox(body);
    showOnStartup_->setObjectName(QStringLiteral("showOnStartupCheckBox"));
    showOnStartup_->setChecked(true);
    bottom->addWidget(showOnStartup_);
    bottom->addStretch(1);
    auto* feedbackText = new QLabel(tr("Have something to say? Let us know!"), body);
    feedbackText->setObjectName(QStringLiteral("label_5"));
    bottom->addWidget(feedbackText);
    feedbackButton_ = new QPushButton(QIcon(QStringLiteral(":/images/images/letter.png")), tr("Feedback"), body);
    feedbackButton_->setObjectName(QStringLiteral("sendFeedbackButton"));
    bottom->addWidget(feedbackButton_);
    grid->addLayout(bottom, 2, 0, 1, 2);
    grid->setRowStretch(3, 1);
    setWidget(frame);

    setObjectName(QStringLiteral("Welcome"));
    setWindowTitle(QStringLiteral("Welcome"));
    retranslate();
    showOnStartup_->setChecked(welcomeSettings()->showWelcomePage());

    connect(feedbackButton_, &QPushButton::clicked, this, [triggerAction] { triggerAction(63); });
    connect(showOnStartup_, &QCheckBox::clicked, this, &WelcomeWidget::onShowOnStartup_clicked);
    for (QLabel* label : pageLinks) {
        connect(label, &QLabel::linkActivated, this, &WelcomeWidget::onLinkActivated);
        connect(label, &QLabel::linkHovered, this, &WelcomeWidget::onLinkHovered);
    }
    updateSamples();
}

WelcomeWidget::~WelcomeWidget() = default;

void WelcomeWidget::retranslate() {
    header_->setText(tr("<span style=\"font-size:20pt; font-weight:600;\">Quillet<sup>&reg;</sup></span> "
                        "<span style=\"font-size:12pt;\">version <b style=\"color:#c00000;\">7.5.1</b></span>"));
    showOnStartup_->setText(tr("Show this page on startup"));
}

void WelcomeWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange) retranslate();
}

void WelcomeWidget::onShowOnStartup_clicked(bool checked) {
    ApplicationSettings* store = welcomeSettings();
    store->setShowWelcomePage(checked);
    store->sync();
}

QString WelcomeWidget::projectPath(const QString& link) const {
    QWidget* current = samplesTabs_->currentWidget();
    int type = 4;
    for (int t = 0; t < 5; ++t) {
        if (entries_[t].tab == current) {
            type = t;
            break;
        }
    }
    QString folder;
    if (type == 0)
        folder = host_.samplesDir ? host_.samplesDir() : QString();
    else
        folder = entries_[type].samplesFolder;
    QString rest = link;
    rest.remove(QStringLiteral("project:"));
    return folder + rest;
}

void WelcomeWidget::onLinkActivated(QString link) {
    static const struct {
        const char* link;
        const char* page;
    } help[] = {{"help:overview", "Introduction.html"},
                {"help:start", "GettingStarted.html"},
                {"help:howdoi", "HowDoI.html"}};
    for (const auto& row : help) {
        if (link == QLatin1String(row.link)) {
            if (host_.showHelpPage) host_.showHelpPage(QLatin1String(row.page));
            return;
        }
    }
    if (link.startsWith(QLatin1String("project:")) && host_.openProject) host_.openProject(projectPath(link));
}

void WelcomeWidget::onLinkHovered(QString _link) {
    QString text = _link;
    if (_link.startsWith(QLatin1String("project:"))) text = QDir::toNativeSeparators(projectPath(_link));
    if (MainWindowServices* services = MainWindowServices::instance()) services->showStatusMessage(text, 5000);
}

QString WelcomeWidget::toolChainSamplesFolder(int type, const QString& path) const {
    const QChar separator = path.contains(QLatin1Char('\\')) ? QLatin1Char('\\') : QLatin1Char('/');
    const QString subKey = path.mid(path.lastIndexOf(separator) + 1);
    const QString key = QStringLiteral("%1%2\\%3 (Full Install)\\%4")
                            .arg(QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\"), QStringLiteral("Vyr Harvelt, Inc."),
                                 QStringLiteral("Vyr Tessal for %1")
                                     .arg(QLatin1String(productLanguage(static_cast<ProductType>(type)))),
                                 subKey);
    const std::string valueName = path.contains(QLatin1String("VS2015")) ? "Samplesm15" : "Samplesm";
    std::string value;
    QString folder;
    if (registry_read_string(key.toStdString(), valueName, &value)) folder = QString::fromStdString(value);
    if (folder.isEmpty()) {
        std::string location;
        const QString profile = qEnvironmentVariable("ALLUSERSPROFILE");
        if (registry_read_string(key.toStdString(), "Locationm", &location) && !location.empty() &&
            !profile.isEmpty()) {
            QString candidate = profile;
            if (candidate.endsWith(QLatin1String("All Users")))
                candidate += QDir::separator() + QStringLiteral("Application Data");
            const QString tail = QString::fromStdString(location);
            const int at = tail.indexOf(QLatin1String("Vyr Harvelt"));
            if (at > 1) candidate += tail.mid(at - 1);
            if (QFileInfo(candidate).isDir()) folder = candidate;
        }
    }
    if (folder.isEmpty()) folder = path;
    return folder + QDir::separator() + QStringLiteral("samples");
}

void WelcomeWidget::updateSamples() {
    QWidget* current = samplesTabs_->currentWidget();
    ApplicationSettings* store = welcomeSettings();
    const QString csharp = defaultProductVersion(*store, ProductCsharp);
    const bool csharpRows = !csharp.isEmpty() && csharp != QLatin1String("4.0");
    for (int n = samplesTabs_->count() - 1; n > 0; --n) samplesTabs_->removeTab(1);
    for (int type = 1; type <= 4; ++type) {
        const int size = store->beginReadArray(QLatin1String(productSettingsArray(static_cast<ProductType>(type))));
        QString version, path;
        bool found = false;
        for (int i = 0; i < size && !found; ++i) {
            store->setArrayIndex(i);
            if (store->value(QStringLiteral("IsDefault"), false).toBool()) {
                found = true;
                version = store->value(QStringLiteral("DetectedVersion")).toString();
                path = store->value(QStringLiteral("Path")).toString();
            }
        }
        store->endArray();
        if (!found || !samplesVersionGate(version, QLatin1String(kThresholds[type])) ||
            path.contains(QLatin1String(".dev")))
            continue;
        const QString folder = toolChainSamplesFolder(type, path);
        if (!QFileInfo(folder).isDir()) continue;
        SamplesTabEntry& entry = entries_[type];
        samplesTabs_->addTab(entry.tab, entry.title);
        entry.samplesFolder = folder + QDir::separator();
        entry.moreLabel->setText(linkText(entry.samplesFolder, tr("More...")));
        if (type == 4)
            for (QLabel* widget : csharpExtraRows_) widget->setVisible(csharpRows);
    }
    const int index = samplesTabs_->indexOf(current);
    if (index >= 0) samplesTabs_->setCurrentIndex(index);
}
