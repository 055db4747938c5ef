// The pictures of the manual, made from the real windows over the bundled sample protocol
// (testdata/ide/manual: the sample specification, its message in BER and the same message in
// UNALIGNED PER): the main window with a message in the value editor, the value editor's
// columns, the encoding viewer with its TLV and PER details panes, the Welcome page, a page of
// the project settings and of the preferences. Each test checks what its picture shows, so
// that the manual's text and its pictures say the same; the Offset and Length cells are
// compared with the bit positions worked out from X.691 for the UNALIGNED PER message. The
// build runs these tests to make the pictures of the help collection (manual-*.png in
// build/screenshots).
#include <memory>
#include <vector>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>

#include <stdlib.h>

#include <gtest/gtest.h>

#include "ide/app/application_settings.h"
#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/dialogs/application_settings_dialog.h"
#include "ide/dialogs/welcome_widget.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/settings/project_settings_dialog.h"
#include "ide/valueeditor/pdu_tree_pane.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

// The environment over a fresh settings file and a copy of the manual's fixture project.
class ManualPictures : public ::testing::Test {
protected:
    void SetUp() override {
        if (QCoreApplication::instance() != nullptr) GTEST_SKIP() << "another application object exists in this process";
        root_ = quilletTest::testFolder();
        QDir(root_).mkpath(QStringLiteral("tmp"));
        setenv("TMPDIR", QString(root_ + "/tmp").toLocal8Bit().constData(), 1);
        PromptService::setScripted(true);
        PromptService::clear();
        folder_ = root_ + "/Sample";
        QDir().mkpath(folder_);
        const QStringList files = {QStringLiteral(TESTDATA_DIR "/ide/manual/Sample.qlproj"),
                                   QStringLiteral(TESTDATA_DIR "/ide/manual/reading.uper"),
                                   QStringLiteral(TESTDATA_DIR "/samples/sample.asn"),
                                   QStringLiteral(TESTDATA_DIR "/samples/sample-message.ber")};
        for (const QString& file : files) {
            const QString copy = folder_ + "/" + QFileInfo(file).fileName();
            ASSERT_TRUE(QFile::copy(file, copy)) << file.toStdString();
            QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        }
        words_ = {"quillet", "--init-file", QString(root_ + "/quillet.ini").toLocal8Bit()};
        for (QByteArray& word : words_) argv_.push_back(word.data());
        argv_.push_back(nullptr);
        argc_ = int(words_.size());
        application_ = std::make_unique<QuilletApplication>(argc_, argv_.data());
        window_ = std::make_unique<MainWindow>();
        window_->resize(1280, 860);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }
    void TearDown() override {
        window_.reset();
        application_.reset();
        PromptService::clear();
    }

    // The fixture project, open and compiled.
    Asn1Project* openCompiledProject() {
        window_->openProject(folder_ + "/Sample.qlproj", QString(), true);
        Asn1Project* project = window_->activeProject();
        if (project == nullptr) return nullptr;
        window_->action(Compile)->trigger();
        return project->isCompiled() ? project : nullptr;
    }
    // The project's message `name` in the value editor, its first PDU expanded all the way.
    ValueEditor* openMessage(Asn1Project* project, const QString& name) {
        for (Document* document : project->encodingFiles()) {
            if (document->fileName() != name) continue;
            auto* editor = qobject_cast<ValueEditor*>(window_->openDocument(document, 0, -1));
            if (editor != nullptr) editor->treeView()->expandAll();
            return editor;
        }
        return nullptr;
    }
    // The row of the value tree whose first column reads `name`, searched depth first.
    static QModelIndex row(const QAbstractItemModel* model, const QString& name, const QModelIndex& parent = {}) {
        for (int r = 0; r < model->rowCount(parent); ++r) {
            const QModelIndex index = model->index(r, 0, parent);
            if (index.data().toString() == name) return index;
            const QModelIndex found = row(model, name, index);
            if (found.isValid()) return found;
        }
        return QModelIndex();
    }
    static QCheckBox* checkBox(QWidget* parent, const QString& text) {
        for (QCheckBox* box : parent->findChildren<QCheckBox*>())
            if (box->text() == text) return box;
        return nullptr;
    }
    // Gives the encoding viewer of the editor the lower half and, inside the viewer, the hex
    // view and the pane below it equal parts, as the user drags the splitters.
    static void giveTheViewerRoom(ValueEditor* editor) {
        HexEditor* viewer = editor->encodingViewer();
        for (QSplitter* splitter : editor->findChildren<QSplitter*>()) {
            if (splitter->count() != 2) continue;
            const int total = splitter->orientation() == Qt::Vertical ? splitter->height() : splitter->width();
            if (splitter->isAncestorOf(viewer) && !viewer->isAncestorOf(splitter))
                splitter->setSizes({total * 2 / 5, total * 3 / 5});
            else if (viewer->isAncestorOf(splitter))
                splitter->setSizes({total / 3, total * 2 / 3});
        }
    }
    static void shoot(QWidget* widget, const char* topic) {
        QTest::qWait(50);
        QString error;
        EXPECT_TRUE(quilletTest::saveScreenshot(widget, QLatin1String(topic), &error)) << error.toStdString();
    }

    QString root_, folder_;
    std::vector<QByteArray> words_;
    std::vector<char*> argv_;
    int argc_ = 0;
    std::unique_ptr<QuilletApplication> application_;
    std::unique_ptr<MainWindow> window_;
};

// The main window as the manual's introduction names its parts, and the value editor's
// columns over the UNALIGNED PER message, whose fields start and end inside octets.
TEST_F(ManualPictures, TheMainWindowAndTheValueEditorsColumns) {
    Asn1Project* project = openCompiledProject();
    ASSERT_NE(project, nullptr);
    ValueEditor* editor = openMessage(project, "reading.uper");
    ASSERT_NE(editor, nullptr);
    const ValueTreeModel* model = editor->model();

    // X.691 for the message: the extension bit of Message (bit 0), the presence bits of
    // version and priority (1, 2), version INTEGER (1..255) in 8 bits from bit 3, sequence
    // INTEGER (0..4294967295) in 32 bits from bit 11, sent (GeneralizedTime, 15 characters)
    // from bit 43: an 8-bit length and 7 bits a character, 113 bits; priority, one of four, in
    // 2 bits from bit 156. Offset and Length show octets, and bits after a colon.
    struct Cell {
        const char* name;
        const char* offset;
        const char* length;
    } cells[] = {
        {"version", "0:3", "1"},
        {"sequence", "1:3", "4"},
        {"sent", "5:3", "14:1"},
        {"priority", "19:4", "0:2"},
    };
    for (const Cell& cell : cells) {
        SCOPED_TRACE(cell.name);
        const QModelIndex index = row(model, QLatin1String(cell.name));
        ASSERT_TRUE(index.isValid());
        EXPECT_EQ(index.sibling(index.row(), ValueTreeModel::OffsetColumn).data().toString(), cell.offset);
        EXPECT_EQ(index.sibling(index.row(), ValueTreeModel::LengthColumn).data().toString(), cell.length);
    }
    const QModelIndex sent = row(model, QStringLiteral("sent"));
    EXPECT_EQ(sent.sibling(sent.row(), ValueTreeModel::OffsetColumn).data(Qt::ToolTipRole).toString(),
              "5 bytes and 3 bits");
    editor->setCurrentIndex(sent);
    for (int column = 0; column < ValueTreeModel::EncodingColumn; ++column)
        editor->treeView()->resizeColumnToContents(column);
    shoot(window_.get(), "manual-main-window");
    // The close-up without the type reference, default value and constraints columns (the
    // header's context menu hides them), so that Offset, Length and Encoding show.
    for (int column : {2, 4, 5}) editor->treeView()->header()->setSectionHidden(column, true);
    for (int column = 0; column <= ValueTreeModel::LengthColumn; ++column)
        editor->treeView()->resizeColumnToContents(column);
    shoot(editor, "manual-value-editor");
}

// The encoding viewer: the TLV pane over the BER message, the details pane over the UNALIGNED
// PER message.
TEST_F(ManualPictures, TheEncodingViewersPanes) {
    Asn1Project* project = openCompiledProject();
    ASSERT_NE(project, nullptr);
    ValueEditor* ber = openMessage(project, "sample-message.ber");
    ASSERT_NE(ber, nullptr);
    HexEditor* viewer = ber->encodingViewer();
    QCheckBox* tlv = checkBox(viewer, QStringLiteral("TLV"));
    ASSERT_NE(tlv, nullptr);
    QTest::mouseClick(tlv, Qt::LeftButton);
    ASSERT_TRUE(viewer->isTlvPaneShown());
    // The message's outer SEQUENCE, 44 octets of contents, heads the listing.
    EXPECT_TRUE(viewer->tlvText().contains("30 2C")) << viewer->tlvText().left(400).toStdString();
    const QModelIndex sensor = row(ber->model(), QStringLiteral("sensor"));
    ASSERT_TRUE(sensor.isValid());
    ber->setCurrentIndex(sensor);
    giveTheViewerRoom(ber);
    shoot(ber, "manual-encoding-viewer-tlv");

    ValueEditor* per = openMessage(project, "reading.uper");
    ASSERT_NE(per, nullptr);
    viewer = per->encodingViewer();
    QCheckBox* details = checkBox(viewer, QStringLiteral("Details"));
    ASSERT_NE(details, nullptr);
    QTest::mouseClick(details, Qt::LeftButton);
    tlv = checkBox(viewer, QStringLiteral("TLV"));
    if (tlv != nullptr && tlv->isChecked()) QTest::mouseClick(tlv, Qt::LeftButton);
    ASSERT_TRUE(viewer->isDetailsPaneShown());
    for (const char* field : {"sequence", "sent", "priority", "sensor"})
        EXPECT_TRUE(viewer->detailsText().contains(QLatin1String(field))) << field;
    const QModelIndex priority = row(per->model(), QStringLiteral("priority"));
    ASSERT_TRUE(priority.isValid());
    per->setCurrentIndex(priority);
    giveTheViewerRoom(per);
    shoot(per, "manual-encoding-viewer-details");
}

// The Welcome page as the window opens on it, with the samples tab.
TEST_F(ManualPictures, TheWelcomePage) {
    WelcomeWidget* page = window_->welcomePage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(page->isVisible());
    for (const char* label : {"overviewLabel", "gettingStartedLabel", "howDoILabel", "personnelLabel", "lterrcLabel"})
        EXPECT_NE(page->findChild<QLabel*>(QLatin1String(label)), nullptr) << label;
    EXPECT_EQ(page->samplesTabs()->tabText(0), "ASN.1");
    shoot(window_.get(), "manual-welcome");
}

// The project settings dialog of the sample project on its page of encoding rules: the two
// rules of the project ticked. And the preferences dialog on its first page.
TEST_F(ManualPictures, TheSettingsDialogs) {
    Asn1Project* project = openCompiledProject();
    ASSERT_NE(project, nullptr);
    window_->action(ProjectSettings)->trigger();
    ProjectSettingsDialog* settings = window_->projectSettingsDialog();
    ASSERT_NE(settings, nullptr);
    settings->resize(900, 640);
    // The page chosen in the dialog's tree of pages, as the user clicks it.
    QTreeWidget* pages = settings->findChild<QTreeWidget*>();
    ASSERT_NE(pages, nullptr);
    const QList<QTreeWidgetItem*> items = pages->findItems(QStringLiteral("Encoding rules"), Qt::MatchRecursive);
    ASSERT_FALSE(items.isEmpty());
    pages->scrollToItem(items.first());
    QTest::mouseClick(pages->viewport(), Qt::LeftButton, Qt::NoModifier,
                      pages->visualItemRect(items.first()).center());
    ASSERT_EQ(pages->currentItem(), items.first());
    QStringList ticked;
    for (QCheckBox* box : settings->encRuleBoxes())
        if (box->isChecked()) ticked << box->text();
    EXPECT_EQ(ticked.size(), 2) << ticked.join(", ").toStdString();
    shoot(settings, "manual-project-settings");
    settings->reject();

    ApplicationSettingsDialog preferences(window_.get(), QuilletApplication::settings());
    preferences.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences));
    shoot(&preferences, "manual-preferences");
    // The Value Editor page, chosen on its tab.
    QTabWidget* tabs = preferences.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    int valueEditor = -1;
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == "Value Editor") valueEditor = i;
    ASSERT_GE(valueEditor, 0);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(valueEditor).center());
    ASSERT_EQ(tabs->currentIndex(), valueEditor);
    QCheckBox* viewerChecks = checkBox(tabs->currentWidget(), "Disable constraint checking for messages shown in the Encoding Viewer");
    ASSERT_NE(viewerChecks, nullptr);
    EXPECT_TRUE(viewerChecks->isChecked());  // the default the manual names
    shoot(&preferences, "manual-preferences-value-editor");
    preferences.reject();
}

}  // namespace
