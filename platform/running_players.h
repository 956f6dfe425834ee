#pragma once
// The music players running now, for the options dialog to offer as the
// player program: every "org.mpris.MediaPlayer2.*" service on the bus, with
// the name the player gives itself and the program file of the process that
// owns the name. Every call waits at most TimeoutMs.

#include <QDBusConnection>
#include <QList>
#include <QString>

struct TRunningPlayer {
  QString BusName;  // "org.mpris.MediaPlayer2.<player>"
  QString Identity; // the player's own name; the bus name's last part when it gives none
  QString Program;  // absolute path of its program; empty when it cannot be told
};

// In bus-name order; empty without a bus.
QList<TRunningPlayer> RunningMprisPlayers(const QDBusConnection& Bus, int TimeoutMs = 500);

// The program file of the process that owns a player's bus name; empty when
// it cannot be told.
QString MprisPlayerProgram(const QDBusConnection& Bus, const QString& Service, int TimeoutMs = 500);

// Whether the player on BusName, run by Program (may be empty), is the
// player program the user chose (a path): the same file, or a bus name
// whose player part is the chosen file's name.
bool IsChosenPlayer(const QString& BusName, const QString& Program, const QString& Chosen);
