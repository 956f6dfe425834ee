#pragma once
// The choice of the file list's visible columns as a list of named ticks: the
// columns page of the options dialog and the "More..." columns window both
// fill their tick lists from here and read them back through here. A tick
// belongs to its column by index: two columns may carry the same name.

#include <QList>
#include <QString>
#include <QStringList>

struct TColumnChoiceEntry {
  QString Name;  // the column's caption
  bool Checked = false; // the column shows
  int Column = -1; // the column the tick belongs to
};

// One entry per column from FirstColumn on, in column order: the caption,
// ticked when the column is visible. Columns without a visibility count as
// hidden.
QList<TColumnChoiceEntry> ColumnChoiceEntries(const QStringList& Captions, const QList<bool>& Visible,
                                              int FirstColumn);

// The visibility after the choice: each column from FirstColumn on takes the
// tick of the entry of its index (the last such entry wins); a column no
// entry belongs to keeps what it had. Visible is cut or padded (hidden) to
// the number of captions.
QList<bool> ApplyColumnChoice(const QStringList& Captions, QList<bool> Visible,
                              const QList<TColumnChoiceEntry>& Entries, int FirstColumn);
