/*
 * Each entry is a user-checkable QListWidgetItem addressed by its row. Reads at an index with no
 * item give false or an empty name, and SetChecked there does nothing.
 */
#include "gui/widgets/check_box_list.h"

TOrvlCsvExportCheckBoxes::TOrvlCsvExportCheckBoxes(QWidget* Parent) : QListWidget(Parent) {}

void TOrvlCsvExportCheckBoxes::AddEntry(const QString& Name, bool Checked)
{
  auto* item = new QListWidgetItem(Name, this);
  // There is no ItemIsEditable flag, so names cannot be edited in place.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
  item->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

bool TOrvlCsvExportCheckBoxes::Checked(int Index) const
{
  const QListWidgetItem* i = item(Index);
  return i && i->checkState() == Qt::Checked;
}

void TOrvlCsvExportCheckBoxes::SetChecked(int Index, bool Checked)
{
  if (QListWidgetItem* i = item(Index))
    i->setCheckState(Checked ? Qt::Checked : Qt::Unchecked);
}

QString TOrvlCsvExportCheckBoxes::Name(int Index) const
{
  const QListWidgetItem* i = item(Index);
  return i ? i->text() : QString();
}
