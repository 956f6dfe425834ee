#include "gui/filelist/file_list_delegate.h"

#include "core/filelist/file_list_paint.h"
#include "gui/common/theme_icons.h"
#include "gui/common/widget_helpers.h"
#include "gui/filelist/file_list_view.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

QColor SortColumnShade(const QColor& Base)
{
  int h = 0, s = 0, l = 0;
  Base.getHsl(&h, &s, &l);
  // HSL lightness here runs 0..255; 8 steps of the shell's 0..240 scale.
  const int step = 8 * 255 / 240;
  l = l < 128 ? std::min(255, l + step) : std::max(0, l - step);
  return QColor::fromHsl(h, s, l);
}

// Every text of the list reads at this contrast at least (the ratio asked of
// ordinary text; a bold cell of the list's size counts as ordinary).
constexpr double TextContrast = 4.5;

// Text between Text and Background, dimmed as secondary text and still as
// readable as the other row texts.
QColor DimmedTextColor(const QColor& Background, const QColor& Text)
{
  for (double share = 0.45; share > 0.0; share -= 0.05) {
    const QColor c = QColor::fromRgbF(Text.redF() + (Background.redF() - Text.redF()) * share,
                                      Text.greenF() + (Background.greenF() - Text.greenF()) * share,
                                      Text.blueF() + (Background.blueF() - Text.blueF()) * share);
    if (ContrastRatio(Background, c) >= TextContrast)
      return c;
  }
  return Text;
}

QRect Centred(const QRect& Cell, QSize Size)
{
  return QRect(Cell.left() + (Cell.width() - Size.width()) / 2, Cell.top() + (Cell.height() - Size.height()) / 2,
               Size.width(), Size.height());
}

void PaintIcon(QPainter* Painter, const QRect& Cell, const char* Name, bool Present)
{
  const int side = std::max(8, std::min(16, Cell.height() - 2));
  const QRect r = Centred(Cell, QSize(side, side));
  const QIcon icon = ThemeIcon(Name);
  if (!icon.isNull()) {
    icon.paint(Painter, r, Qt::AlignCenter, Present ? QIcon::Normal : QIcon::Disabled);
    return;
  }
  // No icon theme: a plain sheet, filled when there is something.
  Painter->save();
  Painter->setPen(QColor(90, 90, 90));
  Painter->setBrush(Present ? QColor(120, 160, 220) : Qt::NoBrush);
  Painter->drawRect(r.adjusted(2, 1, -3, -2));
  Painter->restore();
}

// A compact disc: a ring with a hole.
void PaintCompilationMark(QPainter* Painter, const QRect& Cell)
{
  const int side = std::max(8, std::min(14, Cell.height() - 2));
  const QRect r = Centred(Cell, QSize(side, side));
  Painter->save();
  Painter->setRenderHint(QPainter::Antialiasing);
  Painter->setPen(Qt::NoPen);
  Painter->setBrush(TFileListDelegate::CompilationMarkColor());
  QPainterPath disc;
  disc.addEllipse(QRectF(r));
  QPainterPath hole;
  hole.addEllipse(QRectF(r).center(), side / 6.0, side / 6.0);
  Painter->drawPath(disc.subtracted(hole));
  Painter->restore();
}

// The marker of a file without an ID3v1 tag, over the row's icon.
void PaintId3v1Marker(QPainter* Painter, const QRect& IconRect)
{
  const int side = std::max(6, IconRect.height() / 2);
  const QRect r(IconRect.left(), IconRect.bottom() - side + 1, side, side);
  Painter->save();
  Painter->setRenderHint(QPainter::Antialiasing);
  Painter->setPen(QColor(150, 20, 20));
  Painter->setBrush(QColor(230, 60, 60));
  Painter->drawEllipse(r);
  Painter->restore();
}

} // namespace

TFileListDelegate::TFileListDelegate(TMusicFilesList* List) : QStyledItemDelegate(List), FList(List) {}

QColor TFileListDelegate::StarColor(bool Hot) { return Hot ? QColor(255, 120, 0) : QColor(235, 170, 0); }

QColor TFileListDelegate::CompilationMarkColor() { return QColor(40, 80, 200); }

void TFileListDelegate::PaintStars(QPainter* Painter, const QRect& Rect, int Rating, bool Hot)
{
  const int slot = std::max(1, Rect.width() / 5);
  const int side = std::max(4, std::min(slot, Rect.height()) - 2);
  Painter->save();
  Painter->setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 5; ++i) {
    const QRectF cell(Rect.left() + i * slot, Rect.top(), slot, Rect.height());
    const QPointF c = cell.center();
    const double outer = side / 2.0, inner = outer * 0.45;
    QPolygonF star;
    for (int k = 0; k < 10; ++k) {
      const double angle = -M_PI / 2 + k * M_PI / 5;
      const double radius = (k % 2 == 0) ? outer : inner;
      star << QPointF(c.x() + radius * std::cos(angle), c.y() + radius * std::sin(angle));
    }
    if (i < Rating) {
      Painter->setPen(StarColor(Hot).darker(130));
      Painter->setBrush(StarColor(Hot));
    } else {
      Painter->setPen(QColor(170, 170, 170));
      Painter->setBrush(Qt::NoBrush);
    }
    Painter->drawPolygon(star);
  }
  Painter->restore();
}

void TFileListDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const
{
  const TMusicFilesModel* m = FList->Model();
  const TFileListNode* node = m->NodeOf(Index);
  QStyleOptionViewItem o = Option;
  // Rows are always chosen whole; without full-row selection only the file
  // name cell shows the highlight.
  if (!FList->FullRowSelect() && Index.column() != flcFileName)
    o.state &= ~QStyle::State_Selected;
  const bool selected = o.state & QStyle::State_Selected;
  std::optional<QColor> fill;
  if (node)
    fill = FileListCellColor(*node, Index.column(), FList->Colors());
  if (!fill) {
    const QVariant background = Index.data(Qt::BackgroundRole);
    if (background.canConvert<QColor>())
      fill = background.value<QColor>();
  }
  QColor background = o.palette.color(QPalette::Base);
  if (!selected) {
    if (fill) {
      background = *fill;
      Painter->fillRect(o.rect, background);
    } else if (Index.column() == m->SortColumn() && !m->RandomSortOrder()) {
      // The sort column is shaded: the base colour 8 of 240 steps of
      // lightness darker, or lighter on a dark base.
      background = SortColumnShade(background);
      Painter->fillRect(o.rect, background);
    }
  }
  // The row colours are the user's and were chosen for some desktop; the
  // text takes a colour that reads on them under any palette.
  QColor text = ReadableTextColor(background, o.palette.color(QPalette::Text));
  if (node && !node->IsFile() && Index.column() != flcFileName) {
    o.font.setBold(true);
    const QColor grey = o.palette.color(QPalette::Disabled, QPalette::WindowText);
    text = ContrastRatio(background, grey) >= TextContrast ? grey : DimmedTextColor(background, text);
  }
  if (!selected) {
    o.palette.setColor(QPalette::Text, text);
    o.palette.setColor(QPalette::WindowText, text);
  }
  QStyledItemDelegate::paint(Painter, o, Index);
  if (FList->ShowLines()) {
    Painter->save();
    Painter->setPen(o.palette.color(QPalette::Mid));
    Painter->drawLine(o.rect.bottomLeft(), o.rect.bottomRight());
    Painter->drawLine(o.rect.topRight(), o.rect.bottomRight());
    Painter->restore();
  }
  PaintPictures(Painter, o, Index);
}

void TFileListDelegate::PaintPictures(QPainter* Painter, const QStyleOptionViewItem& Option,
                                      const QModelIndex& Index) const
{
  const TFileListNode* node = FList->Model()->NodeOf(Index);
  if (!node)
    return;
  const TFileTagData& t = node->Data.FileTagData;
  const TFileListTextOptions& text = FList->Model()->TextOptions;
  const QRect cell = Option.rect;
  const int column = Index.column();
  if (column == flcCompilation && t.PartOfACompilation)
    PaintCompilationMark(Painter, cell);
  if (node->IsFile()) {
    switch (column) {
    case flcCoverArt: PaintIcon(Painter, cell, "image-x-generic", t.CoverImageProperties.IsExists); break;
    case 6:
      if (text.CommentColumnAsImage)
        PaintIcon(Painter, cell, "text-x-generic", !t.Comment.trimmed().isEmpty());
      break;
    case flcLyrics:
      if (text.LyricsColumnAsImage)
        PaintIcon(Painter, cell, "text-x-generic", !t.Lyrics.trimmed().isEmpty());
      break;
    case flcRating: {
      const int pointed = FList->PointedRating(Index);
      PaintStars(Painter, cell, pointed >= 0 ? pointed : t.Rating, pointed >= 0);
      break;
    }
    case flcFileName:
      if (FList->ShowOtherTagPresent() && !node->Data.Id3v1Tag.TagExist) {
        QStyleOptionViewItem o = Option;
        initStyleOption(&o, Index);
        const QWidget* w = Option.widget;
        const QStyle* style = w ? w->style() : QApplication::style();
        const QRect icon = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &o, w);
        PaintId3v1Marker(Painter, icon.isValid() && !icon.isEmpty() ? icon : QRect(cell.left(), cell.top(), 16, cell.height()));
      }
      break;
    default: break;
    }
  } else {
    if (column == flcCoverArt && t.CoverImageProperties.IsExists)
      PaintIcon(Painter, cell, "image-x-generic", true);
    // A folder whose files differ in rating has none (-1).
    if (column == flcRating && t.Rating >= 0)
      PaintStars(Painter, cell, t.Rating, false);
  }
}

void TFileListDelegate::initStyleOption(QStyleOptionViewItem* Option, const QModelIndex& Index) const
{
  QStyledItemDelegate::initStyleOption(Option, Index);
  // An open folder row shows the open folder.
  const TFileListNode* node = FList->Model()->NodeOf(Index);
  if (node && !node->IsFile() && Index.column() == flcFileName && FList->isExpanded(Index) &&
      node->Data.ReadError.isEmpty()) {
    const QIcon open = FList->Model()->IconFor(1);
    if (!open.isNull())
      Option->icon = open;
  }
}

void TFileListDelegate::setEditorData(QWidget* Editor, const QModelIndex& Index) const
{
  // The name as the cell shows it (without extension when the list hides them).
  if (auto* edit = qobject_cast<QLineEdit*>(Editor))
    edit->setText(Index.data(Qt::DisplayRole).toString());
}

void TFileListDelegate::setModelData(QWidget* Editor, QAbstractItemModel*, const QModelIndex& Index) const
{
  auto* edit = qobject_cast<QLineEdit*>(Editor);
  if (!edit || edit->text() == Index.data(Qt::DisplayRole).toString())
    return;
  // The rename may show a message box; the editor is closing meanwhile.
  const QPersistentModelIndex index(Index);
  const QString text = edit->text();
  QMetaObject::invokeMethod(
      FList,
      [list = FList, index, text] {
        if (index.isValid())
          list->FNewText(list->Model()->NodeOf(index), index.column(), text);
      },
      Qt::QueuedConnection);
}
