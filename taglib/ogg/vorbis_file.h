#pragma once
// Ogg Vorbis files: identification header, comment packet, setup packet.

#include "taglib/ogg/ogg_pages.h"

class TOGGFile : public TOggCommentFile {
public:
  qint32 Channels() const { return FChannels; }
  qint32 NominalBitrate() const { return FNominalBitrate; }

protected:
  void ParseIdentification(const QByteArray& Packet, const QString& FileName) override;
  int FollowingHeaderCount() const override { return 2; }
  void ParseCommentPacket(const QByteArray& Packet, const QString& FileName) override;
  QByteArray BuildCommentPacket() const override;
  void ComputeTimes() override;
  int LastPageWindows() const override { return 50; }

private:
  qint32 FChannels = 0;
  qint32 FNominalBitrate = 0;
  QByteArray FCommentHead; // packet type and "vorbis", as read
};
