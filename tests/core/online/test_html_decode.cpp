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
      // Above 65535: the character whole, as a surrogate pair.
      {QStringLiteral("&#128512;&#x1F3B5;"), QString::fromUcs4(U"\U0001F600\U0001F3B5")},
      // Hexadecimal after "x", "X", "$" and "0x"; leading blanks and a sign.
      {QStringLiteral("&#$41;&#0x42;&#0X43;&#x44;&#$6a;"), QStringLiteral("ABCDj")},
      {QStringLiteral("&# 65;&#  +66;&#+x43;&#\t68;"), QStringLiteral("ABCD")},
      // No number: one blank, whatever the reference held.
      {QStringLiteral("a&#abc;b&#12ab;c&#0x;d&#$;e&#65 ;f&#6 5;g&#--1;h"), QStringLiteral("a b c d e f g h")},
      {QStringLiteral("AT&#T rocks; &#66;"), QStringLiteral("AT  B")},
      // Numbers that name no character: the replacement character.
      {QStringLiteral("a&#0;b&#xD800;c&#1114112;d&#99999999999999999999;e&#-65;f&#-x41;g"),
       QStringLiteral("a\ufffdb\ufffdc\ufffdd\ufffde\ufffdf\ufffdg")},
      // An "&#" without a ";" after it ends the decoding of references.
      {QStringLiteral("&#65"), QStringLiteral("&#65")},
      {QStringLiteral("&#66;x &#65"), QStringLiteral("Bx &#65")},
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
