/*
 * Builds the Find window and runs its three searches over the list's model: Find Next steps from
 * the focused row up or down, Find All selects every matching row, and Count only reports how many
 * rows match. Each search first records the typed text in the combo box history, then reads the
 * search options from the controls through Options(). The field ticks and the More Options state
 * are read from the stored find settings in the constructor and written back in done(), which
 * every way of closing passes through.
 */
#include "gui/export/find_dialog.h"

#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/window_placement.h"
#include "gui/filelist/file_list_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

TFormFind::TFormFind(QWidget* Owner, TMusicFilesList* List) : QDialog(Owner), FList(List)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFind"));
  setWindowTitle(tr("Find"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

  LabelFind = new QLabel(tr("Find what:"), this);
  ComboBoxFindWhat = new QComboBox(this);
  ComboBoxFindWhat->setEditable(true);
  ComboBoxFindWhat->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxFindWhat->setMinimumWidth(260);
  LabelFind->setBuddy(ComboBoxFindWhat);

  RadioGroupDirection = new QGroupBox(tr("Direction"), this);
  RadioUp = new QRadioButton(tr("Up"), RadioGroupDirection);
  RadioDown = new QRadioButton(tr("Down"), RadioGroupDirection);
  RadioDown->setChecked(true);
  auto* direction = new QHBoxLayout(RadioGroupDirection);
  direction->addWidget(RadioUp);
  direction->addWidget(RadioDown);
  CheckBoxWholeWords = new QCheckBox(tr("Match whole word only"), this);
  CheckBoxCase = new QCheckBox(tr("Match case"), this);

  ButtonFindNext = new QPushButton(tr("&Find Next"), this);
  ButtonFindNext->setDefault(true);
  ButtonFindAll = new QPushButton(tr("Find &All"), this);
  ButtonCount = new QPushButton(tr("C&ount"), this);
  ButtonClose = new QPushButton(tr("&Close"), this);
  ButtonMoreOptions = new QPushButton(tr("More Options"), this);
  ButtonMoreOptions->setLayoutDirection(Qt::RightToLeft); // the arrow on the right
  // Only Find Next is the default button, so Enter runs it; the others drop auto-default so that
  // focusing them does not take Enter over.
  for (QPushButton* b : {ButtonFindAll, ButtonCount, ButtonClose, ButtonMoreOptions})
    b->setAutoDefault(false);

  LabelTagFields = new QLabel(tr("Do search in following tag fields:"), this);
  CheckListBoxTagsFields = new QListWidget(this);
  // Fields fill top to bottom and wrap into further columns, laid out again whenever the list is
  // resized.
  CheckListBoxTagsFields->setFlow(QListView::TopToBottom);
  CheckListBoxTagsFields->setWrapping(true);
  CheckListBoxTagsFields->setResizeMode(QListView::Adjust);
  CheckListBoxTagsFields->setMinimumHeight(180);

  // Item i of the list stands for field i, and Options() and done() rely on this when they read
  // the ticks back by index.
  TFindSettings settings;
  settings.Load(ProgramSettings);
  for (int i = 0; i < FindFieldCount; ++i) {
    auto* item = new QListWidgetItem(FindFieldCaption(i), CheckListBoxTagsFields);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(settings.Fields[size_t(i)] ? Qt::Checked : Qt::Unchecked);
  }
  FMoreOptions = settings.MoreOptions;

  auto* left = new QVBoxLayout;
  auto* findRow = new QHBoxLayout;
  findRow->addWidget(LabelFind);
  findRow->addWidget(ComboBoxFindWhat, 1);
  left->addLayout(findRow);
  left->addWidget(RadioGroupDirection);
  left->addWidget(CheckBoxWholeWords);
  left->addWidget(CheckBoxCase);
  left->addStretch();
  auto* right = new QVBoxLayout;
  for (QPushButton* b : {ButtonFindNext, ButtonFindAll, ButtonCount, ButtonClose, ButtonMoreOptions})
    right->addWidget(b);
  right->addStretch();
  auto* top = new QHBoxLayout;
  top->addLayout(left, 1);
  top->addLayout(right);
  auto* main = new QVBoxLayout(this);
  main->addLayout(top);
  main->addWidget(LabelTagFields);
  main->addWidget(CheckListBoxTagsFields, 1);
  // A fixed size constraint keeps the window at its layout's size hint, so hiding the field list
  // shrinks the window and showing it grows it again.
  main->setSizeConstraint(QLayout::SetFixedSize);

  connect(ButtonFindNext, &QPushButton::clicked, this, &TFormFind::ButtonFindNextClick);
  connect(ButtonFindAll, &QPushButton::clicked, this, &TFormFind::ButtonFindAllClick);
  connect(ButtonCount, &QPushButton::clicked, this, &TFormFind::ButtonCountClick);
  connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(ButtonMoreOptions, &QPushButton::clicked, this, &TFormFind::ButtonMoreOptionsClick);

  // Applied before the fonts and adjustSize so the first size already matches the stored More
  // Options state.
  ApplyMoreOptions();
  TakeMainWindowFont(this); // before the size is taken
  SetParentFontOnAllComponents(this);
  adjustSize();
  KeepCenteredFormOnDesktop(this);
}

// Copies the combo box entries in their shown order.
QStringList TFormFind::History() const
{
  QStringList items;
  for (int i = 0; i < ComboBoxFindWhat->count(); ++i)
    items << ComboBoxFindWhat->itemText(i);
  return items;
}

// clear() would also wipe the edit text, so the typed text is saved first and put back after the
// list is refilled.
void TFormFind::SetHistory(const QStringList& Items)
{
  const QString text = ComboBoxFindWhat->currentText();
  ComboBoxFindWhat->clear();
  ComboBoxFindWhat->addItems(Items);
  ComboBoxFindWhat->setEditText(text);
}

void TFormFind::ApplyMoreOptions()
{
  // Hidden fields still count: their ticks decide what is searched.
  LabelTagFields->setVisible(FMoreOptions);
  CheckListBoxTagsFields->setVisible(FMoreOptions);
  CheckListBoxTagsFields->setEnabled(FMoreOptions);
  // An up arrow while the field list is open, a down arrow while it is closed.
  ButtonMoreOptions->setIcon(style()->standardIcon(FMoreOptions ? QStyle::SP_ArrowUp : QStyle::SP_ArrowDown));
}

void TFormFind::ButtonMoreOptionsClick()
{
  FMoreOptions = !FMoreOptions;
  ApplyMoreOptions();
}

void TFormFind::UpdateFindHistory()
{
  const QString text = ComboBoxFindWhat->currentText();
  if (text.isEmpty())
    return; // nothing was searched for
  // The current entries are reordered around the typed text by the free function, refilled, and
  // the edit text is set once more so the typed text stays in the box.
  QStringList items = History();
  ::UpdateFindHistory(items, text);
  SetHistory(items);
  ComboBoxFindWhat->setEditText(text);
}

// Reads the field ticks even while the list is hidden, so hidden ticks still limit the search.
TFindOptions TFormFind::Options() const
{
  TFindOptions o;
  o.Text = ComboBoxFindWhat->currentText();
  o.WholeWords = CheckBoxWholeWords->isChecked();
  o.MatchCase = CheckBoxCase->isChecked();
  for (int i = 0; i < FindFieldCount; ++i)
    o.Fields[size_t(i)] = CheckListBoxTagsFields->item(i)->checkState() == Qt::Checked;
  return o;
}

bool TFormFind::HaveSearchText()
{
  if (!ComboBoxFindWhat->currentText().isEmpty())
    return true;
  OrvlMessageDlg(tr("Type the text to find first!"), mtInformation, mbOK);
  return false;
}

// The history is updated before any check, so the text is recorded even when the search then fails
// or the list is empty.
void TFormFind::ButtonFindNextClick()
{
  UpdateFindHistory();
  if (FList->model()->rowCount() == 0) {
    OrvlMessageDlg(tr("There is no files in program file list!"), mtInformation, mbOK);
    // With an empty list the window closes through reject(), which still stores the settings in
    // done().
    reject();
    return;
  }
  if (!HaveSearchText())
    return;
  const TFindOptions options = Options();
  TMusicFilesModel* model = FList->Model();
  // The search starts at the focused row; a ticked Down searches toward the end of the list,
  // otherwise toward the start.
  TFileListNode* found = FindNextMatch(*model, FList->FocusedNode(), RadioDown->isChecked(), options);
  if (!found) {
    OrvlMessageDlg(tr("Cannot find \"%1\"").arg(options.Text), mtInformation, mbOK);
    return;
  }
  const QModelIndex index = model->IndexOf(found);
  // ClearAndSelect with Rows makes the match the only selected row and also the current one.
  FList->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  FList->scrollTo(index);
}

void TFormFind::ButtonFindAllClick()
{
  UpdateFindHistory();
  if (!HaveSearchText())
    return;
  TMusicFilesModel* model = FList->Model();
  const std::vector<TFileListNode*> found = FindAllMatches(*model, Options());
  QItemSelection selection;
  for (TFileListNode* n : found) {
    const QModelIndex index = model->IndexOf(n);
    selection.select(index, index);
    FList->scrollTo(index); // opens the folders above it
  }
  // One select call replaces the old selection; with no matches the empty selection clears it, and
  // the message below then reports 0.
  FList->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  // Scrolling to each match leaves the view on the last one, so it is moved back to the first
  // match.
  if (!found.empty())
    FList->scrollTo(model->IndexOf(found.front()));
  OrvlMessageDlg(tr("Token(s) are found in %1 files and this files are selected.").arg(found.size()), mtInformation,
                 mbOK);
}

// Counts with the same options as Find All but leaves the selection untouched.
void TFormFind::ButtonCountClick()
{
  UpdateFindHistory();
  if (!HaveSearchText())
    return;
  const std::vector<TFileListNode*> found = FindAllMatches(*FList->Model(), Options());
  OrvlMessageDlg(tr("Token(s) are found in %1 files.").arg(found.size()), mtInformation, mbOK);
}

// Only the field ticks and the More Options state are stored here; the search history is not.
void TFormFind::done(int Result)
{
  TFindSettings settings;
  for (int i = 0; i < FindFieldCount; ++i)
    settings.Fields[size_t(i)] = CheckListBoxTagsFields->item(i)->checkState() == Qt::Checked;
  settings.MoreOptions = FMoreOptions;
  settings.Save(ProgramSettings);
  QDialog::done(Result);
}
