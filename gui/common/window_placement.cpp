#include "gui/common/window_placement.h"

#include "core/util/file_utils.h"

#include <QFont>
#include <QFontMetrics>
#include <QDeadlineTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// One dimension: Start and Size of the rectangle, BStart and BSize of the
// bounds; returns the new start and cuts Size.
int FitSpan(int Start, int& Size, int BStart, int BSize)
{
  if (Size > BSize)
    Size = BSize;
  if (Start < BStart)
    return BStart;
  if (qint64(Start) + Size > qint64(BStart) + BSize)
    return BStart + BSize - Size;
  return Start;
}

} // namespace

QRect FitRectInto(const QRect& Rect, const QRect& Bounds)
{
  int w = Rect.width(), h = Rect.height();
  const int x = FitSpan(Rect.x(), w, Bounds.x(), Bounds.width());
  const int y = FitSpan(Rect.y(), h, Bounds.y(), Bounds.height());
  return QRect(x, y, w, h);
}

QRect FitRectToWorkArea(const QRect& Rect, const QWidget* Window)
{
  QRect area;
  if (Window) {
    const QScreen* screen = Window->screen();
    if (!screen)
      screen = QGuiApplication::screenAt(Window->frameGeometry().center());
    if (screen)
      area = screen->availableGeometry();
  }
  if (area.isNull()) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() == 1)
      area = screens.front()->availableGeometry();
    else if (!screens.isEmpty())
      area = screens.front()->virtualGeometry();
  }
  if (area.isNull())
    return Rect;
  return FitRectInto(Rect, area);
}

namespace {

// The frame around a window as the window system has it now (the widget's
// own idea of it is renewed only when the window moves or is resized).
QMargins FrameMargins(const QWidget* Window)
{
  if (const QWindow* handle = Window->windowHandle())
    return handle->frameMargins();
  const QRect frame = Window->frameGeometry();
  const QRect inner = Window->geometry();
  return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                  frame.bottom() - inner.bottom());
}

} // namespace

void FitWindowIntoWorkArea(QWidget* Window)
{
  if (!Window || !Window->isWindow() || (Window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  const QMargins margins = FrameMargins(Window);
  const QRect frame = Window->geometry().marginsAdded(margins);
  const QRect fitted = FitRectToWorkArea(frame, Window);
  if (fitted != frame)
    Window->setGeometry(fitted.marginsRemoved(margins));
}

void FitFramedWindowIntoWorkArea(QWidget* Window)
{
  FitWindowIntoWorkArea(Window);
  if (!Window || !FrameMargins(Window).isNull())
    return;
  // The window manager frames a window when it maps it, after show() has
  // returned, and Qt sends no event for the frame alone: look for it a
  // while. The timer goes with the window.
  auto* wait = new QTimer(Window);
  wait->setInterval(20);
  QObject::connect(wait, &QTimer::timeout, Window, [Window, wait, deadline = QDeadlineTimer(15000)] {
    const bool framed = !FrameMargins(Window).isNull();
    if (framed)
      FitWindowIntoWorkArea(Window);
    if (framed || deadline.hasExpired())
      wait->deleteLater();
  });
  wait->start();
}

int CaptionRoom(const QWidget* Window) { return Window ? CaptionRoom(Window, Window->windowTitle()) : 0; }

int CaptionRoom(const QWidget* Window, const QString& Caption)
{
  if (!Window)
    return 0;
  QFont title = Window->font();
  title.setBold(true);
  const QFontMetrics metrics(title);
  // The icon at the left and three buttons at the right, each about a
  // line and a half high and square, and the margins around them.
  const int button = metrics.height() * 3 / 2 + 8;
  return metrics.horizontalAdvance(Caption) + 4 * button + 16;
}

namespace {

// The size a window's contents need, kept up to date (KeepContentsWhole).
class TContentsKeeper : public QObject {
public:
  TContentsKeeper(QWidget* Window, QSize DesignedMinimum, bool FixedSize)
      : QObject(Window), FWindow(Window), FDesigned(DesignedMinimum.expandedTo(QSize(0, 0))), FFixed(FixedSize)
  {
    Window->installEventFilter(this);
    Fit();
  }

  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == FWindow) {
      switch (Event->type()) {
      case QEvent::Show:
      case QEvent::LayoutRequest:
      case QEvent::WindowTitleChange:
      case QEvent::FontChange:
      case QEvent::LanguageChange: Fit(); break;
      default: break;
      }
    }
    return QObject::eventFilter(Watched, Event);
  }

private:
  void Fit()
  {
    QSize least = FDesigned;
    if (const QLayout* layout = FWindow->layout())
      least = least.expandedTo(layout->totalMinimumSize());
    least.setWidth(std::max(least.width(), CaptionRoom(FWindow)));
    if (FFixed) {
      if (FWindow->minimumSize() != least || FWindow->maximumSize() != least)
        FWindow->setFixedSize(least);
      return;
    }
    if (FWindow->minimumSize() != least)
      FWindow->setMinimumSize(least);
    if (FWindow->width() < least.width() || FWindow->height() < least.height())
      FWindow->resize(FWindow->size().expandedTo(least));
  }

  QWidget* FWindow;
  QSize FDesigned;
  bool FFixed;
};

} // namespace

void KeepContentsWhole(QWidget* Window, QSize DesignedMinimum, bool FixedSize)
{
  if (Window)
    new TContentsKeeper(Window, DesignedMinimum, FixedSize);
}

namespace {

QPointer<QWidget>& MainFormPointer()
{
  static QPointer<QWidget> p;
  return p;
}

} // namespace

namespace {

bool HaveGuiApplication() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

int GetIconTitleFontHeight()
{
  if (!HaveGuiApplication())
    return -12;
  const QFont font = QGuiApplication::font();
  if (font.pixelSize() > 0)
    return -font.pixelSize();
  const qreal points = font.pointSizeF();
  if (points <= 0)
    return -12;
  qreal dpi = 96;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    dpi = screen->logicalDotsPerInchY();
  const int pixels = qRound(points * dpi / 72.0);
  return pixels > 0 ? -pixels : -12;
}

QString GetIconTitleFontName()
{
  if (!HaveGuiApplication())
    return QStringLiteral("Tahoma");
  const QString family = QGuiApplication::font().family();
  return family.isEmpty() ? QStringLiteral("Tahoma") : family;
}

int GetDefaultFontSize() { return IsWinVistaOrLater ? 9 : 8; }

namespace {

// Whether W stands on Form itself, not on another window that Form owns (a
// dialog keeps the font it took itself).
bool StandsOnForm(const QWidget* W, const QWidget* Form)
{
  for (const QWidget* p = W; p && p != Form; p = p->parentWidget())
    if (p->isWindow() && (p->windowType() == Qt::Window || p->windowType() == Qt::Dialog))
      return false;
  return true;
}

} // namespace

void SetParentFontOnAllComponents(QWidget* Form)
{
  if (!Form)
    return;
  const QList<QWidget*> children = Form->findChildren<QWidget*>();
  for (QWidget* w : children)
    if (w->testAttribute(Qt::WA_SetFont) && StandsOnForm(w, Form))
      w->setFont(QFont());  // a font with nothing set: inherit the parent's
}

void TakeMainWindowFont(QWidget* Form)
{
  if (!Form)
    return;
  const QWidget* main = ApplicationMainForm();
  if (!main || main == Form)
    return;
  Form->setFont(main->font());
  // Qt does not pass a window's first font on to every widget it holds (the
  // header of an item view keeps the application's): each widget without a
  // font of its own takes its parent's once more.
  for (QWidget* w : Form->findChildren<QWidget*>())
    if (!w->testAttribute(Qt::WA_SetFont) && StandsOnForm(w, Form))
      w->setFont(QFont());
}

namespace {

// Gives its form the main window's font as the form is polished and shown.
class TMainWindowFontFollower : public QObject {
public:
  explicit TMainWindowFontFollower(QWidget* Form) : QObject(Form) { Form->installEventFilter(this); }

  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Watched == parent() && (Event->type() == QEvent::Polish || Event->type() == QEvent::Show))
      TakeMainWindowFont(static_cast<QWidget*>(Watched));
    return QObject::eventFilter(Watched, Event);
  }
};

} // namespace

void FollowMainWindowFont(QWidget* Form)
{
  if (Form)
    new TMainWindowFontFollower(Form);
}

QWidget* ApplicationMainForm() { return MainFormPointer().data(); }

void SetApplicationMainForm(QWidget* Form) { MainFormPointer() = Form; }

std::optional<QPoint> CenteredFormPlace(const QRect& Reference, const QSize& FormSize, const QRect& Desktop)
{
  const int left = Reference.left() + (Reference.width() - FormSize.width()) / 2;
  const int top = Reference.top() + (Reference.height() - FormSize.height()) / 2;
  if (qint64(Desktop.x()) + Desktop.width() < qint64(left) + FormSize.width() ||
      qint64(Desktop.y()) + Desktop.height() < qint64(top) + FormSize.height())
    return std::nullopt;
  return QPoint(left, top);
}

namespace {

// The size of Form with its frame, and where a place given to move() lies
// from the frame's top left corner.
struct TFramedPlace {
  QSize Size;
  QPoint Inside;
};

// A window not framed yet gets its frame from the window manager later, one
// like Reference's (the main window's, as a rule). Until the window system
// has the window, a place given is that of its frame; from then on it is
// that of its window area, which lies inside the frame to come.
TFramedPlace FramedPlace(const QWidget* Form, const QWidget* Reference)
{
  QMargins frame;
  if (Reference && Form->frameGeometry() == Form->geometry() && !(Form->windowFlags() & Qt::FramelessWindowHint)) {
    const QRect outer = Reference->frameGeometry(), inner = Reference->geometry();
    frame = QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom());
  }
  return {Form->frameGeometry().size().grownBy(frame),
          Form->testAttribute(Qt::WA_WState_Created) ? QPoint(frame.left(), frame.top()) : QPoint()};
}

} // namespace

TFormPosition KeepCenteredFormOnDesktop(QWidget* Form, TFormPosition Position)
{
  if (!Form || (Position != TFormPosition::MainFormCenter && Position != TFormPosition::OwnerFormCenter))
    return Position;
  QWidget* reference = ApplicationMainForm();
  if (Position == TFormPosition::OwnerFormCenter && Form->parentWidget())
    reference = Form->parentWidget()->window();
  if (!reference || reference == Form)
    return Position;
  QRect desktop;
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    desktop = screen->virtualGeometry();
  if (desktop.isNull())
    return Position;
  const TFramedPlace framed = FramedPlace(Form, reference);
  const QSize size = framed.Size;
  if (const auto place = CenteredFormPlace(reference->frameGeometry(), size, desktop)) {
    Form->move(*place + framed.Inside);
    return Position;
  }
  Form->move(QPoint(desktop.x() + (desktop.width() - size.width()) / 2, desktop.y() + (desktop.height() - size.height()) / 2) +
             framed.Inside);
  return TFormPosition::DesktopCenter;
}

void CenterFormOnScreen(QWidget* Form)
{
  if (!Form)
    return;
  const QWidget* main = ApplicationMainForm();
  if (main == Form)
    main = nullptr;
  const QWidget* owner = Form->parentWidget() ? Form->parentWidget()->window() : nullptr;
  const QWidget* reference = main ? main : owner;
  const QScreen* screen = reference ? reference->screen() : Form->screen();
  if (!screen)
    screen = QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  const TFramedPlace framed = FramedPlace(Form, reference);
  // One larger than the work area keeps its title bar and left edge on it.
  const QPoint place(std::max(area.left(), area.left() + (area.width() - framed.Size.width()) / 2),
                     std::max(area.top(), area.top() + (area.height() - framed.Size.height()) / 2));
  Form->move(place + framed.Inside);
}
