#include "core/filelist/column_choice.h"

#include <QHash>

QList<TColumnChoiceEntry> ColumnChoiceEntries(const QStringList& Captions, const QList<bool>& Visible,
                                              int FirstColumn)
{
  QList<TColumnChoiceEntry> entries;
  for (qsizetype c = qMax(FirstColumn, 0); c < Captions.size(); ++c)
    entries.append({Captions.at(c), c < Visible.size() && Visible.at(c)});
  return entries;
}

QList<bool> ApplyColumnChoice(const QStringList& Captions, QList<bool> Visible,
                              const QList<TColumnChoiceEntry>& Entries, int FirstColumn)
{
  Visible.resize(Captions.size(), false);
  QHash<QString, bool> ticks;
  for (const TColumnChoiceEntry& e : Entries)
    ticks.insert(e.Name, e.Checked);
  for (qsizetype c = qMax(FirstColumn, 0); c < Captions.size(); ++c) {
    const auto tick = ticks.constFind(Captions.at(c));
    if (tick != ticks.constEnd())
      Visible[c] = *tick;
  }
  return Visible;
}
