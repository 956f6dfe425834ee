#pragma once
// "File List Columns": one tick per column of the file list (all 51), for the
// columns the header's own menu does not reach. OK shows and hides the
// columns as ticked; the list stores its layout as always. The tick list is
// the one the options dialog's columns page uses.

#include "gui/filelist/file_list_columns_box.h"

#include <QDialog>

class TMusicFilesList;

class TFormFileListColumns : public QDialog {
  Q_OBJECT
public:
  explicit TFormFileListColumns(TMusicFilesList* List, QWidget* Owner = nullptr);

  TFileListColumnsBox* ListColumns;
  // Shows and hides the list's columns as the ticks say.
  void ApplyToList();

private:
  TMusicFilesList* FList;
};
