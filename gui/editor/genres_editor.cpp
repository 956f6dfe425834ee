/*
 * Edits the two genre lists the program offers: the standard names, each ticked or not, and the
 * user's additional ones. The lists are the caller's string lists, reached through pointers and
 * changed only on OK. OK also refills the genre combo box while keeping its typed text, and writes
 * both lists to the settings. Add and edit ask for a name in a small modal window that
 * ShowEnterWindow builds for each call. The dialog's place is read from its own section on
 * construction, tracked through move, resize and hide, and written back in the destructor.
 */
#include "gui/editor/genres_editor.h"

#include "core/settings/settings_store.h"
#include "gui/common/window_placement.h"
#include "gui/widgets/size_grip.h"
#include "taglib/id3v1/id3v1_tag.h"

#include <climits>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Only takes the main window's font; ShowEnterWindow adds the controls.
TGenreEnterForm::TGenreEnterForm(QWidget* Owner) : QDialog(Owner) { FollowMainWindowFont(this); }

void TGenreEnterForm::showEvent(QShowEvent* Event)
{
  // Placed once its controls have given it its size; whichever window asks,
  // the question stands in the middle of the screen, not on that window.
  if (!Event->spontaneous())
    CenterFormOnScreen(this);
  QDialog::showEvent(Event);
}

namespace {

// The settings section that holds the window's place and size.
const QString Section = QStringLiteral("FormGenresEditor");

// Compares without regard to case, so "Rock" and "rock" count as the same additional genre.
bool ListHolds(const QListWidget* List, const QString& Text)
{
  for (int i = 0; i < List->count(); ++i)
    if (List->item(i)->text().compare(Text, Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

} // namespace

TFormGenresEditor::TFormGenresEditor(QWidget* Owner, QStringList* StdGenresList, QStringList* AdditionalGenresList,
                                     QComboBox* GenreCombo)
    : QDialog(Owner), FStd(StdGenresList), FAdditional(AdditionalGenresList), FGenreCombo(GenreCombo)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormGenresEditor"));
  setWindowTitle(tr("Genre List Editor"));
  // The minimum equals the default size, so the window can grow but never shrink below it; stored
  // sizes are raised to it too.
  setMinimumSize(489, 592);
  new TSizeGripThemed(this);

  auto* layout = new QVBoxLayout(this);
  auto* std = new QGroupBox(tr("Standard genres:"), this);
  auto* stdLayout = new QVBoxLayout(std);
  ListBoxStandardGenres = new QListWidget(std);
  ListBoxStandardGenres->setObjectName(QStringLiteral("ListBoxStandardGenres"));
  // Both lists sort themselves, so items appear alphabetically, not in the order of the source
  // lists.
  ListBoxStandardGenres->setSortingEnabled(true);
  ListBoxStandardGenres->setViewMode(QListView::ListMode);
  ListBoxStandardGenres->setFlow(QListView::TopToBottom);
  // Wrapping from top to bottom lays the many standard names out in columns.
  ListBoxStandardGenres->setWrapping(true);
  ButtonSelectAll = new QPushButton(tr("Select All"), std);
  ButtonSelectNone = new QPushButton(tr("Select None"), std);
  auto* stdButtons = new QHBoxLayout;
  stdButtons->addWidget(ButtonSelectAll);
  stdButtons->addWidget(ButtonSelectNone);
  stdButtons->addStretch();
  stdLayout->addWidget(ListBoxStandardGenres);
  stdLayout->addLayout(stdButtons);

  auto* add = new QGroupBox(tr("Additional genres:"), this);
  auto* addLayout = new QVBoxLayout(add);
  ListBoxAdditionalGenres = new QListWidget(add);
  ListBoxAdditionalGenres->setObjectName(QStringLiteral("ListBoxAdditionalGenres"));
  ListBoxAdditionalGenres->setSortingEnabled(true);
  ButtonAdd = new QPushButton(tr("Add"), add);
  ButtonDelete = new QPushButton(tr("Delete"), add);
  auto* addButtons = new QHBoxLayout;
  addButtons->addWidget(ButtonAdd);
  addButtons->addWidget(ButtonDelete);
  addButtons->addStretch();
  addLayout->addWidget(ListBoxAdditionalGenres);
  addLayout->addLayout(addButtons);

  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);
  // The 3 to 2 stretch gives the standard list the larger share of the height.
  layout->addWidget(std, 3);
  layout->addWidget(add, 2);
  layout->addLayout(buttons);

  // The 148 standard names (the table's empty last entry left out).
  for (const QString& name : Id3v1GenreNames()) {
    // Blank table entries are skipped, so none becomes an item.
    if (name.trimmed().isEmpty())
      continue;
    auto* item = new QListWidgetItem(name, ListBoxStandardGenres);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    bool ticked = false;
    // A standard name is ticked when the current list holds it in any letter case; the item keeps
    // the table's spelling, and that spelling is what OK writes back.
    for (const QString& s : *FStd)
      if (s.compare(name, Qt::CaseInsensitive) == 0)
        ticked = true;
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
  }
  // Additional genres are copied as they are, duplicates included.
  for (const QString& g : *FAdditional)
    ListBoxAdditionalGenres->addItem(g);

  // Shared by Select All and Select None.
  const auto tickAll = [this](bool On) {
    for (int i = 0; i < ListBoxStandardGenres->count(); ++i)
      ListBoxStandardGenres->item(i)->setCheckState(On ? Qt::Checked : Qt::Unchecked);
  };
  connect(ButtonSelectAll, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
  connect(ButtonSelectNone, &QPushButton::clicked, this, [tickAll] { tickAll(false); });
  connect(ButtonAdd, &QPushButton::clicked, this, &TFormGenresEditor::ButtonAddClick);
  connect(ButtonDelete, &QPushButton::clicked, this, &TFormGenresEditor::ButtonDeleteClick);
  connect(ListBoxAdditionalGenres, &QListWidget::itemDoubleClicked, this,
          &TFormGenresEditor::ListBoxAdditionalGenresDblClick);
  connect(ButtonOk, &QPushButton::clicked, this, &TFormGenresEditor::ButtonOkClick);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);

  resize(489, 592);
  // Without a stored place the window opens centred on its owner; a stored
  // one is fitted into the work area of the main window's screen (a monitor
  // that is gone, a smaller desktop).
  const int left = ProgramSettings.ReadInteger(Section, QStringLiteral("Left"), INT_MIN);
  // Only Left is tested. If Top, Width or Height alone is missing, they fall back to 0, 489 and
  // 592.
  if (left != INT_MIN) {
    const int top = ProgramSettings.ReadInteger(Section, QStringLiteral("Top"), 0);
    const int w = ProgramSettings.ReadInteger(Section, QStringLiteral("Width"), 489);
    const int h = ProgramSettings.ReadInteger(Section, QStringLiteral("Heigth"), 592);
    const QWidget* main = ApplicationMainForm() ? ApplicationMainForm() : Owner;
    // Stored sizes below the minimum are raised before fitting; for example, a stored 300 by 700
    // becomes 489 by 700.
    FFormRect = FitRectToWorkArea(QRect(left, top, qMax(w, 489), qMax(h, 592)), main);
    // FFormRect is set here too, so a dialog destroyed without being shown writes back the same
    // place.
    setGeometry(FFormRect);
  }
}

TFormGenresEditor::~TFormGenresEditor()
{
  // Nothing is written when no place was ever recorded: no stored place was read and the dialog
  // was never hidden or moved while visible.
  if (!FFormRect.isValid())
    return;
  const QRect r = FFormRect;
  ProgramSettings.WriteInteger(Section, QStringLiteral("Left"), r.left());
  ProgramSettings.WriteInteger(Section, QStringLiteral("Top"), r.top());
  ProgramSettings.WriteInteger(Section, QStringLiteral("Width"), r.width());
  // The key "Heigth" is spelled the same as in the constructor's read.
  ProgramSettings.WriteInteger(Section, QStringLiteral("Heigth"), r.height());
}

void TFormGenresEditor::moveEvent(QMoveEvent* Event)
{
  QDialog::moveEvent(Event);
  // Recorded only while visible, so changes made during construction do not count as the user's
  // place.
  if (isVisible())
    FFormRect = geometry();
}

void TFormGenresEditor::resizeEvent(QResizeEvent* Event)
{
  QDialog::resizeEvent(Event);
  if (isVisible())
    FFormRect = geometry();
}

void TFormGenresEditor::hideEvent(QHideEvent* Event)
{
  FFormRect = geometry(); // where it was when it closed
  QDialog::hideEvent(Event);
}

bool TFormGenresEditor::ShowEnterWindow(const QString& ACaption, const QString& AText, const QString& ALabelCaption,
                                        QString& Input)
{
  // The form lives on the stack for this call; its widgets are its children and are destroyed with
  // it.
  TGenreEnterForm form(this);
  form.setWindowTitle(ACaption);
  form.setFont(font());
  auto* layout = new QVBoxLayout(&form);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(ALabelCaption, &form);
  auto* edit = new QLineEdit(AText, &form);
  edit->setObjectName(QStringLiteral("EditInput"));
  edit->setMinimumWidth(249);
  label->setBuddy(edit);
  row->addWidget(label);
  row->addWidget(edit, 1);
  auto* ok = new QPushButton(tr("&Ok"), &form);
  ok->setObjectName(QStringLiteral("ButtonOk"));
  auto* cancel = new QPushButton(tr("&Cancel"), &form);
  cancel->setObjectName(QStringLiteral("ButtonCancel"));
  // Neither button is the default one.
  ok->setAutoDefault(false);
  cancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(row);
  layout->addLayout(buttons);
  connect(ok, &QPushButton::clicked, &form, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, &form, &QDialog::reject);
  // Focus is set before exec, so typing starts in the edit.
  edit->setFocus();
  // FEnterForm points at the running form only during exec and is reset before the stack form is
  // destroyed.
  FEnterForm = &form;
  const bool accepted = form.exec() == QDialog::Accepted;
  FEnterForm = nullptr;
  // Input is left unchanged when the window is cancelled.
  if (accepted)
    Input = edit->text();
  return accepted;
}

void TFormGenresEditor::ButtonAddClick()
{
  QString input;
  if (!ShowEnterWindow(tr("Add Genre"), QString(), tr("Enter genre here:"), input))
    return;
  // The name is trimmed before the tests, so a blank name adds nothing, and " Pop " is not added
  // next to "Pop".
  input = input.trimmed();
  if (!input.isEmpty() && !ListHolds(ListBoxAdditionalGenres, input))
    ListBoxAdditionalGenres->addItem(input);
}

void TFormGenresEditor::ListBoxAdditionalGenresDblClick()
{
  QListWidgetItem* item = ListBoxAdditionalGenres->currentItem();
  if (!item)
    return;
  QString input;
  if (!ShowEnterWindow(tr("Edit Genre"), item->text(), tr("Enter genre here:"), input))
    return;
  // Editing a name down to blanks deletes the item; any other text is kept as typed, spaces
  // included.
  if (input.trimmed().isEmpty())
    delete item;
  else
    item->setText(input);
}

void TFormGenresEditor::ButtonDeleteClick()
{
  const int row = ListBoxAdditionalGenres->currentRow();
  if (row < 0)
    return;
  // takeItem removes the row and hands over the item, hence the delete.
  delete ListBoxAdditionalGenres->takeItem(row);
  // The selection moves to the row above, or stays on row 0. For example, deleting row 3 of 5
  // selects row 2, and deleting row 0 selects the new row 0.
  if (ListBoxAdditionalGenres->count() > 0)
    ListBoxAdditionalGenres->setCurrentRow(qMax(0, row - 1));
  else
    ListBoxAdditionalGenres->setCurrentRow(-1);
}

void TFormGenresEditor::ButtonOkClick()
{
  // The standard list is rebuilt from the ticks, in the list's sorted order.
  FStd->clear();
  for (int i = 0; i < ListBoxStandardGenres->count(); ++i)
    if (ListBoxStandardGenres->item(i)->checkState() == Qt::Checked)
      *FStd << ListBoxStandardGenres->item(i)->text();
  // An empty entry is added when none is present. The combo box therefore offers a blank choice
  // between the standard and the additional names.
  if (!FStd->contains(QString()))
    *FStd << QString();
  // Additional genres are taken in the list's sorted order.
  FAdditional->clear();
  for (int i = 0; i < ListBoxAdditionalGenres->count(); ++i)
    *FAdditional << ListBoxAdditionalGenres->item(i)->text();
  if (FGenreCombo) {
    // Only the offered genres change. Refilling the box would drop what the
    // user typed in it (or left empty) and show the first genre instead,
    // which the next save would write into every selected file.
    const QString typed = FGenreCombo->currentText();
    FGenreCombo->clear();
    FGenreCombo->addItems(*FStd);
    FGenreCombo->addItems(*FAdditional);
    FGenreCombo->setEditText(typed);
  }
  // Both lists are written under "Config" only here, on OK; Cancel leaves the settings and the
  // caller's lists unchanged.
  ProgramSettings.WriteMultiString(QStringLiteral("Config"), QStringLiteral("StandardGenresList"), *FStd);
  ProgramSettings.WriteMultiString(QStringLiteral("Config"), QStringLiteral("AdditionalGenresList"), *FAdditional);
  accept();
}
