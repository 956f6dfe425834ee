#pragma once
// The choice of the file list's visible columns as a list of named ticks: the
// columns page of the options dialog and the "More..." columns window both
// fill their tick lists from here and read them back through here.

#include <QList>
#include <QString>
#include <QStringList>

struct TColumnChoiceEntry {
  QString Name;  // the column's caption
  bool Checked = false; // the column shows
};

// One entry per column from FirstColumn on, in column order: the caption,
// ticked when the column is visible. Columns without a visibility count as
// hidden.
QList<TColumnChoiceEntry> ColumnChoiceEntries(const QStringList& Captions, const QList<bool>& Visible,
                                              int FirstColumn);

// The visibility after the choice: each column from FirstColumn on takes the
// tick of the entries named like its caption (the last such entry wins); a
// column no entry names keeps what it had. Visible is cut or padded (hidden)
// to the number of captions.
QList<bool> ApplyColumnChoice(const QStringList& Captions, QList<bool> Visible,
                              const QList<TColumnChoiceEntry>& Entries, int FirstColumn);
