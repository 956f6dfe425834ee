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

// References formed by the characters that other references give, in chains
// and across the text a reference leaves behind it.
TEST(HtmlDecode, FormedReferences)
{
  struct TCase {
    QString In;
    QString Out;
  } cases[] = {
      {QStringLiteral("&#38;#38;#65;"), QStringLiteral("A")},
      {QStringLiteral("&#38;&#35;65;"), QStringLiteral("A")},
      {QStringLiteral("x&&#35;66;y"), QStringLiteral("xBy")},
      {QStringLiteral("x&#38;#35;#66;y"), QStringLiteral("x##66;y")},
      {QStringLiteral("&amp;#35;67;"), QStringLiteral("#67;")},
      {QStringLiteral("a&#38;#b"), QStringLiteral("a&#b")},
      {QStringLiteral("&&#35;"), QStringLiteral("&#")},
      {QStringLiteral("&#38;&#38;"), QStringLiteral("&&")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.In.toStdString());
    EXPECT_EQ(HtmlDecode(c.In), c.Out);
  }
}

namespace {

// The decoding done literally, step by step, for texts whose references hold
// decimal digits or no number at all and whose named entities are among the
// few below.
QString LiteralDecode(QString S)
{
  const char* rows[][2] = {{"&quot;", "&#34;"}, {"&amp;", "&#38;"},     {"&lt;", "&#60;"},
                           {"&gt;", "&#62;"},   {"&Eacute;", "&#201;"}, {"&eacute;", "&#233;"},
                           {"&#132;", "&#34;"}, {"&#147;", "&#34;"}};
  for (const auto& row : rows)
    S.replace(QLatin1String(row[0]), QLatin1String(row[1]));
  for (qsizetype open; (open = S.indexOf(u'<')) >= 0;) {
    const qsizetype close = S.indexOf(u'>', open);
    if (close < 0)
      break;
    S.remove(open, close - open + 1);
  }
  for (qsizetype at; (at = S.indexOf(QLatin1String("&#"))) >= 0;) {
    const qsizetype end = S.indexOf(u';', at);
    if (end < 0)
      break;
    const QString body = S.mid(at + 2, end - at - 2);
    bool number = !body.isEmpty() && body.size() < 9;
    for (QChar c : body)
      number = number && c.isDigit();
    const char32_t code = number ? body.toUInt() : 32;
    const bool character = code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
    S.replace(at, end - at + 1, character ? QString::fromUcs4(&code, 1) : QString(QChar(0xFFFD)));
  }
  return S.replace(QChar(146), u'\'');
}

} // namespace

// Texts pieced together from the parts of references, entities and tags
// decode as the steps done one after another would decode them.
TEST(HtmlDecode, SameAsLiteralSteps)
{
  const char* pieces[] = {"&", "#", ";", "3", "8", "5", "6", "0", "4", "9", "amp;", "lt;", "&amp;", "&lt;",
                          "&gt;", "&quot;", "&#132;", "&Eacute;", "&eacute;", "<", ">", "a", " ", "&#38;", "&#35;"};
  quint32 seed = 12345;
  const auto next = [&seed](quint32 N) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % N;
  };
  for (int round = 0; round < 20000; ++round) {
    QString in;
    const quint32 count = 1 + next(14);
    for (quint32 i = 0; i < count; ++i)
      in += QLatin1String(pieces[next(std::size(pieces))]);
    SCOPED_TRACE(in.toStdString());
    ASSERT_EQ(HtmlDecode(in), LiteralDecode(in));
  }
}
