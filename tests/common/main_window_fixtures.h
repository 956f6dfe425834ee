#pragma once
// The started main window as a user meets it: made by the start-up sequence
// with the default settings on a folder of ours, its menus walked and clicked
// by their captions, its keys pressed on the focused control, and every modal
// window that comes up noted (class, modality, options page, text) and closed.

#include "tests/common/tag_panel_fixtures.h"

#include "core/settings/secret_store.h"
#include "gui/app/startup.h"
#include "gui/common/window_placement.h"
#include "gui/filelist/file_list_view.h"
#include "gui/common/widget_helpers.h"
#include "gui/main_window/main_window.h"
#include "gui/options/program_options_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QPushButton>
#include <QScreen>
#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QHelpEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QMessageBox>
#include <QStyleOptionDockWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lytest::mainwindow {

using lytest::App;

// A caption as it reads, without its mnemonic marks (the program's own
// reading: "&&" stays one "&").
inline QString Plain(const QString& Text) { return PlainCaption(Text); }

// The main window started on Folder, active, the file list focused.
inline std::unique_ptr<TFormMain> StartMainWindow(const QString& Folder)
{
  SetProgramKeyring(nullptr); // never the user's keyring
  std::unique_ptr<TFormMain> form = RunStartupSequence({Folder});
  QApplication::setActiveWindow(form.get());
  EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
  form->MusicFilesList->setFocus();
  return form;
}

// The top-level menu of the menu bar with that caption (marks ignored).
inline QMenu* TopMenu(TFormMain& Form, const QString& Caption)
{
  for (QAction* a : Form.menuBar()->actions())
    if (a->menu() && Plain(a->text()) == Caption)
      return a->menu();
  return nullptr;
}

// The item of Menu, or of one of its submenus, that runs Action; the path of
// submenus to it in Path.
inline bool MenuHolds(QMenu* Menu, const QAction* Action, QList<QMenu*>* Path = nullptr)
{
  for (QAction* a : Menu->actions()) {
    if (a == Action) {
      if (Path)
        Path->prepend(Menu);
      return true;
    }
    if (a->menu() && MenuHolds(a->menu(), Action, Path)) {
      if (Path)
        Path->prepend(Menu);
      return true;
    }
  }
  return false;
}

// The window's one action of that object name; nullptr when there is none
// or more than one.
inline QAction* ActionNamed(TFormMain& Form, const QString& Name)
{
  const QList<QAction*> found = Form.findChildren<QAction*>(Name);
  return found.size() == 1 ? found.front() : nullptr;
}

// Clicks the menu item that runs Action in the top-level menu Caption, as a
// user does: the menu opens, each submenu on the way opens, the item is
// clicked. A modal window it opens must be answered by a TWindowWatcher.
inline bool ClickMenuItem(TFormMain& Form, const QString& Caption, QAction* Action)
{
  QMenu* top = TopMenu(Form, Caption);
  if (!top || !Action) {
    ADD_FAILURE() << "no menu " << Caption.toStdString();
    return false;
  }
  top->popup(Form.mapToGlobal(QPoint(10, 10)));
  if (!QTest::qWaitFor([top] { return top->isVisible(); })) {
    ADD_FAILURE() << "the menu " << Caption.toStdString() << " did not open";
    return false;
  }
  QList<QMenu*> path;
  if (!MenuHolds(top, Action, &path)) {
    // Some submenus are filled as they open (History, Favorites).
    for (QAction* a : top->actions())
      if (QMenu* sub = a->menu()) {
        sub->popup(top->mapToGlobal(top->actionGeometry(a).topRight()));
        sub->hide();
      }
  }
  if (path.isEmpty() && !MenuHolds(top, Action, &path)) {
    ADD_FAILURE() << "no menu item " << Action->objectName().toStdString() << " in " << Caption.toStdString();
    top->hide();
    return false;
  }
  for (qsizetype i = 0; i + 1 < path.size(); ++i) {
    QMenu* sub = path[i + 1];
    path[i]->setActiveAction(sub->menuAction());
    sub->popup(path[i]->mapToGlobal(path[i]->actionGeometry(sub->menuAction()).topRight()));
    if (!QTest::qWaitFor([sub] { return sub->isVisible(); }))
      return false;
  }
  QMenu* last = path.back();
  if (!Action->isEnabled() || !Action->isVisible()) {
    ADD_FAILURE() << Action->objectName().toStdString() << " is not usable";
    top->hide();
    return false;
  }
  QTest::mouseClick(last, Qt::LeftButton, Qt::NoModifier, last->actionGeometry(Action).center());
  for (QMenu* m : path)
    m->hide();
  return true;
}

// Clicks the menu item that runs Action, in whichever top-level menu holds
// it (by that menu's caption in the language shown).
inline bool ClickCommand(TFormMain& Form, QAction* Action)
{
  for (QAction* top : Form.menuBar()->actions())
    if (top->menu() && Action && MenuHolds(top->menu(), Action))
      return ClickMenuItem(Form, Plain(top->text()), Action);
  ADD_FAILURE() << "no menu holds " << (Action ? Action->objectName().toStdString() : std::string("nothing"));
  return false;
}

// The item of a language, named in itself ("English", "Deutsch"), in View › Language.
inline QAction* LanguageItem(TFormMain& Form, const QString& Name)
{
  for (QAction* a : Form.LanguageMenuItem->actions())
    if (a->text() == Name)
      return a;
  return nullptr;
}

// A window centred, frame included, in Area (within a pixel of rounding).
inline void ExpectCentredIn(const QWidget* Window, const QRect& Area)
{
  const QPoint middle = Window->frameGeometry().center();
  EXPECT_LE(std::abs(middle.x() - Area.center().x()), 1) << Window->windowTitle().toStdString();
  EXPECT_LE(std::abs(middle.y() - Area.center().y()), 1) << Window->windowTitle().toStdString();
}

// Chooses a language through View › Language, as a user does.
inline void ChooseLanguage(TFormMain& Form, const QString& Name)
{
  QAction* item = LanguageItem(Form, Name);
  if (!item) {
    ADD_FAILURE() << "no language " << Name.toStdString();
    return;
  }
  ClickCommand(Form, item);
}

// Presses a key on the focused control of the window (the file list unless
// something else took the focus).
inline void PressKey(TFormMain& Form, int Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
  QApplication::setActiveWindow(&Form);
  QWidget* target = QApplication::focusWidget();
  if (!target || target->window() != &Form)
    target = Form.MusicFilesList;
  QTest::keyClick(target, Qt::Key(Key), Modifiers);
}

// The list's row of that name (file or folder), or an invalid index.
inline QModelIndex RowNamed(TMusicFilesList* List, const QString& Name)
{
  TMusicFilesModel* m = List->Model();
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->Data.FileName == Name)
      return m->IndexOf(n);
  return {};
}

// A left click on the row's name, as a user chooses a row.
inline void ClickRow(TMusicFilesList* List, const QString& Name)
{
  const QModelIndex index = RowNamed(List, Name);
  ASSERT_TRUE(index.isValid()) << Name.toStdString();
  List->scrollTo(index);
  QTest::mouseClick(List->viewport(), Qt::LeftButton, Qt::NoModifier, List->visualRect(index).center());
}

// What the watcher saw of one modal window.
struct TSeenWindow {
  QString Class;             // the window's class name
  Qt::WindowModality Modality = Qt::NonModal;
  int OptionsPage = -1;      // the options dialog's page when it showed
  QString Text;              // a message box's text
};

// Notes every modal window that comes up and closes it: a message box with
// its default (or escape) button, a dialog with Cancel (reject). Before it
// closes a window, Inspect (when set) may look at it.
class TWindowWatcher {
public:
  std::function<void(QWidget*)> Inspect;
  std::vector<TSeenWindow> Seen;

  TWindowWatcher()
  {
    FTimer.setInterval(20);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* w = QApplication::activeModalWidget();
      if (!w || w == FLast)
        return;
      FLast = w;
      QObject::connect(w, &QObject::destroyed, &FTimer, [this] { FLast = nullptr; });
      TSeenWindow s;
      s.Class = QString::fromLatin1(w->metaObject()->className());
      s.Modality = w->windowModality();
      if (auto* options = qobject_cast<TFormProgramOptions*>(w))
        s.OptionsPage = options->PageControlOptions->currentIndex();
      if (auto* box = qobject_cast<QMessageBox*>(w))
        s.Text = box->text();
      Seen.push_back(s);
      if (Inspect)
        Inspect(w);
      if (auto* box = qobject_cast<QMessageBox*>(w)) {
        if (QAbstractButton* b = box->escapeButton())
          b->click();
        else if (QAbstractButton* d = box->defaultButton())
          d->click();
        else
          box->done(0);
      } else if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->reject();
      } else {
        w->close();
      }
    });
    FTimer.start();
  }
  // The classes seen, in order.
  QStringList Classes() const
  {
    QStringList r;
    for (const TSeenWindow& s : Seen)
      r << s.Class;
    return r;
  }

private:
  QTimer FTimer;
  QWidget* FLast = nullptr;
};

// The buttons, check boxes and labels of Window that are narrower than
// their text (word-wrapped labels wrap instead), the caption when the window
// is too narrow for it, and the window when it cannot fit the screen.
inline QStringList CutTexts(QWidget* Window)
{
  QStringList cut;
  const auto note = [&](const QWidget* W, const QString& Text) {
    cut << QStringLiteral("%1 \"%2\": %3 < %4")
               .arg(QString::fromLatin1(W->metaObject()->className()), Text)
               .arg(W->width())
               .arg(W->sizeHint().width());
  };
  for (QAbstractButton* b : Window->findChildren<QAbstractButton*>())
    if (b->isVisible() && !b->text().isEmpty() && b->width() < b->sizeHint().width())
      note(b, b->text());
  for (QLabel* l : Window->findChildren<QLabel*>())
    if (l->isVisible() && !l->text().isEmpty() && !l->wordWrap() && l->width() < l->sizeHint().width())
      note(l, l->text());
  // And the window itself fits the screen.
  const QSize screen = Window->screen()->availableGeometry().size();
  if (Window->minimumWidth() > screen.width() || Window->minimumHeight() > screen.height())
    cut << QStringLiteral("window: at least %1 x %2").arg(Window->minimumWidth()).arg(Window->minimumHeight());
  if (Window->width() < CaptionRoom(Window))
    cut << QStringLiteral("caption \"%1\": %2 < %3").arg(Window->windowTitle()).arg(Window->width()).arg(CaptionRoom(Window));
  return cut;
}

// The access keys (Alt and the letter after a '&') that two items shown at
// once share, as "Alt+A: Umbenennungsaktionen | Ansicht": among the visible
// buttons, check boxes, labels with a buddy, group boxes, tabs and menu-bar
// titles of Window (a second one makes Alt+key step between them instead of
// running the first), or among the items of Menu.
inline QStringList SharedAccessKeys(const std::vector<QString>& Texts)
{
  std::map<QString, QStringList> byKey;
  for (const QString& text : Texts)
    if (const QKeySequence key = QKeySequence::mnemonic(text); !key.isEmpty())
      byKey[key.toString(QKeySequence::NativeText)] << Plain(text);
  QStringList shared;
  for (const auto& [key, texts] : byKey)
    if (texts.size() > 1)
      shared << key + QStringLiteral(": ") + texts.join(QStringLiteral(" | "));
  return shared;
}

inline QStringList SharedAccessKeys(QWidget* Window)
{
  std::vector<QString> texts;
  for (QWidget* w : Window->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != Window)
      continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w))
      texts.push_back(b->text());
    else if (auto* l = qobject_cast<QLabel*>(w); l && l->buddy())
      texts.push_back(l->text());
    else if (auto* g = qobject_cast<QGroupBox*>(w))
      texts.push_back(g->title());
    else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
          texts.push_back(tabs->tabText(i));
    } else if (auto* bar = qobject_cast<QMenuBar*>(w)) {
      for (QAction* a : bar->actions())
        if (a->isVisible())
          texts.push_back(a->text());
    }
  }
  return SharedAccessKeys(texts);
}

inline QStringList SharedAccessKeys(QMenu* Menu)
{
  // Some menus are filled as they open.
  Q_EMIT Menu->aboutToShow();
  std::vector<QString> texts;
  for (QAction* a : Menu->actions())
    if (a->isVisible() && !a->isSeparator())
      texts.push_back(a->text());
  return SharedAccessKeys(texts);
}

// The tooltip a user gets who rests the mouse at At on W (or on what holds
// it, where W has none); empty when none shows.
inline QString TooltipAt(QWidget* W, QPoint At)
{
  QToolTip::hideText();
  QHelpEvent event(QEvent::ToolTip, At, W->mapToGlobal(At));
  QApplication::sendEvent(W, &event);
  const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
  QToolTip::hideText();
  return text;
}

// The captions of Window a user cannot read whole where they stand, and
// whose whole text no tooltip gives: buttons and check boxes narrower than
// their text or partly hidden by the edge of what holds them (a scroll area),
// tabs, and dock titles cut short, each as "class "text"".
inline QStringList CutCaptionsWithoutTooltip(QWidget* Window)
{
  QStringList cut;
  const auto check = [&cut](QWidget* W, const QString& Caption, const QRect& Shown, int Needed) {
    const QString text = Plain(Caption).trimmed();
    if (text.isEmpty() || Shown.width() >= Needed)
      return;
    if (!TooltipAt(W, Shown.center()).contains(text))
      cut << QStringLiteral("%1 \"%2\": %3 of %4 shown").arg(QString::fromLatin1(W->metaObject()->className()), text)
                 .arg(Shown.width())
                 .arg(Needed);
  };
  // A tooltip's label is a child of the widget it was shown on, and asking for
  // the next tooltip may delete it: hold the children weakly.
  QList<QPointer<QWidget>> children;
  for (QWidget* w : Window->findChildren<QWidget*>())
    children << w;
  for (QWidget* w : children) {
    if (!w || !w->isVisible() || w->window() != Window)
      continue;
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      check(b, b->text(), b->visibleRegion().boundingRect(), b->sizeHint().width());
    } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
      for (int i = 0; i < tabs->count(); ++i)
        if (tabs->isTabVisible(i))
          check(tabs, tabs->tabText(i), tabs->tabRect(i).intersected(tabs->visibleRegion().boundingRect()),
                tabs->fontMetrics().horizontalAdvance(Plain(tabs->tabText(i))) +
                    tabs->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, tabs));
    } else if (auto* dock = qobject_cast<QDockWidget*>(w); dock && dock->widget() && !dock->isFloating()) {
      // The title stands left of the dock's own buttons, within the style's margins.
      int right = dock->width();
      for (QAbstractButton* b : dock->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible() && b->geometry().bottom() < dock->widget()->y())
          right = std::min(right, b->x());
      QStyleOptionDockWidget option;
      option.initFrom(dock);
      option.rect = QRect(0, 0, right, dock->widget()->y());
      option.title = dock->windowTitle();
      const QRect text = dock->style()->subElementRect(QStyle::SE_DockWidgetTitleBarText, &option, dock);
      check(dock, dock->windowTitle(), text, dock->fontMetrics().horizontalAdvance(Plain(dock->windowTitle())));
    }
  }
  return cut;
}

// The items of View (a list, a tree) narrower than their text where they
// show, whose whole text no tooltip gives.
inline QStringList CutItemsWithoutTooltip(QAbstractItemView* View)
{
  QStringList cut;
  QAbstractItemModel* model = View->model();
  const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& Parent) {
    for (int r = 0; r < model->rowCount(Parent); ++r)
      for (int c = 0; c < model->columnCount(Parent); ++c) {
        const QModelIndex index = model->index(r, c, Parent);
        if (c == 0)
          walk(index);
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty())
          continue;
        View->scrollTo(index);
        const QRect shown = View->visualRect(index).intersected(View->viewport()->rect());
        if (shown.isEmpty() || shown.width() >= View->sizeHintForIndex(index).width())
          continue;
        if (TooltipAt(View->viewport(), shown.center()) != text)
          cut << QStringLiteral("\"%1\": %2 of %3 shown").arg(text).arg(shown.width()).arg(View->sizeHintForIndex(index).width());
      }
  };
  walk(QModelIndex());
  return cut;
}

} // namespace lytest::mainwindow
