/*
 * Independent helpers for widget colours, captions, tooltips, dock titles, list columns and drop
 * results. The colour helpers rest on one relative-luminance contrast ratio: ReadableTextColor and
 * LinkColorOn keep a preferred colour only when it contrasts enough with the background, and
 * otherwise fall back. The dock and list helpers install event filters parented to the widget they
 * watch, so each filter is destroyed with that widget.
 */
#include "gui/common/widget_helpers.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDockWidget>
#include <QDropEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QListView>
#include <QToolTip>
#include <QPalette>
#include <QTextDocument>
#include <QWidget>

#include <algorithm>
#include <cmath>

void ColorAndDisableControl(QWidget* Control, bool Enabled)
{
  if (!Control)
    return;
  Control->setEnabled(Enabled);
  QPalette p = Control->palette();
  const QPalette app = QApplication::palette();
  // The colours come from the application palette, not the control's own, and go into all three
  // groups so that a disabled control shows the same face.
  const QColor c = Enabled ? app.color(QPalette::Active, QPalette::Base) : app.color(QPalette::Active, QPalette::Button);
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    p.setColor(group, QPalette::Base, c);
  Control->setPalette(p);
}

void StyleAsLink(QLabel* Label)
{
  Label->setCursor(Qt::PointingHandCursor);
  QFont f = Label->font();
  f.setUnderline(true);
  Label->setFont(f);
  QPalette p = Label->palette();
  p.setColor(QPalette::WindowText, LinkColorOn(Label->palette().color(Label->backgroundRole())));
  Label->setPalette(p);
}

namespace {

double Luminance(const QColor& C)
{
  // Each channel is linearised in the standard sRGB way, then weighted by the eye's sensitivity to
  // red, green and blue.
  const auto channel = [](double V) { return V <= 0.03928 ? V / 12.92 : std::pow((V + 0.055) / 1.055, 2.4); };
  const QColor c = C.toRgb();
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

} // namespace

double ContrastRatio(const QColor& A, const QColor& B)
{
  const double a = Luminance(A), b = Luminance(B);
  // For example, white has luminance 1 and black 0, giving (1 + 0.05) / (0 + 0.05) = 21; equal
  // colours give 1.
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ReadableTextColor(const QColor& Background, const QColor& Preferred, double MinRatio)
{
  if (ContrastRatio(Background, Preferred) >= MinRatio)
    return Preferred;
  const QColor black(Qt::black), white(Qt::white);
  // On a tie, black wins.
  return ContrastRatio(Background, black) >= ContrastRatio(Background, white) ? black : white;
}

QColor LinkColorOn(const QColor& Background)
{
  const QColor blue(Qt::blue);
  // Pure blue has a luminance of about 0.072. On white it scores about 8.6 and is kept; on black
  // it scores about 2.4 and fails, so the light blue is tried next.
  if (ContrastRatio(Background, blue) >= 4.5)
    return blue;
  const QColor light(120, 170, 255);
  return ContrastRatio(Background, light) >= 4.5 ? light : ReadableTextColor(Background, light);
}

void MakeTextReadableOn(QPalette& Palette, const QColor& Background)
{
  for (auto group : {QPalette::Active, QPalette::Inactive})
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
      Palette.setColor(group, role, ReadableTextColor(Background, Palette.color(group, role)));
}

QString PlainCaption(QString Caption)
{
  // Each "&&" pair is parked as \x01 so that removing single "&" characters spares it; for
  // example, "Save && &Quit" becomes "Save & Quit".
  Caption.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  Caption.remove(u'&');
  Caption.replace(u'\x01', u'&');
  return Caption;
}

QString PlainToolTip(const QString& Text)
{
  if (!Qt::mightBeRichText(Text))
    return Text;
  // Escapes the markup characters and keeps line breaks, without wrapping.
  return Qt::convertFromPlainText(Text, Qt::WhiteSpaceNoWrap);
}

namespace {

class TDockTitleTooltip : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    auto* dock = qobject_cast<QDockWidget*>(Watched);
    if (dock && Event->type() == QEvent::ToolTip) {
      // The title bar is the band above the dock's contents; a title bar
      // button without a tooltip of its own passes the event on to here.
      auto* help = static_cast<QHelpEvent*>(Event);
      const QWidget* contents = dock->widget();
      // Only a docked dock that has contents counts; a point above the contents' top edge lies in
      // the title bar.
      if (contents && !dock->isFloating() && help->pos().y() < contents->y()) {
        QToolTip::showText(help->globalPos(), PlainCaption(dock->windowTitle()), dock);
        // The event is consumed, so the default tooltip handling does not follow.
        return true;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }
};

} // namespace

void ShowTitleAsTooltip(QDockWidget* Dock)
{
  if (Dock)
    Dock->installEventFilter(new TDockTitleTooltip(Dock));
}

namespace {

// Keeps the grid of a list a fixed share of its width as the list resizes.
class TListColumns : public QObject {
public:
  TListColumns(QListView* List, int Columns)
      : QObject(List), FList(List), FViewport(List->viewport()), FColumns(std::max(1, Columns))
  {
  }
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    // A new width, or a new font (a new row height).
    if ((Watched == FViewport && Event->type() == QEvent::Resize) ||
        (Watched == FList && Event->type() == QEvent::FontChange))
      Arrange();
    return QObject::eventFilter(Watched, Event);
  }
  void Arrange()
  {
    // The row height is the first item's height when the model has rows, otherwise one line of the
    // font.
    const int rowHeight = FList->model() && FList->model()->rowCount() > 0
                              ? FList->sizeHintForIndex(FList->model()->index(0, 0)).height()
                              : FList->fontMetrics().height();
    // For example, a 600-pixel viewport in 3 columns gives 200-pixel cells; a cell stays at least
    // 1 pixel wide when the viewport is narrower than the column count.
    const QSize cell(std::max(1, FList->viewport()->width() / FColumns), rowHeight);
    // The grid is set only when it changes, because setting it lays the list out again.
    if (FList->gridSize() != cell)
      FList->setGridSize(cell);
  }

private:
  QListView* FList;
  const QObject* FViewport; // compared only: it may be going when its events come
  int FColumns;
};

} // namespace

void ShowInColumns(QListView* List, int Columns)
{
  if (!List)
    return;
  List->setViewMode(QListView::ListMode);
  List->setFlow(QListView::LeftToRight);
  List->setWrapping(true);
  List->setResizeMode(QListView::Adjust);
  List->setUniformItemSizes(true);
  List->setTextElideMode(Qt::ElideRight);
  List->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A scroll bar that came and went would change the columns' width as the
  // list is laid out.
  List->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* columns = new TListColumns(List, Columns);
  List->viewport()->installEventFilter(columns);
  // The filter watches two objects: the viewport for resizes and the list itself for font changes.
  List->installEventFilter(columns);
  columns->Arrange();
}

void TellDropSource(QDropEvent* Event, Qt::DropAction Done)
{
  // An action the event never offered is reported as no action.
  if (Done == Qt::IgnoreAction || !(Event->possibleActions() & Done)) {
    Event->setDropAction(Qt::IgnoreAction);
    Event->ignore();
    return;
  }
  Event->setDropAction(Done);
  Event->accept();
}
