// PlayLogNavigator: the play-log grid's navigator. The four moves of a
// DBNavigator (first, prior, next, last), then delete, edit, post, cancel and
// refresh; no insert (rows come only from the player).
//
// It works on the grid's table cursor (none: the buttons do nothing) and
// carries out each button's action before it emits clicked(button):
//   Delete  marks the current row deleted (an open cell editor is dropped);
//   Edit    opens the grid's current cell for editing;
//   Post    stores an open cell editor's text (DbTableModel::setData);
//   Cancel  closes an open cell editor without storing;
//   Refresh repaints the grid on the cursor's row.
#pragma once

#include <QWidget>

class DBGrid;
class DBNavigator;
class QToolButton;

class PlayLogNavigator : public QWidget {
  Q_OBJECT
 public:
  enum Button { First, Prior, Next, Last, Delete, Edit, Post, Cancel, Refresh };

  PlayLogNavigator(DBGrid* grid, QWidget* parent = nullptr);

  QToolButton* button(Button b) const;

 signals:
  void clicked(PlayLogNavigator::Button button);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void act(Button b);
  void closeEditor(bool store);

  DBGrid* grid_;
  DBNavigator* moves_;
  QList<QToolButton*> edits_;  // Delete .. Refresh
};
