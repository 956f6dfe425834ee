/*
 * Builds the Tools menu. It creates twenty-one actions through one helper, groups them into
 * submenus, and binds each one to an operation of FTools, a tool runner over the list's model and
 * the batch frame. Track formatting first asks a question that the user can switch off through an
 * option flag. Auto fill asks for a start number in a dialog built here. The copy-field dialog and
 * the ID3 synchronization wizard get callbacks into FTools. Every action except the genre editor
 * is enabled only while files are selected. These states are refreshed when the menu opens and
 * when the selection or folder changes. CreateToolCommands needs the tag commands' frame, so the
 * tag commands must exist first.
 */
#include "gui/main_window/tool_commands.h"

#include "core/settings/main_options.h"
#include "core/settings/settings_store.h"
#include "core/util/message_kinds.h"
#include "gui/tools/copy_field_dialog.h"
#include "gui/editor/genres_editor.h"
#include "gui/tools/id3_sync_wizard.h"
#include "gui/main_window/main_window.h"
#include "gui/widgets/check_group_box.h"
#include "gui/filelist/file_list_view.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

TToolCommands::TToolCommands(QWidget* Window, TMusicFilesList* List, TBatchFrame& Frame, TMainFormOptions* Options,
                             QComboBox* GenreCombo)
    : QObject(Window), FWindow(Window), FList(List), FFrame(Frame), FOptions(Options), FGenreCombo(GenreCombo),
      FTools(*List->Model(), Frame)
{
  // An empty Key means no shortcut. Each action is added to the window, so Ctrl+T and F11 work
  // without opening the menu.
  const auto make = [&](const char* Name, const QString& Caption, QKeySequence Key = {}) {
    auto* a = new QAction(Caption, Window);
    a->setObjectName(QString::fromLatin1(Name));
    if (!Key.isEmpty())
      a->setShortcut(Key);
    Window->addAction(a);
    return a;
  };
  actTools_FormatTrackTo_x = make("actTools_FormatTrackTo_x", tr("Format Track # to x"));
  actTools_FormatTrackTo_0x = make("actTools_FormatTrackTo_0x", tr("Format Track # to 0x"));
  actTools_FormatTrackTo_00x = make("actTools_FormatTrackTo_00x", tr("Format Track # to 00x"));
  actTools_FormatTrackTo_xx_xx = make("actTools_FormatTrackTo_xx_xx", tr("Format Track # to xx/xx"));
  actTools_FormatTrackTo_xx = make("actTools_FormatTrackTo_xx", tr("Format Track # to xx"));
  actTools_AutoFillTrack = make("actTools_AutoFillTrack", tr("Auto Fill Track #"), Qt::CTRL | Qt::Key_T);
  actTools_AutoFillEpisode = make("actTools_AutoFillEpisode", tr("Auto Fill Episode #"));
  actTools_FormatTheArtistToArtistThe =
      make("actTools_FormatTheArtistToArtistThe", tr("Format \"The Artist\" to \"Artist, The\""));
  actTools_FormatArtistTheToTheArtist =
      make("actTools_FormatArtistTheToTheArtist", tr("Format \"Artist, The\" to \"The Artist\""));
  actTools_RemoveLeadingThe = make("actTools_RemoveLeadingThe", tr("Remove Leading \"The\" from Artist Field"));
  actTools_FormatArtistFromNameSurname = make("actTools_FormatArtistFromNameSurname",
                                              tr("Format Artist Field from \"Name Surname\" to \"Surname, Name\" "));
  actTools_FormatArtistFromSurnameName = make("actTools_FormatArtistFromSurnameName",
                                              tr("Format Artist Field from \"Surname, Name\" to \"Name Surname\""));
  actToolsSwap_Art_Tit = make("actToolsSwap_Art_Tit", tr("Artist <-> Title"));
  actToolsSwap_Art_Alb = make("actToolsSwap_Art_Alb", tr("Artist <-> Album"));
  actToolsSwap_Alb_Tit = make("actToolsSwap_Alb_Tit", tr("Album <-> Title"));
  actToolsSwap_Advanced = make("actToolsSwap_Advanced", tr("Advanced..."));
  actTools_CopyFieldToAnother = make("actTools_CopyFieldToAnother", tr("Copy Text from One Tag Field to Another"));
  actTools_RemoveSpaces = make("actTools_RemoveSpaces", tr("Remove Trailing Spaces from All Tag Fields"));
  actTools_RemoveAllSpaces =
      make("actTools_RemoveAllSpaces", tr("Remove Leading and Trailing Spaces from All Tag Fields"));
  actTools_Mp3TagsSynch = make("actTools_Mp3TagsSynch", tr("Mp3 Tag's Synchronization Wizard"), Qt::Key_F11);
  actOptions_GenreListEditor = make("actOptions_GenreListEditor", tr("Genre List Editor"));

  // The action itself is captured so FormatTrack can use its text as the caption of the question
  // box.
  const auto track = [this](QAction* A, TTrackFormat F) {
    connect(A, &QAction::triggered, this, [this, A, F] { FormatTrack(F, A); });
  };
  track(actTools_FormatTrackTo_x, TTrackFormat::To_x);
  track(actTools_FormatTrackTo_0x, TTrackFormat::To_0x);
  track(actTools_FormatTrackTo_00x, TTrackFormat::To_00x);
  track(actTools_FormatTrackTo_xx_xx, TTrackFormat::To_xx_xx);
  track(actTools_FormatTrackTo_xx, TTrackFormat::To_xx);
  connect(actTools_AutoFillTrack, &QAction::triggered, this, &TToolCommands::actTools_AutoFillTrackExecute);
  connect(actTools_AutoFillEpisode, &QAction::triggered, this, &TToolCommands::actTools_AutoFillEpisodeExecute);
  const auto artist = [this](QAction* A, TArtistFormat F) {
    connect(A, &QAction::triggered, this, [this, F] {
      FTools.FormatArtist(F);
      UpdateActions();
    });
  };
  artist(actTools_FormatTheArtistToArtistThe, TArtistFormat::TheArtistToArtistThe);
  artist(actTools_FormatArtistTheToTheArtist, TArtistFormat::ArtistTheToTheArtist);
  artist(actTools_RemoveLeadingThe, TArtistFormat::RemoveLeadingThe);
  artist(actTools_FormatArtistFromNameSurname, TArtistFormat::NameSurnameToSurnameName);
  artist(actTools_FormatArtistFromSurnameName, TArtistFormat::SurnameNameToNameSurname);
  const auto swap = [this](QAction* A, TFieldSwap S) {
    connect(A, &QAction::triggered, this, [this, S] { FTools.SwapFields(S); });
  };
  swap(actToolsSwap_Art_Tit, TFieldSwap::ArtistTitle);
  swap(actToolsSwap_Art_Alb, TFieldSwap::ArtistAlbum);
  swap(actToolsSwap_Alb_Tit, TFieldSwap::AlbumTitle);
  // Advanced opens the same dialog in its swap mode (false); Copy Text opens it in copy mode
  // (true).
  connect(actToolsSwap_Advanced, &QAction::triggered, this, [this] { CopyFieldDialog(false); });
  connect(actTools_CopyFieldToAnother, &QAction::triggered, this, [this] { CopyFieldDialog(true); });
  // true goes with the trailing-only caption, false with leading and trailing spaces.
  connect(actTools_RemoveSpaces, &QAction::triggered, this, [this] { FTools.TrimFields(true); });
  connect(actTools_RemoveAllSpaces, &QAction::triggered, this, [this] { FTools.TrimFields(false); });
  connect(actTools_Mp3TagsSynch, &QAction::triggered, this, &TToolCommands::actTools_Mp3TagsSynchExecute);
  connect(actOptions_GenreListEditor, &QAction::triggered, this, &TToolCommands::actOptions_GenreListEditorExecute);

  ToolsMenu = new QMenu(tr("&Tools"), Window);
  ToolsMenu->setObjectName(QStringLiteral("tbxSubmenuTools"));
  QMenu* numbers = ToolsMenu->addMenu(tr("Track #"));
  numbers->addActions({actTools_FormatTrackTo_x, actTools_FormatTrackTo_0x, actTools_FormatTrackTo_00x,
                       actTools_FormatTrackTo_xx_xx, actTools_FormatTrackTo_xx});
  numbers->addSeparator();
  numbers->addActions({actTools_AutoFillTrack, actTools_AutoFillEpisode});
  QMenu* artists = ToolsMenu->addMenu(tr("Artist Field"));
  artists->addActions({actTools_FormatTheArtistToArtistThe, actTools_FormatArtistTheToTheArtist,
                       actTools_RemoveLeadingThe, actTools_FormatArtistFromNameSurname,
                       actTools_FormatArtistFromSurnameName});
  QMenu* swaps = ToolsMenu->addMenu(tr("Swap Tag Fields"));
  swaps->addActions({actToolsSwap_Art_Tit, actToolsSwap_Art_Alb, actToolsSwap_Alb_Tit});
  swaps->addSeparator();
  swaps->addAction(actToolsSwap_Advanced);
  ToolsMenu->addActions({actTools_CopyFieldToAnother, actTools_RemoveSpaces, actTools_RemoveAllSpaces});
  ToolsMenu->addSeparator();
  ToolsMenu->addAction(actTools_Mp3TagsSynch);
  ToolsMenu->addSeparator();
  ToolsMenu->addAction(actOptions_GenreListEditor);
  // Refreshing on aboutToShow keeps the submenus right even if a selection change was missed.
  connect(ToolsMenu, &QMenu::aboutToShow, this, &TToolCommands::UpdateActions);

  // The states depend only on the selected count, so, unlike the tag commands, there is no
  // currentChanged connection.
  connect(List->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TToolCommands::UpdateActions);
  connect(List->Model(), &TMusicFilesModel::FolderLoaded, this, &TToolCommands::UpdateActions);
  UpdateActions();
}

void TToolCommands::UpdateActions()
{
  const bool selected = FList->Model()->SelectedFilesCount() > 0;
  // The genre list editor is left out, so it stays enabled with nothing selected.
  for (QAction* a : {actTools_FormatTrackTo_x, actTools_FormatTrackTo_0x, actTools_FormatTrackTo_00x,
                     actTools_FormatTrackTo_xx_xx, actTools_FormatTrackTo_xx, actTools_AutoFillTrack,
                     actTools_AutoFillEpisode, actTools_FormatTheArtistToArtistThe,
                     actTools_FormatArtistTheToTheArtist, actTools_RemoveLeadingThe,
                     actTools_FormatArtistFromNameSurname, actTools_FormatArtistFromSurnameName, actToolsSwap_Art_Tit,
                     actToolsSwap_Art_Alb, actToolsSwap_Alb_Tit, actToolsSwap_Advanced, actTools_CopyFieldToAnother,
                     actTools_RemoveSpaces, actTools_RemoveAllSpaces, actTools_Mp3TagsSynch})
    a->setEnabled(selected);
}

void TToolCommands::FormatTrack(TTrackFormat Format, QAction* Sender)
{
  // To_x and To_0x share one warning option, so turning off either question turns off both.
  bool* option = nullptr;
  QString question;
  switch (Format) {
  case TTrackFormat::To_x:
    option = &FOptions->FormatID3_1_ShowWarning;
    question = tr("Format track numbers to x?");
    break;
  case TTrackFormat::To_0x:
    option = &FOptions->FormatID3_1_ShowWarning;
    question = tr("Format track numbers to 0x?");
    break;
  case TTrackFormat::To_00x:
    option = &FOptions->FormatID3_2_ShowWarning;
    question = tr("Format track numbers to 00x?");
    break;
  case TTrackFormat::To_xx_xx:
    option = &FOptions->FormatID3_3_ShowWarning;
    question = tr("Format track numbers to xx/xx?");
    break;
  case TTrackFormat::To_xx:
    option = &FOptions->FormatID3_4_ShowWarning;
    question = tr("Format track numbers to xx?");
    break;
  }
  // The question is asked only when its option is on and the frame has a UI. AskWithCheckBox
  // receives the option and the frame's help context. Any answer but Yes cancels. With no UI or
  // with the warning off, the tracks are formatted at once.
  if (*option && FFrame.Ui &&
      FFrame.Ui->AskWithCheckBox(*option, Sender->text(), question, FFrame.HelpContext) != mrYes)
    return;
  FTools.FormatTrackNumbers(Format);
}

// Returns the chosen start number, or 0 when the dialog is closed with No or Escape. UseXxXx may
// be null, in which case no check box is shown. Otherwise it is both the check box's initial state
// and its result, and it is written only on Yes.
int TToolCommands::AskAutoFill(const QString& Caption, const QString& Question, bool* UseXxXx)
{
  TGenreEnterForm form(FWindow);
  form.setObjectName(QStringLiteral("FormAutoFill"));
  form.setWindowTitle(Caption);
  auto* layout = new QVBoxLayout(&form);
  auto* top = new QHBoxLayout;
  auto* icon = new QLabel(&form);
  icon->setPixmap(form.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto* texts = new QVBoxLayout;
  texts->addWidget(new QLabel(Question, &form));
  auto* startRow = new QHBoxLayout;
  startRow->addWidget(new QLabel(tr("Start from:"), &form));
  auto* spin = new QSpinBox(&form);
  spin->setObjectName(QStringLiteral("SpinEditStart"));
  // The lower bound of 1 keeps an accepted result above 0, so callers can treat 0 as a cancel.
  spin->setRange(1, 10000);
  spin->setValue(1);
  startRow->addWidget(spin);
  startRow->addStretch();
  texts->addSpacing(16);
  texts->addLayout(startRow);
  top->addLayout(texts, 1);
  layout->addLayout(top);
  auto* bottom = new QHBoxLayout;
  QCheckBox* box = nullptr;
  if (UseXxXx) {
    box = new QCheckBox(tr("Use xx/xx format"), &form);
    box->setObjectName(QStringLiteral("CheckBoxUseXxXx"));
    box->setChecked(*UseXxXx);
    bottom->addWidget(box);
  }
  bottom->addStretch();
  auto* yes = new QPushButton(tr("&Yes"), &form);
  yes->setObjectName(QStringLiteral("ButtonYes"));
  auto* no = new QPushButton(tr("&No"), &form);
  no->setObjectName(QStringLiteral("ButtonNo"));
  bottom->addWidget(yes);
  bottom->addWidget(no);
  layout->addLayout(bottom);
  form.setMinimumWidth(308);
  // Enter in the spin box answers Yes.
  yes->setDefault(true);
  QObject::connect(yes, &QPushButton::clicked, &form, &QDialog::accept);
  QObject::connect(no, &QPushButton::clicked, &form, &QDialog::reject);
  // Focus starts in the spin box, so typing a number and pressing Enter answers at once.
  spin->setFocus();
  if (form.exec() != QDialog::Accepted)
    return 0;
  if (UseXxXx)
    *UseXxXx = box->isChecked();
  return spin->value();
}

void TToolCommands::actTools_AutoFillTrackExecute()
{
  const QString config = QStringLiteral("Config");
  // The xx/xx choice persists under Config/Use_Xx_Xx. It is saved only after an accepted dialog,
  // so No leaves the stored value alone.
  bool useXxXx = ProgramSettings.ReadBool(config, QStringLiteral("Use_Xx_Xx"), false);
  const int start =
      AskAutoFill(actTools_AutoFillTrack->text(), tr("Auto fill track # for all selected files?"), &useXxXx);
  if (start <= 0)
    return;
  ProgramSettings.WriteBool(config, QStringLiteral("Use_Xx_Xx"), useXxXx);
  // For example, start 5 with the box checked gives Start 5 and UseXxXx true. The leading-zero
  // rule comes from the window's options, not from the dialog.
  TAutoFillOptions o;
  o.Start = start;
  o.UseXxXx = useXxXx;
  o.DontAddLeadingZeroToTrackNr = FOptions->DontAddLeadingZeroToTrackNr;
  FTools.AutoFillTrack(o);
}

void TToolCommands::actTools_AutoFillEpisodeExecute()
{
  const int start =
      AskAutoFill(actTools_AutoFillEpisode->text(), tr("Auto fill episode # for all selected files?"), nullptr);
  // Episode fill has no xx/xx choice, so nullptr hides the check box.
  if (start > 0)
    FTools.AutoFillEpisode(start);
}

void TToolCommands::CopyFieldDialog(bool CopyFieldsFlag)
{
  const QString section = QStringLiteral("FormCopyFieldText");
  // Each mode keeps its own pair of saved combo indices: ComboBoxFrom and ComboBoxTo for copy, and
  // the names ending in 1 for swap. -1 is passed when nothing is saved yet.
  const QString fromName = CopyFieldsFlag ? QStringLiteral("ComboBoxFrom") : QStringLiteral("ComboBoxFrom1");
  const QString toName = CopyFieldsFlag ? QStringLiteral("ComboBoxTo") : QStringLiteral("ComboBoxTo1");
  TFormCopyFieldText dialog(FWindow, CopyFieldsFlag, ProgramSettings.ReadInteger(section, fromName, -1),
                            ProgramSettings.ReadInteger(section, toName, -1));
  dialog.CopyFieldInSelectedFiles = [this](int From, int To) { FTools.CopyFieldInSelectedFiles(From, To); };
  dialog.SwapFieldInSelectedFiles = [this](int From, int To) { FTools.SwapFieldInSelectedFiles(From, To); };
  dialog.exec();
  // The indices are saved however the dialog was closed.
  ProgramSettings.WriteInteger(section, fromName, dialog.ComboBoxFrom->currentIndex());
  ProgramSettings.WriteInteger(section, toName, dialog.ComboBoxTo->currentIndex());
}

void TToolCommands::actTools_Mp3TagsSynchExecute()
{
  TFormId3TagWizard wizard(FWindow);
  // The wizard offers the window's file-to-tag case choices only when the window is a TFormMain
  // and has that group.
  if (auto* main = qobject_cast<TFormMain*>(FWindow); main && main->RadioGroupFileToTagCase)
    wizard.SetCaseGroup(main->RadioGroupFileToTagCase->Caption(), main->RadioGroupFileToTagCase->Items());
  // The count is taken when the wizard opens.
  wizard.FilesCount = FList->Model()->SelectedFilesCount();
  // The wizard drives the run; Progress is passed straight to SyncId3Tags.
  wizard.Run = [this](int Mode, const TId3SyncOptions& Options, const std::function<bool(int)>& Progress) {
    FTools.SyncId3Tags(Mode, Options, Progress);
  };
  wizard.exec();
}

void TToolCommands::actOptions_GenreListEditorExecute()
{
  // The editor gets pointers to both genre lists in the window's options and the genre box, so its
  // changes land there directly.
  TFormGenresEditor editor(FWindow, &FOptions->StdGenresList, &FOptions->AdditionalGenresList, FGenreCombo);
  editor.exec();
}

// ---- the main window's side ----

#include "gui/main_window/main_window.h"
#include "gui/main_window/tag_commands.h"

#include <QMenuBar>

void TFormMain::CreateToolCommands()
{
  // The tag commands' frame is reused, so CreateTagPanel must run first. The Tools menu is
  // appended after the menus already in the bar.
  FToolCommands = new TToolCommands(this, MusicFilesList, FTagCommands->Frame(), &Options, ComboBoxGenre);
  menuBar()->addMenu(FToolCommands->ToolsMenu);
}
