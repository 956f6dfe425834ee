// lytag: drives the tag library from the command line, for tests, benchmarks
// and reviewers.
//   lytag dump FILE...             one JSON object per line per file
//   lytag write FILE Name=Value... set fields and write (Cover=PATH, Cover=)
//   lytag delete FILE              remove the file's tags
//   lytag bench DIR                read every supported file under DIR
//   lytag rename [-n] MASK FILE...      renames each file by the mask; one JSON line per file
//   lytag name-to-tag [-n] MASK FILE... writes the fields the mask cuts from each name; one JSON line per file
//                                  -n, --dry-run: only show what would be done
//   lytag export csv|tsv|html|xml|xls|xlsx OUT FILE...
//                                  the tag list of the files exported with
//                                  every export-data item, as the export window writes it
//                                  (never into one of the files or another music file)
//   lytag fields                   the field names write accepts
//   lytag --help | --version
// "--" ends the options (for a FILE or MASK that begins with "-").
// Errors go to standard error, each beginning with "lytag: ".
// Exit status: 0 done, 1 a file could not be read or written (standard
// output too), 2 a usage error or a value the file cannot hold.

#include "core/export/export_file.h"
#include "core/export/spreadsheet.h"
#include "core/export/xls_writer.h"
#include "core/export/text_export.h"
#include "core/rename/file_renamer.h"
#include "core/rename/mask_language.h"
#include "core/rename/name_to_tag.h"
#include "core/tagging/tag_operations.h"
#include "core/util/file_utils.h"
#include "core/util/main_helpers.h"
#include "core/util/program_version.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_io.h"
#include "taglib/toolkit/file_lock.h"
#include "taglib/toolkit/read_file.h"
#include "taglib/toolkit/tag_error.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File names as the system gives them. A name that is not valid in the
// system's file-name encoding has no text form that leads back to it, so it
// is read and written through a link of our own, in a private folder, that
// names it by its bytes (a rename works on the bytes themselves); messages
// still show the name as given.
class TFileNames {
public:
  QString Take(const char* Raw)
  {
    const QByteArray raw(Raw);
    const QString text = QFile::decodeName(raw);
    if (QFile::encodeName(text) == raw)
      return text;
    if (!FLinks) {
      FLinks = std::make_unique<QTemporaryDir>();
      if (!FLinks->isValid())
        return text;
    }
    QByteArray target = raw;
    if (!target.startsWith('/')) {
      char* cwd = ::getcwd(nullptr, 0);
      if (!cwd)
        return text;
      target = QByteArray(cwd) + '/' + raw;
      ::free(cwd);
    }
    // The link keeps the extension, which picks the format.
    const QString name = QFileInfo(text).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString link =
        FLinks->filePath(QString::number(++FCount) + (dot > 0 ? name.mid(dot) : QString()));
    if (::symlink(target.constData(), QFile::encodeName(link).constData()) != 0)
      return text;
    FShown.insert(link, text);
    FNative.insert(link, target);
    return link;
  }
  // The name as the user gave it.
  QString Shown(const QString& Name) const { return FShown.value(Name, Name); }
  // The whole path of the file a link of ours names, as the system's bytes;
  // empty for a name that is its own text form.
  QByteArray Native(const QString& Name) const { return FNative.value(Name); }
  // A message with every link named as the file the user gave.
  QString Unlinked(QString Text) const
  {
    for (auto it = FShown.cbegin(); it != FShown.cend(); ++it)
      Text.replace(it.key(), it.value());
    return Text;
  }

private:
  std::unique_ptr<QTemporaryDir> FLinks;
  QHash<QString, QString> FShown;
  QHash<QString, QByteArray> FNative;
  int FCount = 0;
};

TFileNames& FileNames()
{
  static TFileNames names;
  return names;
}

QJsonObject TagToJson(const TFileTagData& d)
{
  QJsonObject tag;
  const TFileProperties& p = d.FileProperties;
  tag[QStringLiteral("FileProperties")] = QJsonObject{
      {QStringLiteral("Channels"), p.Channels},
      {QStringLiteral("Duration"), p.Duration},
      {QStringLiteral("Bitrate"), p.Bitrate},
      {QStringLiteral("IsVBR"), p.IsVBR},
      {QStringLiteral("Samplerate"), p.Samplerate},
      {QStringLiteral("FileSize"), double(p.FileSize)},
      {QStringLiteral("Encoder"), p.Encoder},
      {QStringLiteral("BitDepth"), p.BitDepth},
      {QStringLiteral("AdditionalPropertyName"), p.AdditionalPropertyName},
      {QStringLiteral("AdditionalPropertyData"), p.AdditionalPropertyData},
      {QStringLiteral("TagVersion"), p.TagVersion}};
  const TCoverImageProperties& c = d.CoverImageProperties;
  tag[QStringLiteral("CoverImageProperties")] = QJsonObject{
      {QStringLiteral("IsExists"), c.IsExists},
      {QStringLiteral("ImageType"), QString::fromLatin1(CoverImageTypeIdentifier(c.ImageType))},
      {QStringLiteral("FileSize"), double(c.FileSize)},
      {QStringLiteral("Width"), double(c.Width)},
      {QStringLiteral("Height"), double(c.Heigth)}};
  QJsonObject sorting;
  for (const TSortingTextField& f : SortingTextFields())
    sorting[QString::fromLatin1(f.Name)] = d.Sorting.*f.Member;
  tag[QStringLiteral("Sorting")] = sorting;
  tag[QStringLiteral("TagExists")] = d.TagExists;
  tag[QStringLiteral("PartOfACompilation")] = d.PartOfACompilation;
  tag[QStringLiteral("Podcast")] = d.Podcast;
  tag[QStringLiteral("Rating")] = d.Rating;
  tag[QStringLiteral("VideoKind")] = d.VideoKind;
  for (const TTagTextField& f : TagTextFields())
    tag[QString::fromLatin1(f.Name)] = d.*f.Member;
  return tag;
}

void PrintLine(const QJsonObject& o)
{
  std::fputs(QJsonDocument(o).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputc('\n', stdout);
}

// A message as a terminal and a log show it: the library breaks its
// messages' lines with "\r\n" (as the program's message boxes want them),
// a line here ends with "\n" alone. Links are named as the files given.
QString MessageText(const QString& Text)
{
  QString text = FileNames().Unlinked(Text);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(u'\r', u'\n');
  return text;
}

// An error on standard error, named as the tool's as every command-line
// program's errors are.
void Fail(const QString& text)
{
  std::fputs(("lytag: " + MessageText(text)).toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}

bool ParseBool(const QString& v, bool& out)
{
  const QString l = v.trimmed().toLower();
  if (l == u"1" || l == u"true" || l == u"yes") { out = true; return true; }
  if (l == u"0" || l == u"false" || l == u"no" || l.isEmpty()) { out = false; return true; }
  return false;
}

// A usage error: exit status 2 rather than 1.
constexpr int UsageError = 2;

// A usage error: what is wrong and where to read more, on standard error,
// status 2 (the whole usage would bury the one line that matters).
int UsageFault(const QString& What)
{
  Fail(What);
  std::fputs("Try 'lytag --help' for more information.\n", stderr);
  return UsageError;
}

// The numbers the record holds: a rating of 0 (unrated) to 5 stars, and a
// media kind of one byte (what an MP4 file can hold of it is checked with the
// file's other number forms).
struct TNumberField {
  const char* Name;
  int Min, Max;
};
constexpr TNumberField NumberFields[] = {{"Rating", 0, 5}, {"VideoKind", 0, 255}};
constexpr const char* FlagFields[] = {"PartOfACompilation", "Podcast", "TagExists"};

QStringList FieldNames()
{
  QStringList names;
  for (const TTagTextField& f : TagTextFields())
    names << QString::fromLatin1(f.Name);
  for (const TSortingTextField& f : SortingTextFields())
    names << QStringLiteral("Sorting.") + QString::fromLatin1(f.Name);
  for (const TNumberField& f : NumberFields)
    names << QString::fromLatin1(f.Name);
  for (const char* f : FlagFields)
    names << QString::fromLatin1(f);
  names << QStringLiteral("Cover");
  return names;
}

int Fields()
{
  for (const QString& name : FieldNames())
    std::printf("%s\n", name.toUtf8().constData());
  return 0;
}

bool IsFieldName(const QString& name) { return FieldNames().contains(name); }

bool SetField(TFileTagData& d, const QString& name, const QString& value, QString& error)
{
  for (const TTagTextField& f : TagTextFields())
    if (name == QLatin1String(f.Name)) {
      d.*f.Member = value;
      return true;
    }
  if (name.startsWith(QStringLiteral("Sorting."))) {
    const QString sub = name.mid(8);
    for (const TSortingTextField& f : SortingTextFields())
      if (sub == QLatin1String(f.Name)) {
        d.Sorting.*f.Member = value;
        return true;
      }
  }
  bool ok = true;
  if (name == u"Rating" || name == u"VideoKind") {
    const TNumberField& f = NumberFields[name == u"Rating" ? 0 : 1];
    const int n = value.trimmed().toInt(&ok);
    if (ok && (n < f.Min || n > f.Max)) {
      error = QStringLiteral("%1 must be %2 to %3, not %4").arg(name).arg(f.Min).arg(f.Max).arg(value);
      return false;
    }
    if (ok)
      (name == u"Rating" ? d.Rating : d.VideoKind) = n;
  } else if (name == u"PartOfACompilation") {
    ok = ParseBool(value, d.PartOfACompilation);
  } else if (name == u"Podcast") {
    ok = ParseBool(value, d.Podcast);
  } else if (name == u"TagExists") {
    ok = ParseBool(value, d.TagExists);
  } else {
    error = QStringLiteral("unknown field: %1").arg(name);
    return false;
  }
  if (!ok)
    error = QStringLiteral("bad value for %1: %2").arg(name, value);
  return ok;
}

int Dump(const QStringList& files, const TTagging& tagging)
{
  int rc = 0;
  for (const QString& file : files) {
    TFileTagData data;
    QJsonObject line{{QStringLiteral("path"), FileNames().Shown(file)}};
    const bool known = FileExtensionInList(file, SupportedExtensions(tagging.Options));
    const TTagResult read = tagging.Read(data, file);
    if (!known || !read.Message.isEmpty()) {
      line[QStringLiteral("ok")] = false;
      line[QStringLiteral("error")] = known ? MessageText(read.Message) : QStringLiteral("unsupported file type");
      rc = 1;
    } else {
      line[QStringLiteral("ok")] = true;
      line[QStringLiteral("tag")] = TagToJson(data);
    }
    PrintLine(line);
  }
  return rc;
}

// A value the file's format would keep as another number, or as none (the
// writers' rules for what the windows take as typed), is refused as the
// record's own limits are.
bool FitsFormat(const QString& file, const QString& name, const QString& value, const TTagging& tagging,
                QString& error)
{
  const std::optional<TNumberForm> form = NumberFormOf(GroupOf(file, tagging.Options), name);
  if (!form || FitsNumberForm(*form, value))
    return true;
  const QString files = QStringLiteral(".%1 files").arg(QFileInfo(FileNames().Shown(file)).suffix().toLower());
  if (form->Max < 0)
    error = QStringLiteral("%1 must be a whole number (digits only) in %2, not %3").arg(name, files, value);
  else
    error = QStringLiteral("%1 must be %2 from 0 to %3 in %4, not %5")
                .arg(name, form->Pair ? QStringLiteral("N or N/T with whole numbers") : QStringLiteral("a whole number"))
                .arg(form->Max)
                .arg(files, value);
  return false;
}

int Write(const QString& file, const QStringList& assignments, const TTagging& tagging)
{
  // Every assignment is checked, and the picture read, before the file is
  // opened: a mistyped command line never reaches the file.
  if (assignments.isEmpty())
    return UsageFault(QStringLiteral("write: no Name=Value given (lytag fields lists the names)"));
  QList<std::pair<QString, QString>> fields;
  std::optional<QByteArray> cover;
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf(u'=');
    if (eq <= 0)
      return UsageFault(QStringLiteral("expected Name=Value, got: %1").arg(a));
    const QString name = a.left(eq), value = a.mid(eq + 1);
    if (!IsFieldName(name))
      return UsageFault(QStringLiteral("unknown field: %1 (lytag fields lists the names)").arg(name));
    if (name == u"Cover") {
      cover = QByteArray();
      if (value.isEmpty())
        continue;
      QFile f(value);
      // Not a device or a pipe: they may never end.
      if (!QFileInfo(value).isFile()) {
        Fail(QStringLiteral("cannot read picture %1: %2").arg(value, NotARegularFileText()));
        return 1;
      }
      if (!f.open(QIODevice::ReadOnly)) {
        Fail(QStringLiteral("cannot read picture %1: %2").arg(value, f.errorString()));
        return 1;
      }
      *cover = f.readAll();
      // A cover is a picture by its content, whatever its name says.
      if (DetectCoverImageType(*cover) == citUnknown) {
        Fail(QStringLiteral("Cover: %1 is no JPEG, PNG, GIF or BMP picture").arg(value));
        return UsageError;
      }
      continue;
    }
    // A value the record or the file's format cannot hold (Rating=9, an
    // MP4 file's TrackNr=abc) is refused here too.
    TFileTagData scratch;
    QString error;
    if (!SetField(scratch, name, value, error) || !FitsFormat(file, name, value, tagging, error)) {
      Fail(error);
      return UsageError;
    }
    fields.append({name, value});
  }
  if (!FileExtensionInList(file, SupportedExtensions(tagging.Options))) {
    Fail(QStringLiteral("unsupported file type: %1").arg(file));
    return 1;
  }
  // The fields not given keep what the file holds now: no other writer of
  // ours may change it between this read and the write.
  TTagFileLock lock(file, TTagFileLock::TRole::SaveOwner);
  if (!lock.Problem().isEmpty()) {
    Fail(FailedToWriteFileText(file, lock.Problem()));
    return 1;
  }
  TFileTagData data;
  QByteArray stored;
  const TTagResult read = tagging.Read(data, file, &stored);
  if (!read.Message.isEmpty()) {
    Fail(read.Message);
    return 1;
  }
  for (const auto& [name, value] : fields) {
    QString error;
    SetField(data, name, value, error); // checked above
  }
  const TTagResult written = tagging.Write(data, file, cover ? &*cover : nullptr);
  if (!written) {
    lock.Rollback();
    Fail(written.Message.isEmpty() ? QStringLiteral("write failed: %1").arg(file) : written.Message);
    return 1;
  }
  try {
    lock.Commit();
  } catch (const ETagError& e) {
    Fail(e.Message());
    return 1;
  }
  return 0;
}

int Delete(const QString& file, const TTagging& tagging)
{
  const TTagResult deleted = tagging.Delete(file);
  if (!deleted) {
    Fail(deleted.Message.isEmpty() ? QStringLiteral("delete failed: %1").arg(file) : deleted.Message);
    return 1;
  }
  return 0;
}

int Bench(const QString& dir, const TTagging& tagging)
{
  if (!QFileInfo(dir).isDir()) {
    Fail(QStringLiteral("not a folder: %1").arg(dir));
    return 1;
  }
  QElapsedTimer timer;
  timer.start();
  qint64 files = 0;
  const QString extensions = SupportedExtensions(tagging.Options);
  QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
  TFileTagData data;
  QByteArray cover;
  while (it.hasNext()) {
    const QString path = it.next();
    if (!FileExtensionInList(path, extensions))
      continue;
    tagging.Read(data, path, &cover, true);
    ++files;
  }
  const double seconds = timer.nsecsElapsed() / 1e9;
  std::printf("files %lld seconds %.3f files_per_s %.1f\n", static_cast<long long>(files), seconds,
              seconds > 0 ? files / seconds : 0.0);
  return 0;
}

// The options of rename and name-to-tag: -n or --dry-run before the mask;
// "--" ends the options (for a mask that starts with "-").
struct TActOptions {
  bool DryRun = false;
  QStringList Operands;
  QString UnknownOption; // the first argument that looked like an option and was none
};

TActOptions ParseActOptions(const QStringList& args)
{
  TActOptions o;
  qsizetype i = 0;
  for (; i < args.size(); ++i) {
    const QString& a = args[i];
    if (a == u"-n" || a == u"--dry-run") {
      o.DryRun = true;
    } else if (a == u"--") {
      ++i;
      break;
    } else if (a.startsWith(u'-') && a.size() > 1) {
      o.UnknownOption = a;
      break;
    } else {
      break;
    }
  }
  o.Operands = args.mid(i);
  return o;
}

// Reads the tags of file (a name TFileNames gave) into a list row the way
// the file list does; the reason when the file cannot be read. The row
// names the file by the text the user sees, which the masks cut and build
// on; the file itself is read (and written) through file.
QString ReadRow(const QString& file, const TTagging& tagging, TTreeData& row)
{
  const QFileInfo info(FileNames().Shown(file));
  row.IsFile = true;
  row.FullFileName = info.absoluteFilePath();
  row.FileName = info.fileName();
  if (!QFileInfo(file).isFile())
    return QStringLiteral("no such file");
  if (!FileExtensionInList(file, SupportedExtensions(tagging.Options)))
    return QStringLiteral("unsupported file type");
  TId3v1Tag v1;
  const TTagResult read = tagging.Read(row.FileTagData, file, nullptr, true, &v1);
  if (!read.Message.isEmpty())
    return read.Message;
  if (HasId3v1Extension(row.FileName))
    row.Id3v1Tag = v1;
  return {};
}

// The whole name, as the system's bytes, of a file whose name has no text
// form, in its folder as the row names it; empty when that folder has no
// text form either (a new name is made as text in it).
QByteArray NativeInRowFolder(const QByteArray& native, const TTreeData& row)
{
  const qsizetype slash = native.lastIndexOf('/');
  const QByteArray folder = native.left(slash);
  if (QFile::encodeName(QFile::decodeName(folder)) != folder)
    return {};
  return QFile::encodeName(QFileInfo(row.FullFileName).path()) + native.mid(slash);
}

int Rename(const TActOptions& act, const TTagging& tagging)
{
  const QString mask = act.Operands[0];
  const QStringList files = act.Operands.mid(1);
  if (TrimControl(mask).isEmpty()) {
    Fail(QStringLiteral("empty mask"));
    return 1;
  }
  int rc = 0;
  int nr = 0;
  TFileNameFormatterOptions options;
  options.SelectedFilesCount = int(files.size());
  options.WriteOptions = tagging.Options;
  TRenameUndoLog log;
  // What a dry run has seen: the names it gave and the names it freed, so
  // that clashes inside one run show as they would happen.
  QSet<QString> given, freed;
  const auto taken = [&](const QString& Path, const QString& Own) {
    if (Path.compare(Own, Qt::CaseInsensitive) == 0)
      return false;
    return given.contains(Path) || (QFileInfo::exists(Path) && !freed.contains(Path));
  };
  for (const QString& file : files) {
    ++nr; // a file that cannot be renamed uses its number up all the same
    QJsonObject line{{QStringLiteral("path"), FileNames().Shown(file)}};
    const auto skip = [&](const QString& Reason) {
      line[QStringLiteral("status")] = QStringLiteral("skipped");
      line[QStringLiteral("reason")] = MessageText(Reason);
      rc = 1;
    };
    TTreeData row;
    const QString unreadable = ReadRow(file, tagging, row);
    const QString target = unreadable.isEmpty() ? GetNewFilenameForNode(row, nr, mask, options) : QString();
    const QByteArray native = FileNames().Native(file);
    const QByteArray old = native.isEmpty() ? QByteArray() : NativeInRowFolder(native, row);
    if (!unreadable.isEmpty()) {
      skip(unreadable);
    } else if (target == RenameFailureText()) {
      skip(target);
    } else if (!native.isEmpty() && old.isEmpty()) {
      skip(QStringLiteral("the name of its folder is not valid in the file-name encoding"));
    } else if (native.isEmpty() ? target == row.FullFileName : QFile::encodeName(target) == old) {
      line[QStringLiteral("new")] = target;
      line[QStringLiteral("status")] = QStringLiteral("unchanged");
    } else if (act.DryRun) {
      QString free = target;
      const QString suffix = QFileInfo(target).suffix();
      const QString ext = suffix.isEmpty() ? QString() : u'.' + suffix;
      for (int n = 1; taken(free, row.FullFileName); ++n)
        free = target.left(target.size() - ext.size()) + QStringLiteral(" (%1)").arg(n) + ext;
      given.insert(free);
      freed.insert(row.FullFileName);
      line[QStringLiteral("new")] = free;
      line[QStringLiteral("status")] = QStringLiteral("preview");
    } else {
      // A name without a text form is moved by its bytes.
      TFileRenamer renamer;
      QString reason;
      renamer.ShowError = [&reason](const QString& Text) { reason = Text; };
      QString final;
      const TRenameStatus status = renamer.RenameOne(row.FullFileName, target, false, log, &final, old);
      if (status == TRenameStatus::Renamed) {
        line[QStringLiteral("new")] = final;
        line[QStringLiteral("status")] = QStringLiteral("renamed");
      } else if (status == TRenameStatus::Unchanged) {
        line[QStringLiteral("new")] = row.FullFileName;
        line[QStringLiteral("status")] = QStringLiteral("unchanged");
      } else {
        line[QStringLiteral("new")] = target;
        skip(reason.isEmpty() ? QStringLiteral("not renamed") : reason);
      }
    }
    PrintLine(line);
  }
  return rc;
}

// Whether Name is a music file: by its extension (or its link target's) or
// by what its first bytes hold.
bool IsMusicFile(const QString& name, const TTagging& tagging)
{
  const QString extensions = SupportedExtensions(tagging.Options);
  const QString target = QFileInfo(name).canonicalFilePath();
  if (FileExtensionInList(name, extensions) || (!target.isEmpty() && FileExtensionInList(target, extensions)))
    return true;
  TReadFile file;
  if (!file.Open(name, TReadFile::TUse::HeadOnly))
    return false;
  try {
    return SniffContentKind(file) != TContentKind::Unknown;
  } catch (const ETagError&) {
    return false;
  }
}

// An OUT forgotten (lytag export csv *.mp3) makes the first file OUT: an
// OUT that is one of the files or any other music file is refused before
// anything is read or written.
QString RefusedExportTarget(const QString& out, const QStringList& files, const TTagging& tagging)
{
  const QString path = QFileInfo(out).absoluteFilePath();
  for (const QString& file : files)
    if (QFileInfo(file).absoluteFilePath() == path || SameFile(file, out))
      return QStringLiteral("export: OUT is one of the files: %1").arg(out);
  if (QFileInfo::exists(out) && IsMusicFile(out, tagging))
    return QStringLiteral("export: OUT is a music file: %1").arg(out);
  return {};
}

int Export(const QString& format, const QString& out, const QStringList& files, const TTagging& tagging)
{
  static const QStringList formats{QStringLiteral("csv"),  QStringLiteral("tsv"), QStringLiteral("html"),
                                   QStringLiteral("xml"),  QStringLiteral("xls"), QStringLiteral("xlsx")};
  if (!formats.contains(format)) {
    return UsageFault(QStringLiteral("unknown export format: %1").arg(format));
  }
  if (const QString refused = RefusedExportTarget(out, files, tagging); !refused.isEmpty())
    return UsageFault(refused);
  std::vector<TExportRow> rows;
  int rc = 0;
  for (const QString& file : files) {
    TExportRow row;
    row.FullFileName = file;
    QByteArray cover;
    QString failure;
    if (!FileExtensionInList(file, SupportedExtensions(tagging.Options)))
      failure = QStringLiteral("unsupported file type");
    else
      failure = tagging.Read(row.FileTagData, file, &cover, true).Message;
    if (!failure.isEmpty()) {
      Fail(QStringLiteral("%1: %2").arg(file, failure));
      rc = 1;
      continue;
    }
    QDateTime created, modified;
    if (GetFileTimes(created, modified, file)) {
      row.FileCreationTime = created.isValid() ? created.toMSecsSinceEpoch() : 0;
      row.FileLastWriteTime = modified.toMSecsSinceEpoch();
    }
    rows.push_back(row);
  }
  std::optional<QByteArray> content;
  if (format == u"csv")
    content = BuildCsvExport(rows, AllExportItems());
  else if (format == u"tsv")
    content = BuildTabTextExport(rows, AllExportItems());
  else if (format == u"html")
    content = BuildHtmlExport(rows, false);
  else if (format == u"xml")
    content = BuildXmlExport(rows, AllExportItems());
  else if (format == u"xlsx")
    content = BuildXlsxExport(rows);
  else {
    try {
      content = BuildXlsExport(rows);
    } catch (const std::runtime_error& e) {
      Fail(QString::fromLocal8Bit(e.what()));
      return 1;
    }
  }
  QString error;
  if (!content || !SaveExportFile(out, *content, &error)) {
    Fail(error);
    return 1;
  }
  return rc;
}

int NameToTag(const TActOptions& act, const TTagging& tagging)
{
  const QString mask = act.Operands[0];
  if (mask.trimmed().isEmpty()) {
    Fail(QStringLiteral("empty mask"));
    return 1;
  }
  TNameToTagOptions options;
  options.Mask = mask;
  options.ReplaceUnderscores = true;
  options.TextRules = tagging.Options;
  int rc = 0;
  for (const QString& file : act.Operands.mid(1)) {
    QJsonObject line{{QStringLiteral("path"), FileNames().Shown(file)}};
    TTreeData row;
    QString reason = ReadRow(file, tagging, row);
    std::optional<TFileTagData> record;
    if (reason.isEmpty()) {
      record = NameToTagRecord(row, options);
      for (const TNameToTagField& f : NameToTagFields())
        if (mask.contains(QLatin1String(f.Code)))
          for (const TTagTextField& t : TagTextFields())
            if (t.Member == f.Member)
              line[QString::fromLatin1(t.Name)] = (*record).*f.Member;
      if (!act.DryRun) {
        const TTagResult written = tagging.Write(*record, file, nullptr);
        if (!written)
          reason = written.Message.isEmpty() ? QStringLiteral("write failed") : written.Message;
      }
    }
    if (!reason.isEmpty()) {
      line[QStringLiteral("status")] = QStringLiteral("skipped");
      line[QStringLiteral("reason")] = MessageText(reason);
      rc = 1;
    } else {
      line[QStringLiteral("status")] = act.DryRun ? QStringLiteral("preview") : QStringLiteral("written");
    }
    PrintLine(line);
  }
  return rc;
}

// The commands and what each takes, for the help and for the usage error of
// a command given the wrong arguments.
struct TCommandUsage {
  const char* Command;
  const char* Operands;
  const char* Note;
};
constexpr TCommandUsage CommandUsages[] = {
    {"dump", "FILE...", ""},
    {"write", "FILE Name=Value...", "Cover=PICTURE sets the cover, Cover= removes it"},
    {"delete", "FILE", ""},
    {"fields", "", "the names write accepts"},
    {"bench", "DIR", ""},
    {"rename", "[-n|--dry-run] MASK FILE...", ""},
    {"name-to-tag", "[-n|--dry-run] MASK FILE...", ""},
    {"export", "csv|tsv|html|xml|xls|xlsx OUT FILE...", ""},
};

QString CommandSynopsis(const TCommandUsage& Usage)
{
  QString line = QStringLiteral("lytag ") + QLatin1String(Usage.Command);
  if (*Usage.Operands)
    line += u' ' + QLatin1String(Usage.Operands);
  return line;
}

QString UsageText()
{
  QString text;
  for (const TCommandUsage& u : CommandUsages) {
    QString line = (text.isEmpty() ? QStringLiteral("usage: ") : QStringLiteral("       ")) + CommandSynopsis(u);
    if (*u.Note)
      line = line.leftJustified(37) + QStringLiteral("  (") + QLatin1String(u.Note) + u')';
    text += line + u'\n';
  }
  return text + QStringLiteral("       lytag --help | --version\n"
                               "\"--\" ends the options: a FILE or MASK after it may begin with \"-\".\n"
                               "Exit status: 0 done, 1 a file could not be read or written (standard output too),\n"
                               "2 a usage error or a value the file cannot hold.\n");
}

// A known command with the wrong arguments: its own usage line.
int CommandUsageFault(const QString& Command)
{
  for (const TCommandUsage& u : CommandUsages)
    if (Command == QLatin1String(u.Command))
      return UsageFault(QStringLiteral("usage: ") + CommandSynopsis(u));
  return UsageFault(QStringLiteral("unknown command: %1").arg(Command));
}

// Standard output is checked once, at the end, for every command: output
// lost to a full disk or a closed file is a failure, never a success.
int OutputChecked(int rc)
{
  errno = 0;
  const bool flushed = std::fflush(stdout) == 0;
  const int error = errno;
  if (flushed && !std::ferror(stdout))
    return rc;
  Fail(QStringLiteral("cannot write to standard output: %1")
           .arg(error ? SystemErrorText(error) : QStringLiteral("write error")));
  return rc == 0 ? 1 : rc;
}

int Run(int argc, char** argv)
{
  // The system's bytes, not the application's text: see TFileNames.
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QFile::decodeName(argv[i]);
  // The options before the command; "--" ends them.
  qsizetype at = 0;
  for (; at < args.size(); ++at) {
    const QString& a = args[at];
    if (a == u"--") {
      ++at;
      break;
    }
    if (a == u"--help" || a == u"-h") {
      std::fputs(UsageText().toLocal8Bit().constData(), stdout);
      return 0;
    }
    if (a == u"--version") {
      std::printf("lytag %s\n", LYRANO_VERSION);
      return 0;
    }
    if (a.startsWith(u'-') && a.size() > 1)
      return UsageFault(QStringLiteral("unknown option: %1").arg(a));
    break;
  }
  if (at >= args.size()) {
    QStringList commands;
    for (const TCommandUsage& u : CommandUsages)
      commands << QLatin1String(u.Command);
    return UsageFault(QStringLiteral("no command given (%1)").arg(commands.join(QStringLiteral(", "))));
  }
  const QString cmd = args[at];
  const bool takesOptions = cmd == u"rename" || cmd == u"name-to-tag";
  // The command's arguments with their places in argv. A command without
  // options of its own drops a first "--" (so a FILE may begin with "-");
  // rename and name-to-tag read theirs themselves.
  QStringList rest;
  QList<int> argvIndex;
  bool ended = takesOptions;
  for (qsizetype i = at + 1; i < args.size(); ++i) {
    if (!ended && args[i] == u"--") {
      ended = true;
      continue;
    }
    rest << args[i];
    argvIndex << int(i + 1);
  }
  const auto files = [&](qsizetype From, qsizetype To) {
    for (qsizetype i = From; i <= To && i < rest.size(); ++i)
      rest[i] = FileNames().Take(argv[argvIndex[i]]);
  };
  if (cmd == u"dump" || cmd == u"delete")
    files(0, rest.size() - 1);
  else if (cmd == u"write")
    files(0, 0);
  // The program's default options; failures are printed, never asked about.
  const TTagging tagging;
  if (cmd == u"fields")
    return rest.isEmpty() ? Fields() : CommandUsageFault(cmd);
  if (cmd == u"dump")
    return !rest.isEmpty() ? Dump(rest, tagging) : CommandUsageFault(cmd);
  if (cmd == u"write")
    return !rest.isEmpty() ? Write(rest[0], rest.mid(1), tagging) : CommandUsageFault(cmd);
  if (cmd == u"delete")
    return rest.size() == 1 ? Delete(rest[0], tagging) : CommandUsageFault(cmd);
  if (cmd == u"bench")
    return rest.size() == 1 ? Bench(rest[0], tagging) : CommandUsageFault(cmd);
  if (takesOptions) {
    TActOptions act = ParseActOptions(rest);
    if (!act.UnknownOption.isEmpty())
      return UsageFault(QStringLiteral("unknown option: %1").arg(act.UnknownOption));
    if (act.Operands.size() < 2)
      return CommandUsageFault(cmd);
    // The files behind the mask.
    const qsizetype mask = rest.size() - act.Operands.size();
    files(mask + 1, rest.size() - 1);
    act.Operands = rest.mid(mask);
    return cmd == u"rename" ? Rename(act, tagging) : NameToTag(act, tagging);
  }
  if (cmd == u"export")
    return rest.size() >= 3 ? Export(rest[0], rest[1], rest.mid(2), tagging) : CommandUsageFault(cmd);
  return UsageFault(QStringLiteral("unknown command: %1").arg(cmd));
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  return OutputChecked(Run(argc, argv));
}
