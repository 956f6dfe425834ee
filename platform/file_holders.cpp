/*
 * Lists the programs that hold a file open by matching device and inode. Each numeric /proc entry
 * other than this process is checked, and the first of its descriptors that resolves to the same
 * file is enough.
 */
#include "platform/file_holders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

// Linux has no lock registry: a program "holds" a file when one of its open
// descriptors refers to the same device and inode. Processes we may not look
// into are skipped.
QString GetFileLockingApplications(const QString& FileName)
{
  try {
    struct stat target {};
    // An empty name, or a file that cannot be stat'ed, gives an empty text.
    if (FileName.isEmpty() || ::stat(QFile::encodeName(FileName).constData(), &target) != 0)
      return {};
    const QString self = QString::number(::getpid());
    QStringList names;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
      bool numeric = false;
      pid.toUInt(&numeric);
      if (!numeric || pid == self)
        continue;
      const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
      const QStringList fds = QDir(fdDir).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
      bool holds = false;
      for (const QString& fd : fds) {
        struct stat st {};
        // stat follows the fd link to the open file itself; descriptors that no longer resolve are
        // passed over.
        if (::stat(QFile::encodeName(fdDir + u'/' + fd).constData(), &st) == 0 &&
            st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
          holds = true;
          break;
        }
      }
      if (!holds)
        continue;
      // The executable's file name is used when the exe link can be read. Otherwise the comm text
      // is used, and otherwise "process N".
      QString name = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid))).fileName();
      if (name.isEmpty()) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
          name = QString::fromLocal8Bit(comm.readAll()).trimmed();
      }
      if (name.isEmpty())
        name = QCoreApplication::translate("FileHolders", "process %1").arg(pid);
      // For example "vim (1234)"; the pid keeps two processes of the same program apart.
      names << QStringLiteral("%1 (%2)").arg(name, pid);
    }
    return names.join(u';');
  } catch (...) {
    return {};
  }
}
