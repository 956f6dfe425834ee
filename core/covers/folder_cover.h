#pragma once
// The picture of a folder ("folder.jpg" beside the music): where it is, which
// picture the folder panel shows, when a shown picture must be decoded again,
// and the writes that make, replace or delete it. Every write goes through a
// temporary file in the same folder; nothing is deleted before its
// replacement is safely on disk.

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QString>

class TFileListNode;

// The folder picture's name.
QString FolderJpgName(); // "folder.jpg"
// JPEG pictures the program makes are written at this quality.
inline constexpr int CoverJpegQuality = 90;

// The folder's "folder.jpg" when one exists, found without regard to case (the
// exact name first); empty when there is none.
QString ExistingFolderJpg(const QString& Folder);
// Where the folder's picture is or will be: the existing one, else
// Folder/folder.jpg.
QString FolderJpgPath(const QString& Folder);
// The first picture file of the folder in name order (".jpg", ".jpeg",
// ".bmp", ".png", ".gif", any case); empty when there is none.
QString FindAnyPictureInFolder(const QString& Folder);

// The picture the folder panel shows for a folder: its "folder.jpg", or, when
// there is none and the option allows it, any picture of the folder
// (AnyPicture set: the panel names it).
struct TFolderPictureChoice {
  QString Path; // empty: nothing to show
  bool AnyPicture = false;
};
TFolderPictureChoice FolderPictureToShow(const QString& Folder, bool ShowAnyImageIfNoFolderJpg);

// The folder whose picture belongs to a row: a file row's own folder, a
// folder row's path; without a row the listed folder.
QString CoverFolderOfNode(const TFileListNode* Node, const QString& CurrentFolder);

// Remembers the picture a panel shows, by path, size and modification time,
// so a reload decodes only when one of them changed.
class TCoverPictureCache {
public:
  // True when Path must be decoded again (and then remembers it as shown).
  bool Changed(const QString& Path);
  void Clear() { FPath.clear(); FSize = -1; FTime = QDateTime(); }
  QString Path() const { return FPath; }

private:
  QString FPath;
  qint64 FSize = -1;
  QDateTime FTime;
};

// Decodes a picture by what its bytes are, not by its name; a null image when
// it cannot be decoded.
QImage DecodeCoverPicture(const QByteArray& Bytes);
// The picture as JPEG bytes: a JPEG picture as it is, any other decodable
// picture converted (transparent parts white); empty when it cannot be.
QByteArray CoverAsJpeg(const QByteArray& Picture);

// Writes Picture as the JPEG file Target through a temporary file renamed
// over it. False (Error set) when the picture cannot be converted or the
// write fails; the old file is then untouched.
bool WriteFolderJpg(const QByteArray& Picture, const QString& Target, QString* Error = nullptr);

// Copies the picture file Source to Target as JPEG; with Move, Source is
// deleted once Target is safely written. Source and Target being the same
// file does nothing and succeeds.
bool CopyPictureFileAsFolderJpg(const QString& Source, const QString& Target, bool Move, QString* Error = nullptr);

// Makes a picture file of a folder its "folder.jpg": a JPEG file is renamed
// (never over an existing file), another picture is converted and the source
// deleted only after the new file was written.
bool MakePictureFileFolderCover(const QString& Source, QString* Error = nullptr);

// True when both names are the same file (device and inode).
bool SameExistingFile(const QString& A, const QString& B);
