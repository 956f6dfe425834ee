#pragma once
// The single-byte code page of ID3v1, single-byte ID3v2, RIFF INFO and MP4
// Xtra texts. It is chosen by the write options (default Windows-1252) and
// travels with each call, so no code page is shared between threads; a
// character the code page cannot hold is written as "?".

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

class TLegacyCodec {
public:
  // Windows-1252.
  TLegacyCodec() = default;
  // The code page of that name, or nothing for a name this build cannot encode.
  static std::optional<TLegacyCodec> ByName(const QString& Name);

  const QString& Name() const { return FName; }
  QString Decode(QByteArrayView Bytes) const;
  QByteArray Encode(const QString& Text) const;
  // True when every character of Text survives an encode and decode.
  bool CanEncode(const QString& Text) const { return Decode(Encode(Text)) == Text; }

  bool operator==(const TLegacyCodec& Other) const { return FName == Other.FName; }

private:
  enum class TKind { Cp1252, Latin1, Other };
  TLegacyCodec(const QString& Name, TKind Kind) : FName(Name), FKind(Kind) {}

  QString FName = QStringLiteral("Windows-1252");
  TKind FKind = TKind::Cp1252;
};
