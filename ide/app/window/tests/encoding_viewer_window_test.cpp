// The encoding viewer of a value editor in the main window over the LTE RRC specification and
// its SIB message of the bench (../shared/bench: rrc_8_6_0.asn, the BCCH-DL-SCH-Message of
// rrc_8_6_0.uper.msgs, 71 octets of unaligned PER): the message is shown in XER and in BER as
// the user picks them in the viewer's rule box, each encoding reading back as the message, and
// the PER details follow the selected row. Skipped without ../shared.
#include <memory>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include "ide/app/prompt_service.h"
#include "ide/app/quillet_application.h"
#include "ide/app/testing/test_support.h"
#include "ide/app/window/main_window.h"
#include "ide/app/window/tests/window_test_application.h"
#include "ide/bridge/encoded_message.h"
#include "ide/bridge/encoding_rules.h"
#include "ide/bridge/runtime_coder.h"
#include "ide/bridge/value_node.h"
#include "ide/editors/hex_editor.h"
#include "ide/project/asn1_project.h"
#include "ide/project/document.h"
#include "ide/valueeditor/value_editor.h"
#include "ide/valueeditor/value_tree_model.h"
#include "ide/valueeditor/value_tree_view.h"

namespace {

const QString Bench = QStringLiteral(CORPUS_DIR "/../bench");

// The bench's message of the PDU, as octets.
QByteArray benchMessage(const QString& pdu) {
    QFile file(Bench + "/rrc_8_6_0.uper.msgs");
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QByteArray();
    while (!file.atEnd()) {
        const QList<QByteArray> words = file.readLine().trimmed().split(' ');
        if (words.size() == 2 && words.first() == pdu.toLatin1())
            return QByteArray::fromHex(words.last());
    }
    return QByteArray();
}

// Chooses the rule in the viewer's box as a user does: the list opens and the entry is clicked.
void chooseRule(HexEditor* viewer, const QString& name) {
    auto* box = viewer->findChild<QComboBox*>("EncodingRule");
    ASSERT_NE(box, nullptr);
    const int index = box->findText(name);
    ASSERT_GE(index, 0);
    box->showPopup();
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(index, 0)).center());
    ASSERT_EQ(box->currentIndex(), index);
}

// The value that the bytes decode to under the rule, encoded again in unaligned PER.
QByteArray asUper(Asn1Project* project, int rule, const QByteArray& bytes) {
    RuntimeCoder reader(&project->runtimeSession());
    reader.setEncodingRule(rule);
    reader.encodingRule = rule;
    reader.pduType = project->runtimeSession().findType("EUTRA-RRC-Definitions.BCCH-DL-SCH-Message");
    ValueNode* read = nullptr;
    EXPECT_EQ(reader.decodeBytes(bytes, &read), 0) << reader.errorText.toStdString();
    std::unique_ptr<ValueNode> value(read);
    if (value == nullptr)
        return QByteArray();
    RuntimeCoder writer(&project->runtimeSession());
    writer.setEncodingRule(RuleUper);
    writer.encodingRule = RuleUper;
    writer.openOutputBuffer();
    EXPECT_EQ(writer.encode(value.get()), 0) << writer.errorText.toStdString();
    return writer.output;
}

TEST(EncodingViewerWindowTest, AUperMessageShownInXerAndBerAsTheUserPicksThem) {
    if (QCoreApplication::instance() != nullptr)
        GTEST_SKIP() << "another application object exists in this process";
    if (!QFile::exists(Bench + "/rrc_8_6_0.asn"))
        GTEST_SKIP() << "../shared/bench is absent";
    const QByteArray sib = benchMessage("BCCH-DL-SCH-Message");
    ASSERT_EQ(sib.size(), 71);
    windowTest::TestApplication start(QStringLiteral("none"), QStringLiteral("rrc"));
    const QString folder = start.folder;
    QFile::copy(Bench + "/rrc_8_6_0.asn", folder + "/rrc_8_6_0.asn");
    {
        QFile out(folder + "/sib.uper");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(sib);
        QFile project(folder + "/rrc.qlproj");
        ASSERT_TRUE(project.open(QIODevice::WriteOnly));
        project.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<VyrGuiProject ProductType=\"0\">\n"
                      "    <Asn1Files>\n        <File name=\"rrc_8_6_0.asn\"/>\n    </Asn1Files>\n"
                      "    <EncodingFiles>\n"
                      "        <File name=\"sib.uper\" rule=\"uper\" pdu=\"EUTRA-RRC-Definitions.BCCH-DL-SCH-Message\" "
                      "contentFlags=\"0\"/>\n"
                      "    </EncodingFiles>\n"
                      "    <Settings>\n        <Setting name=\"-uper\"/>\n        <Setting name=\"-ber\"/>\n"
                      "        <Setting name=\"-xer\"/>\n        <Setting name=\"-root\"/>\n    </Settings>\n"
                      "</VyrGuiProject>\n");
    }
    auto window = std::make_unique<MainWindow>();
    window->resize(1280, 960);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->openProject(folder + "/rrc.qlproj", QString(), true);
    Asn1Project* project = window->activeProject();
    ASSERT_NE(project, nullptr);
    window->action(Compile)->trigger();
    ASSERT_TRUE(project->isCompiled());
    auto* editor =
        qobject_cast<ValueEditor*>(window->openDocument(project->encodingFiles().value(0), DocumentView::ValueKind, -1));
    ASSERT_NE(editor, nullptr);
    HexEditor* viewer = editor->encodingViewer();
    ASSERT_EQ(viewer->bytes(), sib);

    // XER: the message as XML text that reads back as the message.
    chooseRule(viewer, EncodingRules::name(RuleXer));
    const QByteArray xer = viewer->bytes();
    EXPECT_TRUE(xer.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<BCCH-DL-SCH-Message>"))
        << xer.left(200).toStdString();
    EXPECT_TRUE(xer.trimmed().endsWith("</BCCH-DL-SCH-Message>")) << xer.right(200).toStdString();
    EXPECT_EQ(asUper(project, RuleXer, xer).toHex(), sib.toHex());
    // Expanded a few levels, the rows select their XML in the viewer.
    editor->treeView()->expandToDepth(3);
    // The name column widened to its rows, as a double click on the column's edge does.
    editor->treeView()->resizeColumnToContents(0);
    QString error;
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "encoding_viewer_uper_message_as_xer", &error))
        << error.toStdString();

    // BER, with its TLV listing.
    chooseRule(viewer, EncodingRules::name(RuleBer));
    const QByteArray ber = viewer->bytes();
    ASSERT_FALSE(ber.isEmpty());
    EXPECT_EQ(quint8(ber.at(0)), 0x30);
    EXPECT_EQ(asUper(project, RuleBer, ber).toHex(), sib.toHex());
    viewer->setTlvPaneShown(true);
    EXPECT_FALSE(viewer->tlvText().isEmpty());
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "encoding_viewer_uper_message_as_ber", &error))
        << error.toStdString();

    // Back in its own rule with the details pane: the selected row's field is marked.
    chooseRule(viewer, EncodingRules::name(RuleUper));
    EXPECT_EQ(viewer->bytes(), sib);
    for (QCheckBox* box : viewer->findChildren<QCheckBox*>())
        if (box->text() == QStringLiteral("Details") && !box->isChecked())
            QTest::mouseClick(box, Qt::LeftButton);
    ValueTreeModel* model = editor->model();
    const QModelIndex pdu = model->index(0, 0, model->index(0, 0));
    const QModelIndex message = model->index(0, 0, pdu);
    ASSERT_TRUE(message.isValid());
    editor->setCurrentIndex(message);
    EXPECT_TRUE(viewer->markedDetailsText().contains("--LEVEL NUMBER: 1.1\n")) << viewer->markedDetailsText().toStdString();
    EXPECT_TRUE(quilletTest::saveScreenshot(window.get(), "encoding_viewer_uper_details_follow_the_row", &error))
        << error.toStdString();
    window.reset();
    PromptService::clear();
}

}  // namespace
