#include "core/online/html_decode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <unordered_map>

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

// The replacement of a named entity (or of one of the two Windows quote
// references) that starts at From, with the length it covers; an empty
// replacement when none starts there.
struct TEntityMatch {
  QLatin1String Replacement;
  qsizetype Length = 0;
};

TEntityMatch MatchEntity(QStringView S, qsizetype From)
{
  // The longest pattern, "&#132;" and the Latin-1 names included, is 8 long.
  const qsizetype limit = std::min<qsizetype>(S.size(), From + 8);
  qsizetype semi = From + 1;
  while (semi < limit && S[semi] != u';' && S[semi] != u'&')
    ++semi;
  if (semi >= limit || S[semi] != u';')
    return {};
  // The patterns are ASCII: the name as bytes (at most six of them).
  std::string name;
  for (qsizetype i = From + 1; i < semi; ++i) {
    if (S[i].unicode() >= 128)
      return {};
    name += char(S[i].unicode());
  }
  static const std::unordered_map<std::string, QByteArray> table = [] {
    std::unordered_map<std::string, QByteArray> t = {{"quot", "&#34;"}, {"amp", "&#38;"},   {"lt", "&#60;"},
                                                     {"gt", "&#62;"},   {"#132", "&#34;"}, {"#147", "&#34;"}};
    for (int i = 0; i < 96; ++i)
      t.emplace(Latin1Names[i], "&#" + QByteArray::number(160 + i) + ';');
    return t;
  }();
  const auto it = table.find(name);
  if (it == table.end())
    return {};
  return {QLatin1String(it->second), semi - From + 1};
}

// Every pattern runs from an "&" to the first ";" and holds neither inside,
// so no two occurrences overlap and no replacement forms a new one: a single
// walk replaces exactly what replacing the table's rows one after another
// would.
void ReplaceNamedEntities(QString& S)
{
  QString r;
  r.reserve(S.size());
  qsizetype from = 0;
  for (;;) {
    qsizetype at = S.indexOf(QLatin1Char('&'), from);
    TEntityMatch m;
    while (at >= 0 && (m = MatchEntity(S, at)).Length == 0)
      at = S.indexOf(QLatin1Char('&'), at + 1);
    if (at < 0) {
      r += QStringView(S).mid(from);
      break;
    }
    r += QStringView(S).mid(from, at - from);
    r += m.Replacement;
    from = at + m.Length;
  }
  S = r;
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
  if (i == n)
    return std::nullopt;
  // Digits alone; a number past the last character stays there, however
  // many digits follow.
  qint64 code = 0;
  for (; i < n; ++i) {
    const char16_t u = Body[i].unicode();
    int digit;
    if (u >= u'0' && u <= u'9')
      digit = u - u'0';
    else if (base == 16 && u >= u'a' && u <= u'f')
      digit = u - u'a' + 10;
    else if (base == 16 && u >= u'A' && u <= u'F')
      digit = u - u'A' + 10;
    else
      return std::nullopt;
    code = std::min<qint64>(code * base + digit, 0x110000);
  }
  return negative ? -code : code;
}

// Appends the character of a reference's body: a blank for a body that is no
// number; the replacement character for a number that names no character
// (0, a surrogate half, a negative code or one past U+10FFFF); a code past
// U+FFFF whole, as a surrogate pair.
void AppendReferenceCharacter(QString& Out, QStringView Body)
{
  const std::optional<qint64> code = ReferenceNumber(Body);
  if (!code) {
    Out += u' ';
    return;
  }
  if (*code <= 0 || *code > 0x10FFFF || (*code >= 0xD800 && *code <= 0xDFFF)) {
    Out += QChar(0xFFFD);
    return;
  }
  const char32_t c = static_cast<char32_t>(*code);
  if (QChar::requiresSurrogates(c)) {
    Out += QChar(QChar::highSurrogate(c));
    Out += QChar(QChar::lowSurrogate(c));
  } else {
    Out += QChar(char16_t(c));
  }
}

// Each reference is decoded as it is met and the text built anew behind it,
// so a long text with many references costs no more per reference than a
// short one. The character a reference gives may begin a reference with
// what follows it ("&" before "#") or end the "&#" of one with the character
// written before it, and that reference is decoded as well.
void ResolveNumericReferences(QString& S)
{
  if (!S.contains(QLatin1String("&#")))
    return;
  QString r;
  r.reserve(S.size());
  qsizetype from = 0;
  for (;;) {
    // How much of the next reference's "&#" is already written.
    qsizetype written = 0;
    qsizetype body;
    if (r.endsWith(QLatin1String("&#"))) {
      written = 2;
      body = from;
    } else if (r.endsWith(QLatin1Char('&')) && from < S.size() && S[from] == u'#') {
      written = 1;
      body = from + 1;
    } else {
      const qsizetype at = S.indexOf(QLatin1String("&#"), from);
      if (at < 0) {
        r += QStringView(S).mid(from);
        break;
      }
      r += QStringView(S).mid(from, at - from);
      from = at;
      body = at + 2;
    }
    // A reference runs to the first ";"; an "&#" without one ends the work.
    const qsizetype end = S.indexOf(QLatin1Char(';'), body);
    if (end < 0) {
      r += QStringView(S).mid(from);
      break;
    }
    r.chop(written);
    AppendReferenceCharacter(r, QStringView(S).mid(body, end - body));
    from = end + 1;
  }
  S = r;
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
