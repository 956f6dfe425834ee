// The cost of decoding the HTML entities of a web reply, per reference, as
// the reply grows: a page of an error text or a shop's HTML can be large,
// and it is decoded on the window's thread.
//
//   html_decode_bench [MAX_REFERENCES]
//
// Decodes texts of 10,000 up to MAX_REFERENCES (1,000,000 unless told)
// references, mixed named and numeric ones between words and tags, and
// prints the time per reference for each size: the figure should stay flat.

#include "core/online/html_decode.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

// Count references: a word, a named entity, a tag, a numeric reference and a
// reference that the one before it forms ("&#38;#65;"), in turn.
QString SampleText(int Count)
{
  static const char* const pieces[] = {"&amp;", "&eacute;", "<b>", "&#233;", "&#38;#65;"};
  QString s;
  s.reserve(qsizetype(Count) * 8);
  for (int i = 0; i < Count; ++i) {
    s += QLatin1String("ab ");
    s += QLatin1String(pieces[i % 5]);
  }
  return s;
}

} // namespace

int main(int argc, char** argv)
{
  const long max = argc > 1 ? std::atol(argv[1]) : 1000000;
  std::printf("%12s %10s %12s %14s\n", "references", "chars", "ms", "ns/reference");
  for (long count = 10000; count <= max; count *= 10) {
    for (const long n : {count, count * 4 <= max ? count * 4 : 0}) {
      if (n == 0)
        continue;
      const QString text = SampleText(int(n));
      QElapsedTimer t;
      t.start();
      const QString out = HtmlDecode(text);
      const double ns = double(t.nsecsElapsed());
      if (out.isEmpty())
        return 1;
      std::printf("%12ld %10lld %12.1f %14.1f\n", n, static_cast<long long>(text.size()), ns / 1e6, ns / double(n));
    }
  }
  return 0;
}
