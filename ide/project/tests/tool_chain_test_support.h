// What the tool-chain and sample-code tests share: QString printing, options spelled as the
// settings spell them, a main window that only records its messages, and file reading.
#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <ostream>

#include "ide/app/main_window_services.h"
#include "ide/settings/setting_context.h"

inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace toolChainTest {

// Options as the settings spell them, whatever the installed tool chains would make of them.
class SameSpelling : public OptionVersionAdapter {
public:
    SameSpelling() { install(this); }
    ~SameSpelling() override { install(nullptr); }
    QString adaptOptionToProductVersion(const QString& option, ProductType) const override { return option; }
};

// The main window as the project sees it: every posted text in order.
class Window : public MainWindowServices {
public:
    Window() { install(this); }
    ~Window() override { install(nullptr); }
    QWidget* window() override { return nullptr; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString& text, int) override { messages.append(text); }
    void postProjectMessage(const QString& text, int, Asn1Project*) override { messages.append(text); }
    bool openDiagnosticFile(Asn1Project*) override { return true; }
    void closeDiagnosticFile(Asn1Project*) override {}
    QStringList messages;
};

inline QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly | QIODevice::Text) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

} // namespace toolChainTest
