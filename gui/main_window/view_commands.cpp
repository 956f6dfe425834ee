/*
 * Builds the main window's View, Edit, Mode and Filters commands, puts them into menus and
 * toolbars, and keeps their ticks and enabled states in step with the file list. Each command
 * changes the list, its model or the tools bar, and UpdateActions then reads that state back into
 * every action. UpdateActions runs at the end of the constructor, when the Edit or View menu
 * opens, after a mode change, and on the model's folder-loaded, selection-change and reset
 * signals. The Filters toolbar takes over the window's "Filter by" combo, or creates one, and
 * pairs it with a text box whose Enter key runs the filter.
 */
#include "gui/main_window/view_commands.h"

#include "core/filelist/file_list_model.h"
#include "gui/common/window_keys.h"
#include "gui/filelist/file_list_view.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <vector>

namespace {

// Every action is owned by Owner and found by its object name. Its status tip is the caption with
// its accelerator marks removed, so "&Edit" gives the tip "Edit".
QAction* MakeAction(QObject* Owner, const char* Name, const QString& Caption, const QKeySequence& Key = {},
                    bool Checkable = false)
{
  auto* a = new QAction(Caption, Owner);
  a->setObjectName(QLatin1String(Name));
  if (!Key.isEmpty())
    a->setShortcut(Key);
  a->setCheckable(Checkable);
  QString hint = Caption;
  hint.remove(QLatin1Char('&'));
  a->setStatusTip(hint);
  return a;
}

// Enter in the filter box runs the filter.
class TFilterKeyFilter : public QObject {
public:
  // The filter is a child of Commands, so it is deleted together with the commands object.
  TFilterKeyFilter(TViewCommands* Commands) : QObject(Commands), FCommands(Commands) {}
  bool eventFilter(QObject* Watched, QEvent* Event) override
  {
    if (Event->type() == QEvent::KeyPress) {
      // Returning true consumes the key press, so the line edit never also handles the key that
      // ran the filter. Every other event passes through untouched.
      if (WindowKeyAction(TKeyPlace::FilterBox, static_cast<QKeyEvent*>(Event)) == TWindowKeyAction::RunFilter) {
        FCommands->FilterClick();
        return true;
      }
    }
    return false;
  }

private:
  TViewCommands* FCommands;
};

// To trim at the right end removes every character of code 32 or less.
QString TrimRight(const QString& Text)
{
  // For "rock \t" the loop walks n down from 6 to 4, because the tab and the space are both 32 or
  // lower, and the result is "rock".
  qsizetype n = Text.size();
  while (n > 0 && Text.at(n - 1).unicode() <= 32)
    --n;
  return Text.left(n);
}

} // namespace

TViewCommands::TViewCommands(QMainWindow* Window, TMusicFilesList* List, QWidget* ToolsBar, QComboBox* FilterBy)
    : QObject(Window), ComboBoxFilterBy(FilterBy), FWindow(Window), FList(List), FToolsBar(ToolsBar)
{
  // ---- work modes: one ticked at a time ----
  FModeGroup = new QActionGroup(this);
  // An exclusive group lets only one mode stay ticked. The same actions go into both the menu and
  // the toolbar, so the tick shows in both places.
  FModeGroup->setExclusive(true);
  actView_Mode_All = ModeAction("actView_Mode_All", tr("All"), pwmALL);
  actView_Mode_ID3v2 = ModeAction("actView_Mode_ID3v2", tr("ID3v2"), pwmMp3V2);
  actView_Mode_Wma = ModeAction("actView_Mode_Wma", tr("Wma"), pwmWMA);
  actView_Mode_Ogg = ModeAction("actView_Mode_Ogg", tr("Ogg/Flac"), pwmOGG);
  actView_Mode_M4a = ModeAction("actView_Mode_M4a", tr("Mp4/M4a"), pwmM4A);
  actView_Mode_APE = ModeAction("actView_Mode_APE", tr("APEv2"), pwmAPE);
  ModeMenu = new QMenu(tr("Mode"), Window);
  ModeMenu->setObjectName(QStringLiteral("tbxSubmenuMode"));
  ModeMenu->addActions(FModeGroup->actions());
  ToolbarMode = new QToolBar(tr("Mode"), Window);
  ToolbarMode->setObjectName(QStringLiteral("ToolbarMode"));
  ToolbarMode->addActions(FModeGroup->actions());
  Window->addToolBar(Qt::TopToolBarArea, ToolbarMode);
  ToolbarMode->hide(); // shown when the user asks; the stored layout decides afterwards

  // ---- list switches ----
  TMusicFilesModel* m = List->Model();
  // The list switches below ignore the action's own checked flag. Each one reads the model's
  // current value and sets its opposite, and UpdateActions later puts the tick back to whatever
  // the model ended up holding.
  actView_ModeSwitch = MakeAction(this, "actView_ModeSwitch", tr("Flat File List"), {}, true);
  connect(actView_ModeSwitch, &QAction::triggered, this, [this, m] { FList->SetFlatFilesList(!m->FlatFilesList()); });
  actView_SearchSubfolders = MakeAction(this, "actView_SearchSubfolders", tr("Search Subfolders"), {}, true);
  connect(actView_SearchSubfolders, &QAction::triggered, this,
          [this, m] { FList->SetSearchSubfolders(!m->SearchSubfolders()); });
  actView_ExpandAllFolders = MakeAction(this, "actView_ExpandAllFolders", tr("Expand All Folders"));
  connect(actView_ExpandAllFolders, &QAction::triggered, List, &QTreeView::expandAll);
  actView_CollapseAllFolders = MakeAction(this, "actView_CollapseAllFolders", tr("Collapse All Folders"));
  connect(actView_CollapseAllFolders, &QAction::triggered, List, &QTreeView::collapseAll);
  actView_AutoFitFileListColumns =
      MakeAction(this, "actView_AutoFitFileListColumns", tr("Auto Fit File List Columns"));
  connect(actView_AutoFitFileListColumns, &QAction::triggered, this, &TViewCommands::AutoFitColumns);
  actView_AutoFitFileListColumnsAfterChangingFolder =
      MakeAction(this, "actView_AutoFitFileListColumnsAfterChangingFolder",
                 tr("Auto Fit File List Columns after Changing Folder"), {}, true);
  connect(actView_AutoFitFileListColumnsAfterChangingFolder, &QAction::triggered, this,
          [this] { FList->SetAutoFitColumnsAfterChangeFolder(!FList->AutoFitColumnsAfterChangeFolder()); });
  actView_RandomSortOrder = MakeAction(this, "actView_RandomSortOrder", tr("Random Sort Order"), {}, true);
  connect(actView_RandomSortOrder, &QAction::triggered, this,
          [m] { m->SetRandomSortOrder(!m->RandomSortOrder()); });
  actView_RefreshFileList = MakeAction(this, "actView_RefreshFileList", tr("Refresh File List"),
                                       QKeySequence(Qt::CTRL | Qt::Key_R));
  connect(actView_RefreshFileList, &QAction::triggered, List, &TMusicFilesList::RefreshFilesList);
  actView_ShowHideMainBar = MakeAction(this, "actView_ShowHideMainBar", tr("Hide Tools Bar (F8)"), Qt::Key_F8);
  connect(actView_ShowHideMainBar, &QAction::triggered, this, [this] {
    // The tools bar may be absent (null). When it exists, setting it visible to its own hidden
    // state flips it either way.
    if (FToolsBar)
      FToolsBar->setVisible(FToolsBar->isHidden());
  });

  // ---- selection ----
  const auto repaint = [this] { FList->viewport()->update(); };
  actEdit_SelectAll = MakeAction(this, "actEdit_SelectAll", tr("Select All"), QKeySequence(Qt::CTRL | Qt::Key_A));
  connect(actEdit_SelectAll, &QAction::triggered, this, [this, repaint] {
    FList->MySelectAll();
    repaint();
  });
  actEdit_SelectNone = MakeAction(this, "actEdit_SelectNone", tr("Select None"), QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(actEdit_SelectNone, &QAction::triggered, this, [this, repaint] {
    FList->MySelectNone();
    repaint();
  });
  actEdit_InvertSelection =
      MakeAction(this, "actEdit_InvertSelection", tr("Invert Selection"), QKeySequence(Qt::CTRL | Qt::Key_I));
  connect(actEdit_InvertSelection, &QAction::triggered, this, [this, repaint] {
    FList->MyInvertSelection();
    repaint();
  });
  actEdit_SelectHighlightedFiles = MakeAction(this, "actEdit_SelectHighlightedFiles", tr("Select Highlighted Files"),
                                              QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_A));
  // These two connect straight to the model, so no repaint step runs here the way it does for the
  // three commands above.
  connect(actEdit_SelectHighlightedFiles, &QAction::triggered, m, &TMusicFilesModel::SelectHighlightedFiles);
  actEdit_UnselectHighlightedFiles = MakeAction(this, "actEdit_UnselectHighlightedFiles",
                                                tr("Unselect Highlighted Files"), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N));
  connect(actEdit_UnselectHighlightedFiles, &QAction::triggered, m, &TMusicFilesModel::UnselectHighlightedFiles);
  EditMenu = new QMenu(tr("&Edit"), Window);
  EditMenu->setObjectName(QStringLiteral("EditMenu"));
  EditMenu->addActions({actEdit_SelectAll, actEdit_SelectNone, actEdit_InvertSelection});
  EditMenu->addSeparator();
  EditMenu->addActions({actEdit_SelectHighlightedFiles, actEdit_UnselectHighlightedFiles});
  // Opening the menu refreshes the enabled states first, so an item never shows stale after the
  // list has changed.
  connect(EditMenu, &QMenu::aboutToShow, this, &TViewCommands::UpdateActions);

  // ---- the Filters toolbar ----
  actFilter_Filter = MakeAction(this, "actFilter_Filter", tr("Filter!"));
  connect(actFilter_Filter, &QAction::triggered, this, &TViewCommands::FilterClick);
  actFilter_HideSelected = MakeAction(this, "actFilter_HideSelected", tr("Hide Selected Files"));
  connect(actFilter_HideSelected, &QAction::triggered, this, &TViewCommands::HideSelectedClick);
  actFilter_ShowAll = MakeAction(this, "actFilter_ShowAll", tr("Show All"));
  connect(actFilter_ShowAll, &QAction::triggered, this, &TViewCommands::ShowAllClick);
  ToolbarFilters = new QToolBar(tr("Filters"), Window);
  ToolbarFilters->setObjectName(QStringLiteral("ToolbarFilters"));
  ToolbarFilters->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // With no combo passed in, one is created on the toolbar. From here on every path works on
  // ComboBoxFilterBy.
  if (!ComboBoxFilterBy) {
    ComboBoxFilterBy = new QComboBox(ToolbarFilters);
    ComboBoxFilterBy->setObjectName(QStringLiteral("ComboBoxFilterBy"));
  }
  ComboBoxFilterBy->setEditable(false);
  // A toolbar shows a widget through its action; one hidden beforehand would
  // stay hidden.
  ComboBoxFilterBy->setParent(ToolbarFilters);
  // Qt hides a widget when it is reparented, so it must be shown again explicitly after setParent.
  ComboBoxFilterBy->setVisible(true);
  ComboBoxFilterBy->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  EditFilter = new QLineEdit(ToolbarFilters);
  EditFilter->setObjectName(QStringLiteral("EditFilter"));
  EditFilter->setClearButtonEnabled(true);
  EditFilter->setMaximumWidth(220);
  EditFilter->setMinimumWidth(140); // room for a word or two even in a crowded row
  // The key filter is parented to this object, and it handles only the filter-run key on the edit
  // box.
  EditFilter->installEventFilter(new TFilterKeyFilter(this));
  auto* filterLabel = new QLabel(tr("Filter by") + QLatin1Char(' '), ToolbarFilters);
  filterLabel->setObjectName(QStringLiteral("LabelFilterBy"));
  ToolbarFilters->addWidget(filterLabel);
  // The customizer's rows name the two boxes by these texts.
  ToolbarFilters->addWidget(ComboBoxFilterBy)->setText(tr("Filter by column"));
  ToolbarFilters->addWidget(EditFilter)->setText(tr("Filter text"));
  ToolbarFilters->addAction(actFilter_Filter);
  ToolbarFilters->addSeparator();
  ToolbarFilters->addAction(actFilter_HideSelected);
  ToolbarFilters->addAction(actFilter_ShowAll);
  Window->addToolBar(Qt::TopToolBarArea, ToolbarFilters);

  for (QAction* a : FModeGroup->actions())
    Window->addAction(a);
  // These actions carry shortcuts. Adding them to the window keeps those shortcuts working while
  // the window has focus, even when no menu or toolbar holding them is open.
  for (QAction* a : {actView_RefreshFileList, actView_ShowHideMainBar, actEdit_SelectAll, actEdit_SelectNone,
                     actEdit_InvertSelection, actEdit_SelectHighlightedFiles, actEdit_UnselectHighlightedFiles})
    Window->addAction(a);

  // The enabled states follow the list at once (a shortcut works as soon as
  // its command can act), besides the window's regular update pass.
  TMusicFilesModel* model = List->Model();
  connect(model, &TMusicFilesModel::FolderLoaded, this, &TViewCommands::UpdateActions);
  connect(model, &TMusicFilesModel::FilesSelectionChange, this, &TViewCommands::UpdateActions);
  connect(model, &QAbstractItemModel::modelReset, this, &TViewCommands::UpdateActions);
  // A view can lack a selection model, so the selection signal is connected only when one exists.
  if (List->selectionModel())
    connect(List->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TViewCommands::UpdateActions);
  // Syncs the ticks and enabled states once, before any signal has fired.
  UpdateActions();
}

// Stores the mode number as the action's data. UpdateActions ticks the action whose data equals
// the model's WorkMode, so the tick shows the mode the list actually took rather than the item
// that was clicked.
QAction* TViewCommands::ModeAction(const char* Name, const QString& Caption, int Mode)
{
  QAction* a = MakeAction(this, Name, Caption, {}, true);
  FModeGroup->addAction(a);
  connect(a, &QAction::triggered, this, [this, Mode] {
    FList->SetWorkMode(static_cast<TPrevWorkMode>(Mode));
    UpdateActions();
  });
  a->setData(Mode);
  return a;
}

// Builds the following block ahead of Before: the Mode submenu, the two list switches, a
// separator, the folder and sort commands, a separator, the tools bar toggle and a final
// separator. Opening ViewMenu refreshes the states.
void TViewCommands::AddToViewMenu(QMenu* ViewMenu, QAction* Before)
{
  QMenu* mode = ModeMenu;
  ViewMenu->insertMenu(Before, mode);
  ViewMenu->insertActions(Before, {actView_ModeSwitch, actView_SearchSubfolders});
  ViewMenu->insertSeparator(Before);
  ViewMenu->insertActions(Before, {actView_ExpandAllFolders, actView_CollapseAllFolders, actView_AutoFitFileListColumns,
                                   actView_AutoFitFileListColumnsAfterChangingFolder, actView_RandomSortOrder,
                                   actView_RefreshFileList});
  ViewMenu->insertSeparator(Before);
  ViewMenu->insertAction(Before, actView_ShowHideMainBar);
  ViewMenu->insertSeparator(Before);
  connect(ViewMenu, &QMenu::aboutToShow, this, &TViewCommands::UpdateActions);
}

void TViewCommands::UpdateActions()
{
  TMusicFilesModel* m = FList->Model();
  const TPrevWorkMode mode = m->WorkMode();
  for (QAction* a : FModeGroup->actions())
    a->setChecked(a->data().toInt() == int(mode));
  // Every tick below is read from the model or the list, never from the action itself, so any
  // toggle that did not take effect shows its real state again.
  actView_ModeSwitch->setChecked(m->FlatFilesList());
  actView_SearchSubfolders->setChecked(m->SearchSubfolders());
  const bool folders = m->HaveFoldersInFilesList();
  actView_ExpandAllFolders->setEnabled(folders);
  actView_CollapseAllFolders->setEnabled(folders);
  actView_AutoFitFileListColumnsAfterChangingFolder->setChecked(FList->AutoFitColumnsAfterChangeFolder());
  actView_RandomSortOrder->setChecked(m->RandomSortOrder());
  const bool toolsShown = FToolsBar && !FToolsBar->isHidden();
  // The caption names what the command will do: it reads "Hide" while the bar shows and "Show"
  // while it is hidden. The status tip copies the caption.
  actView_ShowHideMainBar->setText(toolsShown ? tr("Hide Tools Bar (F8)") : tr("Show Tools Bar (F8)"));
  actView_ShowHideMainBar->setStatusTip(actView_ShowHideMainBar->text());
  actView_ShowHideMainBar->setEnabled(FToolsBar != nullptr);
  // rowCount() with no parent counts only the model's top-level rows. An empty list disables
  // Select All, Select None and Invert Selection.
  const bool rows = m->rowCount() > 0;
  for (QAction* a : {actEdit_SelectAll, actEdit_SelectNone, actEdit_InvertSelection})
    a->setEnabled(rows);
  // Both highlight commands need check-box rows and a non-empty highlight; without a selection
  // model they stay disabled.
  const bool highlighted = m->UseCheckBoxes() && FList->selectionModel() && FList->selectionModel()->hasSelection();
  actEdit_SelectHighlightedFiles->setEnabled(highlighted);
  actEdit_UnselectHighlightedFiles->setEnabled(highlighted);
  // Both exist only where rows carry ticks besides their highlight.
  actEdit_SelectHighlightedFiles->setVisible(m->UseCheckBoxes());
  actEdit_UnselectHighlightedFiles->setVisible(m->UseCheckBoxes());
}

void TViewCommands::FilterClick()
{
  // The combo's index is passed on as the column number, so the combo's entries are taken in
  // column order. An empty combo gives -1, and then nothing is filtered.
  const int column = ComboBoxFilterBy->currentIndex();
  if (column < 0)
    return;
  FList->FilterList(TrimRight(EditFilter->text()), column, false);
}

void TViewCommands::HideSelectedClick()
{
  TMusicFilesModel* m = FList->Model();
  // Without check boxes the highlight is the list's selection itself, so the filter call alone
  // does the hiding.
  if (!m->UseCheckBoxes()) {
    FList->FilterList(QString(), -1, false);
    return;
  }
  // With check boxes the list's choice is the ticks, but this command hides
  // the highlighted rows: the ticks stand in for the highlight while the
  // filter runs, and the rows that stay visible get their own ticks back.
  std::vector<std::pair<TFileListNode*, Qt::CheckState>> saved;
  // Only file nodes are saved and cleared. For example, suppose A is ticked and highlighted, B is
  // ticked and C is highlighted. SelectHighlightedFiles ticks A and C, the filter hides them, and
  // the restore leaves A and C unticked because they are hidden while B gets its tick back.
  for (TFileListNode* n = m->FirstNode(); n; n = m->NextNode(n))
    if (n->IsFile()) {
      saved.emplace_back(n, n->Check);
      n->Check = Qt::Unchecked;
    }
  m->SelectHighlightedFiles();
  FList->FilterList(QString(), -1, false);
  for (const auto& [node, check] : saved)
    node->Check = node->Hidden ? Qt::Unchecked : check;
  m->SelectHighlightedFiles(); // recounts the folder rows' ticks and repaints
}

void TViewCommands::ShowAllClick()
{
  FList->ShowAllItems();
}

void TViewCommands::AutoFitColumns()
{
  // The loop walks logical section indexes. Hidden columns and columns marked FixedWidth keep
  // their widths, and every other column is sized to fit its contents.
  QHeaderView* h = FList->header();
  for (int c = 0; c < h->count(); ++c)
    if (!h->isSectionHidden(c) && !FileListColumnInfo(c).FixedWidth)
      FList->resizeColumnToContents(c);
}
