// Edit as Hex in the main window: the project's BER file opens in the hex editor, the info
// panel shows the cursor's offset and the selection's length, Go to Offset moves the cursor,
// and a typed digit marks the file changed until Undo.
#include <QAction>
#include <QLabel>
#include <QTest>

#include "ide/app/window/tests/editor_window_fixture.h"
#include "ide/editors/hex_editor.h"

namespace {

class HexWindowTest : public EditorWindowTest {};

TEST_F(HexWindowTest, EditAsHexOpensTheBerFile) {
    MainWindow& w = openWindowWithProject();
    Document* message = project()->encodingFiles().value(0);
    ASSERT_NE(message, nullptr);
    selectItems({itemOf(message)});
    w.action(EditFileAsHex)->trigger();
    auto* hex = qobject_cast<HexEditor*>(w.currentEditor());
    ASSERT_NE(hex, nullptr);
    EXPECT_EQ(hex->bytes(), QByteArray::fromHex("020105"));  // INTEGER 5 (X.690 8.3)
    w.editorInfoPanel()->update(hex);
    EXPECT_EQ(w.editorInfoPanel()->positionLabel()->text(), QString("Offset: 0x00000000"));
    EXPECT_EQ(w.editorInfoPanel()->extentLabel()->text(), QString("Length:  0"));
    hex->select(1, 2);
    w.editorInfoPanel()->update(hex);
    EXPECT_EQ(w.editorInfoPanel()->positionLabel()->text(), QString("Offset: 0x00000001"));
    EXPECT_EQ(w.editorInfoPanel()->extentLabel()->text(), QString("Length:  2"));

    PromptService::queueAnswer("0x2");
    w.on_Edit_GoToLine();
    EXPECT_EQ(hex->cursorOffset(), 2);
    QTest::keyClicks(hex, "07");
    EXPECT_EQ(hex->bytes(), QByteArray::fromHex("020107"));
    EXPECT_TRUE(hex->isModified());
    hex->undo();
    hex->undo();
    EXPECT_EQ(hex->bytes(), QByteArray::fromHex("020105"));
    EXPECT_FALSE(hex->isModified());
}

}  // namespace
