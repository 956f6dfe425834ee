#include "core/online/html_decode.h"

#include <gtest/gtest.h>

TEST(HtmlDecode, Table)
{
  struct TCase {
    QString In;
    QString Out;
  } cases[] = {
      {QStringLiteral("a &lt;b&gt; c"), QStringLiteral("a <b> c")},
      {QStringLiteral("a <b>bold</b> c"), QStringLiteral("a bold c")},
      {QStringLiteral("&Eacute;t&eacute;"), QStringLiteral("\u00c9t\u00e9")},
      {QStringLiteral("&Agrave;&agrave;&nbsp;&yuml;&quot;"), QStringLiteral("\u00c0\u00e0\u00a0\u00ff\"")},
      {QStringLiteral("&#65;&#x42;&#X43;"), QStringLiteral("ABC")},
      {QStringLiteral("&#;"), QStringLiteral(" ")},
      {QStringLiteral("&amp;amp;"), QStringLiteral("&amp;")},
      {QStringLiteral("&amp;lt;"), QStringLiteral("&lt;")},
      {QStringLiteral("x < y"), QStringLiteral("x < y")},
      {QStringLiteral("&#38;#60;"), QStringLiteral("<")},
      {QStringLiteral("&#132;quoted&#147;"), QStringLiteral("\"quoted\"")},
      {QStringLiteral("it\u0092s"), QStringLiteral("it's")},
      {QStringLiteral("plain text"), QStringLiteral("plain text")},
      // Above 65535: a surrogate pair.
      {QStringLiteral("&#128512;&#x1F3B5;"), QString::fromUcs4(U"\U0001F600\U0001F3B5")},
      // Invalid codes: the replacement character.
      {QStringLiteral("a&#0;b&#xD800;c&#1114112;d&#99999999999;e&#12ab;"), QStringLiteral("a\ufffdb\ufffdc\ufffdd\ufffde\ufffd")},
      // Unterminated or not a reference: stays, and decoding goes on after it.
      {QStringLiteral("&#65"), QStringLiteral("&#65")},
      {QStringLiteral("AT&#T rocks; &#66;"), QStringLiteral("AT&#T rocks; B")},
      {QStringLiteral("&# 65; &#67;"), QStringLiteral("&# 65; C")},
      {QStringLiteral("&unknown; &copy;"), QStringLiteral("&unknown; \u00a9")},
      {QStringLiteral("<p>unclosed <b"), QStringLiteral("unclosed <b")},
      {QStringLiteral("&&#35;60;"), QStringLiteral("<")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In.toStdString());
    EXPECT_EQ(HtmlDecode(c.In), c.Out);
  }
}

TEST(HtmlDecode, ArgumentUnchanged)
{
  const QString in = QStringLiteral("&amp;");
  HtmlDecode(in);
  EXPECT_EQ(in, QStringLiteral("&amp;"));
}
