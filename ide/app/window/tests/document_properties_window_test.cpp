// Properties of the documents of a project, with the window's plain file dialogs: the add-file
// dialog in its Properties mode serves every kind of document and writes what was accepted.
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include "ide/app/window/tests/editor_window_fixture.h"
#include "ide/wizards/add_file_dialog.h"

namespace {

using DocumentPropertiesWindowTest = EditorWindowTest;

TEST_F(DocumentPropertiesWindowTest, ThePropertiesDialogOpensForEveryKindOfDocument) {
    MainWindow& w = openWindowWithProject();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    Document* encoding = project()->encodingFiles().value(0);
    Document* user = project()->userFiles().value(0);
    ASSERT_NE(encoding, nullptr);
    ASSERT_NE(user, nullptr);
    for (Document* doc : {asn1(0), encoding}) {
        SCOPED_TRACE(doc->fileName().toStdString());
        selectItems({itemOf(doc)});
        w.projectPane()->setFocus();
        QString title;
        QString shownPath;
        QTimer::singleShot(0, [&]() {
            auto* dialog = qobject_cast<AddFileDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            title = dialog->windowTitle();
            shownPath = dialog->widget<QLineEdit>("filePathLineEdit")->text();
            if (doc == encoding)
                dialog->widget<QSpinBox>("maxNumberOfMessagesToDecodeSpinBox")->setValue(3);
            dialog->accept();
        });
        w.action(DocumentProperties)->trigger();
        EXPECT_EQ(title.toStdString(), "Properties");
        EXPECT_EQ(shownPath.toStdString(), doc->filePath().filePath().toStdString());
    }
    EXPECT_EQ(qobject_cast<EncodingFile*>(encoding)->encodingFileOptions().numberOfRecordToDecode, 3u);
    // A user file has nothing to ask: the dialog closes by itself.
    selectItems({itemOf(user)});
    w.projectPane()->setFocus();
    bool shown = false;
    QTimer::singleShot(0, [&]() {
        if (auto* dialog = qobject_cast<AddFileDialog*>(QApplication::activeModalWidget())) {
            shown = true;
            dialog->reject();
        }
    });
    w.action(DocumentProperties)->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_FALSE(posted("is not available in this build")) << diagnosticLines().join('\n').toStdString();
}

}  // namespace
