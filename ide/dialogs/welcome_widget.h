// The welcome page: help, project and sample links, a samples tab per installed tool chain and
// "Show this page on startup".
#pragma once

#include <functional>

#include <QScrollArea>
#include <QString>
#include <QTabBar>
#include <QTabWidget>

class QCheckBox;
class QEvent;
class QLabel;
class QPushButton;

// The tab bar of the samples: every tab as large as one titled "Tessal Java", 35 high, its
// text drawn horizontally and bold when selected.
class SamplesTabBar : public QTabBar {
    Q_OBJECT
public:
    explicit SamplesTabBar(QWidget* parent = nullptr) : QTabBar(parent) {}

protected:
    void paintEvent(QPaintEvent* event) override;
    QSize tabSizeHint(int index) const override;
};

class SamplesTabWidget : public QTabWidget {
    Q_OBJECT
public:
    explicit SamplesTabWidget(QWidget* parent = nullptr);
};

struct SamplesTabEntry {
    QWidget* tab = nullptr;
    QString title;
    QString samplesFolder;  // ends with the separator; empty until found
    QLabel* moreLabel = nullptr;
};

// What the page asks of the main window, installed by the window.
struct WelcomeHost {
    std::function<void(const QString& path)> openProject;         // a sample project
    std::function<void(const QString& folder)> openProjectDialog;  // "More..."
    std::function<void(const QString& page)> showHelpPage;
    std::function<QString()> samplesDir;  // the environment's samples, ending with '/'
};

class WelcomeWidget : public QScrollArea {
    Q_OBJECT
public:
    explicit WelcomeWidget(QWidget* parent = nullptr);
    ~WelcomeWidget() override;

    void setHost(const WelcomeHost& host) { host_ = host; }
    // Rebuilds the tool-chain tabs from the settings, the registry store and the disk.
    void updateSamples();

    SamplesTabWidget* samplesTabs() const { return samplesTabs_; }
    const SamplesTabEntry& entry(int type) const { return entries_[type]; }

public Q_SLOTS:
    void onShowOnStartup_clicked(bool checked);
    void onLinkActivated(QString link);
    void onLinkHovered(QString _link);

protected:
    void changeEvent(QEvent* event) override;

private:
    QString projectPath(const QString& link) const;
    QString toolChainSamplesFolder(int type, const QString& path) const;
    void retranslate();

    WelcomeHost host_;
    SamplesTabWidget* samplesTabs_ = nullptr;
    SamplesTabEntry entries_[5];
    QCheckBox* showOnStartup_ = nullptr;
    QPushButton* feedbackButton_ = nullptr;
    QLabel* header_ = nullptr;
    QList<QLabel*> csharpExtraRows_;
};

// Whether a tool chain's detected version may offer its samples tab: at least the threshold,
// compared as numbers.
bool samplesVersionGate(const QString& detected, const QString& threshold);
