#pragma once
// How the tag library reports failures: format code throws ETagError with the
// text to show; only the three library operations catch it and hand it back
// as their outcome (music_file.h). Parsers inside the library throw it too,
// for damage they find; their callers add the file's name.

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QString>

#include <exception>

// The library's log ("lyrano.tag"): what it had to leave out of a read and why.
Q_DECLARE_LOGGING_CATEGORY(lcLyranoTag)

// The texts the library gives the user (failures, stream descriptions):
// TTagTexts::tr("..."), translated by whichever translator the program has
// installed (QCoreApplication, no windows); English without one.
struct TTagTexts {
  Q_DECLARE_TR_FUNCTIONS(orvTagError)
};

class ETagError : public std::exception {
public:
  explicit ETagError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// The system's text for an errno value.
QString SystemErrorText(int ErrorCode);
// Why a FIFO, a device or a socket named like a music file is not opened.
QString NotARegularFileText();

// "Error while working with music file: ..." around a format adapter's failure.
QString MusicFileErrorText(const QString& Message, const QString& FileName);

// Runs a format adapter's body; whatever fails inside leaves as one ETagError
// worded for the user with the file's name.
template <typename Fn> auto WithMusicFileErrorText(const QString& FileName, Fn&& Body) -> decltype(Body())
{
  try {
    return Body();
  } catch (const ETagError& e) {
    throw ETagError(MusicFileErrorText(e.Message(), FileName));
  } catch (const std::exception& e) {
    throw ETagError(MusicFileErrorText(QString::fromLocal8Bit(e.what()), FileName));
  }
}

