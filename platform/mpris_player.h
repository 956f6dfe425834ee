#pragma once
// The running music player, driven as the program drives its player: find it,
// send it a command (previous, play, pause, stop, next, close), clear its
// playlist, add files and press its play key. Behind it is MPRIS 2 on the
// session D-Bus: any running "org.mpris.MediaPlayer2.*" service is the
// player; the list of players follows the bus's NameOwnerChanged signal.
// Clearing and adding go through the TrackList interface when the player
// can edit its tracks. Without it a player can only be handed files to play
// (a temporary playlist opened with OpenUri), which drops what it plays: an
// add is then refused (CannotAdd) and left to the user to turn into Play.
// Every call waits at most CallTimeoutMs for an answer.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <set>

// The command numbers the main window's player commands send.
enum TWinampCommand : int {
  WINAMP_CLEAR_PLAYLIST = 101,
  WINAMP_BUTTON1 = 40044, // previous title
  WINAMP_BUTTON2 = 40045, // play
  WINAMP_BUTTON3 = 40046, // pause
  WINAMP_BUTTON4 = 40047, // stop
  WINAMP_BUTTON5 = 40048, // next title
  WINAMP_FILE_QUIT = 40001,
};

// The player's keys: Z previous, X play, C pause, V stop, B next.
inline constexpr int WinampKeyPlay = 88; // "X"

// What a player command can be asked to do, and what it answered.
// CannotAdd: the player keeps no track list that files can be added to; it
// can only play them instead of what it plays now.
enum class TPlayerResult { Done, NoPlayer, NotSupported, CannotAdd, Failed };

// The player seen from the main window.
class TPlayerControl {
public:
  virtual ~TPlayerControl() = default;
  // The running player's bus name; empty when none runs.
  virtual QString FindWinampWindow() = 0;
  bool IsWinampRunning() { return !FindWinampWindow().isEmpty(); }
  // One of TWinampCommand.
  virtual TPlayerResult SendWinampCommand(int Command) = 0;
  // Adds files to the end of the player's playlist; never replaces what it
  // plays (CannotAdd where adding would).
  virtual TPlayerResult WinampEnqueueFiles(const QStringList& FileNames) = 0;
  TPlayerResult WinampEnqueueFile(const QString& FileName) { return WinampEnqueueFiles({FileName}); }
  // Clears the playlist, adds the files and starts playing the first.
  virtual TPlayerResult WinampPlayFiles(const QStringList& FileNames) = 0;
  // The keys Z, X, C, V and B; any other key is refused (false).
  bool WinampPressKey(int Key);
};

class TMprisPlayer : public QObject, public TPlayerControl {
  Q_OBJECT
public:
  // Connection: the session bus, or a test's private bus.
  explicit TMprisPlayer(const QDBusConnection& Connection = QDBusConnection::sessionBus(), QObject* Parent = nullptr);

  int CallTimeoutMs = 2000;
  // The player program the user chose (a path); while it names one, only
  // that player is driven. Without a choice the first player on the bus is.
  std::function<QString()> ChosenProgram;
  // Writes a temporary playlist of these files and returns its path (empty on
  // failure); used when the player cannot edit its track list.
  std::function<QString(const QStringList& FileNames)> MakeTemporaryPlaylist;

  bool BusConnected() const { return FConnection.isConnected(); }
  QString FindWinampWindow() override;
  TPlayerResult SendWinampCommand(int Command) override;
  TPlayerResult WinampEnqueueFiles(const QStringList& FileNames) override;
  TPlayerResult WinampPlayFiles(const QStringList& FileNames) override;

  // The players seen on the bus, in name order.
  QStringList Players() const;

signals:
  // A player appeared or went away.
  void PlayersChanged();

private slots:
  void NameOwnerChanged(const QString& Name, const QString& OldOwner, const QString& NewOwner);

private:
  bool Call(const QString& Service, const QString& Interface, const QString& Method, const QVariantList& Args,
            QVariantList* Reply = nullptr);
  bool Property(const QString& Service, const QString& Interface, const QString& Name, QVariant& Value);
  bool CanEditTracks(const QString& Service);
  TPlayerResult OpenAsPlaylist(const QString& Service, const QStringList& FileNames);
  TPlayerResult ClearTracks(const QString& Service);
  TPlayerResult AddTracks(const QString& Service, const QStringList& FileNames, bool PlayFirst);

  QDBusConnection FConnection;
  std::set<QString> FPlayers;
  std::map<QString, QString> FPrograms; // bus name -> its program, asked once
  bool FListed = false;
};

// The file URL of a local path, as MPRIS expects it.
QString PlayerUri(const QString& FileName);
