#include "core/online/html_decode.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace {

// The named entities of codes 160 to 255, in code order.
const std::array<const char*, 96> Latin1Names = {
    "nbsp",   "iexcl", "cent",   "pound",  "curren", "yen",    "brvbar", "sect",   "uml",    "copy",   "ordf",
    "laquo",  "not",   "shy",    "reg",    "macr",   "deg",    "plusmn", "sup2",   "sup3",   "acute",  "micro",
    "para",   "middot", "cedil", "sup1",   "ordm",   "raquo",  "frac14", "frac12", "frac34", "iquest", "Agrave",
    "Aacute", "Acirc", "Atilde", "Auml",   "Aring",  "AElig",  "Ccedil", "Egrave", "Eacute", "Ecirc",  "Euml",
    "Igrave", "Iacute", "Icirc", "Iuml",   "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",
    "times",  "Oslash", "Ugrave", "Uacute", "Ucirc", "Uuml",   "Yacute", "THORN",  "szlig",  "agrave", "aacute",
    "acirc",  "atilde", "auml",  "aring",  "aelig",  "ccedil", "egrave", "eacute", "ecirc",  "euml",   "igrave",
    "iacute", "icirc", "iuml",   "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",   "divide",
    "oslash", "ugrave", "uacute", "ucirc", "uuml",   "yacute", "thorn",  "yuml"};

void ReplaceNamedEntities(QString& S)
{
  S.replace(QLatin1String("&quot;"), QLatin1String("&#34;"));
  S.replace(QLatin1String("&amp;"), QLatin1String("&#38;"));
  S.replace(QLatin1String("&lt;"), QLatin1String("&#60;"));
  S.replace(QLatin1String("&gt;"), QLatin1String("&#62;"));
  for (int i = 0; i < 96; ++i)
    S.replace(QLatin1Char('&') + QLatin1String(Latin1Names[i]) + QLatin1Char(';'),
              QStringLiteral("&#%1;").arg(160 + i));
  // The Windows low and left double quotes become plain ones.
  S.replace(QLatin1String("&#132;"), QLatin1String("&#34;"));
  S.replace(QLatin1String("&#147;"), QLatin1String("&#34;"));
}

void RemoveTags(QString& S)
{
  QString r;
  r.reserve(S.size());
  qsizetype from = 0;
  for (;;) {
    const qsizetype open = S.indexOf(QLatin1Char('<'), from);
    const qsizetype close = open < 0 ? -1 : S.indexOf(QLatin1Char('>'), open);
    if (close < 0) {
      r += QStringView(S).mid(from);
      break;
    }
    r += QStringView(S).mid(from, open - from);
    from = close + 1;
  }
  S = r;
}

// What lies between "&#" and ";" read as an integer the way people and
// pages write one: leading blanks, a sign, then decimal digits, or
// hexadecimal ones after "x", "X", "$" or "0x". nullopt when it is no number.
std::optional<qint64> ReferenceNumber(QStringView Body)
{
  qsizetype i = 0;
  const qsizetype n = Body.size();
  while (i < n && (Body[i] == u' ' || Body[i] == u'\t'))
    ++i;
  bool negative = false;
  if (i < n && (Body[i] == u'+' || Body[i] == u'-'))
    negative = Body[i++] == u'-';
  int base = 10;
  if (i < n && (Body[i] == u'x' || Body[i] == u'X' || Body[i] == u'$')) {
    base = 16;
    ++i;
  } else if (i + 1 < n && Body[i] == u'0' && (Body[i + 1] == u'x' || Body[i + 1] == u'X')) {
    base = 16;
    i += 2;
  }
  // Digits alone: Qt's conversion would take blanks, a sign or a prefix too.
  const QStringView digits = Body.mid(i);
  const auto isDigit = [base](QChar C) {
    const char16_t u = C.unicode();
    return u < 128 && (base == 16 ? std::isxdigit(u) : std::isdigit(u));
  };
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), isDigit))
    return std::nullopt;
  bool ok = false;
  const qint64 value = digits.toLongLong(&ok, base);
  // Too many digits for any number: past the last character all the same.
  const qint64 code = ok ? value : 0x110000;
  return negative ? -code : code;
}

// The character of a reference's body: a blank for a body that is no
// number; the replacement character for a number that names no character
// (0, a surrogate half, a negative code or one past U+10FFFF); a code past
// U+FFFF whole, as a surrogate pair.
QString ReferenceCharacter(QStringView Body)
{
  const std::optional<qint64> code = ReferenceNumber(Body);
  if (!code)
    return QStringLiteral(" ");
  if (*code <= 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF))
    return QString(QChar(0xFFFD));
  const char32_t c = static_cast<char32_t>(*code);
  return QString::fromUcs4(&c, 1);
}

void ResolveNumericReferences(QString& S)
{
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = S.indexOf(QLatin1String("&#"), from);
    if (at < 0)
      return;
    // A reference runs to the first ";"; an "&#" without one ends the work.
    const qsizetype end = S.indexOf(QLatin1Char(';'), at + 2);
    if (end < 0)
      return;
    S.replace(at, end - at + 1, ReferenceCharacter(QStringView(S).mid(at + 2, end - at - 2)));
    // The new character may start a reference with what follows, or finish
    // one with the "&" before it.
    from = at > 0 ? at - 1 : 0;
  }
}

} // namespace

QString HtmlDecode(const QString& Text)
{
  QString s = Text;
  if (s.contains(QLatin1Char('&')))
    ReplaceNamedEntities(s);
  RemoveTags(s);
  ResolveNumericReferences(s);
  s.replace(QChar(146), QLatin1Char('\''));
  return s;
}
