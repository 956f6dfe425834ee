/*
 * Builds the tabbed options dialog from a table of page factories. The pages edit one shared
 * state: a copy of the main window's options, the extra options read from the store, the portable
 * flag and the store itself. Every page loads from that state once all pages are built. On OK each
 * page saves into a fresh copy, and the first page that refuses is shown and stops the save. Only
 * when all pages accept is the copy taken over and written; Cancel leaves the options and the
 * store untouched.
 */
#include "gui/dialogs/options/program_options_dialog.h"

#include "core/settings/settings_store.h"
#include "platform/file_manager_integration.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

TFormProgramOptions* FormProgramOptions = nullptr;

TFormProgramOptions::TFormProgramOptions(TMainFormOptions& Options, TOrvOtionsRW& Store,
                                         const TMainFormSettingsEnv& Env, QWidget* Parent)
    : QDialog(Parent), FOptions(Options), FStore(Store), FEnv(Env)
{
  setObjectName(QStringLiteral("FormProgramOptions"));
  setWindowTitle(tr("Program Options"));
  FState.O = Options;
  FState.Extra = LoadProgramOptionsExtra(Store);
  FState.Portable = Env.Portable;
  FState.Store = &Store;

  PageControlOptions = new QTabWidget(this);
  PageControlOptions->setObjectName(QStringLiteral("PageControlOptions"));
  // The order of this table is the tab order, and the TPage values follow it, so
  // SetActivePage(Players) opens index 2.
  const struct {
    TOptionsPage* (*Make)(QWidget*);
    const char* Name;
    const char* Caption;
  } pages[] = {{MakeGeneralPage, "TabSheetGeneral", QT_TR_NOOP("General")},
               {MakeFileListPage, "TabSheetFileList", QT_TR_NOOP("File List")},
               {MakePlayersPage, "TabSheetPlayers", QT_TR_NOOP("Players")},
               {MakeWebImportPage, "TabSheetWebImport", QT_TR_NOOP("Web Import")},
               {MakePlaylistsPage, "TabSheetPlaylists", QT_TR_NOOP("Playlists")},
               {MakeRenameStringsPage, "TabSheetFileRenameStrings", QT_TR_NOOP("File Rename Strings")},
               {MakeTagsPage, "TabSheetTags", QT_TR_NOOP("Tags")},
               {MakeAdvancedPage, "TabSheetAdvanced", QT_TR_NOOP("Advanced")}};
  for (const auto& p : pages) {
    TOptionsPage* page = p.Make(PageControlOptions);
    page->setObjectName(QString::fromLatin1(p.Name));
    // The captions are only marked by QT_TR_NOOP; they are translated here, at run time.
    PageControlOptions->addTab(page, tr(p.Caption));
    FPages.push_back(page);
  }
  for (TOptionsPage* page : FPages)
    page->LoadPage(FState);

  auto* buttons = new QDialogButtonBox(this);
  ButtonOk = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOk, &QPushButton::clicked, this, &TFormProgramOptions::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PageControlOptions);
  lay->addWidget(buttons);
}

void TFormProgramOptions::SetActivePage(int Index) { PageControlOptions->setCurrentIndex(Index); }

void TFormProgramOptions::ButtonOkClick()
{
  // Pages save into a copy, so a page that refuses leaves FState as it was loaded, and a second OK
  // starts afresh.
  TOptionsEditState s = FState;
  for (TOptionsPage* page : FPages)
    if (!page->SavePage(s)) {
      PageControlOptions->setCurrentWidget(page);
      return;
    }
  ReplaceBlackListColors(s.O);
  // A changed font size override takes effect only after a restart, so the user is told.
  if (s.O.OverrideOSFontSize != FOptions.OverrideOSFontSize)
    QMessageBox::information(this, windowTitle(), tr("To override OS font size please restart the program!"));

  // The file manager integration is updated only when not portable and only when the option
  // changed. A failure is shown but does not stop the save.
  if (!FEnv.Portable && s.O.ShowShellExt != FOptions.ShowShellExt) {
    QString error;
    if (!UpdateFileManagerIntegration(s.O.ShowShellExt, FEnv.ExeName, &error))
      QMessageBox::warning(this, windowTitle(), error);
  }
  // In portable mode the option keeps its old value, whatever the page set.
  if (FEnv.Portable)
    s.O.ShowShellExt = FOptions.ShowShellExt;

  // The main window's options are replaced only now, after every page has accepted, and are then
  // written to the store.
  FOptions = s.O;
  SaveMainFormOptions(FStore, FOptions, FEnv);
  SaveProgramOptionsExtra(FStore, s.Extra);
  accept();
}
