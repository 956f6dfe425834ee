#pragma once
// The cover commands over the chosen rows of the file list: folder pictures
// into the files' tags, embedded pictures out to "folder.jpg", folder pictures
// deleted, and folder or embedded pictures shrunk. They run without a window;
// the caller shows the busy state, the progress and the result.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class TMusicFilesModel;
class TFileListNode;

struct TCoverBatchCounts {
  int Changed = 0;   // files or folders written (or deleted)
  int Processed = 0; // files or folders looked at
};

class TCoverBatch {
public:
  explicit TCoverBatch(TMusicFilesModel& Model) : FModel(Model) {}

  // Told the percentage done before each file of the runs with a progress bar.
  std::function<void(int Percent)> Progress;

  // Puts each selected file's folder picture ("folder.jpg", else "folder.png")
  // into its tag; a file that already holds a picture keeps it unless
  // Overwrite. Written rows are refreshed.
  TCoverBatchCounts AddFolderPictureToFiles(bool Overwrite);
  // Writes the embedded picture of the selected files as their folder's
  // "folder.jpg" (JPEG). An existing "folder.jpg" is kept unless Overwrite;
  // each folder is written once per run. Changed counts the files written;
  // Errors gets the pictures that could not be written.
  TCoverBatchCounts ExtractFolderPictures(bool Overwrite, QStringList* Errors = nullptr);
  // Deletes the "folder.jpg" of every folder the selection touches (a folder
  // row's own folder, a file row's folder). Changed counts the deletes.
  TCoverBatchCounts DeleteFolderPictures();
  // Shrinks the "folder.jpg" of every folder the selection touches (each
  // folder once) to MaxDimension, always as JPEG, rewritten through a
  // temporary file. A failed write stops the run with Error set.
  TCoverBatchCounts ResizeFolderPictures(int MaxDimension, int JpegQuality, QString* Error = nullptr);
  // Shrinks the embedded picture of every selected file; Changed counts the
  // files written. Processed counts every selected file.
  TCoverBatchCounts ResizeEmbeddedPictures(int MaxDimension, int JpegQuality, bool ConvertToJpeg);

private:
  TMusicFilesModel& FModel;
  void Report(int Done, int Total);
};
