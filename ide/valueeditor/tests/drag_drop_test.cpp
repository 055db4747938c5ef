// Drag and drop in the value tree, over the fixtures of testdata/ide/valueeditor_violations
// (BER bytes from X.690: INTEGER 8.3, BOOLEAN 8.2, SEQUENCE 8.9, SEQUENCE OF 8.10):
//   four.ber  Msg { a 1, s {} } | { a 9, s {} } | { a 2, s {} } | { a 8, b TRUE, s { 1 } }
//   list.ber  Msg { a 7, b FALSE, s { 10, 11, 12 } }
#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>

#include "ide/app/prompt_service.h"

#include "ide/valueeditor/drag_state.h"
#include "ide/valueeditor/tests/violations_fixture.h"

namespace {

using violationsTest::Fixture;
using violationsTest::hex;

using DragDropTest = Fixture;

const char* const P1 = "30 05 02 01 01 30 00";               // { a 1, s {} }
const char* const P2 = "30 05 02 01 09 30 00";               // { a 9, s {} }
const char* const P3 = "30 05 02 01 02 30 00";               // { a 2, s {} }
const char* const P4 = "30 0B 02 01 08 01 01 FF 30 03 02 01 01";  // { a 8, b TRUE, s { 1 } }

QByteArray pdus(std::initializer_list<const char*> parts) {
    QByteArray bytes;
    for (const char* part : parts)
        bytes += hex(part);
    return bytes;
}

// The a values of the PDU rows in order.
QStringList aValues(ValueEditor* editor) {
    QStringList values;
    ValueTreeModel* model = editor->model();
    const QModelIndex top = model->index(0, 0);
    for (int r = 0; r < model->rowCount(top); ++r) {
        const QModelIndex pdu = model->index(r, 0, top);
        if (model->canFetchMore(pdu))
            model->fetchMore(pdu);
        values << model->index(0, 1, pdu).data().toString();
    }
    return values;
}

// A drag of the row started as the view starts one: a fresh state and the model's data.
std::unique_ptr<QMimeData> startDrag(ValueEditor* editor, const QModelIndex& row) {
    editor->treeView()->beginDragState();
    return std::unique_ptr<QMimeData>(editor->model()->mimeData({row, row.sibling(row.row(), 1)}));
}

TEST_F(DragDropTest, APduRowMovesOrCopiesToTheRowItIsDroppedOnAndUndoRestores) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    ValueTreeModel* model = editor->model();
    EXPECT_EQ(model->mimeTypes(), QStringList{"application/asn1notation"});
    EXPECT_EQ(model->supportedDropActions(), Qt::CopyAction | Qt::MoveAction);
    // Without a drag there is no data.
    EXPECT_EQ(model->mimeData({at(editor, {1})}), nullptr);

    std::unique_ptr<QMimeData> data = startDrag(editor, at(editor, {1}));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("application/asn1notation")));
    EXPECT_TRUE(data->data(QStringLiteral("application/asn1notation")).isEmpty());
    EXPECT_TRUE(data->text().contains(QStringLiteral("a 9"))) << data->text().toStdString();
    DragState* state = view->dragState();
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->draggedNode, model->nodeFromIndex(at(editor, {1})));
    view->setDragTarget(at(editor, {3}));
    EXPECT_TRUE(state->dropAllowed);
    EXPECT_EQ(state->feedbackText(), QStringLiteral("Move to position #4"));
    EXPECT_EQ(view->dragText(), QStringLiteral("Move to position #4"));
    view->onDropActionChanged(Qt::CopyAction);
    EXPECT_EQ(view->dragText(), QStringLiteral("Copy to position #4"));
    view->onDropActionChanged(Qt::MoveAction);

    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, at(editor, {3})));
    EXPECT_EQ(aValues(editor), (QStringList{"1", "2", "8", "9"}));
    EXPECT_EQ(pduNames(editor), (QStringList{"Msg 1", "Msg 2", "Msg 3", "Msg 4"}));
    // The violations follow their rows.
    QList<QVector<int>> paths = editor->invalidPaths();
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (QList<QVector<int>>{{-1, 2}, {-1, 2, 0}, {-1, 3}, {-1, 3, 0}}));
    PromptService::queueAnswer(QStringLiteral("Yes"));  // the file keeps its violations
    EXPECT_EQ(saved(editor), pdus({P1, P3, P4, P2}));
    editor->undo();
    EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "8"}));
    EXPECT_EQ(saved(editor), pdus({P1, P2, P3, P4}));

    // With Ctrl at the drop a copy goes in before the fourth row; the dragged row stays.
    data = startDrag(editor, at(editor, {1}));
    view->setDragTarget(at(editor, {3}));
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at(editor, {3})));
    EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "9", "8"}));
    EXPECT_EQ(saved(editor), pdus({P1, P2, P3, P2, P4}));
    editor->undo();
    EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "8"}));

    // The first row dropped on the empty area below the rows goes last.
    data = startDrag(editor, at(editor, {0}));
    view->setDragTarget(QModelIndex());
    EXPECT_TRUE(view->dragState()->dropAllowed);
    EXPECT_EQ(view->dragText(), QStringLiteral("Move to position #4"));
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, view->rootIndex()));
    EXPECT_EQ(aValues(editor), (QStringList{"9", "2", "8", "1"}));
    editor->undo();
    EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "8"}));
}

TEST_F(DragDropTest, RefusedDropsChangeNothing) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    ValueTreeModel* model = editor->model();
    // Only PDU rows and list elements can be dragged.
    EXPECT_TRUE(model->flags(at(editor, {0})) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model->flags(at(editor, {0, 0})) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(model->flags(at(editor, {0, 2})) & Qt::ItemIsDragEnabled);
    EXPECT_TRUE(model->flags(at(editor, {0, 0})) & Qt::ItemIsDropEnabled);

    // A PDU row over a component row: refused.
    std::unique_ptr<QMimeData> data = startDrag(editor, at(editor, {1}));
    view->setDragTarget(at(editor, {0, 0}));
    EXPECT_FALSE(view->dragState()->dropAllowed);
    const int commands = editor->undoStack()->count();
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, at(editor, {0, 0})));
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at(editor, {0, 0})));
    // Onto itself: no feedback, and no move.
    view->setDragTarget(at(editor, {1}));
    EXPECT_TRUE(view->dragText().isEmpty());
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, at(editor, {1})));
    // Data of another kind is refused, an action other than copy or move accepted unchanged.
    QMimeData text;
    text.setText(data->text());
    EXPECT_FALSE(model->dropMimeData(&text, Qt::MoveAction, -1, -1, at(editor, {3})));
    view->setDragTarget(at(editor, {3}));
    EXPECT_TRUE(model->dropMimeData(data.get(), Qt::LinkAction, -1, -1, at(editor, {3})));
    EXPECT_EQ(editor->undoStack()->count(), commands);
    EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "8"}));
    // After the drag ends the model has no state: nothing is dropped.
    view->releaseDragState();
    EXPECT_EQ(model->dragState(), nullptr);
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, at(editor, {3})));
}

TEST_F(DragDropTest, ListElementsMoveAmongTheirSiblingsAndLastOnTheirListRow) {
    ValueEditor* editor = open(QStringLiteral("list.ber"), QStringLiteral("Msg"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    ValueTreeModel* model = editor->model();
    view->expand(at(editor, {0, 2}));
    const QByteArray original = hex("30 11 02 01 07 01 01 00 30 09 02 01 0A 02 01 0B 02 01 0C");

    // The first element dropped on its own SEQUENCE OF row goes last.
    std::unique_ptr<QMimeData> data = startDrag(editor, at(editor, {0, 2, 0}));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->text().simplified(), QStringLiteral("10"));
    view->setDragTarget(at(editor, {0, 2}));
    EXPECT_TRUE(view->dragState()->dropAllowed);
    EXPECT_EQ(view->dragText(), QStringLiteral("Move to position #3"));
    // Elsewhere than among its siblings or on its list it is refused.
    view->setDragTarget(at(editor, {0, 0}));
    EXPECT_FALSE(view->dragState()->dropAllowed);
    view->setDragTarget(QModelIndex());
    EXPECT_FALSE(view->dragState()->dropAllowed);
    EXPECT_FALSE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, view->rootIndex()));
    view->setDragTarget(at(editor, {0, 2}));
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::MoveAction, -1, -1, at(editor, {0, 2})));
    EXPECT_EQ(saved(editor), hex("30 11 02 01 07 01 01 00 30 09 02 01 0B 02 01 0C 02 01 0A"));
    EXPECT_TRUE(view->isExpanded(at(editor, {0, 2})));
    editor->undo();
    EXPECT_EQ(saved(editor), original);

    // A copy of the last element before the first.
    data = startDrag(editor, at(editor, {0, 2, 2}));
    view->setDragTarget(at(editor, {0, 2, 0}));
    view->onDropActionChanged(Qt::CopyAction);
    EXPECT_EQ(view->dragText(), QStringLiteral("Copy to position #1"));
    ASSERT_TRUE(model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, at(editor, {0, 2, 0})));
    EXPECT_EQ(saved(editor), hex("30 14 02 01 07 01 01 00 30 0C 02 01 0C 02 01 0A 02 01 0B 02 01 0C"));
    editor->undo();
    EXPECT_EQ(saved(editor), original);
}

TEST_F(DragDropTest, TheViewTakesTheDropActionFromCtrl) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"), true);
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    QWidget* viewport = view->viewport();
    const QPoint over4 = view->visualRect(at(editor, {3})).center();
    ASSERT_TRUE(viewport->rect().contains(over4));
    for (const bool ctrl : {false, true}) {
        std::unique_ptr<QMimeData> data = startDrag(editor, at(editor, {1}));
        // An event made here has no drag source, which the view's internal-move mode refuses
        // on entering: the view is entered in the general mode, as a drag from elsewhere.
        view->setDragDropMode(QAbstractItemView::DragDrop);
        QDragEnterEvent enter(over4, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &enter);
        ASSERT_TRUE(enter.isAccepted());
        view->setDragDropMode(QAbstractItemView::InternalMove);
        QDragMoveEvent move(over4, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        EXPECT_EQ(view->dragText(), QStringLiteral("Move to position #4"));
        EXPECT_EQ(view->dragState()->position, over4);
        QDropEvent drop(over4, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                        ctrl ? Qt::ControlModifier : Qt::NoModifier);
        QApplication::sendEvent(viewport, &drop);
        // The drop ends the drag: neither the view nor the model keeps its state.
        EXPECT_EQ(view->dragState(), nullptr);
        EXPECT_EQ(editor->model()->dragState(), nullptr);
        EXPECT_EQ(view->dragDropMode(), QAbstractItemView::InternalMove);
        EXPECT_EQ(aValues(editor), ctrl ? (QStringList{"1", "9", "2", "9", "8"}) : (QStringList{"1", "2", "8", "9"}))
            << ctrl;
        editor->undo();
        EXPECT_EQ(aValues(editor), (QStringList{"1", "9", "2", "8"})) << ctrl;
    }
}

TEST_F(DragDropTest, TheFeedbackBoxBesideThePointer) {
    ValueEditor* editor = open(QStringLiteral("four.ber"), QStringLiteral("Msg"));
    ASSERT_NE(editor, nullptr) << failure.toStdString();
    ValueTreeView* view = editor->treeView();
    std::unique_ptr<QMimeData> data = startDrag(editor, at(editor, {1}));
    view->dragState()->position = QPoint(10, 10);
    const auto paint = [view] {
        QImage image(400, 120, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view->drawDragFeedback(&painter);
        return image;
    };
    // An allowed drop: a dark gray box from 20 pixels right of and below the pointer.
    view->setDragTarget(at(editor, {3}));
    QImage image = paint();
    EXPECT_EQ(QColor(image.pixel(31, 32)), QColor(Qt::darkGray));
    EXPECT_EQ(QColor(image.pixel(28, 32)), QColor(Qt::white));
    // A refused one: only the forbidden sign (its red ring), no box.
    view->setDragTarget(at(editor, {0, 0}));
    image = paint();
    EXPECT_EQ(QColor(image.pixel(39, 31)), QColor(220, 0, 0));
    EXPECT_NE(QColor(image.pixel(31, 32)), QColor(Qt::darkGray));
    // Over the dragged row itself nothing is painted.
    view->setDragTarget(at(editor, {1}));
    image = paint();
    for (int x = 20; x < 80; ++x)
        ASSERT_EQ(QColor(image.pixel(x, 35)), QColor(Qt::white)) << x;
}

}  // namespace
