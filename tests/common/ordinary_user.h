#pragma once
// Root may write anywhere: a test that needs a folder the user cannot write
// to runs that part as an ordinary user (nobody) when it runs as root,
// giving that user the trees it works on. As an ordinary user it does
// nothing.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>

namespace lytest {

struct TAsOrdinaryUser {
  bool Dropped = false;
  explicit TAsOrdinaryUser(const QStringList& Trees)
  {
    if (::geteuid() != 0)
      return;
    const uid_t nobody = 65534;
    std::function<void(const QString&)> give = [&](const QString& Path) {
      EXPECT_EQ(::chown(QFile::encodeName(Path).constData(), nobody, nobody), 0);
      if (QFileInfo(Path).isDir())
        for (const QString& n : QDir(Path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
          give(Path + u'/' + n);
    };
    for (const QString& t : Trees)
      give(t);
    Dropped = ::seteuid(nobody) == 0;
  }
  ~TAsOrdinaryUser()
  {
    if (Dropped) {
      EXPECT_EQ(::seteuid(0), 0);
    }
  }
};

} // namespace lytest
