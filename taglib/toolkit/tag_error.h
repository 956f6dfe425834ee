#pragma once
// How the tag library reports failures: format code throws ETagError with the
// text to show; only the three library operations catch it and hand it to the
// reporter that the program (or a test) installs.

#include <QString>

#include <exception>
#include <functional>

class ETagError : public std::exception {
public:
  explicit ETagError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
  const QString& Message() const { return FMessage; }
  const char* what() const noexcept override { return FUtf8.constData(); }

private:
  QString FMessage;
  QByteArray FUtf8;
};

// Answer of the error box of a write or delete.
enum class TTagErrorAnswer { Ok, Retry };

class TTagErrorReporter {
public:
  virtual ~TTagErrorReporter() = default;
  // A read failure: the box has the one button OK.
  virtual void ShowReadError(const QString& Message) = 0;
  // A write or delete failure: the box has OK and Retry.
  virtual TTagErrorAnswer ShowWriteError(const QString& Message) = 0;
};

// The installed reporter, or nullptr (then failures are only kept in
// LastTagErrorMessage). The caller keeps ownership.
TTagErrorReporter* TagErrorReporter();
void SetTagErrorReporter(TTagErrorReporter* Reporter);

// The system's text for an errno value.
QString SystemErrorText(int ErrorCode);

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
