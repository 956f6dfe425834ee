/*
 * Shows one tab per options page in a modal dialog. The constructor copies the main window's
 * options, the extra stored values and the file list's column state into FState, builds the pages
 * from a fixed table and has each page load from FState. On OK every page saves into a copy of
 * FState; if a page refuses, that tab is brought to the front and nothing is stored. Otherwise the
 * side effects are applied (font, shell integration, column visibility), the copy replaces the
 * caller's options and both sets are written to the store before the dialog is accepted.
 */
#include "gui/options/program_options_dialog.h"

#include "gui/common/window_placement.h"
#include "core/filelist/columns.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/filelist/file_list_columns_box.h"
#include "gui/filelist/file_list_view.h"
#include "platform/file_manager_integration.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// Starts as null; nothing in this file assigns it.
TFormProgramOptions* FormProgramOptions = nullptr;

namespace {

// The dialog's own help context, shown when a page has none.
constexpr int OptionsHelpContext = 1130;

} // namespace

TFormProgramOptions::TFormProgramOptions(TMainFormOptions& Options, TOrvOtionsRW& Store,
                                         const TMainFormSettingsEnv& Env, QWidget* Parent, TMusicFilesList* List)
    : QDialog(Parent), FOptions(Options), FStore(Store), FEnv(Env), FList(List)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormProgramOptions"));
  setWindowTitle(tr("Program Options"));
  // Pages edit this copy, not Options; Live points at the real fields for the few changes that
  // must take effect at once.
  FState.O = Options;
  FState.Extra = LoadProgramOptionsExtra(Store);
  FState.Portable = Env.Portable;
  FState.Store = &Store;
  FState.Live = &Options;
  // Without a list, captions come from FileListColumnCaption and visibility from the default
  // header layout, and a column past the layout's end counts as hidden: with 5 layout columns,
  // column 7 gets false.
  if (List) {
    FState.ColumnCaptions = ListColumnCaptions(*List);
    FState.ColumnVisible = ListColumnVisibility(*List);
  } else {
    const THeaderLayout layout = DefaultHeaderLayout();
    for (int c = 0; c < FileListColumnCount; ++c) {
      FState.ColumnCaptions << FileListColumnCaption(c);
      FState.ColumnVisible << (c < layout.Columns.size() && layout.Columns.at(c).Visible);
    }
  }

  PageControlOptions = new QTabWidget(this);
  PageControlOptions->setObjectName(QStringLiteral("PageControlOptions"));
  // The table fixes tab order, object names and help contexts; a tab's index is its index in
  // FPages and FHelpContexts, which HelpContext relies on.
  const struct {
    TOptionsPage* (*Make)(QWidget*);
    const char* Name;
    const char* Caption;
    int HelpContext;
  } pages[] = {{MakeGeneralPage, "TabSheetGeneral", QT_TR_NOOP("General"), 1130},
               {MakeFileListPage, "TabSheetFileList", QT_TR_NOOP("File List"), 1140},
               {MakeFileListColumnsPage, "TabSheetFileListColumns", QT_TR_NOOP("File List Columns"), 1150},
               {MakePlayersPage, "TabSheetPlayers", QT_TR_NOOP("Players"), 1160},
               {MakeWebImportPage, "TabSheetWebImport", QT_TR_NOOP("Web Import"), 1170},
               {MakePlaylistsPage, "TabSheetPlaylists", QT_TR_NOOP("Playlists"), 1180},
               {MakeRenameStringsPage, "TabSheetFileRenameStrings", QT_TR_NOOP("File Rename Strings"), 1190},
               {MakeTagsPage, "TabSheetTags", QT_TR_NOOP("Tags"), 1200},
               {MakeAdvancedPage, "TabSheetAdvanced", QT_TR_NOOP("Advanced"), 1205}};
  for (const auto& p : pages) {
    TOptionsPage* page = p.Make(PageControlOptions);
    page->setObjectName(QString::fromLatin1(p.Name));
    PageControlOptions->addTab(page, tr(p.Caption));
    FPages.push_back(page);
    FHelpContexts.push_back(p.HelpContext);
  }
  // Every page is built first and then loaded once, in table order, from the same FState.
  for (TOptionsPage* page : FPages)
    page->LoadPage(FState);

  auto* buttons = new QDialogButtonBox(this);
  ButtonOk = buttons->addButton(tr("&OK"), QDialogButtonBox::AcceptRole);
  ButtonOk->setObjectName(QStringLiteral("ButtonOk"));
  ButtonOk->setDefault(true);
  ButtonCancel = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  ButtonHelp = buttons->addButton(tr("&Help"), QDialogButtonBox::HelpRole);
  ButtonHelp->setObjectName(QStringLiteral("ButtonHelp"));
  connect(ButtonHelp, &QPushButton::clicked, this, &TFormProgramOptions::ButtonHelpClick);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormProgramOptions::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  auto* lay = new QVBoxLayout(this);
  lay->addWidget(PageControlOptions);
  lay->addWidget(buttons);
}

void TFormProgramOptions::SetActivePage(int Index) { PageControlOptions->setCurrentIndex(Index); }

int TFormProgramOptions::HelpContext() const
{
  const int page = PageControlOptions->currentIndex();
  // No current tab (index -1), an index past the table, or a context of zero or less falls back to
  // OptionsHelpContext.
  if (page >= 0 && page < static_cast<int>(FHelpContexts.size()) && FHelpContexts[page] > 0)
    return FHelpContexts[page];
  return OptionsHelpContext;
}

void TFormProgramOptions::ButtonHelpClick() { ShowHelpTopic(HelpContext()); }

void TFormProgramOptions::ButtonOkClick()
{
  // Pages save into a copy, so a refusal leaves FState and FOptions untouched and the next OK
  // starts again from the loaded values.
  TOptionsEditState s = FState;
  for (TOptionsPage* page : FPages)
    if (!page->SavePage(s)) {
      PageControlOptions->setCurrentWidget(page);
      return;
    }
  ReplaceBlackListColors(s.O);
  // The font chosen shows at once, in the box below too.
  if (SetInterfaceFont)
    SetInterfaceFont(s.O.CurrentApplicationFontName);
  // Compared with FOptions, which still holds the values from before this OK.
  if (s.O.OverrideOSFontSize != FOptions.OverrideOSFontSize)
    ShowMessageBox(this, QMessageBox::Information, windowTitle(),
                   tr("To override OS font size please restart the program!"));

  // The file manager integration is changed only when the setting changed in a non-portable run; a
  // failure is reported, but OK still goes on and stores the new value.
  if (!FEnv.Portable && s.O.ShowShellExt != FOptions.ShowShellExt) {
    QString error;
    if (!UpdateFileManagerIntegration(s.O.ShowShellExt, FEnv.ExeName, &error))
      ShowMessageBox(this, QMessageBox::Warning, windowTitle(), error);
  }
  // A portable run keeps the stored ShowShellExt whatever the pages left in the copy.
  if (FEnv.Portable)
    s.O.ShowShellExt = FOptions.ShowShellExt;

  FOptions = s.O;
  // Visibility is pushed to the list only when there is a list and a page changed it.
  if (FList && s.ColumnVisible != FState.ColumnVisible)
    SetListColumnVisibility(*FList, s.ColumnVisible);
  // Written only after every page has saved and FOptions has been replaced, so the store gets
  // exactly what the main window now holds.
  SaveMainFormOptions(FStore, FOptions, FEnv);
  SaveProgramOptionsExtra(FStore, s.Extra);
  accept();
}
