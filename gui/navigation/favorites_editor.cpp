/*
 * Shows a dialog for reordering and deleting a list of strings. The list box starts with a copy of
 * the given entries, and the buttons move or remove the single selected row. Favorites() reads the
 * rows back in their current order. OK and Cancel end the dialog through accept and reject.
 */
#include "gui/navigation/favorites_editor.h"

#include "gui/common/window_placement.h"
#include "gui/widgets/size_grip.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormFavoritesEditor::TFormFavoritesEditor(const QStringList& Favorites, QWidget* Parent) : QDialog(Parent)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFavoritesEditor"));
  setWindowTitle(tr("Favorites Editor"));
  new TSizeGripThemed(this);
  resize(474, 298);

  auto* group = new QGroupBox(tr("Favorites:"), this);
  ListBoxFavorites = new QListWidget(group);
  ListBoxFavorites->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBoxFavorites->addItems(Favorites);
  ButtonUp = new QPushButton(tr("Move Up"), group);
  ButtonDown = new QPushButton(tr("Move Down"), group);
  ButtonDelete = new QPushButton(tr("Delete"), group);
  // With auto-default off, Enter in the list goes to OK, the only default button, and never moves
  // or deletes a row.
  for (QPushButton* b : {ButtonUp, ButtonDown, ButtonDelete})
    b->setAutoDefault(false);
  auto* side = new QVBoxLayout;
  side->addWidget(ButtonUp);
  side->addWidget(ButtonDown);
  side->addWidget(ButtonDelete);
  side->addStretch();
  auto* groupLayout = new QHBoxLayout(group);
  groupLayout->addWidget(ListBoxFavorites, 1);
  groupLayout->addLayout(side);

  ButtonOk = new QPushButton(tr("&OK"), this);
  ButtonOk->setDefault(true);
  ButtonCancel = new QPushButton(tr("&Cancel"), this);
  ButtonCancel->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ButtonOk);
  buttons->addWidget(ButtonCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addLayout(buttons);

  connect(ButtonUp, &QPushButton::clicked, this, &TFormFavoritesEditor::ButtonUpClick);
  connect(ButtonDown, &QPushButton::clicked, this, &TFormFavoritesEditor::ButtonDownClick);
  connect(ButtonDelete, &QPushButton::clicked, this, &TFormFavoritesEditor::ButtonDeleteClick);
  connect(ButtonOk, &QPushButton::clicked, this, &QDialog::accept);
  connect(ButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
  // Esc closes as Cancel: QDialog's own key handling.
}

QStringList TFormFavoritesEditor::Favorites() const
{
  QStringList list;
  for (int i = 0; i < ListBoxFavorites->count(); ++i)
    list << ListBoxFavorites->item(i)->text();
  return list;
}

static int SelectedRow(const QListWidget* List)
{
  const QList<QListWidgetItem*> items = List->selectedItems();
  // Returns -1 when nothing is selected. Single selection means at most one item, so first() is
  // the selected one.
  return items.isEmpty() ? -1 : List->row(items.first());
}

static void MoveRow(QListWidget* List, int From, int To)
{
  // The row is taken out and put back at To, and the selection follows it so that repeated clicks
  // keep moving the same entry.
  QListWidgetItem* item = List->takeItem(From);
  List->insertItem(To, item);
  List->setCurrentRow(To, QItemSelectionModel::ClearAndSelect);
}

void TFormFavoritesEditor::ButtonUpClick()
{
  const int row = SelectedRow(ListBoxFavorites);
  // Row 0 cannot move up, and -1, meaning no selection, also fails this test.
  if (row > 0)
    MoveRow(ListBoxFavorites, row, row - 1);
}

void TFormFavoritesEditor::ButtonDownClick()
{
  const int row = SelectedRow(ListBoxFavorites);
  // The last row, count() - 1, cannot move down.
  if (row >= 0 && row < ListBoxFavorites->count() - 1)
    MoveRow(ListBoxFavorites, row, row + 1);
}

void TFormFavoritesEditor::ButtonDeleteClick()
{
  const int row = SelectedRow(ListBoxFavorites);
  if (row < 0)
    return;
  // takeItem hands over ownership, so the item is deleted here.
  delete ListBoxFavorites->takeItem(row);
  if (ListBoxFavorites->count() > 0)
    ListBoxFavorites->setCurrentRow(std::max(0, row - 1), QItemSelectionModel::ClearAndSelect);
  else
    ListBoxFavorites->clearSelection();
}
