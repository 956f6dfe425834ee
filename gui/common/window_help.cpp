/*
 * Finds the help page for a widget and opens it on F1 in any window other than the main one.
 * HelpContextOf walks from the widget up to its window and checks, in order, an explicit property,
 * the shared context set for message boxes, and the class table along the widget's metaobject
 * chain. TF1HelpFilter catches the help key, prefers a visible, enabled ButtonHelp in the window,
 * and otherwise passes the looked-up context to its callback.
 */
#include "gui/common/window_help.h"

#include "gui/common/message_box.h"
#include "gui/common/window_keys.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMetaObject>
#include <QWidget>

#include <cstring>

namespace {

struct TClassHelp {
  const char* ClassName;
  int HelpContext;
};

// The pages of the windows (resources/help/<context>.html).
constexpr TClassHelp ClassHelp[] = {
    {"TFormMain", 1000},
    {"TMusicFilesList", 1040},
    {"TRenamePanel", 1010},
    {"TFormRenameTest", 1010},
    {"TFormRenameFolder", 1010},
    {"TFormEditFileName", 1010},
    {"TFormTagEditor", 1020},
    {"TFormGenresEditor", 1020},
    {"TFileNameToTagPanel", 1030},
    {"TFormFileNameToTagTest", 1030},
    {"TMultiFileTagPanel", 1050},
    {"TFormMaskEditor", 1060},
    {"TFormCopyFieldText", 1070},
    {"TFormId3TagWizard", 1080},
    {"TFormWebImport", 1090},
    {"TFormWebAlbumInformation", 1090},
    {"TFormExportImport", 1100},
    {"TFormFind", 1100},
    {"TFormFreedbGetAlbum", 1110},
    {"TFormFreedbGetServers", 1170}, // the server list belongs to the Web Import page of the options
    {"TFormResizeCoverArt", 1120},
    {"TFormProgramOptions", 1130},
    {"TFormProxyOptions", 1170}, // the proxy is set on the Web Import page
    {"TFormFileListColumns", 1150},
    {"TFormFavoritesEditor", 1220},
    {"TFormActions", 1240},
    {"TFormMessageWithCheckBox", 70},
};

} // namespace

// Uses an exact, case-sensitive name match; 0 means the class has no page.
int WindowClassHelpContext(const char* ClassName)
{
  for (const TClassHelp& c : ClassHelp)
    if (std::strcmp(c.ClassName, ClassName) == 0)
      return c.HelpContext;
  return 0;
}

int HelpContextOf(const QWidget* Widget)
{
  for (const QWidget* w = Widget; w; w = w->parentWidget()) {
    bool ok = false;
    const int own = w->property(HelpContextProperty).toInt(&ok);
    // A positive property wins, and so does NoHelpContext, which marks a widget whose help is
    // turned off.
    if (ok && (own > 0 || own == NoHelpContext))
      return own;
    if (qobject_cast<const QMessageBox*>(w) && TaskDialogHelpContext > 0)
      return TaskDialogHelpContext;
    // Base classes are checked too, so a subclass of a listed window gets that window's page.
    for (const QMetaObject* m = w->metaObject(); m; m = m->superClass())
      if (const int c = WindowClassHelpContext(m->className()))
        return c;
    // The walk stops at the window and never reaches an owner window; the main window's context is
    // the last fallback.
    if (w->isWindow())
      break;
  }
  return MainWindowHelpContext;
}

TF1HelpFilter::TF1HelpFilter(QWidget* MainWindow, std::function<void(int)> Show, QObject* Parent)
    : QObject(Parent), FMain(MainWindow), FShow(std::move(Show))
{
}

bool TF1HelpFilter::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Event->type() != QEvent::KeyPress || !Watched->isWidgetType())
    return false;
  if (WindowKeyAction(TKeyPlace::OtherWindows, static_cast<QKeyEvent*>(Event)) != TWindowKeyAction::ShowWindowHelp)
    return false;
  auto* widget = static_cast<QWidget*>(Watched);
  QWidget* window = widget->window();
  // Returning false lets the key reach the main window.
  if (!window || window == FMain)
    return false; // the main window's Help command has F1
  // A form's own Help button is clicked instead of the lookup.
  for (auto* b : window->findChildren<QAbstractButton*>(QStringLiteral("ButtonHelp")))
    if (b->isVisible() && b->isEnabled()) {
      b->click();
      return true;
    }
  const int context = HelpContextOf(widget);
  if (FShow && context != NoHelpContext)
    FShow(context);
  // The key is consumed even when no help is shown.
  return true;
}
