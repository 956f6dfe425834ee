// The start of every test program: before any test runs, the program gets a
// home of its own. HOME and the XDG folders point into a private folder that
// goes with the program, and Qt's standard paths are in test mode, so no test
// reads or writes the user's settings, data, cache or trash, whatever the
// environment the program was started from.

#include "tests/common/private_home.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char** argv)
{
  QTemporaryDir home(QDir::tempPath() + QStringLiteral("/lyrano-test-home-XXXXXX"));
  if (!home.isValid()) {
    std::fprintf(stderr, "no private home folder for the tests\n");
    return 1;
  }
  lytest::PointHomeInto(home);

  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
