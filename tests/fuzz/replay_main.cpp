// Without libFuzzer a fuzz target replays inputs: every file named on the
// command line, and every file inside every folder named there.
#include "tests/fuzz/fuzz_util.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
  int count = 0;
  for (int i = 1; i < argc; ++i) {
    const QString arg = QString::fromLocal8Bit(argv[i]);
    QStringList files;
    if (QFileInfo(arg).isDir()) {
      QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
      while (it.hasNext())
        files << it.next();
      files.sort();
    } else {
      files << arg;
    }
    for (const QString& f : files) {
      QFile in(f);
      if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(f));
        return 2;
      }
      const QByteArray bytes = in.readAll();
      std::fprintf(stderr, "replaying %s (%lld bytes)\n", qPrintable(f), static_cast<long long>(bytes.size()));
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
      ++count;
    }
  }
  std::fprintf(stderr, "%d inputs replayed\n", count);
  return count > 0 ? 0 : 1;
}
