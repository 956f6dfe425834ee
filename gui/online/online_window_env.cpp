/*
 * Provides the lookup windows' two environment actions and saves and restores window placement.
 * OpenWebAddress parses an address strictly and passes only web addresses on, either to the
 * replaceable OpenUrl hook or to the desktop. PlayFile uses the options' player when it names an
 * existing file, the desktop's program when no player is set, and otherwise reports the problem
 * and opens the options on page 3. RestoreWindowPlacement and StoreWindowPlacement share five keys
 * in one settings section, so a key name must be spelled the same on both sides.
 */
#include "gui/online/online_window_env.h"

#include "core/online/service_addresses.h"
#include "core/settings/settings_store.h"
#include "gui/common/message_box.h"
#include "gui/common/window_placement.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QWidget>

#include <climits>

bool TOnlineWindowEnv::OpenWebAddress(const QString& Address) const
{
  // Strict mode makes a malformed address come out invalid instead of being tolerantly repaired,
  // so it reaches IsWebAddress as it really is.
  const QUrl url(Address, QUrl::StrictMode);
  if (!IsWebAddress(url))
    return false;
  return OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
}

void TOnlineWindowEnv::PlayFile(const QString& FileName) const
{
  // Without options there is no player, and the desktop's program plays the file.
  const QString player = Options ? Options->Mp3Player.trimmed() : QString();
  if (player.isEmpty()) {
    const QUrl url = QUrl::fromLocalFile(FileName);
    OpenUrl ? OpenUrl(url) : QDesktopServices::openUrl(url);
    return;
  }
  if (QFileInfo(player).isFile()) {
    // An argument list: the path reaches the player whole, whatever it holds.
    StartProgram ? StartProgram(player, {FileName}) : QProcess::startDetached(player, {FileName});
    return;
  }
  // Options cannot be nullptr here: a missing Options gave an empty player, which returned above.
  OrvlMessageDlg(QCoreApplication::translate("TPlayerCommands",
                                             "Music player not found: %1 Please select music player in \"program "
                                             "options\" setup, or clear player field to use the default player.")
                     .arg(Options->Mp3Player),
                 mtError, mbOK);
  if (ShowProgramOptions)
    ShowProgramOptions(3);
}

void RestoreWindowPlacement(QWidget* Window, const QString& Section)
{
  TOrvOtionsRW& s = ProgramSettings;
  // INT_MAX marks a key the section lacks, because any stored integer, including 0 or a negative
  // coordinate, is a real position.
  constexpr int absent = INT_MAX;
  QRect r = Window->geometry();
  const int left = s.ReadInteger(Section, QStringLiteral("Left"), absent);
  const int top = s.ReadInteger(Section, QStringLiteral("Top"), absent);
  const int width = s.ReadInteger(Section, QStringLiteral("Width"), absent);
  const int height = s.ReadInteger(Section, QStringLiteral("Heigth"), absent);
  // A stored size never shrinks the window below its minimum, e.g. width 100 with minimum 550
  // gives 550.
  if (width != absent)
    r.setWidth(qMax(width, Window->minimumWidth()));
  if (height != absent)
    r.setHeight(qMax(height, Window->minimumHeight()));
  // Top counts only together with Left; with no Left key only the size is applied, and the
  // position stays wherever the owner put the window.
  if (left != absent) {
    r.moveLeft(left);
    if (top != absent)
      r.moveTop(top);
    Window->setGeometry(FitRectToWorkArea(r, Window));
  } else {
    Window->resize(r.size());
  }
  if (s.ReadInteger(Section, QStringLiteral("State"), 0) == 1)
    Window->setWindowState(Window->windowState() | Qt::WindowMaximized);
}

void StoreWindowPlacement(const QWidget* Window, const QString& Section)
{
  TOrvOtionsRW& s = ProgramSettings;
  // A maximised window stores its normal bounds, so the next restore gets the unmaximised size,
  // with "State" 1 maximising it again.
  const QRect r = Window->isMaximized() ? Window->normalGeometry() : Window->geometry();
  // An invalid rectangle writes nothing, and the section keeps its earlier values.
  if (!r.isValid())
    return;
  s.WriteInteger(Section, QStringLiteral("Left"), r.left());
  s.WriteInteger(Section, QStringLiteral("Top"), r.top());
  s.WriteInteger(Section, QStringLiteral("Width"), r.width());
  s.WriteInteger(Section, QStringLiteral("Heigth"), r.height());
  s.WriteInteger(Section, QStringLiteral("State"), Window->isMaximized() ? 1 : 0);
}
