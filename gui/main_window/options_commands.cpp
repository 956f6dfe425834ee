/*
 * Makes the Options and Customize Toolbars actions and runs the program options dialog.
 * ShowProgramOptions first has the main window write its current state into Options and lets the
 * dialog work on that object. After OK, the window applies the options and listeners are
 * signalled. A second signal follows only when the folder-cover image option changed.
 */
#include "gui/main_window/options_commands.h"

#include "core/settings/secret_store.h"
#include "core/settings/settings_store.h"
#include "core/util/file_utils.h"
#include "gui/options/program_options_dialog.h"
#include "gui/main_window/dialog_launchers.h"
#include "gui/main_window/main_window.h"
#include "gui/main_window/toolbar_customizer.h"

#include "taglib/id3v1/id3v1_tag.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

TOptionsCommands::TOptionsCommands(TFormMain* Window) : QObject(Window), FWindow(Window)
{
  setObjectName(QStringLiteral("OptionsCommands"));
  actOptions_ProgramOptions = new QAction(tr("Options"), Window);
  actOptions_ProgramOptions->setObjectName(QStringLiteral("actOptions_ProgramOptions"));
  actOptions_ProgramOptions->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_O));
  Window->addAction(actOptions_ProgramOptions);
  connect(actOptions_ProgramOptions, &QAction::triggered, this, [this] { ShowProgramOptions(0); });
  // Both actions join an existing child menu named tbxSubmenuTools. If there is none, they go into
  // a new Options menu, so the Tools menu must already exist for them to share it.
  QMenu* menu = Window->findChild<QMenu*>(QStringLiteral("tbxSubmenuTools"));
  if (!menu)
    menu = Window->menuBar()->addMenu(tr("&Options"));
  menu->addSeparator();
  menu->addAction(actOptions_ProgramOptions);
  actOptions_CustomizeToolbars = new QAction(tr("Customize Toolbars and Shortcuts"), Window);
  actOptions_CustomizeToolbars->setObjectName(QStringLiteral("actOptions_CustomizeToolbars"));
  connect(actOptions_CustomizeToolbars, &QAction::triggered, this, [this] {
    RunPlainDialog([this]() -> std::unique_ptr<QDialog> {
      return std::make_unique<TFormCustomizeToolbars>(FWindow, ProgramSettings);
    });
  });
  menu->addAction(actOptions_CustomizeToolbars);
}

bool TOptionsCommands::ShowProgramOptions(int StartPage)
{
  // The dialog edits what the window shows now.
  FWindow->CollectOptions();
  // Kept from before the dialog, so a change to this one option can be told after OK.
  const bool showAnyImage = FWindow->Options.ShowAnyImageIfNoFolderJpg;
  const int result = RunPlainDialog(
      [this]() -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TFormProgramOptions>(FWindow->Options, ProgramSettings, MainSettingsEnv(), FWindow,
                                                      FWindow->MusicFilesList);
        QPointer<TFormMain> window(FWindow);
        d->SetInterfaceFont = [window](const QString& Name) {
          if (window)
            window->SetCurrentApplicationFontName(Name);
        };
        // FormProgramOptions points at the dialog only while it runs and is cleared right after.
        FormProgramOptions = d.get();
        return d;
      },
      [StartPage](QDialog& D) { static_cast<TFormProgramOptions&>(D).SetActivePage(StartPage); });
  FormProgramOptions = nullptr;
  // Any result other than Accepted applies nothing and emits no signal.
  if (result != QDialog::Accepted)
    return false;
  FWindow->ApplyOptions();
  if (FWindow->Options.ShowAnyImageIfNoFolderJpg != showAnyImage)
    emit FolderCoverArtOptionChanged();
  emit ProgramOptionsApplied();
  return true;
}
