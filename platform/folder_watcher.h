#pragma once
// Watches a folder (optionally its tree of sub-folders) or one file for
// changes through inotify, and raises Changed on the UI thread 55 ms after the
// first change of a burst: a burst of changes gives one Changed.
//
// A tree is watched folder by folder, breadth first, up to MaxWatchedFolders
// folders (links to folders are not followed); folders made later inside a
// watched one join while there is room. A folder that cannot be watched gives
// no message: the watcher is started and never reports.

#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QSocketNotifier;

enum TFileNotifyOption : unsigned {
  foNotifyFilename = 1,
  foNotifyDirname = 2,
  foNotifyAttributes = 4,
  foNotifySize = 8,
  foNotifyLastWrite = 16,
  foNotifyLastAccess = 32,
  foNotifyCreation = 64,
  foNotifySecurity = 256,
};
using TFileNotifyOptions = unsigned;

class TFileNotification : public QObject {
  Q_OBJECT
public:
  explicit TFileNotification(QObject* Owner = nullptr);
  ~TFileNotification() override;

  bool Enabled() const { return FStarted; }
  void SetEnabled(bool Value);
  void Start();
  void Stop();

  bool Subtree() const { return FSubtree; }
  void SetSubtree(bool Value) { FSubtree = Value; }
  TFileNotifyOptions Options() const { return FOptions; }
  void SetOptions(TFileNotifyOptions Value) { FOptions = Value; }
  // Directory and FileName exclude each other: setting one to a new value
  // empties the other. Changes take effect at the next start.
  QString Directory() const { return FDirectory; }
  void SetDirectory(const QString& Value);
  QString FileName() const { return FFileName; }
  void SetFileName(const QString& Value);

  int MaxWatchedFolders = 2000;
  // The folders watched now (0 when stopped or nothing could be watched).
  int WatchedFolderCount() const { return static_cast<int>(FWatches.size()); }

signals:
  void Changed();

private:
  struct TSnapshot {
    bool Exists = false;
    qint64 Size = 0;
    qint64 LastWrite = 0;
    qint64 LastAccess = 0;
    qint64 Creation = 0;
    int Permissions = 0;
    bool operator==(const TSnapshot&) const = default;
  };
  static TSnapshot Snap(const QString& FileName);
  void AddWatch(const QString& Folder);
  void AddTree(const QString& Root);
  void ReadEvents();
  bool Counts(unsigned Mask, const QString& Name, bool IsDir);
  unsigned InotifyMask() const;

  bool FStarted = false;
  bool FSubtree = false;
  TFileNotifyOptions FOptions = foNotifyFilename | foNotifyDirname | foNotifyLastWrite;
  QString FDirectory;
  QString FFileName;
  QTimer FTimer;

  // While started.
  int FFd = -1;
  std::unique_ptr<QSocketNotifier> FNotifier;
  QHash<int, QString> FWatches; // watch descriptor -> folder
  bool FTreeMode = false;
  QString FWatchedName; // file mode: the file's name in its folder
  TSnapshot FSnapshot;
  unsigned FRunOptions = 0;
};
