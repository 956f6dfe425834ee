// Times what the rename preview does for many rows: the new name of each row
// by a mask and the marking of duplicate new names.
//
//   rename_preview_bench [COUNT]   (10000 rows by default)

#include "core/rename/rename_preview.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
  QCoreApplication app(argc, argv);
  const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
  QList<TTreeData> data;
  data.reserve(count);
  for (int i = 0; i < count; ++i) {
    TTreeData d;
    d.IsFile = true;
    d.FileName = QStringLiteral("file %1.mp3").arg(i);
    d.FullFileName = QStringLiteral("/music/") + d.FileName;
    d.FileTagData.TagExists = true;
    d.FileTagData.Artist = QStringLiteral("Artist %1").arg(i % 97);
    d.FileTagData.Title = QStringLiteral("Title %1").arg(i % 3000); // many duplicates
    d.FileTagData.TrackNr = QString::number(i % 12 + 1);
    data.append(d);
  }
  TFileNameFormatterOptions options;
  options.SelectedFilesCount = count;
  QElapsedTimer timer;
  timer.start();
  QList<TRenamePreviewRow> rows;
  rows.reserve(count);
  for (int i = 0; i < count; ++i)
    rows.append({data[i].FullFileName, GetNewFilenameForNode(data[i], i + 1, QStringLiteral("%1 - %2"), options)});
  const qint64 format = timer.nsecsElapsed();
  timer.restart();
  MarkDuplicateNames(rows);
  const qint64 mark = timer.nsecsElapsed();
  int duplicates = 0;
  for (const TRenamePreviewRow& r : rows)
    duplicates += r.Duplicate ? 1 : 0;
  std::printf("rows %d format_ms %.1f mark_ms %.2f duplicates %d\n", count, format / 1e6, mark / 1e6, duplicates);
  return 0;
}
