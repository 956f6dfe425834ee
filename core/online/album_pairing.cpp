/*
 * Builds and edits the rows of the album information window, where each row pairs a selected file
 * with a looked-up title. PairTitlesWithFiles makes the first list. MoveTitles, MoveFiles and
 * DropRows swap one side of rows and then pass the list through SettleRows. RemoveFileOfRow and
 * RemoveTitles change it in place. A row counts as having a title only when its TrackNumber is not
 * empty, and as having a file only when FileIndex is at least 0; every step relies on these two
 * tests. ApplyWebAlbumToTag turns one finished row and the window's choices into a file's tag
 * record.
 */
#include "core/online/album_pairing.h"

#include "core/online/album_writer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace {

// Shown in the album information window's rows.
struct TTexts {
  // Gives tr() the album information window's translation context, so these texts share that
  // window's translations.
  Q_DECLARE_TR_FUNCTIONS(TFormWebAlbumInformation)
};
QString NoTitle() { return TTexts::tr("Title not found!"); }
QString NoFile() { return TTexts::tr("File not found!"); }

// The titles (with their numbers) in row order.
struct TTitle {
  QString Title;
  QString TrackNumber;
};

// A row without a title yields an empty entry, so entry i still lines up with row i.
QList<TTitle> Titles(const QList<TWriteWebTreeData>& List)
{
  QList<TTitle> r;
  for (const TWriteWebTreeData& d : List)
    r.append(d.HasTitle() ? TTitle{d.Title, d.TrackNumber} : TTitle{});
  return r;
}

// Row i gets the i-th title, and a row past the end of T gets none. An entry with an empty track
// number sets "Title not found!". For example, removing the title of row 0 from rows with 2 titles
// moves the second title into row 0. Row 1 is then left with no title and is dropped if it has no
// file.
void PutTitles(QList<TWriteWebTreeData>& List, const QList<TTitle>& T)
{
  // Rows without a file exist only for a title.
  QList<TWriteWebTreeData> rows;
  for (qsizetype i = 0; i < List.size(); ++i) {
    TWriteWebTreeData d = List[i];
    const TTitle t = i < T.size() ? T[i] : TTitle{};
    d.Title = t.TrackNumber.isEmpty() ? NoTitle() : t.Title;
    d.TrackNumber = t.TrackNumber;
    if (d.HasFile() || d.HasTitle())
      rows.append(d);
  }
  List = rows;
}

} // namespace

QList<TWriteWebTreeData> PairTitlesWithFiles(const QStringList& FullFileNames, const QStringList& Titles,
                                             bool DontAddLeadingZero, bool WithTotal)
{
  QList<TWriteWebTreeData> r;
  const int total = static_cast<int>(Titles.size());
  for (qsizetype k = 0; k < FullFileNames.size(); ++k) {
    TWriteWebTreeData d;
    d.FullFileName = FullFileNames[k];
    d.FileName = QFileInfo(FullFileNames[k]).fileName();
    // FileIndex is the file's position in FullFileNames; HasFile tests it. Every file row starts
    // ticked.
    d.FileIndex = static_cast<int>(k);
    d.Checked = true;
    // With 3 files and 2 titles, rows 0 and 1 get track numbers from TrackNumberText(1 or 2, 2,
    // ...). Row 2 gets "Title not found!" and an empty number, so it counts as having no title.
    if (k < total) {
      d.Title = Titles[k];
      d.TrackNumber = TrackNumberText(static_cast<int>(k) + 1, total, DontAddLeadingZero, WithTotal);
    } else {
      d.Title = NoTitle();
    }
    r.append(d);
  }
  // Titles beyond the files make rows with FileIndex -1 and no tick.
  for (qsizetype k = FullFileNames.size(); k < total; ++k) {
    TWriteWebTreeData d;
    d.FileName = NoFile();
    d.Title = Titles[k];
    d.TrackNumber = TrackNumberText(static_cast<int>(k) + 1, total, DontAddLeadingZero, WithTotal);
    r.append(d);
  }
  return r;
}

namespace {

// Swaps one side of rows A and B: the files (path, name, tick) or the titles
// with their numbers.
void SwapSide(QList<TWriteWebTreeData>& List, int A, int B, bool Files)
{
  // A and B must be valid rows; both callers check their indices before swapping.
  TWriteWebTreeData& a = List[A];
  TWriteWebTreeData& b = List[B];
  if (Files) {
    std::swap(a.FullFileName, b.FullFileName);
    std::swap(a.FileName, b.FileName);
    std::swap(a.FileIndex, b.FileIndex);
    std::swap(a.Checked, b.Checked);
  } else {
    std::swap(a.Title, b.Title);
    std::swap(a.TrackNumber, b.TrackNumber);
  }
}

// The rows after their sides moved: a row left without a title says so, a
// row left with neither file nor title goes away. Returns where the chosen
// rows are now.
QList<int> SettleRows(QList<TWriteWebTreeData>& List, const QList<bool>& Chosen)
{
  // Chosen is indexed by the old positions, and now records positions among the kept rows. For
  // example, with rows 0 to 2 where row 1 is left empty and chosen row 2, row 1 is dropped and row
  // 2 is reported at 1.
  QList<TWriteWebTreeData> rows;
  QList<int> now;
  for (qsizetype i = 0; i < List.size(); ++i) {
    TWriteWebTreeData d = List[i];
    // This sets only the caption. HasTitle still reads TrackNumber, so the row stays titleless for
    // the next test.
    if (!d.HasTitle())
      d.Title = NoTitle();
    if (!d.HasFile() && !d.HasTitle())
      continue;
    if (Chosen[i])
      now.append(static_cast<int>(rows.size()));
    rows.append(d);
  }
  List = rows;
  return now;
}

// The chosen rows as flags; empty when a row is outside the list.
QList<bool> ChosenRows(const QList<TWriteWebTreeData>& List, const QList<int>& Rows)
{
  // Repeated rows just set the same flag again. A single row out of range rejects the whole move.
  QList<bool> chosen(List.size(), false);
  for (int r : Rows) {
    if (r < 0 || r >= List.size())
      return {};
    chosen[r] = true;
  }
  return chosen;
}

QList<int> MoveRows(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Delta, bool Files)
{
  if (Rows.isEmpty() || (Delta != 1 && Delta != -1))
    return {};
  QList<bool> chosen = ChosenRows(List, Rows);
  if (chosen.isEmpty())
    return {};
  // For Down the bottom row moves first, which frees the place the row above needs. With rows
  // {2,3} of 5, row 3 goes to 4 and then row 2 to 3. With rows {3,4}, row 4 is at the edge and row
  // 3 is blocked by it, so the result is empty.
  QList<int> order = Rows;
  std::sort(order.begin(), order.end());
  if (Delta > 0)
    std::reverse(order.begin(), order.end());
  // Each row on its own: one at the edge, or below a chosen one that could
  // not move, stays; the others still move.
  bool moved = false;
  for (int row : order) {
    const int next = row + Delta;
    if (next < 0 || next >= List.size() || chosen[next])
      continue;
    SwapSide(List, row, next, Files);
    // The flags travel with the moved side, so SettleRows reports where the chosen side ended up.
    std::swap(chosen[row], chosen[next]);
    moved = true;
  }
  if (!moved)
    return {};
  return SettleRows(List, chosen);
}

} // namespace

QList<int> MoveTitles(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Delta)
{
  return MoveRows(List, Rows, Delta, false);
}

QList<int> MoveFiles(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Delta)
{
  return MoveRows(List, Rows, Delta, true);
}

QList<int> DropRows(QList<TWriteWebTreeData>& List, const QList<int>& Rows, int Target, TRowDropMode Mode,
                    bool Files)
{
  // Target must be a real row; a target row that is itself chosen is left where it is by both
  // passes.
  const int count = static_cast<int>(List.size());
  if (Target < 0 || Target >= count || Rows.isEmpty())
    return {};
  QList<bool> chosen = ChosenRows(List, Rows);
  if (chosen.isEmpty())
    return {};
  bool moved = false;
  const auto swap = [&](int A, int B) {
    SwapSide(List, A, B, Files);
    std::swap(chosen[A], chosen[B]);
    moved = true;
  };
  // Those above the target, the lowest first.
  int dest = Mode == TRowDropMode::Above ? Target - 1 : Target;
  // Rows only move to larger indices while r falls, so no chosen row is met twice.
  for (int r = Target - 1; r >= 0; --r) {
    if (!chosen[r])
      continue;
    int pos = r;
    while (pos < dest && !chosen[pos + 1]) {
      swap(pos, pos + 1);
      ++pos;
    }
    dest = pos - 1;
  }
  // Those below it, the highest first.
  dest = Mode == TRowDropMode::Below ? Target + 1 : Target;
  for (int r = Target + 1; r < count; ++r) {
    if (!chosen[r])
      continue;
    int pos = r;
    while (pos > dest && !chosen[pos - 1]) {
      swap(pos, pos - 1);
      --pos;
    }
    dest = pos + 1;
  }
  if (!moved)
    return {};
  return SettleRows(List, chosen);
}

// An out-of-range Row does nothing. A row keeping its title loses its file: FileIndex -1 makes
// HasFile false, and the tick is cleared.
void RemoveFileOfRow(QList<TWriteWebTreeData>& List, int Row)
{
  if (Row < 0 || Row >= List.size())
    return;
  if (!List[Row].HasTitle()) {
    List.removeAt(Row);
    return;
  }
  TWriteWebTreeData& d = List[Row];
  d.FullFileName.clear();
  d.FileName = NoFile();
  d.FileIndex = -1;
  d.Checked = false;
}

void RemoveTitles(QList<TWriteWebTreeData>& List, const QList<int>& Rows)
{
  QList<TTitle> t = Titles(List);
  QList<int> order = Rows;
  // Removing from the highest index down keeps the lower indices valid; indices outside the titles
  // are skipped.
  std::sort(order.begin(), order.end(), std::greater<int>());
  for (int row : order)
    if (row >= 0 && row < t.size())
      t.removeAt(row);
  PutTitles(List, t);
}

// The separators are tried in order, and the first one found anywhere in the line decides.
// Amazon's "Song - Jay-Z" splits at " - " into title "Song" and artist "Jay-Z". Discogs has only
// its long separator.
void SplitWebCompilationTitle(TWebSource Source, const QString& Line, QString& Title, QString& Artist)
{
  // A separator with blanks around it wins over a bare one, which may be part
  // of a name ("AC/DC", "Jay-Z").
  QStringList seps;
  if (Source == TWebSource::TrackType)
    seps = {QStringLiteral(" / "), QStringLiteral("/")};
  else if (Source == TWebSource::Discogs)
    seps = {QStringLiteral(" -///- ")};
  else
    seps = {QStringLiteral(" - "), QStringLiteral("-")};
  int at = -1;
  QString sep;
  for (const QString& s : seps) {
    at = Line.indexOf(s);
    if (at >= 0) {
      sep = s;
      break;
    }
  }
  if (at < 0) {
    Title = Line;
    Artist.clear();
    return;
  }
  const QString before = Line.left(at).trimmed();
  const QString after = Line.mid(at + sep.size()).trimmed();
  if (Source == TWebSource::TrackType) {
    Artist = before;
    Title = after;
  } else {
    Title = before;
    Artist = after;
  }
}

void ApplyWebAlbumToTag(TFileTagData& Data, const TWriteWebTreeData& Row, TWebSource Source,
                        const TWebWriteChoices& C)
{
  // The plain title and artist are written first so the compilation split below can overwrite
  // them.
  if (Row.HasTitle()) {
    if (C.SongTitles) {
      const int at = Row.Title.indexOf(QLatin1String(" -///- "));
      // For Discogs only the part before the separator becomes the title.
      Data.Title = Source == TWebSource::Discogs && at >= 0 ? Row.Title.left(at).trimmed() : Row.Title;
    }
    if (C.TrackNumbers)
      Data.TrackNr = Row.TrackNumber;
  }
  if (C.Artist) {
    Data.Artist = C.ArtistText;
    // This copy happens before the compilation split, so the album artist gets the window's artist
    // text rather than each track's artist.
    if (C.CopyArtistToAlbumArtist)
      Data.AlbumArtist = Data.Artist;
  }
  if (C.Label)
    Data.LabelTitle = C.LabelText;
  if (C.CatalogNr)
    Data.CatalogNr = C.CatalogNumber;
  // The flag is reset on every call, so a file stays marked only while Compilation is chosen.
  Data.PartOfACompilation = false;
  if (C.Compilation) {
    Data.PartOfACompilation = true;
    if (Row.HasTitle()) {
      QString title;
      QString artist;
      SplitWebCompilationTitle(Source, Row.Title, title, artist);
      if (C.SongTitles)
        Data.Title = title;
      if (C.Artist)
        Data.Artist = artist;
    }
  } else if (C.TitleOrigArtist && C.SongTitles && Row.HasTitle()) {
    // The offset 3 is the length of " - ". For example, "Song - Singer" gives title "Song" and
    // original artist "Singer".
    const int at = Row.Title.indexOf(QLatin1String(" - "));
    if (at >= 0) {
      Data.Title = Row.Title.left(at).trimmed();
      Data.OrigArtist = Row.Title.mid(at + 3).trimmed();
    } else {
      Data.Title = Row.Title;
    }
  }
  if (C.Album)
    Data.Album = C.AlbumText;
  if (C.Year)
    Data.Year = C.YearText;
  if (C.Genre)
    Data.Genre = C.GenreText;
  // A blank comment box leaves the file's comment as it was, unless the album itself came with a
  // comment.
  if (C.Comment && (C.AlbumCameWithComment || !C.CommentText.trimmed().isEmpty()))
    Data.Comment = C.CommentText;
}
