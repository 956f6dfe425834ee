#pragma once
// The single-byte code page used for ID3v1, single-byte ID3v2 and RIFF INFO
// texts. The code page is a setting (default Windows-1252); a character it
// cannot hold is written as "?".

#include <QByteArray>
#include <QString>

namespace LegacyCodec {
QString Name();
// Selects the code page by name; returns false (and keeps the current one) for
// a name this build cannot encode.
bool SetName(const QString& Name);
QString Decode(const QByteArray& Bytes);
QByteArray Encode(const QString& Text);
// True when every character of Text survives an encode and decode.
bool CanEncode(const QString& Text);
} // namespace LegacyCodec
