/*
 * Lists every column of the file list as a tickable item that holds its column index. An item is
 * ticked when the list currently shows that column. On OK, ApplyToList shows or hides each column
 * through SetColumnVisible according to its tick; Cancel changes nothing.
 */
#include "gui/dialogs/file_list_columns_dialog.h"

#include "core/filelist/columns.h"
#include "gui/filelist/file_list_view.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TFormFileListColumns::TFormFileListColumns(TMusicFilesList* List, QWidget* Owner) : QDialog(Owner), FList(List)
{
  setObjectName(QStringLiteral("FormFileListColumns"));
  setWindowTitle(tr("File List Columns"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Columns shown in the file list:"), this));
  ListColumns = new QListWidget(this);
  ListColumns->setObjectName(QStringLiteral("ListColumns"));
  for (int c = 0; c < FileListColumnCount; ++c) {
    auto* item = new QListWidgetItem(FileListColumnCaption(c), ListColumns);
    // The column index is kept in the item, so ApplyToList does not depend on the row order.
    item->setData(Qt::UserRole, c);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
    // The file name column always shows: without it no row could be told apart.
    if (c == flcFileName)
      flags &= ~Qt::ItemIsEnabled;
    item->setFlags(flags);
    // Without a list, every tick starts cleared.
    item->setCheckState(List && !List->header()->isSectionHidden(c) ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(ListColumns);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    ApplyToList();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(320, 480);
}

void TFormFileListColumns::ApplyToList()
{
  if (!FList)
    return;
  for (int i = 0; i < ListColumns->count(); ++i) {
    const QListWidgetItem* item = ListColumns->item(i);
    const int c = item->data(Qt::UserRole).toInt();
    // The file name column is forced visible here too, whatever its tick says.
    FList->SetColumnVisible(c, c == flcFileName || item->checkState() == Qt::Checked);
  }
}
