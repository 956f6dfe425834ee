#pragma once
// Folder trees for the file-list tests. A fixture file's content is a few
// "Field=Value" lines that the fake reader turns into its tag, so loading,
// sorting and summaries are tested apart from the format readers.

#include "core/filelist/file_list_model.h"
#include "tests/common/test_util.h"

#include <QDir>
#include <QFile>

#include <atomic>

namespace lytest {

inline void MakeFile(const QString& Path, const QString& Content = QString())
{
  QDir().mkpath(Path.left(Path.lastIndexOf(u'/')));
  WriteFileBytes(Path, Content.toUtf8());
}

inline bool FakeReadTag(TFileTagData& Data, const QString& FileName, TId3v1Tag* = nullptr)
{
  Data = TFileTagData();
  const QString text = QString::fromUtf8(ReadFileBytes(FileName));
  for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts)) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
      continue;
    const QString key = line.left(eq), value = line.mid(eq + 1);
    TFileProperties& p = Data.FileProperties;
    if (key == u"Bitrate")
      p.Bitrate = value.toInt();
    else if (key == u"Duration")
      p.Duration = value.toInt();
    else if (key == u"Size")
      p.FileSize = value.toLongLong();
    else if (key == u"Rating")
      Data.Rating = value.toInt();
    else if (key == u"Compilation")
      Data.PartOfACompilation = value == u"1";
    else if (key == u"Cover")
      Data.CoverImageProperties.IsExists = value == u"1";
    else if (key == u"Fail")
      return false;
    else
      for (const TTagTextField& f : TagTextFields())
        if (key == QLatin1StringView(f.Name))
          Data.*(f.Member) = value;
  }
  Data.TagExists = true;
  return true;
}

// One row as the list shows it after a load, for comparing two loads.
inline QString RowSnapshot(const TFileListNode* Node)
{
  const TTreeData& d = Node->Data;
  const TFileTagData& t = d.FileTagData;
  const TFileProperties& p = t.FileProperties;
  QStringList parts{d.IsFile ? QStringLiteral("file") : QStringLiteral("folder"), d.FullFileName, d.FileSubFolder,
                    QString::number(d.TagProcessed), d.ReadError, QString::number(t.TagExists)};
  for (const TTagTextField& f : TagTextFields())
    parts << t.*(f.Member);
  parts << QString::number(p.Duration) << QString::number(p.Bitrate) << QString::number(p.FileSize)
        << QString::number(d.Id3v1Tag.TagExist) << d.Id3v1Tag.Title;
  return parts.join(u'|');
}

// Every row of the model in tree order (hidden rows too), one line each.
inline QStringList ModelSnapshot(const TMusicFilesModel& Model)
{
  QStringList rows;
  for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
    rows << RowSnapshot(n);
  return rows;
}

// A model set up for tests: fake reader, no window, every file mode. The
// reads run on the model's reading threads (as many as the machine has cores)
// unless a test asks for one.
struct TTestModel {
  TMusicFilesModel Model;
  std::atomic<int> Reads{0};
  // Called on the reading thread with the number of reads so far.
  std::function<void(int)> AfterRead;
  explicit TTestModel(TPrevWorkMode Mode = pwmALL)
  {
    Model.ProcessEvents = nullptr;
    Model.ReadTag = [this](TFileTagData& Data, const QString& FileName, TId3v1Tag*) {
      const bool ok = FakeReadTag(Data, FileName);
      const int reads = ++Reads;
      if (AfterRead)
        AfterRead(reads);
      return ok;
    };
    Model.SetWorkMode(Mode);
  }
  TFileListNode* Top(int Row) const { return Model.Root()->Children.at(size_t(Row)).get(); }
  QStringList TopNames() const
  {
    QStringList names;
    for (const auto& c : Model.Root()->Children)
      names << c->Data.FileName;
    return names;
  }
  QStringList ShownNames(const TFileListNode* Parent = nullptr) const
  {
    QStringList names;
    for (const TFileListNode* c : (Parent ? Parent : Model.Root())->Shown)
      names << c->Data.FileName;
    return names;
  }
  TFileListNode* Find(const QString& Name) const
  {
    for (TFileListNode* n = Model.FirstNode(); n; n = Model.NextNode(n))
      if (n->Data.FileName == Name)
        return n;
    return nullptr;
  }
};

} // namespace lytest
