/*
 * Shows every file list column as a tick list, starting at column 0, loaded from the list's
 * header; OK writes the ticks back to the list before accepting and Cancel changes nothing.
 */
#include "gui/filelist/file_list_columns_dialog.h"

#include "gui/common/window_placement.h"
#include "core/filelist/columns.h"
#include "gui/filelist/file_list_columns_box.h"
#include "gui/filelist/file_list_view.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

TFormFileListColumns::TFormFileListColumns(TMusicFilesList* List, QWidget* Owner) : QDialog(Owner), FList(List)
{
  FollowMainWindowFont(this);
  setObjectName(QStringLiteral("FormFileListColumns"));
  setWindowTitle(tr("File List Columns"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Columns shown in the file list:"), this));
  ListColumns = new TFileListColumnsBox(0, this);
  ListColumns->setObjectName(QStringLiteral("ListColumns"));
  if (List) {
    ListColumns->Load(ListColumnCaptions(*List), ListColumnVisibility(*List));
  } else {
    QStringList captions;
    for (int c = 0; c < FileListColumnCount; ++c)
      captions << FileListColumnCaption(c);
    ListColumns->Load(captions, {});
  }
  layout->addWidget(ListColumns);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  // The ticks are applied before accept(), so the list already shows the change when the dialog's
  // result comes back.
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
  // With no list OK only closes the window.
  if (!FList)
    return;
  // Chosen starts from the list's current captions and visibility, so the result matches the view
  // as it is now.
  SetListColumnVisibility(*FList, ListColumns->Chosen(ListColumnCaptions(*FList), ListColumnVisibility(*FList)));
}
