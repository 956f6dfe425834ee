#pragma once
// The paints that reach the program's widgets while a command runs: how many
// each widget got, and which of the widgets under a box did not paint again
// after it closed.

#include <QApplication>
#include <QEvent>
#include <QRect>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace lytest {

class TPaintRecorder : public QObject {
public:
  TPaintRecorder() { QApplication::instance()->installEventFilter(this); }
  ~TPaintRecorder() override { QApplication::instance()->removeEventFilter(this); }

  bool Counting = false;           // paints are counted only while this is on
  std::function<bool()> While;     // and, when set, only while this holds
  std::map<const QWidget*, int> Paints;
  std::function<void(QWidget*)> OnPaint; // told of each counted paint

  int Of(const QWidget* W) const
  {
    const auto it = Paints.find(W);
    return it == Paints.end() ? 0 : it->second;
  }

  // A widget of a window as a box over it found it: which, and its name.
  struct TWidgetUnder {
    const QWidget* Widget;
    QString Name;
  };
  // The widgets of Window that lie under Area (global coordinates) and that
  // no visible child covers: those that must paint for the area to be whole.
  static std::vector<TWidgetUnder> InnerWidgetsUnder(QWidget* Window, const QRect& Area)
  {
    std::vector<TWidgetUnder> found;
    for (QWidget* w : Window->findChildren<QWidget*>()) {
      if (!w->isVisible() || w->window() != Window || w->width() <= 0 || w->height() <= 0)
        continue;
      const bool inner = std::none_of(w->children().begin(), w->children().end(), [](QObject* C) {
        auto* child = qobject_cast<QWidget*>(C);
        return child && child->isVisible() && !child->isWindow();
      });
      if (inner && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).intersects(Area))
        found.push_back({w, QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName()});
    }
    return found;
  }
  // The names of those that got no paint.
  QStringList Unpainted(const std::vector<TWidgetUnder>& Widgets) const
  {
    QStringList names;
    for (const TWidgetUnder& w : Widgets)
      if (Of(w.Widget) == 0)
        names << w.Name;
    return names;
  }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Counting && Event->type() == QEvent::Paint && (!While || While()))
      if (auto* w = qobject_cast<QWidget*>(Watched)) {
        ++Paints[w];
        if (OnPaint)
          OnPaint(w);
      }
    return false;
  }
};

} // namespace lytest
