#include "core/online/album_writer.h"

#include "core/online/cddb_client.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

QString TrackNumberText(int N, int Total, bool DontAddLeadingZero, bool WithTotal)
{
  const auto number = [DontAddLeadingZero](int X) {
    return (X <= 9 && !DontAddLeadingZero ? QStringLiteral("0") : QString()) + QString::number(X);
  };
  return WithTotal ? number(N) + QLatin1Char('/') + number(Total) : number(N);
}

bool SplitCompilationLine(const QString& Line, QString& Artist, QString& Title)
{
  for (const char* sep : {" / ", " - ", "/", "-"}) {
    const int at = Line.indexOf(QLatin1String(sep));
    if (at >= 0) {
      Artist = Line.left(at).trimmed();
      Title = Line.mid(at + static_cast<int>(strlen(sep))).trimmed();
      return true;
    }
  }
  return false;
}

void ApplyCddbAlbumToTag(TFileTagData& Data, const QString& TitleLine, int Index, int Count,
                         const TCddbWriteChoices& Choices)
{
  if (Choices.Compilation) {
    Data.PartOfACompilation = true;
    QString artist;
    QString title;
    if (SplitCompilationLine(TitleLine, artist, title)) {
      if (Choices.Artist)
        Data.Artist = artist;
      if (Choices.SongTitles)
        Data.Title = title;
    }
  } else {
    if (Choices.SongTitles)
      Data.Title = TitleLine;
    if (Choices.Artist)
      Data.Artist = Choices.ArtistText;
  }
  if (Choices.CopyArtistToAlbumArtist)
    Data.AlbumArtist = Data.Artist;
  if (Choices.Album)
    Data.Album = Choices.AlbumText;
  if (Choices.TrackNumbers)
    Data.TrackNr = TrackNumberText(Index + 1, Count, Choices.DontAddLeadingZero, Choices.TrackWithTotal);
  if (Choices.Year)
    Data.Year = Choices.YearText.trimmed();
  if (Choices.Genre)
    Data.Genre = Choices.GenreText.trimmed();
}

bool SaveFileBesideMusic(const QString& Folder, const QString& FileName, const QByteArray& Bytes,
                         const std::function<bool(const QString& Path)>& Overwrite)
{
  // Sub-folders of the folder only, and only ones that are there.
  QStringList parts = FileName.split(QLatin1Char('/'));
  QString Name = parts.takeLast();
  for (const QString& part : parts)
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      return false;
  // A name that a web value made start with dots would be hidden from the user.
  while (Name.startsWith(QLatin1Char('.')))
    Name.remove(0, 1);
  Name = Name.trimmed();
  if (Name.isEmpty())
    return false;
  // Each sub-folder must be a folder of its own: a link another user of a
  // shared folder placed there would lead the file anywhere.
  QString below = Folder;
  for (const QString& part : parts) {
    below += QLatin1Char('/') + part;
    const QFileInfo step(below);
    if (step.isSymLink() || !step.isDir())
      return false;
  }
  const QFileInfo folder(below);
  if (!folder.isDir())
    return false;
  const QString path = QDir(folder.absoluteFilePath()).filePath(Name);
  const QFileInfo target(path);
  if (target.exists() || target.isSymLink()) {
    // Only a plain file is ever replaced, and only when the user says so.
    if (!target.isFile() || target.isSymLink() || !Overwrite || !Overwrite(path))
      return false;
  }
  QSaveFile file(path);
  // Unbuffered, so a failed write is seen before the commit renames the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return false;
  if (file.write(Bytes) != Bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

QByteArray ReviewFileBytes(const QString& Text)
{
  static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
  QByteArray r;
  for (const QString& line : Text.split(lineBreak))
    r += line.toUtf8() + "\r\n";
  return r;
}
