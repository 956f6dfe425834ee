/*
 * Turns a per-column visibility list into named ticks from FirstColumn on and back again. Each
 * tick keeps its column index, so captions that repeat still map back to the right column.
 */
#include "core/filelist/column_choice.h"


QList<TColumnChoiceEntry> ColumnChoiceEntries(const QStringList& Captions, const QList<bool>& Visible,
                                              int FirstColumn)
{
  QList<TColumnChoiceEntry> entries;
  for (qsizetype c = qMax(FirstColumn, 0); c < Captions.size(); ++c)
    entries.append({Captions.at(c), c < Visible.size() && Visible.at(c), int(c)});
  return entries;
}

QList<bool> ApplyColumnChoice(const QStringList& Captions, QList<bool> Visible,
                              const QList<TColumnChoiceEntry>& Entries, int FirstColumn)
{
  // Padding first lets an entry reach any captioned column even when Visible was shorter.
  Visible.resize(Captions.size(), false);
  for (const TColumnChoiceEntry& e : Entries)
    if (e.Column >= qMax(FirstColumn, 0) && e.Column < Captions.size())
      Visible[e.Column] = e.Checked;
  return Visible;
}
