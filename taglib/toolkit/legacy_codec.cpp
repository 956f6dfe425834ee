/*
 * Converts text to and from single-byte legacy code pages. ByName turns a name into one of three
 * kinds, and Decode and Encode switch on that kind. Windows-1252 and Latin-1 are converted by
 * hand-written loops, and any other name goes through Qt's string converters. In the Encode paths
 * shown, a character the code page cannot hold is written as "?".
 */
#include "taglib/toolkit/legacy_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; 0 marks an unused byte,
// which decodes to the C1 control of the same value as Windows does.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString DecodeCp1252(QByteArrayView bytes)
{
  QString out;
  out.reserve(bytes.size());
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Any byte outside 0x80..0x9F, or inside it with a zero table entry, becomes the code unit of
    // the same value.
    if (b >= 0x80 && b <= 0x9F && kCp1252High[b - 0x80] != 0)
      out += QChar(kCp1252High[b - 0x80]);
    else
      out += QChar(char16_t(b));
  }
  return out;
}

QByteArray EncodeCp1252(const QString& text)
{
  QByteArray out;
  out.reserve(text.size());
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    // Code units that map to their own byte are copied as they are. The rest are looked up in the
    // table, and a miss gives "?".
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF) || (u >= 0x80 && u <= 0x9F && kCp1252High[u - 0x80] == 0)) {
      out += char(u);
      continue;
    }
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kCp1252High[i] == u && u != 0) {
        mapped = char(0x80 + i);
        break;
      }
    out += mapped;
  }
  return out;
}

} // namespace

std::optional<TLegacyCodec> TLegacyCodec::ByName(const QString& Name)
{
  const QString n = Name.trimmed();
  const QString lower = n.toLower();
  // Names are trimmed and compared without regard to case, so " CP1252 " also gives the default
  // Windows-1252 codec.
  if (lower == u"windows-1252" || lower == u"cp1252")
    return TLegacyCodec();
  if (lower == u"iso-8859-1" || lower == u"latin1" || lower == u"latin-1")
    return TLegacyCodec(QStringLiteral("ISO-8859-1"), TKind::Latin1);
  // Any other name is accepted only if Qt can build an encoder for it. An empty name is refused.
  QStringEncoder probe(n.toUtf8().constData());
  if (n.isEmpty() || !probe.isValid())
    return std::nullopt;
  return TLegacyCodec(n, TKind::Other);
}

QString TLegacyCodec::Decode(QByteArrayView Bytes) const
{
  switch (FKind) {
  case TKind::Cp1252: return DecodeCp1252(Bytes);
  case TKind::Latin1: return QString::fromLatin1(Bytes);
  case TKind::Other: break;
  }
  QStringDecoder dec(FName.toUtf8().constData());
  return dec.decode(Bytes);
}

QByteArray TLegacyCodec::Encode(const QString& Text) const
{
  switch (FKind) {
  case TKind::Cp1252: return EncodeCp1252(Text);
  case TKind::Latin1: {
    QByteArray out;
    out.reserve(Text.size());
    for (QChar ch : Text)
      out += ch.unicode() <= 0xFF ? char(ch.unicode()) : '?';
    return out;
  }
  case TKind::Other: break;
  }
  // Encode one character at a time so an unmappable one becomes "?" rather
  // than the encoder's own replacement.
  const QByteArray name = FName.toUtf8();
  QStringEncoder enc(name.constData(), QStringConverter::Flag::Stateless);
  QByteArray out;
  for (qsizetype i = 0; i < Text.size(); ++i) {
    // A surrogate pair is encoded as one piece, so one character outside the BMP yields at most
    // one "?".
    qsizetype len = Text[i].isHighSurrogate() && i + 1 < Text.size() ? 2 : 1;
    const QString piece = Text.mid(i, len);
    QByteArray bytes = enc.encode(piece);
    // A piece is kept only if it decodes back unchanged. Otherwise the encoder's state is reset so
    // the next piece starts clean.
    if (enc.hasError() || QStringDecoder(name.constData()).decode(bytes) != piece) {
      enc.resetState();
      out += '?';
    } else {
      out += bytes;
    }
    i += len - 1;
  }
  return out;
}
