// The server list window against a loopback CDDB server: the options' server
// box gets the offered hosts lower-cased and the built-in servers it lacks;
// a server error is shown and the box stays; missing e-mail parts stop it.

#include "tests/common/test_app.h"
#include "tests/core/online/online_test_util.h"

#include "core/online/http_get.h"
#include "core/settings/program_options.h"
#include "gui/online/cddb_servers_window.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using namespace lytest;

// Runs the CDDB server list window against a loopback server that answers the sites command. The
// options' server box gets the offered host, lower-cased, followed by the built-in servers it
// lacks, and the server typed into the box stays as its text. A server error is passed to
// ShowError and the box is left as it was, while a blank e-mail part stops the request before it
// starts.
TEST(CddbServersWindow, FillsTheServerBox)
{
  App();
  // Two sites are offered, one over http and one over cddbp; only the http host, lower-cased, is
  // expected in the box.
  TFakeServer server({Route("cmd=sites", 200,
                            "210 OK, site information follows (until terminating `.')\r\n"
                            "Mirror.Example.org http 80 /~cddb/cddb.cgi N000.00 W000.00 Somewhere\r\n"
                            "cddbp.example.org cddbp 8880 - N000.00 W000.00 Somewhere\r\n.\r\n")});
  ASSERT_TRUE(server.Ok());
  QComboBox box;
  box.setEditable(true);
  box.setEditText(server.HostPort());
  TFormFreedbGetServers w(nullptr, &box, QStringLiteral(" me "), QStringLiteral("example.org"), TProxySettings());
  w.show();
  w.Button1Click();
  // The button stays disabled until the request finishes.
  EXPECT_FALSE(w.Button1->isEnabled());
  ASSERT_TRUE(WaitUntil([&] { return w.Button1->isEnabled(); }));
  QStringList items;
  for (int i = 0; i < box.count(); ++i)
    items << box.itemText(i);
  QStringList expected{QStringLiteral("mirror.example.org")};
  for (const QString& s : BuiltInCddbServers())
    expected << s;
  EXPECT_EQ(items, expected);
  EXPECT_EQ(box.currentText(), server.HostPort()); // the typed server stays
  EXPECT_EQ(w.ButtonCancel->text(), QStringLiteral("&Close"));
  EXPECT_TRUE(server.Targets().first().contains(QStringLiteral("hello=me+example.org")));
}

TEST(CddbServersWindow, ErrorsAndMissingEmail)
{
  App();
  TFakeServer server({Route("cmd=sites", 200, "401 No site information available.\r\n")});
  ASSERT_TRUE(server.Ok());
  QComboBox box;
  box.setEditable(true);
  box.addItem(QStringLiteral("kept.example.org"));
  box.setEditText(server.HostPort());
  QStringList errors;
  {
    // A host part of only a space counts as missing, so the error is shown and no request runs.
    TFormFreedbGetServers w(nullptr, &box, QStringLiteral("me"), QStringLiteral(" "), TProxySettings());
    w.ShowError = [&](const QString& T) { errors << T; };
    w.Button1Click();
    EXPECT_EQ(errors, QStringList{QStringLiteral("Please enter your e-mail address in \"Freedb options\"!")});
    EXPECT_FALSE(w.RequestRunning());
  }
  errors.clear();
  TFormFreedbGetServers w(nullptr, &box, QStringLiteral("me"), QStringLiteral("example.org"), TProxySettings());
  w.ShowError = [&](const QString& T) { errors << T; };
  w.Button1Click();
  ASSERT_TRUE(WaitUntil([&] { return w.Button1->isEnabled(); }));
  EXPECT_EQ(errors, QStringList{QStringLiteral("401 No site information available.")});
  // After the 401 reply the box keeps its single original entry.
  ASSERT_EQ(box.count(), 1);
  EXPECT_EQ(box.itemText(0), QStringLiteral("kept.example.org"));
}
