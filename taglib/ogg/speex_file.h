#pragma once
// Speex streams in Ogg files: the 80-byte header, the comment packet (no head,
// no framing byte) and the extra headers the header announces.

#include "taglib/ogg/ogg_pages.h"

class TSpeexFile : public TOggCommentFile {
public:
  qint32 Channels() const { return FChannels; }

protected:
  void ParseIdentification(const QByteArray& Packet, const QString& FileName) override;
  int FollowingHeaderCount() const override { return FExtraHeaders < 0 ? -1 : 1 + FExtraHeaders; }
  void ParseCommentPacket(const QByteArray& Packet, const QString& FileName) override;
  QByteArray BuildCommentPacket() const override;
  void ComputeTimes() override;
  int LastPageWindows() const override { return 50; }

private:
  qint32 FChannels = 0;
  qint32 FExtraHeaders = 0;
};
