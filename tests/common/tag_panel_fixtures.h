#pragma once
// Shared by the tests of the tag panel, the batch loops, the small dialogs
// and the start of the main window: one widget application, a private
// settings store, real MP3 files and mutagen's view of them.

#include "tests/common/test_app.h"
#include "core/filelist/file_list_model.h"
#include "core/settings/settings_store.h"
#include "tests/common/test_util.h"
#include "taglib/music_file.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QStandardPaths>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace lytest::tagpanel {

using lytest::App;

// The settings store of the program on a private folder for one test.
class TPrivateSettings {
public:
  TPrivateSettings()
  {
    QStandardPaths::setTestModeEnabled(true);
    ProgramSettings.Close();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FDir.Path());
  }
  ~TPrivateSettings() { ProgramSettings.Close(); }
  QString Path() const { return FDir.Path(); }

private:
  TTempDir FDir;
};

// A short silent MP3 (sox and lame), made once.
inline const QByteArray& SilentMp3()
{
  static const QByteArray bytes = SharedFixture(QStringLiteral("silent-0.3s-stereo-128k.mp3"), [] {
    TTempDir dir;
    const QString wav = dir.File("s.wav"), mp3 = dir.File("s.mp3");
    if (RunProgram("sox", {"-n", "-r", "44100", "-c", "2", wav, "trim", "0", "0.3"}).ExitCode != 0 ||
        RunProgram("lame", {"--silent", "-b", "128", wav, mp3}).ExitCode != 0)
      return QByteArray();
    return ReadFileBytes(mp3);
  });
  return bytes;
}

// Three silent MP3s, 1.mp3 to 3.mp3, in Folder, listed in Model and all
// selected: where a user stands before looking an album up.
// Path (its folders made) holding the silent MP3 with Tags written in.
inline void WriteTaggedMp3(const QString& Path, TFileTagData Tags)
{
  QDir().mkpath(QFileInfo(Path).path());
  WriteFileBytes(Path, SilentMp3());
  if (!lytest::WriteFileTagData(Tags, Path))
    ADD_FAILURE() << "cannot tag " << Path.toStdString();
}

inline void ListThreeSelectedMp3s(TMusicFilesModel& Model, const QString& Folder)
{
  Model.ProcessEvents = nullptr;
  for (const char* name : {"1.mp3", "2.mp3", "3.mp3"})
    WriteFileBytes(Folder + u'/' + QString::fromLatin1(name), SilentMp3());
  Model.SetWorkMode(pwmALL);
  Model.SetCurrentFolder(Folder);
  Model.MySelectAll();
}

// The tool button of Parent that runs Action (the tag panel's Save Tags and
// its other buttons), or nullptr.
inline QToolButton* ButtonOf(QWidget* Parent, QAction* Action)
{
  for (QToolButton* b : Parent->findChildren<QToolButton*>())
    if (b->defaultAction() == Action)
      return b;
  return nullptr;
}

// The MPEG frames of an MP3 file: the bytes between its ID3v2 tag and its
// ID3v1 tag (the audio must survive every write unchanged).
inline QByteArray MpegAudio(const QByteArray& File)
{
  qsizetype start = 0;
  if (File.startsWith("ID3") && File.size() >= 10) {
    const auto b = [&](int i) { return qsizetype(quint8(File[i]) & 0x7f); };
    start = 10 + (b(6) << 21 | b(7) << 14 | b(8) << 7 | b(9));
  }
  qsizetype end = File.size();
  if (end - start >= 128 && File.mid(end - 128, 3) == "TAG")
    end -= 128;
  return File.mid(start, end - start);
}

// A 128-byte ID3v1.1 tag.
inline QByteArray Id3v1Block(const char* Title, const char* Artist, const char* Album, quint8 Track)
{
  QByteArray b(128, '\0');
  b.replace(0, 3, "TAG");
  b.replace(3, int(qstrlen(Title)), Title);
  b.replace(33, int(qstrlen(Artist)), Artist);
  b.replace(63, int(qstrlen(Album)), Album);
  b.replace(93, 4, "1999");
  b[126] = char(Track);
  b[127] = char(255);
  return b;
}

// Another program's change of a file: mutagen sets its ID3v2 title to
// "Their Title".
inline void SetTitleAsAnotherProgram(const QString& File)
{
  const TRunResult r = RunPython(QStringLiteral(R"(
import sys
from mutagen.id3 import ID3, TIT2
t = ID3(sys.argv[1])
t.add(TIT2(encoding=3, text=['Their Title']))
t.save()
)"),
                                 {File});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
}

// mutagen's reading of the ID3v2 tag of a file: frame id to text, "APIC"
// present as "picture"; an empty object when there is no ID3v2 tag.
inline QJsonObject MutagenId3v2(const QString& File)
{
  const char* script = R"(
import json, sys
from mutagen.id3 import ID3, ID3NoHeaderError
out = {}
try:
    tag = ID3(sys.argv[1], load_v1=False)
    for key, frame in tag.items():
        name = key[:4]
        if name == 'APIC':
            out['APIC'] = 'picture'
        elif hasattr(frame, 'text'):
            out[name] = '/'.join(str(t) for t in frame.text)
except ID3NoHeaderError:
    pass
print(json.dumps(out))
)";
  const TRunResult r = RunPython(QString::fromLatin1(script), {File});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  return QJsonDocument::fromJson(r.Out).object();
}

} // namespace lytest::tagpanel
