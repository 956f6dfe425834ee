#pragma once
// How the file list paints and edits its cells: row colours by kind and tag
// state, bold grey folder rows, the shaded sort column, the pictures of the
// cover, comment, lyrics and compilation columns, the rating stars and the
// ID3v1 marker; the name cell's editor renames through the list.

#include <QStyledItemDelegate>

class TMusicFilesList;

class TFileListDelegate : public QStyledItemDelegate {
  Q_OBJECT
public:
  explicit TFileListDelegate(TMusicFilesList* List);

  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;
  void setEditorData(QWidget* Editor, const QModelIndex& Index) const override;
  void setModelData(QWidget* Editor, QAbstractItemModel* Model, const QModelIndex& Index) const override;

  // The stars of a rating (0 to 5) in Rect, the first Rating of them lit;
  // Hot paints them in the colour of a rating being pointed at.
  static void PaintStars(QPainter* Painter, const QRect& Rect, int Rating, bool Hot);
  // The colours the stars are painted in.
  static QColor StarColor(bool Hot);
  static QColor CompilationMarkColor();

protected:
  void initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const override;

private:
  void PaintPictures(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const;
  TMusicFilesList* FList;
};
