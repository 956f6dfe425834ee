#include "gui/main_window/main_window.h"
#include "gui/widgets/side_scroll_area.h"
#include "gui/main_window/toolbar_customizer.h"

#include "core/covers/cover_resize.h"
#include "core/rename/mask_language.h"
#include "gui/main_window/online_commands.h"
#include "gui/main_window/options_commands.h"
#include "gui/main_window/player_commands.h"
#include "gui/main_window/tag_editor_commands.h"

#include "platform/file_manager_integration.h"
#include "gui/main_window/export_commands.h"
#include "gui/main_window/file_commands.h"
#include "gui/main_window/tag_commands.h"
#include "gui/main_window/help_commands.h"
#include "core/online/http_get.h"
#include "gui/main_window/rename_commands.h"

#include "gui/widgets/check_group_box.h"
#include "gui/navigation/folder_navigator.h"
#include "gui/widgets/folder_tree.h"
#include "gui/common/theme_icons.h"
#include "gui/common/about_dialog.h"
#include "gui/options/program_options_dialog.h"
#include "gui/main_window/view_commands.h"
#include "gui/panels/multi_file_tag_panel.h"
#include "core/util/main_helpers.h"
#include "gui/common/widget_helpers.h"
#include "core/settings/secret_store.h"
#include "core/util/file_utils.h"
#include "core/settings/ini_file.h"
#include "gui/app/language.h"
#include "gui/common/window_placement.h"
#include "gui/filelist/file_list_view.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "platform/folder_watcher.h"
#include "platform/launcher_progress.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QStatusBar>
#include <QAbstractSpinBox>
#include <QCursor>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

TFormMain* FormMain = nullptr;

namespace {

QStringList CaseItems()
{
  return QCoreApplication::translate("TFormMain", "lower\nUPPER\nCapitalize First Letter\nCapitalize first word")
      .split(QLatin1Char('\n'));
}

QLabel* MakeLamp(const QColor& Color, QWidget* Parent)
{
  QPixmap pix(12, 12);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Color);
  p.setPen(Color.darker());
  p.drawEllipse(1, 1, 10, 10);
  p.end();
  auto* l = new QLabel(Parent);
  l->setPixmap(pix);
  return l;
}

} // namespace

namespace {

// The strip of the status bar's panels: as narrow as the bar makes it (its
// panels follow its width, not the other way round).
class TStatusStrip : public QWidget {
public:
  using QWidget::QWidget;
  std::function<void()> Resized;
  QSize minimumSizeHint() const override { return QSize(0, QWidget::minimumSizeHint().height()); }
  QSize sizeHint() const override { return QSize(0, QWidget::sizeHint().height()); }

protected:
  void resizeEvent(QResizeEvent* Event) override
  {
    QWidget::resizeEvent(Event);
    if (Resized)
      Resized();
  }
};

constexpr int StatusPanelGap = 2;

} // namespace

TMainFormSettingsEnv MainSettingsEnv()
{
  TMainFormSettingsEnv env;
  env.Portable = IsPortableMode();
  env.ExeName = QCoreApplication::applicationFilePath();
  env.Keyring = env.Portable ? nullptr : ProgramKeyring();
  env.GenreNames = Id3v1GenreNames();
  return env;
}

TFormMain::TFormMain(QWidget* Parent) : QMainWindow(Parent)
{
  FProgramStartupFlag = true;
  InstallProgramTranslator(); // before the first text, so a switch can translate them all again
  FormMain = this;
  SetApplicationMainForm(this);
  setObjectName(QStringLiteral("FormMain"));
  setWindowTitle(ProgramTitle());
  resize(1000, 700);

  UseThemeIconsWithFallback();
  CreateControls();
  CreateMenus();
  new TTagEditorCommands(this);
  CreateNavigationAndViewCommands();
  CreatePlayerCommands();
  CreateToolCommands();
  new TFileCommands(this, MusicFilesList, ProgressBar); // copy, move, delete, properties, MP4 extensions
  auto* options = new TOptionsCommands(this); // "Options"
  // The folder panel may show any picture once folder.jpg is missing.
  connect(options, &TOptionsCommands::FolderCoverArtOptionChanged, this, [this] { ReLoadFolderCoverArt(); });
  new TExportCommands(this, MusicFilesList); // Find, Export/Import
  new TOnlineCommands(this); // the CDDB and web album lookups
  FHelpCommands = new THelpCommands(this);  // the Help menu comes last
  HelpMenu = FHelpCommands->Menu;
  actHelp_About = FHelpCommands->actHelp_About;
  actHelp_About->setStatusTip(actHelp_About->text());
  CreateCoverCommands();
  CreateMainAndHelpToolbars();
  AssignCommandIcons();

  // The portable edition keeps everything in "Lyrano.ini".
  if (IsPortableMode()) {
    try {
      ProgramSettings.SetUseRegistry(false);
    } catch (const ESettingsError& e) {
      OrvlMessageDlg(e.Message(), mtError, mbOK);
    }
  }

  Options.CurrentApplicationFontName = GetIconTitleFontName();
  Options.WriteOptions = TWriteTagsOptions(); // the rating texts stay as they are
  const TMainFormSettingsEnv env = MainSettingsEnv();
  LoadMainFormOptions(ProgramSettings, Options, env);
  // A settings file that could not be read is said once, with its name: the
  // values that could not be read have their defaults.
  if (!env.Portable)
    if (const QString problem = ProgramSettings.TakeReadProblem(); !problem.isEmpty())
      OrvlMessageDlg(problem, mtWarning, mbOK);
  // "Open in Lyrano" in the file manager follows the option; the portable
  // edition leaves the user's folders alone.
  if (!env.Portable)
    UpdateFileManagerIntegration(Options.ShowShellExt, env.ExeName);

  MusicFilesList->LoadHeaderSections(ProgramSettings);
  FillSecondSortMenu();
  FillFilterByCombo();
  FillLanguageMenu();
  ApplyOptions();
  PlaceWindow();

  // The user's buttons and keys, then the toolbar and panel layout.
  ApplyToolbarCustomization(this, ProgramSettings);
  QByteArray state;
  if (env.Portable) {
    TOrvMemIniFile ini(GetIni2FileName());
    if (ini.Load())
      state = QByteArray::fromBase64(ini.Value(QStringLiteral("ToolBars"), QStringLiteral("State")).value_or(QString()).toLatin1());
  } else {
    state = QByteArray::fromBase64(
        ProgramSettings.ReadString(QStringLiteral("ToolBars"), QStringLiteral("State"), QString()).toLatin1());
  }
  if (!state.isEmpty())
    restoreState(state);
  FDesignedDockSizes = state.isEmpty();
  // The stored panel visibility wins over the stored layout.
  DockablePanelFolders->setVisible(Options.FoldersVisible);
  DockablePanelFolderCover->setVisible(Options.FolderCoverPanelVisible);
  DockablePanelFileCover->setVisible(Options.FileCoverPanelVisible);

  FFileNotification = new TFileNotification(this);
  FFileNotification->SetSubtree(true);
  FFileNotification->SetOptions(foNotifyDirname);
  connect(FFileNotification, &TFileNotification::Changed, this, &TFormMain::FolderChangedWhileInactive);
  connect(qApp, &QGuiApplication::applicationStateChanged, this,
          [this](Qt::ApplicationState s) { ApplicationActivated(s == Qt::ApplicationActive); });

  FTaskbarListProgress = new TTaskbarListProgress(this);
  StatusBarResize();
  UpdateStatusBarTotals();
}

TFormMain::~TFormMain()
{
  StopAllHttpRequests(3000); // the online requests still running end first
  const TMainFormSettingsEnv env = MainSettingsEnv();
  MusicFilesList->SaveHeaderSections(ProgramSettings);
  CollectOptions();
  SaveMainFormOptions(ProgramSettings, Options, env);
  if (!env.Portable)
    StoreNativeLanguage(StoredLanguageNumber());

  const QString state = QString::fromLatin1(saveState().toBase64());
  if (env.Portable) {
    TOrvMemIniFile ini(GetIni2FileName());
    ini.Load();
    ini.SetValue(QStringLiteral("ToolBars"), QStringLiteral("State"), state);
    ini.Save();
  } else {
    ProgramSettings.WriteString(QStringLiteral("ToolBars"), QStringLiteral("State"), state);
  }

  // The temporary playlists of the play command.
  const QString temp = GetTempFolder();
  if (!temp.isEmpty())
    for (const char* name : {"lytemp.m3u", "lytemp1.m3u", "lytemp.m3u8", "lytemp1.m3u8"})
      QFile::remove(temp + QLatin1String(name));

  FFileNotification->Stop();
  MusicFilesList->SetHost(nullptr);
  if (FormMain == this)
    FormMain = nullptr;
  if (ApplicationMainForm() == this)
    SetApplicationMainForm(nullptr);
}

// The list's model reads and writes every file of the window; its tagging is
// the program's.
TTagging& TFormMain::Tagging() { return MusicFilesList->Model()->Tagging; }

// ---- building ----

void TFormMain::CreateControls()
{
  setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);

  // The file list in the centre.
  FPanelMusicFilesList = new QWidget(this);
  FPanelMusicFilesList->setObjectName(QStringLiteral("PanelMusicFilesList"));
  auto* centre = new QVBoxLayout(FPanelMusicFilesList);
  centre->setContentsMargins(0, 0, 0, 0);
  MusicFilesList = new TMusicFilesList(FPanelMusicFilesList);
  MusicFilesList->setObjectName(QStringLiteral("MusicFilesList"));
  MusicFilesList->SetHost(this);
  MusicFilesList->Model()->Tagging.Reporter = &FTagErrorBox;
  MusicFilesList->Model()->Tagging.CoverResizer = ResizeCoverArtStream;
  centre->addWidget(MusicFilesList);
  setCentralWidget(FPanelMusicFilesList);
  connect(MusicFilesList->Model(), &TMusicFilesModel::FilesSelectionChange, this, &TFormMain::UpdateStatusBarTotals);
  connect(MusicFilesList->Model(), &TMusicFilesModel::FolderLoaded, this, &TFormMain::UpdateStatusBarTotals);
  connect(MusicFilesList, &TMusicFilesList::HeaderMoreClick, this, &TFormMain::FileListHeaderMoreClick);
  // A folder renamed in place (F2) keeps its place in the history and the
  // favourites, as one renamed through "Edit File/Folder Name".
  connect(MusicFilesList, &TMusicFilesList::FolderRenamed, this,
          &TFormMain::FUpdateHistoryAndFavoritesAfterFolderRename);

  // The folder panel; its tree and the address box come with the navigation.
  DockablePanelFolders = new QDockWidget(tr("Folders"), this);
  DockablePanelFolders->setObjectName(QStringLiteral("DockablePanelFolders"));
  addDockWidget(Qt::LeftDockWidgetArea, DockablePanelFolders);

  // The tools bar with its three tabs.
  DockablePanelToolsBar = new QDockWidget(tr("Tools"), this);
  DockablePanelToolsBar->setObjectName(QStringLiteral("ToolbarOptions"));
  PageControl = new QTabWidget(DockablePanelToolsBar);
  PageControl->setObjectName(QStringLiteral("PageControl"));

  CreateTagPanel();    // the "Multi File Tag Editor (Ctrl+F4)" tab
  CreateRenamePages(); // the rename and tags-from-file-name tabs on both sides of it (rename_commands.cpp)

  for (TOrvlCheckRadioGroup* g : {RadioGroupRenameFilesCase, RadioGroupTagEditorCase, RadioGroupFileToTagCase})
    g->SetItems(CaseItems());
  // The shown tab alone says how wide the tools bar must be: a tab that fits
  // is not pushed past the edge of a small screen by a wider one it hides.
  const auto widthOfShownTab = [this] {
    for (int i = 0; i < PageControl->count(); ++i) {
      QWidget* page = PageControl->widget(i);
      QSizePolicy policy = page->sizePolicy();
      policy.setHorizontalPolicy(i == PageControl->currentIndex() ? QSizePolicy::Preferred : QSizePolicy::Ignored);
      page->setSizePolicy(policy);
    }
  };
  connect(PageControl, &QTabWidget::currentChanged, this, widthOfShownTab);
  widthOfShownTab();
  // On a screen too small for a tab it scrolls sideways; the window itself
  // stays within the screen.
  auto* toolsScroll = new TSideScrollArea(DockablePanelToolsBar);
  toolsScroll->setObjectName(QStringLiteral("ScrollBoxToolsBar"));
  toolsScroll->setWidget(PageControl);
  DockablePanelToolsBar->setWidget(toolsScroll);
  addDockWidget(Qt::TopDockWidgetArea, DockablePanelToolsBar);

  // The two cover panels.
  const auto makeCoverPanel = [this](const QString& Title, const QString& Name, QLabel*& Image) {
    auto* dock = new QDockWidget(Title, this);
    dock->setObjectName(Name);
    Image = new QLabel(dock);
    Image->setAlignment(Qt::AlignCenter);
    Image->setMinimumSize(120, 120);
    dock->setWidget(Image);
    addDockWidget(Qt::TopDockWidgetArea, dock);
    return dock;
  };
  DockablePanelFolderCover = makeCoverPanel(tr("Folder Cover Art"), QStringLiteral("DockablePanelFolderCover"), ImageFolderCover);
  DockablePanelFileCover = makeCoverPanel(tr("File Cover Art"), QStringLiteral("DockablePanelFileCover"), ImageFileCover);
  splitDockWidget(DockablePanelToolsBar, DockablePanelFolderCover, Qt::Horizontal);
  splitDockWidget(DockablePanelFolderCover, DockablePanelFileCover, Qt::Horizontal);
  // A narrow panel (a cover panel on a small screen) cuts its title short.
  for (QDockWidget* d : {DockablePanelFolders, DockablePanelToolsBar, DockablePanelFolderCover, DockablePanelFileCover})
    ShowTitleAsTooltip(d);

  // The filter column choice is kept here until the filter commands use it.
  ComboBoxFilterBy = new QComboBox(this);
  ComboBoxFilterBy->setObjectName(QStringLiteral("ComboBoxFilterBy"));
  ComboBoxFilterBy->hide();

  // The status bar: seven panels, the progress bar in panel 4, the busy lamps in panel 6.
  statusBar()->setObjectName(QStringLiteral("StatusBar"));
  // The panels stand in one strip that takes what the bar has left beside
  // its size grip; they share the strip's width, so the last one ends
  // where the strip ends.
  auto* strip = new TStatusStrip(statusBar());
  FStatusStrip = strip;
  strip->setObjectName(QStringLiteral("StatusPanels"));
  auto* sl = new QHBoxLayout(strip);
  sl->setContentsMargins(0, 0, 0, 0);
  sl->setSpacing(StatusPanelGap);
  sl->setSizeConstraint(QLayout::SetNoConstraint);
  for (int i = 0; i < 7; ++i) {
    StatusPanels[i] = new QLabel(strip);
    StatusPanels[i]->setFrameShape(QFrame::StyledPanel);
    StatusPanels[i]->setTextFormat(Qt::PlainText); // "Folder "…" not found" names a folder
    sl->addWidget(StatusPanels[i]);
  }
  sl->addStretch();
  statusBar()->addWidget(strip, 1);
  strip->Resized = [this] { StatusBarResize(); };
  auto* pl = new QHBoxLayout(StatusPanels[4]);
  pl->setContentsMargins(1, 1, 1, 1);
  ProgressBar = new QProgressBar(StatusPanels[4]);
  FTagCommands->Ui().ProgressBar = ProgressBar;
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setTextVisible(false);
  ProgressBar->hide();
  pl->addWidget(ProgressBar);
  auto* ll = new QHBoxLayout(StatusPanels[6]);
  ll->setContentsMargins(1, 1, 1, 1);
  ImageGrinLed = MakeLamp(QColor(0x30, 0xc0, 0x30), StatusPanels[6]);
  ImageRedLed = MakeLamp(QColor(0xe0, 0x30, 0x30), StatusPanels[6]);
  ImageRedLed->hide();
  ll->addWidget(ImageGrinLed);
  ll->addWidget(ImageRedLed);
}

void TFormMain::CreateMenus()
{
  QMenu* file = menuBar()->addMenu(tr("&File"));
  file->setObjectName(QStringLiteral("FileMenu"));
  file->addActions({FTagCommands->actFile_CopyTag, FTagCommands->actFile_PasteTag,
                    FTagCommands->actFile_PasteTagToSelected});
  FRenameCommands->AddMenus(menuBar(), file); // "Rename Folder", "Rename Actions"
  file->addSeparator();
  actFile_Close = file->addAction(tr("&Close"));
  actFile_Close->setObjectName(QStringLiteral("actFile_Close"));
  actFile_Close->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  connect(actFile_Close, &QAction::triggered, this, &QWidget::close);
  // The tag panel's two commands also from the menu, for a hidden tools bar.
  TMultiFileTagPanel* panel = FTagCommands->Panel();
  file->insertActions(actFile_Close, {panel->actMainFunctions_SaveTags, panel->actMainFunctions_RemoveTags});
  file->insertSeparator(actFile_Close);

  QMenu* view = menuBar()->addMenu(tr("&View"));
  for (QDockWidget* d : {DockablePanelFolders, DockablePanelToolsBar, DockablePanelFolderCover, DockablePanelFileCover})
    view->addAction(d->toggleViewAction());
  view->addSeparator();
  tbxSubmenuSecondSort = view->addMenu(tr("Second Sort Column"));
  view->addSeparator();
  LanguageMenuItem = view->addMenu(tr("Language"));
  // The Help menu is the help commands' own, made last (THelpCommands).
}

void TFormMain::CreateMainAndHelpToolbars()
{
  ToolbarMain = new QToolBar(tr("Main Toolbar"), this);
  ToolbarMain->setObjectName(QStringLiteral("ToolbarMain"));
  ToolbarMain->addActions({FNavigator->actFolder_Open, FNavigator->actFolder_Up, FNavigator->actView_RefreshFolders});
  ToolbarMain->addSeparator();
  TMultiFileTagPanel* panel = FTagCommands->Panel();
  ToolbarMain->addActions({panel->actMainFunctions_SaveTags, panel->actMainFunctions_RemoveTags});
  ToolbarMain->addSeparator();
  ToolbarMain->addActions({FTagCommands->actFile_CopyTag, FTagCommands->actFile_PasteTag,
                           FTagCommands->actFile_PasteTagToSelected});
  addToolBar(Qt::TopToolBarArea, ToolbarMain);
  // The main toolbar leads the first row.
  if (FNavigator->ToolbarAddress)
    insertToolBar(FNavigator->ToolbarAddress, ToolbarMain);

  ToolbarHelp = new QToolBar(tr("Help"), this);
  ToolbarHelp->setObjectName(QStringLiteral("ToolbarHelp"));
  ToolbarHelp->addAction(actHelp_About);
  addToolBar(Qt::TopToolBarArea, ToolbarHelp);
  // The command bars share the first row; the address and the filter get a
  // row of their own, so that both are usable at the window's first size
  // instead of sitting behind the row's overflow button.
  if (QToolBar* address = FNavigator->ToolbarAddress) {
    for (QToolBar* bar : {ToolbarHelp, FViewCommands->ToolbarMode,
                          FPlayerCommands ? FPlayerCommands->ToolbarWinamp : nullptr,
                          FRenameCommands ? FRenameCommands->ToolbarActions : nullptr})
      if (bar)
        insertToolBar(address, bar);
    insertToolBarBreak(address);
  }

  // View > Toolbars: every toolbar and panel of the window, shown or hidden.
  if (tbxSubmenuToolbars) {
    tbxSubmenuToolbars->clear();
    tbxSubmenuToolbars->addActions({ToolbarMain->toggleViewAction(), DockablePanelToolsBar->toggleViewAction(),
                                    ToolbarHelp->toggleViewAction(), FViewCommands->ToolbarMode->toggleViewAction(),
                                    FNavigator->ToolbarAddress->toggleViewAction(),
                                    FViewCommands->ToolbarFilters->toggleViewAction()});
    if (FPlayerCommands && FPlayerCommands->ToolbarWinamp)
      tbxSubmenuToolbars->addAction(FPlayerCommands->ToolbarWinamp->toggleViewAction());
    if (FRenameCommands && FRenameCommands->ToolbarActions)
      tbxSubmenuToolbars->addAction(FRenameCommands->ToolbarActions->toggleViewAction());
    tbxSubmenuToolbars->addActions({DockablePanelFolderCover->toggleViewAction(),
                                    DockablePanelFileCover->toggleViewAction()});
  }
}

void TFormMain::AssignCommandIcons()
{
  TMultiFileTagPanel* panel = FTagCommands->Panel();
  const std::pair<QAction*, const char*> icons[] = {
      {FNavigator->actFolder_Open, "folder-open"},
      {FNavigator->actFolder_Up, "go-up"},
      {FNavigator->actView_RefreshFolders, "view-refresh"},
      {FNavigator->actNewFolder_MakeNewFolder, "folder-new"},
      {FNavigator->actAddToFavorites, "bookmark-new"},
      {FViewCommands->actView_RefreshFileList, "view-refresh"},
      {FViewCommands->actEdit_SelectAll, "edit-select-all"},
      {FViewCommands->actFilter_Filter, "edit-find"},
      {FViewCommands->actFilter_ShowAll, "edit-clear"},
      {panel->actMainFunctions_SaveTags, "document-save"},
      {panel->actMainFunctions_RemoveTags, "edit-delete"},
      {panel->actMainFunctions_CopyFromFocused, "edit-copy"},
      {panel->actMainFunctions_EditAllTags, "document-properties"},
      {FTagCommands->actFile_CopyTag, "edit-copy"},
      {FTagCommands->actFile_PasteTag, "edit-paste"},
      {FTagCommands->actFile_PasteTagToSelected, "edit-paste"},
      {actFile_Close, "application-exit"},
      {actHelp_About, "help-about"},
  };
  for (const auto& [action, name] : icons)
    if (action && action->icon().isNull())
      action->setIcon(ThemeIcon(name));
  // Toolbars show the icons with the text beside them, as the tools bar does.
  for (QToolBar* bar : findChildren<QToolBar*>())
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
}

void TFormMain::actHelp_AboutExecute()
{
  actHelp_About->trigger();
}

void TFormMain::FileListHeaderMoreClick()
{
  // The columns are one page of the options.
  if (auto* options = findChild<TOptionsCommands*>())
    options->ShowProgramOptions(TFormProgramOptions::FileListColumns);
}

void TFormMain::SpinEditEnterKeyPress(QWidget* Sender, int Key)
{
  if (Key != Qt::Key_Return && Key != Qt::Key_Enter)
    return;
  for (QWidget* w = Sender; w; w = w->parentWidget())
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
      dialog->done(mrYes);
      return;
    }
}

void TFormMain::FillSecondSortMenu()
{
  tbxSubmenuSecondSort->clear();
  auto* group = new QActionGroup(tbxSubmenuSecondSort);
  group->setExclusive(true);
  for (int c = 0; c < FileListColumnCount; ++c) {
    QAction* a = tbxSubmenuSecondSort->addAction(FileListColumnCaption(c));
    a->setCheckable(true);
    a->setData(c);
    group->addAction(a);
    // The ticked item stays ticked when clicked again; it must not sort
    // again, which would throw away an order the user made by hand.
    connect(a, &QAction::triggered, this, [this, c] {
      if (MusicFilesList->Model()->SecondSortColumnNumber() != c)
        MusicFilesList->Model()->SetSecondSortColumnNumber(c);
    });
  }
}

void TFormMain::FillFilterByCombo()
{
  const int index = ComboBoxFilterBy->currentIndex();
  ComboBoxFilterBy->clear();
  for (int c = 0; c < FileListColumnCount; ++c)
    ComboBoxFilterBy->addItem(FileListColumnCaption(c));
  ComboBoxFilterBy->setCurrentIndex(index);
}

void TFormMain::FillLanguageMenu()
{
  LanguageMenuItem->clear();
  auto* group = new QActionGroup(LanguageMenuItem);
  group->setExclusive(true);
  for (const TInterfaceLanguage& l : AvailableLanguages()) {
    QAction* a = LanguageMenuItem->addAction(l.Name);
    a->setCheckable(true);
    a->setData(l.LocaleNumber);
    a->setChecked(l.LocaleNumber == CurrentLanguageNumber());
    group->addAction(a);
    const int number = l.LocaleNumber;
    connect(a, &QAction::triggered, this, [this, number] { LanguageMenuItemClick(number); });
  }
}

// ---- the options and the controls ----

void TFormMain::ApplyOptions()
{
  TMainFormOptions& o = Options;
  MusicFilesList->Model()->Tagging.Options = o.WriteOptions;

  ComboBoxRenameFileNameMask->clear();
  ComboBoxRenameFileNameMask->addItems(o.RenameFileNameMaskItems);
  ComboBoxRenameFileNameMask->setEditText(o.RenameFileNameMask);
  ComboBoxFileToTagFileNameMask->clear();
  ComboBoxFileToTagFileNameMask->addItems(o.FileToTagFileNameMaskItems);
  ComboBoxFileToTagFileNameMask->setEditText(o.FileToTagFileNameMask);
  RadioGroupRenameFilesCase->SetChecked(o.RenameFilesCaseChecked);
  RadioGroupRenameFilesCase->SetItemIndex(o.RenameFilesCaseItemIndex);
  CheckBoxReplaceSpaces->setChecked(o.ReplaceSpacesChecked);
  RadioGroupTagEditorCase->SetChecked(o.TagEditorCaseChecked);
  RadioGroupTagEditorCase->SetItemIndex(o.TagEditorCaseItemIndex);
  RadioGroupFileToTagCase->SetChecked(o.FileToTagCaseChecked);
  RadioGroupFileToTagCase->SetItemIndex(o.FileToTagCaseItemIndex);
  CheckBoxReplaceUnderscores->setChecked(o.ReplaceUnderscoresChecked);
  if (o.SaveTagComment)
    EditComment->setText(o.FormTagEditorComment);
  ComboBoxFilterBy->setCurrentIndex(o.FilterByItemIndex);
  PageControl->setCurrentIndex(o.PageControlActivePage);

  // The genre box: the standard genres and the user's own. The genre typed
  // in it stays (the options dialog's OK comes here too).
  const QString typedGenre = ComboBoxGenre->currentText();
  ComboBoxGenre->clear();
  QStringList genres = o.StdGenresList + o.AdditionalGenresList;
  genres.removeDuplicates();
  genres.sort(Qt::CaseInsensitive);
  ComboBoxGenre->addItems(genres);
  ComboBoxGenre->setEditText(typedGenre);

  // The file list.
  TMusicFilesModel* m = MusicFilesList->Model();
  m->AutoSelectFilesInSelectedFolder = o.AutoSelectFilesInSelectedFolder;
  m->AutoExpandAllFolders = o.AutoExpandAllFolders;
  m->AutoSelectFiles = static_cast<TAutoSelectFilesOption>(o.FileListSelection);
  MusicFilesList->SetUseCheckBoxes(o.FilesListUseCheckBoxes);
  MusicFilesList->SetFullRowSelect(o.FilesListFullRowSelect);
  MusicFilesList->SetCommentColumnAsImage(o.CommentColumnAsImage);
  MusicFilesList->SetLyricsColumnAsImage(o.LyricsColumnAsImage);
  MusicFilesList->SetHideFilesExtension(o.HideFilesExtension);
  MusicFilesList->SetAutoFitColumnsAfterChangeFolder(o.AutoFitColumnsAfterChangeFolder);
  m->SetRandomSortOrder(o.RandomSortOrder);
  // Setting the second sort column sorts the list: only a new column may
  // undo an order the user made by hand.
  if (o.SecondSortColumnNumber != m->SecondSortColumnNumber())
    m->SetSecondSortColumnNumber(o.SecondSortColumnNumber);
  MusicFilesList->setRootIsDecorated(m->HaveFoldersInFilesList());
  MusicFilesList->SetShowLines(o.ShowLines);
  MusicFilesList->SetColors(FileListColorsFromOptions(o));
  MusicFilesList->SetShowOtherTagPresent(o.ShowOtherTagPresent);
  MusicFilesList->SetShowTreeLines(o.ShowTreeLines);
  if (auto* tree = qobject_cast<TFolderTree*>(ExplorerTree))
    tree->SetShowTreeLines(o.ShowTreeLines);
  ExplorerTree->setRootIsDecorated(true);
  MusicFilesList->SetSearchSubfolders(o.SearchSubfolders);
  MusicFilesList->SetFlatFilesList(o.FlatFileListMode);
  const QList<QAction*> sortItems = tbxSubmenuSecondSort->actions();
  if (o.SecondSortColumnNumber < sortItems.size())
    sortItems[o.SecondSortColumnNumber]->setChecked(true);

  // Panels and font: the program's own size, or the system's.
  if (o.OverrideOSFontSize) {
    QFont f = font();
    f.setPointSize(GetDefaultFontSize());
    setFont(f);
  }
  DockablePanelFolders->setVisible(o.FoldersVisible);
  resizeDocks({DockablePanelFolders}, {o.FoldersWidth}, Qt::Horizontal);
  DockablePanelFolderCover->setVisible(o.FolderCoverPanelVisible);
  DockablePanelFileCover->setVisible(o.FileCoverPanelVisible);
  const QString fontName = o.CurrentApplicationFontName;
  Options.CurrentApplicationFontName.clear();
  SetCurrentApplicationFontName(fontName);
}

void TFormMain::CollectOptions()
{
  TMainFormOptions& o = Options;
  o.WriteOptions = MusicFilesList->Model()->Tagging.Options;

  const auto items = [](QComboBox* c) {
    QStringList l;
    for (int i = 0; i < c->count(); ++i)
      l << c->itemText(i);
    return l;
  };
  o.RenameFileNameMaskItems = items(ComboBoxRenameFileNameMask);
  o.RenameFileNameMask = ComboBoxRenameFileNameMask->currentText();
  o.FileToTagFileNameMaskItems = items(ComboBoxFileToTagFileNameMask);
  o.FileToTagFileNameMask = ComboBoxFileToTagFileNameMask->currentText();
  o.RenameFilesCaseChecked = RadioGroupRenameFilesCase->Checked();
  o.RenameFilesCaseItemIndex = RadioGroupRenameFilesCase->ItemIndex();
  o.ReplaceSpacesChecked = CheckBoxReplaceSpaces->isChecked();
  o.TagEditorCaseChecked = RadioGroupTagEditorCase->Checked();
  o.TagEditorCaseItemIndex = RadioGroupTagEditorCase->ItemIndex();
  o.FileToTagCaseChecked = RadioGroupFileToTagCase->Checked();
  o.FileToTagCaseItemIndex = RadioGroupFileToTagCase->ItemIndex();
  o.ReplaceUnderscoresChecked = CheckBoxReplaceUnderscores->isChecked();
  if (o.SaveTagComment)
    o.FormTagEditorComment = EditComment->text();
  o.FilterByItemIndex = std::max(0, ComboBoxFilterBy->currentIndex());
  o.PageControlActivePage = std::max(0, PageControl->currentIndex());

  TMusicFilesModel* m = MusicFilesList->Model();
  o.AutoSelectFilesInSelectedFolder = m->AutoSelectFilesInSelectedFolder;
  o.AutoExpandAllFolders = m->AutoExpandAllFolders;
  o.FileListSelection = m->AutoSelectFiles == asf_All ? 1 : m->AutoSelectFiles == asf_None ? 2 : 0;
  o.FilesListUseCheckBoxes = m->UseCheckBoxes();
  o.FilesListFullRowSelect = MusicFilesList->FullRowSelect();
  o.ShowTreeLines = MusicFilesList->ShowTreeLines();
  o.CommentColumnAsImage = MusicFilesList->CommentColumnAsImage();
  o.LyricsColumnAsImage = MusicFilesList->LyricsColumnAsImage();
  o.HideFilesExtension = MusicFilesList->HideFilesExtension();
  o.AutoFitColumnsAfterChangeFolder = MusicFilesList->AutoFitColumnsAfterChangeFolder();
  o.RandomSortOrder = m->RandomSortOrder();
  o.SecondSortColumnNumber = m->SecondSortColumnNumber();
  o.SearchSubfolders = m->SearchSubfolders();
  o.FlatFileListMode = m->FlatFilesList();
  o.CurrentFolder = MusicFilesList->CurrentFolder();
  static const int viewModes[] = {1, 2, 4, 5, 3, 6}; // pwmMp3V2, pwmWMA, pwmOGG, pwmM4A, pwmALL, pwmAPE
  const TPrevWorkMode mode = MusicFilesList->WorkMode();
  o.ViewMode = mode >= pwmMp3V2 && mode <= pwmAPE ? viewModes[mode] : SettingAbsent;

  o.FoldersVisible = !DockablePanelFolders->isHidden();
  if (DockablePanelFolders->width() > 0)
    o.FoldersWidth = DockablePanelFolders->width();
  o.FolderCoverPanelVisible = !DockablePanelFolderCover->isHidden();
  o.FileCoverPanelVisible = !DockablePanelFileCover->isHidden();

  o.Left = FFormRect.left();
  o.Top = FFormRect.top();
  o.Width = FFormRect.width();
  o.Heigth = FFormRect.height();
  o.State = isMaximized() ? 1 : 0;
  o.InterfaceLanguage = StoredLanguageNumber();
}

void TFormMain::PlaceWindow()
{
  const TMainFormOptions& o = Options;
  int left = 0, top = 0, right = 0, bottom = 0;
  if (o.Left == SettingAbsent) {
    const QRect g = geometry();
    left = g.left();
    top = g.top();
    right = left + g.width();
    bottom = top + g.height();
  } else {
    left = o.Left;
  }
  if (o.Top != SettingAbsent)
    top = o.Top;
  if (o.Width != SettingAbsent)
    right = left + o.Width;
  if (o.Heigth != SettingAbsent)
    bottom = top + o.Heigth;
  // A rectangle without room gets the designed size.
  if (right - left <= 0)
    right = left + 1000;
  if (bottom - top <= 0)
    bottom = top + 700;
  FFormRect = FitRectToWorkArea(QRect(QPoint(left, top), QSize(right - left, bottom - top)));
  setGeometry(FFormRect);
  if (o.State == 1)
    setWindowState(windowState() | Qt::WindowMaximized);
  else if (o.State != SettingAbsent)
    setWindowState(windowState() & ~Qt::WindowMaximized);
}

// ---- events ----

void TFormMain::moveEvent(QMoveEvent* Event)
{
  QMainWindow::moveEvent(Event);
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
}

void TFormMain::resizeEvent(QResizeEvent* Event)
{
  QMainWindow::resizeEvent(Event);
  if (windowState() == Qt::WindowNoState && isVisible())
    FFormRect = geometry();
  // The status bar's panels follow when its strip has its new width.
}

void TFormMain::changeEvent(QEvent* Event)
{
  QMainWindow::changeEvent(Event);
  if (Event->type() == QEvent::LanguageChange) {
    for (TOrvlCheckRadioGroup* g : {RadioGroupRenameFilesCase, RadioGroupTagEditorCase, RadioGroupFileToTagCase})
      RefreshCaseRadioGroupItems(g);
  }
}

void TFormMain::closeEvent(QCloseEvent* Event)
{
  Event->accept(); // the window always agrees to close
}

void TFormMain::ExplorerTreeActivated(const QString& Path)
{
  if (Path.isEmpty() || Path == MusicFilesList->CurrentFolder())
    return;
  MusicFilesList->SetCurrentFolder(Path);
}

void TFormMain::ApplicationActivated(bool Active)
{
  if (!FFileNotification)
    return;
  if (Active) {
    FFileNotification->Stop();
    // The folder picture may have changed while the user was elsewhere;
    // folders that came and went show in the tree.
    ReLoadFolderCoverArt();
    if (FFilesChangedFlagWhenProgramIsInactive) {
      FFilesChangedFlagWhenProgramIsInactive = false;
      FNavigator->RefreshFoldersExecute();
    }
  } else {
    FFilesChangedFlagWhenProgramIsInactive = false;
    if (!MusicFilesList->CurrentFolder().isEmpty()) {
      // While the program is in the background, the listed folder's tree is
      // watched for folders that come and go.
      FFileNotification->SetDirectory(MusicFilesList->CurrentFolder());
      FFileNotification->Start();
    }
  }
}

void TFormMain::FolderChangedWhileInactive()
{
  FFilesChangedFlagWhenProgramIsInactive = true;
}

// ---- the after-show step ----

void TFormMain::GiveTheTabsTheirRoom()
{
  // Without a stored layout the tools bar and the two cover panels share
  // the row by their wishes, and on a small screen the tabs would scroll
  // while the pictures keep room to spare: the pictures give way first.
  if (!FDesignedDockSizes)
    return;
  FDesignedDockSizes = false;
  QDockWidget* covers[] = {DockablePanelFolderCover, DockablePanelFileCover};
  int total = DockablePanelToolsBar->width();
  int coversLeast = 0;
  for (QDockWidget* d : covers)
    if (!d->isHidden()) {
      total += d->width();
      coversLeast += d->minimumSizeHint().width();
    }
  const int tools = std::min(DockablePanelToolsBar->sizeHint().width(), total - coversLeast);
  if (DockablePanelToolsBar->isHidden() || tools <= DockablePanelToolsBar->width())
    return;
  QList<QDockWidget*> docks{DockablePanelToolsBar};
  QList<int> sizes{tools};
  const int shown = int(!covers[0]->isHidden()) + int(!covers[1]->isHidden());
  int left = total - tools;
  for (QDockWidget* d : covers)
    if (!d->isHidden()) {
      docks << d;
      sizes << left / shown;
    }
  if (shown == 2)
    sizes.back() = total - tools - sizes[1];
  resizeDocks(docks, sizes, Qt::Horizontal);
}

void TFormMain::AfterShowMainForm(const QStringList& Arguments)
{
  GiveTheTabsTheirRoom();
  static const TPrevWorkMode modes[] = {pwmMp3V2, pwmWMA, pwmALL, pwmOGG, pwmM4A, pwmAPE};
  const int viewMode = ProgramSettings.ReadInteger(QStringLiteral("Config"), QStringLiteral("ViewMode"), 3);
  const TPrevWorkMode mode = viewMode >= 1 && viewMode <= 6 ? modes[viewMode - 1] : pwmALL;

  const QString start = StartFolder(Arguments);
  InstallMainFormKeys();
  UndoStringList.clear();
  FProgramStartupFlag = false;
  MusicFilesList->SetWorkMode(mode);
  if (!start.isEmpty() && QFileInfo(start).isDir())
    MusicFilesList->SetCurrentFolder(QDir::cleanPath(start));
  MusicFilesList->setFocus();
  FHelpCommands->AutoCheckForUpdateWhenDue();
}

// ---- the file list's host ----

void TFormMain::SetMainWindowCaption(const QString& Path)
{
  setWindowTitle(MainWindowCaptionFor(Path, windowTitle()));
}

void TFormMain::MainFormBusyYes()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ImageGrinLed->hide();
  ImageRedLed->show();
}

void TFormMain::MainFormBusyNo()
{
  QApplication::restoreOverrideCursor();
  ImageRedLed->hide();
  ImageGrinLed->show();
}

void TFormMain::AddFolderToHistory(const QString& Folder)
{
  UpdateFolderHistory(FHistoryList, Folder);
}

void TFormMain::SetStatusText(const QString& Text)
{
  StatusPanels[4]->setText(Text);
}

void TFormMain::FolderTreeBrowseTo(const QString& Folder)
{
  FNavigator->FolderTreeBrowseTo(Folder);
}

void TFormMain::SetFolderWatchActive(bool Active)
{
  if (!Active)
    FFileNotification->Stop();
}

void TFormMain::LongFilesNamesInFilesList()
{
  if (!Options.LongFilesNamesMessage)
    return;
  // The box takes the "show this message" option and hands back whether it
  // was ticked: while the notice is on, it starts unticked.
  bool checked = Options.LongFilesNamesMessage;
  const QString title = tr("This folder contain files with a name longer than 259 caracters.");
  const QString text =
      tr("Most programs can't access files with such a long name.\n\nYou still can edit tags in this files in "
         "Lyrano, but you can rename this files only by using \"%1\" (%2) function.\n\nPress \"%3\" button if you "
         "want to filter files list so it will show only this files.")
          .arg(tr("Edit File/Folder Name"), QStringLiteral("F6"), tr("Yes"));
  const int answer = TaskDialogWithCheckBox(this, checked, ProgramTitle(), mbYes | mbNo, 0, QString(),
                                            tr("Don't show this message again"), title + QStringLiteral("\n\n") + text);
  if (answer == 0)
    return;
  Options.LongFilesNamesMessage = !checked;
  if (answer == mrYes)
    MusicFilesList->FilterList(QString(), 0, true);
}

void TFormMain::ShowErrorMessage(const QString& Text)
{
  OrvlMessageDlg(Text, mtError, mbOK);
}

void TFormMain::SetTaskBarButtonProgressState(TFileListProgressState State)
{
  if (!FTaskbarListProgress)
    return;
  switch (State) {
  case TFileListProgressState::Indeterminate:
    FTaskbarListProgress->SetState(pbsIndeterminate);
    break;
  case TFileListProgressState::Normal:
    FTaskbarListProgress->SetState(pbsNormal);
    break;
  case TFileListProgressState::NoProgress:
    FTaskbarListProgress->SetState(pbsNoProgress);
    break;
  }
}

void TFormMain::SetTaskBarButtonProgressMax(quint64 Max)
{
  if (FTaskbarListProgress)
    FTaskbarListProgress->SetMax(Max);
}

void TFormMain::SetTaskBarButtonProgressPosition(quint64 Position)
{
  if (FTaskbarListProgress)
    FTaskbarListProgress->SetPosition(Position);
}

// ---- helpers ----

QString TFormMain::GetRenameKHzFromHz(int Hz) const
{
  return ::GetRenameKHzFromHz(Hz);
}

QString TFormMain::FGetNewFileNameWithNumbers(const QString& AFileName, const QString& ACurrentFileName) const
{
  return ::FGetNewFileNameWithNumbers(AFileName, ACurrentFileName);
}

bool TFormMain::CreateFoldersIfNeeded(const QString& NewFileName)
{
  return ::CreateFoldersIfNeeded(NewFileName, [](const QString& Message) { OrvlMessageDlg(Message, mtError, mbOK); });
}

void TFormMain::FUpdateHistoryAndFavoritesAfterFolderRename(const QString& AOldName, const QString& ANewName)
{
  UpdateListAfterFolderRename(FHistoryList, AOldName, ANewName);
  UpdateListAfterFolderRename(FFavoritesList, AOldName, ANewName);
}

void TFormMain::UpdateStatusBarTotals()
{
  const TListFilesInfo info = MusicFilesList->SelectedFilesInfo();
  StatusPanels[0]->setText(tr("Total files: ") + QString::number(info.TotalFilesCount));
  StatusPanels[1]->setText(tr("Selected files: ") + QString::number(info.SelectedFilesCount));
  StatusPanels[2]->setText(tr("Total time: ") + SecondsToTimeStr(static_cast<int>(info.TotalFilesTime)));
  StatusPanels[3]->setText(tr("Selected time: ") + SecondsToTimeStr(static_cast<int>(info.SelectedFilesTime)));
  StatusPanels[5]->setText(info.SelectedFilesCount > 0 ? FormatByteSize(info.SelectedFilesSize) : QString());
}

void TFormMain::StatusBarResize()
{
  if (!StatusPanels[0])
    return;
  // The widths leave 20 pixels of the width they share for a size grip; the
  // strip has the grip beside it already, and gaps between its panels.
  const int room = FStatusStrip && FStatusStrip->width() > 0 ? FStatusStrip->width() : width() - 20;
  const std::array<int, 7> w = StatusBarPanelWidths(room + 20 - 6 * StatusPanelGap);
  for (int i = 0; i < 7; ++i)
    StatusPanels[i]->setFixedWidth(std::max(0, w[i]));
}

void TFormMain::SetCurrentApplicationFontName(const QString& Name)
{
  if (Name == Options.CurrentApplicationFontName)
    return;
  const auto apply = [&Name](QWidget* W) {
    QFont f = W->font();
    f.setFamily(Name);
    W->setFont(f);
  };
  for (QWidget* w : QApplication::topLevelWidgets())
    apply(w);
  apply(this);
  Options.CurrentApplicationFontName = Name;
}

void TFormMain::ApplyFontAndCaptions()
{
  QFont f = font();
  f.setFamily(Options.CurrentApplicationFontName);
  setFont(f);
  SetParentFontOnAllComponents(this);
  FillFilterByCombo();
  for (TOrvlCheckRadioGroup* g : {RadioGroupRenameFilesCase, RadioGroupTagEditorCase, RadioGroupFileToTagCase})
    RefreshCaseRadioGroupItems(g);
}

void TFormMain::RefreshCaseRadioGroupItems(TOrvlCheckRadioGroup* Group)
{
  const int index = Group->ItemIndex();
  Group->SetItems(CaseItems());
  Group->SetItemIndex(index);
}

int TFormMain::GetToolsBarWidth() const
{
  int w = PageControl->width();
  if (!DockablePanelFolderCover->isHidden())
    w += DockablePanelFolderCover->width();
  if (!DockablePanelFileCover->isHidden())
    w += DockablePanelFileCover->width();
  return w;
}

void TFormMain::LanguageMenuItemClick(int LocaleNumber)
{
  // The menus, actions and their hints, docks, toolbars, tabs and labels of
  // every open window are translated again by the switch itself.
  SwitchLanguage(LocaleNumber);
  for (QAction* a : LanguageMenuItem->actions())
    a->setChecked(a->data().toInt() == CurrentLanguageNumber());
  MusicFilesList->SetHeaderColumnNames();
  const QList<QAction*> sortItems = tbxSubmenuSecondSort->actions();
  for (int c = 0; c < sortItems.size(); ++c)
    sortItems[c]->setText(FileListColumnCaption(c));
  ApplyFontAndCaptions();
  ReLoadFolderCoverArt();
  ReLoadFileCoverArt();
  UpdateStatusBarTotals();
  // The mask previews are computed texts (field captions, the failure text).
  FRenameCommands->ComboBoxRenameFileNameMaskChange();
  FRenameCommands->ComboBoxFileToTagFileNameMaskChange();
}

void TFormMain::ColorAndDisableEditBox(QLineEdit* Edit, bool Enabled)
{
  ColorAndDisableControl(Edit, Enabled);
}

void TFormMain::ColorAndDisableComboBox(QComboBox* Combo, bool Enabled)
{
  ColorAndDisableControl(Combo, Enabled);
}

void TFormMain::ColorAndDisableMemo(QWidget* Memo, bool Enabled)
{
  ColorAndDisableControl(Memo, Enabled);
}

void TFormMain::ColorAndDisableButtonedEdit(QLineEdit* Edit, QAction* RightButton, bool Enabled)
{
  ColorAndDisableControl(Edit, Enabled);
  if (RightButton)
    RightButton->setEnabled(Enabled && Edit && ButtonedEditRightButtonAllowed(Edit->text()));
}
