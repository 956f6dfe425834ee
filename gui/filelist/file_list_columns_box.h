#pragma once
// The tick list of the file list's columns, one entry per column named by its
// caption and ticked while it shows. The options dialog's columns page (from
// the second column on) and the "More..." columns window (every column, the
// file name greyed) both use it, and both read it back by column index.

#include "gui/widgets/check_box_list.h"

#include <QList>
#include <QStringList>

class TMusicFilesList;

class TFileListColumnsBox : public TOrvlCsvExportCheckBoxes {
  Q_OBJECT
public:
  // FirstColumn 0 lists the file name column too, greyed: it always shows.
  explicit TFileListColumnsBox(int FirstColumn, QWidget* Parent = nullptr);
  void Load(const QStringList& Captions, const QList<bool>& Visible);
  // Visible as the ticks change it.
  QList<bool> Chosen(const QStringList& Captions, const QList<bool>& Visible) const;

private:
  int FFirstColumn;
};

// The captions the list's header shows, in column order; a column whose
// header shows a picture is given its name.
QStringList ListColumnCaptions(const TMusicFilesList& List);
// Whether each column shows.
QList<bool> ListColumnVisibility(const TMusicFilesList& List);
// Shows and hides the columns in one update; the file name column always shows.
void SetListColumnVisibility(TMusicFilesList& List, const QList<bool>& Visible);
