/*
 * Fills the column tick list from the header's captions and visibility, reads the ticks back as a
 * visibility list, and applies such a list to the view. Each entry keeps its column index under a
 * private item role, so Chosen maps ticks to columns by that index rather than by row position.
 * The free functions read captions and visibility from the list's header and set visibility in a
 * single update.
 */
#include "gui/filelist/file_list_columns_box.h"

#include "core/filelist/column_choice.h"
#include "core/filelist/columns.h"
#include "gui/filelist/file_list_view.h"

#include <QHeaderView>

namespace {
// Item data role under which each entry keeps its column index.
constexpr int ColumnRole = Qt::UserRole + 7;
} // namespace

TFileListColumnsBox::TFileListColumnsBox(int FirstColumn, QWidget* Parent)
    : TOrvlCsvExportCheckBoxes(Parent), FFirstColumn(FirstColumn)
{
}

void TFileListColumnsBox::Load(const QStringList& Captions, const QList<bool>& Visible)
{
  // Cleared first so a second Load replaces the entries instead of adding to them.
  clear();
  for (const TColumnChoiceEntry& e : ColumnChoiceEntries(Captions, Visible, FFirstColumn)) {
    AddEntry(e.Name, e.Checked);
    // count() - 1 is the entry AddEntry has just appended.
    item(count() - 1)->setData(ColumnRole, e.Column);
  }
  // Without the file name no row could be told apart.
  if (FFirstColumn == 0 && count() > 0) {
    QListWidgetItem* name = item(0);
    // Disabling stops the tick from being changed by the user, and it is forced ticked whatever
    // Visible said.
    name->setFlags(name->flags() & ~Qt::ItemIsEnabled);
    name->setCheckState(Qt::Checked);
  }
}

QList<bool> TFileListColumnsBox::Chosen(const QStringList& Captions, const QList<bool>& Visible) const
{
  // Rebuilt from the current names, ticks and stored column indexes of the entries.
  QList<TColumnChoiceEntry> entries;
  for (int i = 0; i < count(); ++i)
    entries.append({Name(i), Checked(i), item(i)->data(ColumnRole).toInt()});
  // The file name column is never switched from here.
  return ApplyColumnChoice(Captions, Visible, entries, 1);
}

QStringList ListColumnCaptions(const TMusicFilesList& List)
{
  QStringList captions;
  // With no model, each caption falls back to the column's own name.
  const QAbstractItemModel* m = List.header()->model();
  for (int c = 0; c < FileListColumnCount; ++c) {
    // A header that shows a picture instead of text is named by its column.
    const QString shown = m ? m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    captions << (shown.isEmpty() ? FileListColumnCaption(c) : shown);
  }
  return captions;
}

QList<bool> ListColumnVisibility(const TMusicFilesList& List)
{
  QList<bool> visible;
  for (int c = 0; c < FileListColumnCount; ++c)
    visible << !List.header()->isSectionHidden(c);
  return visible;
}

void SetListColumnVisibility(TMusicFilesList& List, const QList<bool>& Visible)
{
  // Redraws are held back while columns change so the view repaints once; the earlier update state
  // is restored rather than forced on.
  const bool updates = List.updatesEnabled();
  List.setUpdatesEnabled(false);
  // Stops at the shorter of the column count and Visible, so columns past the end of Visible keep
  // their state.
  for (int c = 0; c < FileListColumnCount && c < Visible.size(); ++c)
    List.SetColumnVisible(c, c == flcFileName || Visible.at(c));
  // Keeps the header menu's ticks in step with the new visibility.
  List.UpdateHeaderMenuChecks();
  List.setUpdatesEnabled(updates);
}
