/*
 * Reformats one track-number text at a time and hands out numbers for a run of selected rows. The
 * format cases work on the part before "/", found by NumberPart, and return nullopt when the
 * result equals the input as given. The auto-fill functions walk the rows in order with one
 * counter that restarts after each row marked LastInFolder.
 */
#include "core/tools/track_numbers.h"

namespace {

QString NumberPart(const QString& S)
{
  const qsizetype slash = S.indexOf(QLatin1Char('/'));
  // "3/12" gives "3"; text without "/" comes back whole.
  return slash >= 0 ? S.left(slash) : S;
}

// Leading zeros turned into blanks, then trimmed ("007/12" gives "7/12",
// "0" gives "").
QString WithoutLeadingZeros(const QString& S)
{
  QString r = S.trimmed();
  qsizetype i = 0;
  while (i < r.size() && r[i] == QLatin1Char('0'))
    ++i;
  return r.mid(i).trimmed();
}

QString TotalText(int Count, bool Zero)
{
  // Pads to two digits only: 7 gives "07", 123 stays "123".
  return (Zero && Count < 10 ? QStringLiteral("0") : QString()) + QString::number(Count);
}

} // namespace

std::optional<QString> FormatTrackNumber(const QString& TrackNr, TTrackFormat Format, int SelectedFilesCount)
{
  const QString trimmed = TrackNr.trimmed();
  if (trimmed.isEmpty())
    return std::nullopt;
  QString r;
  switch (Format) {
  case TTrackFormat::To_x: r = WithoutLeadingZeros(trimmed); break;
  case TTrackFormat::To_0x:
    r = WithoutLeadingZeros(trimmed);
    // Measured after the zeros go: "007/12" becomes "7/12", whose number part "7" is one
    // character, giving "07/12".
    if (NumberPart(r).size() == 1)
      r.prepend(QLatin1Char('0'));
    break;
  case TTrackFormat::To_00x: {
    // Counts characters: "7" gives "007", "07" gives "007", three or more characters leave the
    // file alone.
    const qsizetype n = NumberPart(trimmed).trimmed().size();
    if (n == 1)
      r = QStringLiteral("00") + trimmed;
    else if (n == 2)
      r = QStringLiteral("0") + trimmed;
    else
      return std::nullopt;
    break;
  }
  case TTrackFormat::To_xx_xx:
    // With 12 selected files, "3/5" gives "3/12".
    r = NumberPart(trimmed).trimmed() + QLatin1Char('/') + TotalText(SelectedFilesCount, true);
    break;
  case TTrackFormat::To_xx:
    if (!trimmed.contains(QLatin1Char('/')))
      return std::nullopt;
    r = NumberPart(trimmed).trimmed();
    break;
  }
  // Compared with the untrimmed original, so a number that only loses blanks is still written.
  if (r == TrackNr)
    return std::nullopt;
  return r;
}

std::vector<QString> AutoFillTrackNumbers(const std::vector<TAutoFillRow>& Rows, const TAutoFillOptions& O)
{
  std::vector<QString> r;
  r.reserve(Rows.size());
  const bool zeros = !O.DontAddLeadingZeroToTrackNr;
  const QString total = QLatin1Char('/') + TotalText(O.SelectedFilesCount, zeros);
  // j runs one behind and is raised before each use, so the first row gets Start.
  int j = O.Start - 1;
  bool hundreds = false, thousands = false;
  const auto flags = [&](const TAutoFillRow& Row) {
    hundreds = Row.FolderSelectedFiles >= 100;
    thousands = Row.FolderSelectedFiles >= 1000;
  };
  if (!Rows.empty())
    flags(Rows.front());
  for (const TAutoFillRow& row : Rows) {
    if (j == 0)
      flags(row);
    ++j;
    QString number = (zeros && j < 10 ? QStringLiteral("0") : QString()) + QString::number(j);
    if (O.UseXxXx)
      number += total;
    // For a folder of 150 files, j = 7 gives "07" and then "007"; the total is added first, so
    // these zeros go before the whole text.
    if (hundreds && j < 100 && zeros)
      number.prepend(QLatin1Char('0'));
    if (thousands && j < 1000 && zeros)
      number.prepend(QLatin1Char('0'));
    r.push_back(number);
    if (row.LastInFolder)
      j = 0;
  }
  return r;
}

std::vector<QString> AutoFillEpisodeNumbers(const std::vector<TAutoFillRow>& Rows, int Start)
{
  std::vector<QString> r;
  r.reserve(Rows.size());
  int j = Start - 1;
  for (const TAutoFillRow& row : Rows) {
    // Start 3 gives 3, 4, …; after a LastInFolder row the next row gets 1.
    r.push_back(QString::number(j + 1));
    ++j;
    if (row.LastInFolder)
      j = 0;
  }
  return r;
}
