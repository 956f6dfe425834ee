#include "taglib/toolkit/text.h"

#include "taglib/record/write_options.h"

#include <QList>

#include <algorithm>

QString NormalizeLineBreaks(const QString& S)
{
  if (S.contains(QStringLiteral("\r\n")))
    return S;
  for (const QString& kind : {QStringLiteral("\n\r"), QStringLiteral("\r"), QStringLiteral("\n")}) {
    if (S.contains(kind)) {
      QString r = S;
      r.replace(kind, QStringLiteral("\r\n"));
      return r;
    }
  }
  return S;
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

