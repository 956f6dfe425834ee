#pragma once
// One read of a file with TagLib, the timing peer of bench/peer: what a tag
// editor's list needs of a file (the common fields, every property of its
// tags, the stream properties). TagLib is only run here, beside Lyrano, on
// the same files; nothing of it is used by the program.

#include <audioproperties.h>
#include <fileref.h>
#include <tag.h>
#include <tpropertymap.h>

#include <cstddef>

namespace peer {

// A sum over what was read, so the work cannot be left out.
inline std::size_t TagLibRead(const char* Path)
{
  TagLib::FileRef f(Path, true, TagLib::AudioProperties::Average);
  if (f.isNull())
    return 0;
  std::size_t sum = 1;
  if (const TagLib::Tag* t = f.tag())
    sum += t->title().size() + t->artist().size() + t->album().size() + t->comment().size() + t->genre().size() +
           t->year() + t->track();
  sum += f.file()->properties().size();
  if (const TagLib::AudioProperties* a = f.audioProperties())
    sum += std::size_t(a->lengthInSeconds() + a->bitrate() + a->sampleRate() + a->channels());
  return sum;
}

} // namespace peer
