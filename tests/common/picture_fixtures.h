#pragma once
// Test pictures of every kind the cover code meets (progressive and EXIF
// JPEGs, top-down BMPs, GIFs with awkward extension bytes, PNGs with alpha,
// wide, tall and large ones), made with python3-pil.

#include "tests/common/test_util.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace lytest {

// Makes the pictures in Dir and returns what PIL says of each: name -> [w, h];
// empty (and a failure) when PIL could not make them.
inline QJsonObject MakeTestPictures(const QString& Dir)
{
  // Drawing them pixel by pixel is slow on a loaded machine: no short limit.
  const TRunResult r = RunProgram(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import sys, os, json, struct
from PIL import Image
d = sys.argv[1]
def grad(w, h, mode='RGB'):
    im = Image.new(mode, (w, h))
    im.putdata([((x * 255) // w, (y * 255) // h, 90) + ((255,) if mode == 'RGBA' else ()) for y in range(h) for x in range(w)])
    return im
out = {}
grad(321, 123).save(os.path.join(d, 'progressive.jpg'), quality=85, progressive=True)
ex = Image.Exif(); ex[0x010F] = 'Camera maker'; ex[0x0110] = 'Model' * 40; ex[0x0131] = 'Software'
grad(640, 480).save(os.path.join(d, 'exif.jpg'), exif=ex.tobytes())
grad(200, 100).save(os.path.join(d, 'plain.bmp'))
b = bytearray(open(os.path.join(d, 'plain.bmp'), 'rb').read())
struct.pack_into('<i', b, 22, -100)
open(os.path.join(d, 'topdown.bmp'), 'wb').write(b)
# A transparent index and a delay of 44 put the byte 0x2C into the
# graphic-control extension in front of the image descriptor.
g = grad(300, 150).convert('P', palette=Image.ADAPTIVE, colors=64)
g.save(os.path.join(d, 'pic.gif'), transparency=44, duration=440, comment=b',,,,')
grad(1200, 800).save(os.path.join(d, 'wide.jpg'), quality=90)
grad(800, 1200).save(os.path.join(d, 'tall.jpg'), quality=90)
grad(500, 500).save(os.path.join(d, 'small.png'))
grad(1000, 1000).save(os.path.join(d, 'big.png'))
a = grad(1000, 500, 'RGBA'); a.putpixel((0, 0), (0, 0, 0, 0)); a.putpixel((1, 0), (0, 0, 0, 0))
a.putpixel((0, 1), (0, 0, 0, 0)); a.putpixel((1, 1), (0, 0, 0, 0)); a.save(os.path.join(d, 'alpha.png'))
grad(800, 400).convert('P', palette=Image.ADAPTIVE).save(os.path.join(d, 'big.gif'))
grad(1000, 500).save(os.path.join(d, 'big.bmp'))
for n in sorted(os.listdir(d)):
    with Image.open(os.path.join(d, n)) as im:
        out[n] = list(im.size)
print(json.dumps(out))
)"), Dir},
                                  600000);
  if (r.ExitCode != 0) {
    ADD_FAILURE() << "python3-pil could not make the test pictures: " << r.Err.constData();
    return {};
  }
  return QJsonDocument::fromJson(r.Out).object();
}

} // namespace lytest
