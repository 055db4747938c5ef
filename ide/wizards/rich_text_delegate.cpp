#include "ide/wizards/rich_text_delegate.h"

#include <QApplication>
#include <QPainter>

#include "ide/app/tree_model.h"
#include "ide/project/asn1_project.h"
#include "ide/wizards/folder_tree_item.h"
#include "ide/wizards/project_facts.h"
#include "ide/wizards/project_tree_item.h"

namespace {

// Draws the item without its text, then the text (and, with a grey tail, that tail after it).
// The option has been initialised for the index.
void paintWithText(QPainter* painter, const QStyleOptionViewItem& option, const QString& text, const QString& greyTail) {
    QStyleOptionViewItem copy(option);
    QStyle* style = option.widget != nullptr ? option.widget->style() : QApplication::style();
    copy.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &copy, painter, option.widget);
    // The text's place after the icon, found with the text in the option (some styles size an
    // empty text's rectangle to nothing), reaching to the end of the cell so that the tail fits.
    QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &option, option.widget);
    textRect.setRight(option.rect.right());
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    textRect.adjust(margin, 0, -margin, 0);
    painter->save();
    painter->setFont(copy.font);
    style->drawItemText(painter, textRect, int(copy.displayAlignment), copy.palette, true, text);
    const int width =
        painter->boundingRect(textRect, int(Qt::AlignLeft | Qt::AlignVCenter), text).width();
    painter->restore();
    if (greyTail.isEmpty())
        return;
    painter->save();
    painter->setPen(QColor(160, 160, 160, 255));
    textRect.setLeft(textRect.left() + width);
    style->drawItemText(painter, textRect, int(copy.displayAlignment), copy.palette, true, greyTail);
    painter->restore();
}

}  // namespace

void RichTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    auto* model = qobject_cast<const TreeModel*>(index.model());
    TreeItem* item = model != nullptr ? model->itemFromIndex(index) : nullptr;
    QStyleOptionViewItem copy(option);
    initStyleOption(&copy, index);
    if (auto* project = dynamic_cast<ProjectTreeItem*>(item)) {
        Asn1Project* owner = project->project();
        if (owner != nullptr && (owner->productType() == ProductC || owner->productType() == ProductCpp) &&
            !owner->rad1avivFile().isEmpty()) {
            paintWithText(painter, copy, copy.text, QStringLiteral(" - ") + projectTargetPlatform(owner));
            return;
        }
    }
    if (auto* folder = dynamic_cast<FolderTreeItem*>(item)) {
        auto* project = dynamic_cast<ProjectTreeItem*>(folder->parent());
        if (folder->kind() == Generated && project != nullptr && project->project() != nullptr &&
            project->project()->hasSampleCodeFiles()) {
            paintWithText(painter, copy, copy.text + tr(" with Sample Code"), QString());
            return;
        }
    }
    QStyledItemDelegate::paint(painter, option, index);
}
