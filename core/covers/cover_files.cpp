/*
 * Names and writes picture files kept beside the music. A picture's detected type picks its
 * extension and its save-dialog filter. The user's name gets an extension only when it lacks a
 * picture one. The cover-art mask expands part by part into a relative path, and
 * SaveFileAtomically writes such files through QSaveFile.
 */
#include "core/covers/cover_files.h"

#include "core/text/case_rules.h"
#include "taglib/picture/cover_art.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The filter names are shown in the tag editor's save dialog.
struct TTexts {
  // Gives tr() the tag editor's translation context, so the filter captions use that form's
  // translations.
  Q_DECLARE_TR_FUNCTIONS(TFormTagEditor)
};

} // namespace

QString CoverFileExtension(const QByteArray& Picture)
{
  switch (DetectCoverImageType(Picture)) {
  case citPng: return QStringLiteral(".png");
  case citBmp: return QStringLiteral(".bmp");
  case citGif: return QStringLiteral(".gif");
  default: return QStringLiteral(".jpg");
  }
}

TCoverFileFilter CoverFileFilter(const QByteArray& Picture)
{
  switch (DetectCoverImageType(Picture)) {
  case citPng: return {TTexts::tr("Png file"), QStringLiteral("*.png")};
  case citBmp: return {TTexts::tr("Bitmap file"), QStringLiteral("*.bmp")};
  case citGif: return {TTexts::tr("Gif file"), QStringLiteral("*.gif")};
  default: return {TTexts::tr("Jpeg file"), QStringLiteral("*.jpg")};
  }
}

QString CoverFileNameWithExtension(const QString& FileName, const QByteArray& Picture)
{
  // Only the last path component is searched, so a dot in a folder name is not taken as an
  // extension.
  const QString suffix = QFileInfo(FileName).fileName();
  const int dot = suffix.lastIndexOf(u'.');
  const QString ext = dot >= 0 ? suffix.mid(dot).toLower() : QString();
  // For example, "Front.JPG" stays as it is, while "Front.jpeg" has no listed extension and
  // becomes "Front.jpeg.jpg" for JPEG bytes.
  if (ext == u".jpg" || ext == u".bmp" || ext == u".png" || ext == u".gif")
    return FileName;
  return FileName + CoverFileExtension(Picture);
}

QString ExpandCoverArtMask(const QString& Mask, const QString& Artist, const QString& Album, const QString& Year,
                           const QString& MusicFile, const TWriteTagsOptions& TextRules)
{
  // The name of the music file's parent folder, for example "Album" for "/music/Album/01.mp3".
  const QString folder = MusicFile.isEmpty() ? QString() : QFileInfo(QFileInfo(MusicFile).absolutePath()).fileName();
  QString s = Mask;
  s.replace(QStringLiteral("%1"), Artist.trimmed());
  s.replace(QStringLiteral("%2"), Album.trimmed());
  s.replace(QStringLiteral("%3"), Year.trimmed());
  s.replace(QStringLiteral("%f"), folder);
  s = RemoveIllegalFileNameChars(ApplyReplaceStrings(ApplyKeepStrCase(s, TextRules), TextRules));
  // A replace list may bring a separator back; a name stays one component.
  s.replace(u'/', u'_');
  // A name made only of dots would point at the folder itself or its parent, so it comes out
  // empty.
  if (s == u"." || s == u"..")
    s.clear();
  return s;
}

QString ExpandCoverArtMaskPath(const QString& Mask, const QString& Artist, const QString& Album, const QString& Year,
                               const QString& MusicFile, const TWriteTagsOptions& TextRules)
{
  // Backslashes are stripped from the values only, so the template's own backslashes are the sole
  // folder separators.
  const auto value = [](QString Text) { return Text.remove(u'\\'); };
  QStringList parts;
  for (const QString& part : Mask.split(u'\\')) {
    const QString name =
        ExpandCoverArtMask(part, value(Artist), value(Album), value(Year), MusicFile, TextRules);
    // For example, "Covers\%1" with an empty artist gives an empty second part, so the whole path
    // is empty.
    if (name.trimmed().isEmpty())
      return QString();
    parts << name;
  }
  return parts.join(u'/');
}

bool SaveFileAtomically(const QString& FileName, const QByteArray& Bytes, QString* Error)
{
  // Through a symbolic link the file it names is replaced, not the link.
  QString target = FileName;
  const QFileInfo info(FileName);
  if (info.isSymLink()) {
    // canonicalFilePath is empty for a link whose target is missing; then the link's own path is
    // used.
    const QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty())
      target = resolved;
  }
  QSaveFile file(target);
  // When no temporary file can be made in the folder, the save fails instead of writing into the
  // target in place.
  file.setDirectWriteFallback(false);
  const auto fail = [&](const QString& Reason) {
    if (Error)
      *Error = Reason;
    // Discards the temporary file, leaving the target untouched.
    file.cancelWriting();
    return false;
  };
  // Unbuffered, so a failed write is seen before the commit renames the file.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    return fail(file.errorString());
  if (file.write(Bytes) != Bytes.size())
    return fail(file.errorString());
  if (!file.commit())
    return fail(file.errorString());
  return true;
}
