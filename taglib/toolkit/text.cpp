#include "taglib/toolkit/text.h"

#include "taglib/record/write_options.h"

#include <QList>

#include <algorithm>

QString NormalizeLineBreaks(const QString& S)
{
  // The program's own line break is LF. A text that already uses CRLF or LF
  // stays exactly as the file holds it, so a save that does not touch it
  // writes it back unchanged; only the odd breaks (LF CR, lone CR) become LF.
  if (S.contains(QStringLiteral("\r\n")) || !S.contains(u'\r'))
    return S;
  QString r = S;
  r.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
  r.replace(u'\r', u'\n');
  return r;
}

bool HasNonLatin1Chars(const QString& S)
{
  return std::any_of(S.begin(), S.end(), [](QChar c) { return c.unicode() > 0xFF; });
}

QString KeepDigitsOnly(const QString& S)
{
  QString r;
  for (QChar c : S)
    if (c >= u'0' && c <= u'9')
      r += c;
  return r;
}


QString ReusedText(const QString& Text)
{
  // A few recent texts per thread: a folder's files alternate among a
  // handful of values, and a longer search would cost more than it saves.
  thread_local QString recent[4];
  thread_local unsigned next = 0;
  if (Text.isEmpty())
    return Text; // null and empty stay apart
  for (const QString& r : recent)
    if (r.size() == Text.size() && r == Text)
      return r;
  recent[next++ % 4] = Text;
  return Text;
}
