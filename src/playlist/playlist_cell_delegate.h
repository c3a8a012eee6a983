// PlaylistCellDelegate: how the playlist grid draws its cells. A selected
// cell is filled with the system's highlight colour (the active one, so the
// selected entry stands out even while the song list has the focus) and its
// text is written in white, 2 pixels right of and below the cell's top-left
// corner. Other cells are drawn as the style draws them.
#pragma once

#include <QStyledItemDelegate>

class PlaylistCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
