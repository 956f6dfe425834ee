#include "tests/common/test_app.h"

#include "gui/app/startup.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <memory>

namespace lytest {

namespace {
std::unique_ptr<QApplication>& OwnApp()
{
  static std::unique_ptr<QApplication> app;
  return app;
}

// The windows are tried on the screen of a small desktop, 1024 x 768 at 96
// dots per inch, as a user with such a screen meets them; the offscreen
// platform's own screen is smaller than any real one.
void UseSmallDesktopScreen()
{
  if (qgetenv("QT_QPA_PLATFORM") != "offscreen")
    return;
  const QString path = QDir(QDir::homePath()).filePath(QStringLiteral("offscreen-screen.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      file.write(R"({"screens": [{"name": "Desktop", "x": 0, "y": 0, "width": 1024, "height": 768,
                    "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") <= 0)
    return;
  file.close();
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(path));
}
} // namespace

QApplication* App()
{
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "lyrano-test";
    static char* argv[] = {name, nullptr};
    UseSmallDesktopScreen();
    OwnApp() = std::make_unique<TLyranoApplication>(argc, argv);
    struct TEnd : ::testing::Environment {
      void TearDown() override { OwnApp().reset(); }
    };
    ::testing::AddGlobalTestEnvironment(new TEnd);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace lytest
