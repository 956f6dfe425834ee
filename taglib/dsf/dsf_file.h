#pragma once
// DSF (DSD stream) files: stream properties from the header chunks and the
// ID3v2 tag at the metadata offset named in the "DSD " chunk. Only the tag at
// the end of the file is ever rewritten or cut off; the sound data stays put.
// The adapters ReadDsfTagData, WriteDsfTagData and DeleteDsfTags are declared
// in orvFormatAdapters.h.

#include <QString>

// "mono", "stereo", ... "5.1 channels" by the DSF channel type; "unknown" otherwise.
QString DsfChannelTypeName(quint32 ChannelType);
