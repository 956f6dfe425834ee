// lytag reads and writes tags with the core's tag operations, and it starts
// with Qt Core, zlib, the XLSX writer of its export and the C/C++ run-time
// alone: no Qt Gui (the picture shrink belongs to the program), no curl, no
// D-Bus, no spreadsheet readers or keychain libraries. A change that makes
// the tag path reach one of them (a model, a picture class, a moc object
// shared with a network class) shows here.

#include "tests/common/test_util.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace lytest;

namespace {

// What the tag path may never load, directly or through another library.
const char* const kForbidden[] = {"libQt6Gui",  "libQt6Widgets", "libQt6DBus",    "libQt6Network", "libcurl",
                                  "libdbus-1",  "libGL",         "libOpenGL",     "libEGL",        "libxkbcommon",
                                  "libfontconfig", "libfreetype", "libpng",       "libjpeg",       "libqt6keychain",
                                  "libcrypto++", "libfreexl"};

QString ForbiddenIn(const QStringList& Libraries)
{
  for (const QString& lib : Libraries)
    for (const char* f : kForbidden)
      if (lib.startsWith(QLatin1String(f)))
        return lib;
  return {};
}

} // namespace

TEST(LytagLibraries, LinksQtCoreZlibAndTheRuntimeOnly)
{
  if (!HaveProgram(QStringLiteral("readelf"))) {
    LYTEST_MISSING("readelf (binutils) is needed");
  }
  const TRunResult r = RunProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), LytagPath()});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QStringList needed;
  static const QRegularExpression line(QStringLiteral(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])"));
  for (auto it = line.globalMatch(QString::fromUtf8(r.Out)); it.hasNext();)
    needed << it.next().captured(1);
  ASSERT_TRUE(needed.contains(QStringLiteral("libQt6Core.so.6"))) << r.Out.toStdString();
  // The sanitizers' run-time joins the test build; "export xlsx" needs the
  // workbook writer.
  static const QRegularExpression allowed(QStringLiteral(
      R"(^(libQt6Core|libz|libxlsxwriter|libstdc\+\+|libm|libgcc_s|libc|ld-linux-[\w-]+|libasan|libubsan)\.so[.\d]*$)"));
  for (const QString& lib : needed)
    EXPECT_TRUE(allowed.match(lib).hasMatch()) << "lytag needs " << lib.toStdString();
}

TEST(LytagLibraries, EmptyFolderRunLoadsNoGuiNetworkOrDbusLibrary)
{
  TTempDir dir;
  // The loader's own report of every library it maps, those opened while
  // the program runs included.
  const TRunResult r = RunProgram(QStringLiteral("env"),
                                  {QStringLiteral("LD_DEBUG=files"), LytagPath(), QStringLiteral("bench"), dir.Path()});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.startsWith("files 0 ")) << r.Out.toStdString();
  QStringList loaded;
  static const QRegularExpression line(QStringLiteral(R"(file=(?:\S*/)?([^\s/]+)\s+\[\d+\];\s+(?:needed|dynamically))"));
  for (auto it = line.globalMatch(QString::fromUtf8(r.Err)); it.hasNext();)
    loaded << it.next().captured(1);
  ASSERT_TRUE(loaded.contains(QStringLiteral("libQt6Core.so.6"))) << r.Err.left(2000).toStdString();
  EXPECT_EQ(ForbiddenIn(loaded), QString()) << loaded.join(u' ').toStdString();
}
