/*
 * Builds the web address of a cover-art search by putting a file's trimmed tag values into a
 * user's template; BuildCoverSearchUrl percent-encodes each value as UTF-8 through UrlEncodeUtf8
 * before inserting it.
 */
#include "core/covers/cover_search.h"

QString UrlEncodeUtf8(const QString& Text)
{
  static const char hex[] = "0123456789ABCDEF";
  const QByteArray utf8 = Text.toUtf8();
  QString out;
  out.reserve(utf8.size() * 3);
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // Each byte is tested, not each character, so one non-ASCII character gives several escapes:
    // "é" is two UTF-8 bytes and becomes "%C3%A9", and a space becomes "%20".
    if (b == '+' || (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z')) {
      out += QLatin1Char(char(b));
    } else {
      out += QLatin1Char('%');
      out += QLatin1Char(hex[b >> 4]);
      out += QLatin1Char(hex[b & 15]);
    }
  }
  return out;
}

QString BuildCoverSearchUrl(const QString& Template, const QString& Artist, const QString& Album,
                            const QString& Year, const QString& Title)
{
  QString s = Template;
  // The numbered placeholders become names before any value goes in, so the "%20" of an encoded
  // value is never taken for "%2".
  s.replace(QStringLiteral("%1"), QStringLiteral("%ARTIST%"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%2"), QStringLiteral("%ALBUM%"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%3"), QStringLiteral("%YEAR%"), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%4"), QStringLiteral("%TITLE%"), Qt::CaseInsensitive);
  // The values are encoded first, so none of them can bring a placeholder in.
  s.replace(QStringLiteral("%ARTIST%"), UrlEncodeUtf8(Artist.trimmed()), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%ALBUM%"), UrlEncodeUtf8(Album.trimmed()), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%YEAR%"), UrlEncodeUtf8(Year.trimmed()), Qt::CaseInsensitive);
  s.replace(QStringLiteral("%TITLE%"), UrlEncodeUtf8(Title.trimmed()), Qt::CaseInsensitive);
  return s;
}
