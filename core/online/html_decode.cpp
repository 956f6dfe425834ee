#include "core/online/html_decode.h"

#include <array>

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

bool IsNumberChar(QChar C) { return C.isLetterOrNumber() && C.unicode() < 128; }

// The body of a reference (what lies between "&#" and ";") as a code; -1
// when it is no number.
qint64 ReferenceCode(const QString& Body)
{
  if (Body.isEmpty())
    return 32; // "&#;": a blank
  bool ok = false;
  qint64 code = -1;
  if (Body[0] == QLatin1Char('x') || Body[0] == QLatin1Char('X'))
    code = Body.mid(1).toLongLong(&ok, 16);
  else
    code = Body.toLongLong(&ok, 10);
  return ok && code >= 0 ? code : -1;
}

void ResolveNumericReferences(QString& S)
{
  const QChar replacement(0xFFFD);
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = S.indexOf(QLatin1String("&#"), from);
    if (at < 0)
      return;
    // A reference is "&#", a few letters or digits, ";".
    qsizetype end = at + 2;
    while (end < S.size() && end - at - 2 <= 16 && IsNumberChar(S[end]))
      ++end;
    if (end >= S.size() || S[end] != QLatin1Char(';') || end - at - 2 > 16) {
      from = at + 2; // not a reference: it stays as it is
      continue;
    }
    const qint64 code = ReferenceCode(S.mid(at + 2, end - at - 2));
    QString ch;
    if (code < 0 || code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
      ch = replacement;
    else if (code > 0xFFFF) {
      const char32_t wide = static_cast<char32_t>(code);
      ch = QString::fromUcs4(&wide, 1); // a surrogate pair
    }
    else
      ch = QChar(static_cast<char16_t>(code));
    S.replace(at, end - at + 1, ch);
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
