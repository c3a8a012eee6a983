/*
 * Paints selected playlist cells itself and leaves all other cells to QStyledItemDelegate.
 */
#include "playlist_cell_delegate.h"

#include <QPainter>

void PlaylistCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
  if (!(option.state & QStyle::State_Selected)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // save and restore keep the white pen and the font from leaking into the cells painted after
  // this one.
  painter->save();
  painter->fillRect(option.rect, option.palette.color(QPalette::Active, QPalette::Highlight));
  painter->setPen(Qt::white);
  painter->setFont(option.font);
  painter->drawText(option.rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                    index.data(Qt::DisplayRole).toString());
  painter->restore();
}
