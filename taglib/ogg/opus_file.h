#pragma once
// Opus streams in Ogg files: "OpusHead" and "OpusTags".

#include "taglib/ogg/ogg_pages.h"

class TOpusFile : public TOggCommentFile {
public:
  qint32 Channels() const { return FChannels; }

protected:
  void ParseIdentification(const QByteArray& Packet, const QString& FileName) override;
  int FollowingHeaderCount() const override { return 1; }
  void ParseCommentPacket(const QByteArray& Packet, const QString& FileName) override;
  QByteArray BuildCommentPacket() const override;
  void ComputeTimes() override;
  int LastPageWindows() const override { return 500; }

private:
  qint32 FChannels = 0;
  // Binary data after the entries that is marked to be kept (its first byte
  // has the low bit set); zero padding is not kept.
  QByteArray FKeptData;
};
