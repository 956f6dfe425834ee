#pragma once
// "File List Columns": one tick per column of the file list (all 51), for the
// columns the header's own menu does not reach. OK shows and hides the
// columns as ticked; the list stores its layout as always.

#include <QDialog>

class QListWidget;
class TMusicFilesList;

class TFormFileListColumns : public QDialog {
  Q_OBJECT
public:
  explicit TFormFileListColumns(TMusicFilesList* List, QWidget* Owner = nullptr);

  QListWidget* ListColumns;
  // Shows and hides the list's columns as the ticks say.
  void ApplyToList();

private:
  TMusicFilesList* FList;
};
