/*
 * Reads and writes the tag editor's lyrics text files and tidies lyrics text; decoding tries a
 * byte-order mark, then UTF-8, then the legacy code page.
 */
#include "core/editor/lyrics_text.h"

#include "taglib/toolkit/legacy_codec.h"

#include <QStringConverter>
#include <QStringDecoder>
#include <QStringList>

QString DecodeLyricsFile(const QByteArray& Bytes)
{
  if (const std::optional<QStringConverter::Encoding> bom =
          QStringConverter::encodingForData(Bytes.constData(), Bytes.size())) {
    // Latin-1 and System results are not used; such data goes on to the UTF-8 test.
    if (*bom != QStringConverter::Latin1 && *bom != QStringConverter::System) {
      QStringDecoder decoder(*bom);
      QString text = decoder(Bytes);
      // The mark itself can survive decoding as U+FEFF, so it is dropped here.
      if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
      return text;
    }
  }
  QStringDecoder utf8(QStringConverter::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8(Bytes);
  // Any invalid sequence sets the error flag, so partly invalid text goes wholly to the legacy
  // decoder; empty bytes decode as empty UTF-8.
  if (!utf8.hasError())
    return text;
  return TLegacyCodec().Decode(Bytes);
}

QByteArray EncodeLyricsFile(const QString& Text) { return Text.toUtf8(); }

QString LyricsFileNameWithExtension(const QString& FileName)
{
  if (FileName.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive))
    return FileName;
  return FileName + QStringLiteral(".txt");
}

namespace {
bool IsBlank(QChar c) { return c.unicode() <= 32; }
} // namespace

QString RemoveLeadingSpaces(const QString& Text)
{
  QStringList lines = Text.split(u'\n');
  const auto blankLine = [](const QString& Line) {
    for (QChar c : Line)
      if (!IsBlank(c))
        return false;
    return true;
  };
  qsizetype first = 0;
  while (first < lines.size() && blankLine(lines[first]))
    ++first;
  lines = lines.mid(first);
  for (QString& line : lines) {
    qsizetype i = 0;
    // Characters up to 32 count as blank, but "\r" is kept so Windows line ends survive: "  \r"
    // becomes "\r".
    while (i < line.size() && IsBlank(line[i]) && line[i] != u'\r')
      ++i;
    line.remove(0, i);
  }
  return lines.join(u'\n');
}
