// lytag: drives the tag library from the command line, for tests, benchmarks
// and reviewers.
//   lytag dump FILE...             one JSON object per line per file
//   lytag write FILE Name=Value... set fields and write (Cover=PATH, Cover=)
//   lytag delete FILE              remove the file's tags
//   lytag bench DIR                read every supported file under DIR
//   lytag rename MASK FILE...      the new path the mask gives each file (nothing is renamed)
//   lytag name-to-tag MASK FILE... the fields the mask cuts from each name (nothing is written)
//   lytag export csv|tsv|html|xml OUT FILE...
//                                  the tag list of the files exported with
//                                  every export-data item, as the export window writes it

#include "core/export/export_file.h"
#include "core/export/text_export.h"
#include "core/rename/mask_language.h"
#include "core/rename/name_to_tag.h"
#include "core/tagging/tag_operations.h"
#include "core/util/file_utils.h"
#include "taglib/id3v1/id3v1_tag.h"
#include "taglib/music_file.h"
#include "taglib/toolkit/file_lock.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QHash>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

// File names as the system gives them. A name that is not valid in the
// system's file-name encoding has no text form that leads back to it, so it
// is reached through a link of our own, in a private folder, that names it
// by its bytes; messages still show the name as given.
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
    return link;
  }
  // The name as the user gave it.
  QString Shown(const QString& Name) const { return FShown.value(Name, Name); }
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
      {QStringLiteral("Heigth"), double(c.Heigth)}};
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

void Fail(const QString& text)
{
  std::fputs(FileNames().Unlinked(text).toLocal8Bit().constData(), stderr);
  std::fputc('\n', stderr);
}

bool ParseBool(const QString& v, bool& out)
{
  const QString l = v.trimmed().toLower();
  if (l == u"1" || l == u"true" || l == u"yes") { out = true; return true; }
  if (l == u"0" || l == u"false" || l == u"no" || l.isEmpty()) { out = false; return true; }
  return false;
}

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
    const int n = value.toInt(&ok);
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
      line[QStringLiteral("error")] = known ? FileNames().Unlinked(read.Message) : QStringLiteral("unsupported file type");
      rc = 1;
    } else {
      line[QStringLiteral("ok")] = true;
      line[QStringLiteral("tag")] = TagToJson(data);
    }
    PrintLine(line);
  }
  return rc;
}

int Write(const QString& file, const QStringList& assignments, const TTagging& tagging)
{
  if (!FileExtensionInList(file, SupportedExtensions(tagging.Options))) {
    Fail(QStringLiteral("unsupported file type: %1").arg(file));
    return 1;
  }
  // The fields not given keep what the file holds now: no other writer of
  // ours may change it between this read and the write.
  const TTagFileLock lock(file);
  TFileTagData data;
  QByteArray cover;
  const TTagResult read = tagging.Read(data, file, &cover);
  if (!read.Message.isEmpty()) {
    Fail(read.Message);
    return 1;
  }
  bool coverGiven = false;
  for (const QString& a : assignments) {
    const qsizetype eq = a.indexOf(u'=');
    if (eq <= 0) {
      Fail(QStringLiteral("expected Name=Value, got: %1").arg(a));
      return 1;
    }
    const QString name = a.left(eq), value = a.mid(eq + 1);
    if (name == u"Cover") {
      coverGiven = true;
      cover.clear();
      if (!value.isEmpty()) {
        QFile f(value);
        if (!f.open(QIODevice::ReadOnly)) {
          Fail(QStringLiteral("cannot read picture %1: %2").arg(value, f.errorString()));
          return 1;
        }
        cover = f.readAll();
      }
      continue;
    }
    QString error;
    if (!SetField(data, name, value, error)) {
      Fail(error);
      return 1;
    }
  }
  const TTagResult written = tagging.Write(data, file, coverGiven ? &cover : nullptr);
  if (!written) {
    Fail(written.Message.isEmpty() ? QStringLiteral("write failed: %1").arg(file) : written.Message);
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

int Rename(const QString& mask, const QStringList& files, const TTagging& tagging)
{
  int rc = 0;
  int nr = 0;
  TFileNameFormatterOptions options;
  options.SelectedFilesCount = int(files.size());
  options.WriteOptions = tagging.Options;
  for (const QString& file : files) {
    TTreeData row;
    row.IsFile = true;
    row.FullFileName = QFileInfo(file).absoluteFilePath();
    row.FileName = QFileInfo(file).fileName();
    QJsonObject line{{QStringLiteral("path"), file}};
    ++nr;
    if (!QFileInfo(file).isFile()) {
      line[QStringLiteral("error")] = QStringLiteral("no such file");
      rc = 1;
      PrintLine(line);
      continue;
    }
    TId3v1Tag v1;
    tagging.Read(row.FileTagData, row.FullFileName, nullptr, true, &v1);
    if (HasId3v1Extension(row.FileName))
      row.Id3v1Tag = v1;
    const QString result = GetNewFilenameForNode(row, nr, mask, options);
    if (result == RenameFailureText()) {
      line[QStringLiteral("error")] = result;
      rc = 1;
    } else {
      line[QStringLiteral("new")] = result;
    }
    PrintLine(line);
  }
  return rc;
}

int Export(const QString& format, const QString& out, const QStringList& files, const TTagging& tagging)
{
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
  else {
    Fail(QStringLiteral("unknown export format: %1").arg(format));
    return 2;
  }
  QString error;
  if (!content || !SaveExportFile(out, *content, &error)) {
    Fail(error);
    return 1;
  }
  return rc;
}

int NameToTag(const QString& mask, const QStringList& files)
{
  if (mask.trimmed().isEmpty()) {
    Fail(QStringLiteral("empty mask"));
    return 1;
  }
  for (const QString& file : files) {
    TFileTagData parsed;
    GetTagInfoFromFileName(parsed, QFileInfo(file).absoluteFilePath(), mask, true);
    QJsonObject line{{QStringLiteral("path"), file}};
    for (const TNameToTagField& f : NameToTagFields())
      if (mask.contains(QLatin1String(f.Code)))
        for (const TTagTextField& t : TagTextFields())
          if (t.Member == f.Member)
            line[QString::fromLatin1(t.Name)] = parsed.*f.Member;
    PrintLine(line);
  }
  return 0;
}

int Usage()
{
  Fail(QStringLiteral("usage: lytag dump FILE... | write FILE Name=Value... | delete FILE | bench DIR | "
                      "rename MASK FILE... | name-to-tag MASK FILE... | export csv|tsv|html|xml OUT FILE..."));
  return 2;
}

} // namespace

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  // The system's bytes, not the application's text: see TFileNames.
  QStringList args;
  for (int i = 1; i < argc; ++i)
    args << QFile::decodeName(argv[i]);
  const auto files = [&](int From, int To) {
    for (int i = From; i <= To && i < argc; ++i)
      args[i - 1] = FileNames().Take(argv[i]);
  };
  if (!args.isEmpty() && (args[0] == u"dump" || args[0] == u"delete"))
    files(2, argc - 1);
  else if (!args.isEmpty() && args[0] == u"write")
    files(2, 2);
  if (args.isEmpty())
    return Usage();
  // The program's default options; failures are printed, never asked about.
  const TTagging tagging;
  const QString cmd = args[0];
  if (cmd == u"dump" && args.size() >= 2)
    return Dump(args.mid(1), tagging);
  if (cmd == u"write" && args.size() >= 2)
    return Write(args[1], args.mid(2), tagging);
  if (cmd == u"delete" && args.size() == 2)
    return Delete(args[1], tagging);
  if (cmd == u"bench" && args.size() == 2)
    return Bench(args[1], tagging);
  if (cmd == u"rename" && args.size() >= 3)
    return Rename(args[1], args.mid(2), tagging);
  if (cmd == u"name-to-tag" && args.size() >= 3)
    return NameToTag(args[1], args.mid(2));
  if (cmd == u"export" && args.size() >= 3)
    return Export(args[1], args[2], args.mid(3), tagging);
  return Usage();
}
