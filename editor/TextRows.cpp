/*
 * Installs a delegate that keeps the style's row height but never lets it fall below the font's
 * line height plus 3 pixels above and below.
 */
#include "TextRows.h"

#include <QAbstractItemView>
#include <QStyledItemDelegate>

namespace {

class TPaddedTextRows : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        constexpr int kPadding = 3; // pixels above and below the line
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Example: a font 16 pixels high gives rows at least 22 high; a style hint of 24 stays 24.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 2 * kPadding));
        return size;
    }
};

} // namespace

void PadTextRows(QAbstractItemView *view)
{
    view->setItemDelegate(new TPaddedTextRows(view));
}
