/*
 * Runs inotify on one descriptor for each start. Start freezes the options and adds watches: the
 * file's folder in file mode, or the folder or its tree breadth first otherwise. A socket notifier
 * calls ReadEvents, which parses the events, adds watches for new folders in a tree, and asks
 * Counts whether each event matters. Any event that matters starts a single-shot timer, and
 * Changed is emitted when it fires. Stop closes the descriptor and drops every watch and any
 * pending Changed.
 */
#include "platform/folder_watcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSocketNotifier>

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <deque>

TFileNotification::TFileNotification(QObject* Owner) : QObject(Owner)
{
  FTimer.setSingleShot(true);
  // 55 ms after the first counted event, one Changed covers everything that arrived in the
  // meantime.
  FTimer.setInterval(55);
  connect(&FTimer, &QTimer::timeout, this, [this] { emit Changed(); });
}

TFileNotification::~TFileNotification()
{
  Stop();
}

void TFileNotification::SetEnabled(bool Value)
{
  if (Value == FStarted)
    return;
  if (Value)
    Start();
  else
    Stop();
}

void TFileNotification::SetDirectory(const QString& Value)
{
  if (Value == FDirectory)
    return;
  FDirectory = Value;
  // Setting one target empties the other, so a start watches one folder or one file, never both.
  FFileName.clear();
}

void TFileNotification::SetFileName(const QString& Value)
{
  if (Value == FFileName)
    return;
  FFileName = Value;
  FDirectory.clear();
}

unsigned TFileNotification::InotifyMask() const
{
  // Self events are always requested, so a watched folder that is deleted or moved is seen.
  unsigned m = IN_DELETE_SELF | IN_MOVE_SELF;
  if (FRunOptions & (foNotifyFilename | foNotifyDirname))
    m |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (FRunOptions & (foNotifyAttributes | foNotifySecurity))
    m |= IN_ATTRIB;
  if (FRunOptions & (foNotifySize | foNotifyLastWrite))
    m |= IN_MODIFY | IN_CLOSE_WRITE;
  if (FRunOptions & foNotifyLastAccess)
    m |= IN_ACCESS;
  if (FRunOptions & foNotifyCreation)
    m |= IN_CREATE | IN_MOVED_TO;
  // Folders made inside a watched tree must be seen to be watched too.
  if (FTreeMode)
    m |= IN_CREATE | IN_MOVED_TO;
  return m;
}

void TFileNotification::AddWatch(const QString& Folder)
{
  // Without a descriptor, or once the cap is reached, nothing is added and no error is reported.
  if (FFd < 0 || WatchedFolderCount() >= MaxWatchedFolders)
    return;
  const QByteArray path = QFile::encodeName(Folder);
  // IN_ONLYDIR fails on anything that is not a folder, and IN_DONT_FOLLOW does not follow a link.
  // A failed watch is simply left out of FWatches.
  const int wd = inotify_add_watch(FFd, path.constData(), InotifyMask() | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (wd >= 0)
    FWatches.insert(wd, Folder);
}

void TFileNotification::AddTree(const QString& Root)
{
  std::deque<QString> queue{Root};
  while (!queue.empty() && WatchedFolderCount() < MaxWatchedFolders) {
    const QString folder = queue.front();
    queue.pop_front();
    AddWatch(folder);
    if (!FSubtree)
      continue;
    // Hidden folders are included, but links to folders are skipped, so a link cannot lead back
    // into the tree.
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
    while (it.hasNext())
      queue.push_back(it.next());
  }
}

void TFileNotification::Start()
{
  if (FStarted)
    return;
  FStarted = true;
  // The options are copied here, so later SetOptions calls do not change a running watcher.
  FRunOptions = FOptions;
  FTreeMode = FFileName.isEmpty() && FSubtree;
  // The descriptor is non-blocking, so the read loop in ReadEvents ends when the queue is empty
  // instead of waiting.
  FFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // If inotify cannot start, FStarted stays true and the watcher never reports.
  if (FFd < 0)
    return;
  if (!FFileName.isEmpty()) {
    // One file: its folder, never the sub-folders, without the bits that
    // concern folders or security.
    FRunOptions &= ~(foNotifySecurity | foNotifyDirname);
    const QFileInfo fi(FFileName);
    FWatchedName = fi.fileName();
    // The baseline that Counts compares the file with.
    FSnapshot = Snap(FFileName);
    // The folder is watched rather than the file, so a file that is deleted, renamed or made again
    // is still seen by name.
    AddWatch(fi.absolutePath());
  } else if (!FDirectory.isEmpty()) {
    AddTree(FDirectory);
  }
  FNotifier = std::make_unique<QSocketNotifier>(FFd, QSocketNotifier::Read);
  connect(FNotifier.get(), &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

void TFileNotification::Stop()
{
  if (!FStarted)
    return;
  FStarted = false;
  FNotifier.reset();
  // After the close the watches cannot be used, so FWatches is cleared to match, and
  // WatchedFolderCount drops to 0.
  if (FFd >= 0)
    ::close(FFd); // removes every watch
  FFd = -1;
  FWatches.clear();
  // A pending Changed is dropped.
  FTimer.stop();
}

TFileNotification::TSnapshot TFileNotification::Snap(const QString& FileName)
{
  TSnapshot s;
  const QFileInfo fi(FileName);
  if (!fi.exists())
    return s;
  s.Exists = true;
  s.Size = fi.size();
  s.LastWrite = fi.lastModified().toMSecsSinceEpoch();
  s.LastAccess = fi.lastRead().toMSecsSinceEpoch();
  // 0 where the file system gives no birth time, so it always compares equal.
  s.Creation = fi.birthTime().isValid() ? fi.birthTime().toMSecsSinceEpoch() : 0;
  s.Permissions = static_cast<int>(fi.permissions());
  return s;
}

bool TFileNotification::Counts(unsigned Mask, const QString& Name, bool IsDir)
{
  // In file mode an event counts only if a selected property of the file really changed. With only
  // foNotifySize set, a touch changes only LastWrite and is ignored. Events on the folder itself
  // have no name and never match.
  if (!FFileName.isEmpty()) {
    if (Name != FWatchedName)
      return false;
    const TSnapshot fresh = Snap(FFileName);
    // Appearing or disappearing counts whatever options are set.
    bool differs = fresh.Exists != FSnapshot.Exists;
    if ((FRunOptions & foNotifyAttributes) && fresh.Permissions != FSnapshot.Permissions)
      differs = true;
    if ((FRunOptions & foNotifySize) && fresh.Size != FSnapshot.Size)
      differs = true;
    if ((FRunOptions & foNotifyLastWrite) && fresh.LastWrite != FSnapshot.LastWrite)
      differs = true;
    if ((FRunOptions & foNotifyLastAccess) && fresh.LastAccess != FSnapshot.LastAccess)
      differs = true;
    if ((FRunOptions & foNotifyCreation) && fresh.Creation != FSnapshot.Creation)
      differs = true;
    // The baseline moves only on a counted change, so the next event is compared against what was
    // last reported.
    if (differs)
      FSnapshot = fresh;
    return differs;
  }
  const unsigned nameEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
  if (Mask & nameEvents) {
    if ((FRunOptions & foNotifyDirname) && IsDir)
      return true;
    if ((FRunOptions & foNotifyFilename) && !IsDir)
      return true;
    if ((FRunOptions & foNotifyCreation) && (Mask & (IN_CREATE | IN_MOVED_TO)))
      return true;
  }
  if ((Mask & IN_ATTRIB) && (FRunOptions & (foNotifyAttributes | foNotifySecurity)))
    return true;
  if ((Mask & (IN_MODIFY | IN_CLOSE_WRITE)) && (FRunOptions & (foNotifySize | foNotifyLastWrite)))
    return true;
  if ((Mask & IN_ACCESS) && (FRunOptions & foNotifyLastAccess))
    return true;
  // Losing a watched folder counts only for folder-name watching.
  if (Mask & (IN_DELETE_SELF | IN_MOVE_SELF))
    return (FRunOptions & foNotifyDirname) != 0;
  return false;
}

void TFileNotification::ReadEvents()
{
  // Aligned so the casts to inotify_event below read correctly aligned records.
  alignas(inotify_event) char buffer[16384];
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(FFd, buffer, sizeof buffer);
    if (n <= 0)
      break;
    for (ssize_t off = 0; off + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
      const auto* ev = reinterpret_cast<const inotify_event*>(buffer + off);
      // Each record is the fixed header plus len bytes of padded name; a record cut off at the end
      // of the buffer is not read.
      const ssize_t size = static_cast<ssize_t>(sizeof(inotify_event)) + ev->len;
      if (off + size > n)
        break;
      const QString name = ev->len ? QFile::decodeName(QByteArray(ev->name)) : QString();
      const bool isDir = (ev->mask & IN_ISDIR) != 0;
      // The kernel sends IN_IGNORED when a watch goes away, so its entry is dropped, which frees
      // room under MaxWatchedFolders.
      if (ev->mask & IN_IGNORED) {
        FWatches.remove(ev->wd);
      } else {
        // A folder made or moved into the tree is added together with its own sub-folders, within
        // the cap.
        if (FTreeMode && isDir && (ev->mask & (IN_CREATE | IN_MOVED_TO)) && FWatches.contains(ev->wd))
          AddTree(FWatches.value(ev->wd) + QLatin1Char('/') + name);
        if (Counts(ev->mask, name, isDir))
          changed = true;
      }
      off += size;
    }
  }
  // A running timer is left alone: one Changed per burst.
  if (changed && !FTimer.isActive())
    FTimer.start();
}

// Compiled here rather than in the library's one moc object, so a program
// that uses only other parts of the library does not link what this needs.
#include "moc_folder_watcher.cpp"
