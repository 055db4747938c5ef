// What the editor tests share: the environment's own application object (so that the text
// codec and the tab size come from its settings store), made for each test and destroyed after
// it, a main window stand-in that knows the navigation actions by id, and the highlighting
// category that a character shows.
#pragma once

#include <QAction>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QWidget>

#include <memory>

#include "ide/app/application_settings.h"
#include "ide/app/main_window_services.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/editors/asn1_highlighter.h"

namespace editorTest {

class Application {
public:
    Application() {
        static char name[] = "quillet";
        static char* argv[] = {name, nullptr};
        static int argc = 1;
        application = std::make_unique<QuilletApplication>(argc, argv);
    }
    // Sets the codec and the tab size the editors take from the settings store.
    void configure(const QString& codec, int tabSize) {
        QuilletApplication::settings()->setCharsEncoding(codec);
        QuilletApplication::settings()->setTabSize(tabSize);
        application->updateTextCodec();
    }
    std::unique_ptr<QuilletApplication> application;
};

class FakeWindow : public MainWindowServices {
public:
    FakeWindow() {
        goToDefinition = new QAction(QStringLiteral("Go to Definition"), &widget);
        findAllReferences = new QAction(QStringLiteral("Find All References"), &widget);
        MainWindowServices::install(this);
    }
    ~FakeWindow() override { MainWindowServices::install(nullptr); }
    QWidget* window() override { return &widget; }
    void showStatusMessage(const QString&, int) override {}
    void clearStatusMessage() override {}
    void forceClose() override {}
    void postMessage(const QString&, int) override {}
    QAction* action(int id) const override {
        return id == 24 ? goToDefinition : id == 25 ? findAllReferences : nullptr;
    }

    QWidget widget;
    QAction* goToDefinition;
    QAction* findAllReferences;
};

// The texts of the prompts asked so far, "title: text" each.
inline QStringList askedTexts() {
    QStringList texts;
    for (const PromptRecord& record : PromptService::asked()) texts << record.title + ": " + record.text;
    return texts;
}

// The category whose format the character at the position shows; CategoryCount for a format
// that is none of the highlighter's.
inline Asn1Highlighter::Category categoryAt(QTextDocument* document, int position) {
    const QTextBlock block = document->findBlock(position);
    const int column = position - block.position();
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (column < range.start || column >= range.start + range.length) continue;
        for (int c = Asn1Highlighter::Keyword; c < Asn1Highlighter::CategoryCount; ++c)
            if (range.format == Asn1Highlighter::format(Asn1Highlighter::Category(c))) return Asn1Highlighter::Category(c);
        return Asn1Highlighter::CategoryCount;
    }
    return Asn1Highlighter::Plain;
}

}  // namespace editorTest
