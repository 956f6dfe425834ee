#include "tests/common/test_app.h"

#include "gui/app/startup.h"

#include <gtest/gtest.h>

#include <memory>

namespace lytest {

namespace {
std::unique_ptr<QApplication>& OwnApp()
{
  static std::unique_ptr<QApplication> app;
  return app;
}
} // namespace

QApplication* App()
{
  if (!QCoreApplication::instance()) {
    static int argc = 1;
    static char name[] = "lyrano-test";
    static char* argv[] = {name, nullptr};
    OwnApp() = std::make_unique<TLyranoApplication>(argc, argv);
    struct TEnd : ::testing::Environment {
      void TearDown() override { OwnApp().reset(); }
    };
    ::testing::AddGlobalTestEnvironment(new TEnd);
  }
  return qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace lytest
