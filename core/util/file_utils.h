#pragma once
// Routines and start-up facts shared across the program: the program folder
// and the portable-edition test, the names of the two ini files, texts of
// durations, byte sizes and file times, file times and sizes read by name,
// the private temporary folder, the mood names and the placeholder brackets of mask previews.

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>


// The program was written for several generations of one desktop system and
// asks these flags where they differ; every facility they guard exists here.
inline constexpr bool IsWinXPOrLater = true;
inline constexpr bool IsWinVistaOrLater = true;
inline constexpr bool IsWin7OrLater = true;

// The folder of the running executable, with a trailing "/"; found once at
// start (empty only when the system does not tell it).
QString ExeFolder();
// Whether "Lyrano.ini" lay in ExeFolder() when the program started. The test
// is made once: creating or deleting the file later changes nothing until the
// next start.
bool PortableIniFound();
// The portable edition keeps its settings in "Lyrano.ini" beside the program.
inline bool IsPortableMode() { return PortableIniFound(); }
// Whether Folder (with or without a trailing "/") holds a file "Lyrano.ini".
bool DetectPortableIni(const QString& Folder);

// ExeFolder() + "Lyrano.ini", the settings of the portable edition ("Lyrano.ini"
// alone when the program folder is unknown).
QString GetIniFileName();
// ExeFolder() + "Lyrano2.ini", the toolbar layout of the portable edition.
QString GetIni2FileName();

// "mm:ss", or "hh:mm:ss" from one hour on (hours take more digits when
// needed); 75 gives "01:15", 3725 gives "01:02:05". A negative count is 0.
QString SecondsToTimeStr(qint64 Secs);

// A byte count for people: "N bytes" below 1 KB, else three significant digits
// (cut, not rounded) in KB, MB, GB, TB, PB or EB of 1024, with the user's
// decimal separator: 1536 gives "1.50 KB", 12345 gives "12.0 KB".
QString FormatByteSize(qint64 Bytes);

// The user's short date, a blank and the long time (without a time zone) of a
// moment in local time; the time part is always there, also at midnight. An
// invalid time (one that could not be read) gives empty text.
QString FileTimeToLocalDateTimeStr(const QDateTime& FileTime);

// The creation and last-write times of a file. When the file cannot be looked
// at (missing, no access) both outputs stay as they were and the result is
// false. A creation time the file system does not keep comes back invalid.
bool GetFileTimes(QDateTime& CreationTime, QDateTime& LastWriteTime, const QString& FileName);

// The size of a file, or -1 when it is missing or no regular file.
qint64 GetFileSizeByName(const QString& FileName);

// The program's own temporary folder with a trailing "/": made on first use,
// readable by this user only, private to this process and removed at exit.
// Empty when no such folder can be made.
QString GetTempFolder();

// Text without the zero-width and other invisible characters U+200B, U+200C,
// U+200D, U+200E, U+00AD, U+2060, U+2061, U+FEFF and U+115F.
QString RemoveInvisibleChars(const QString& Text);

// "<" + Text + ">", the placeholder labels of the mask previews.
QString EncloseInAngleBrackets(const QString& Text);

// The choices of the mood field, in this order.
inline constexpr std::array<QStringView, 12> MoodNames{
    u"Angry", u"Groovy", u"Happy",  u"Party",         u"Quirky", u"Rockin",
    u"Sad",   u"Soothing", u"Spooky", u"Sunday Brunch", u"Trippy", u"Work"};
QStringList MoodNamesList();
