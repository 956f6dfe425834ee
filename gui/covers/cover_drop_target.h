#pragma once
// Pictures dropped onto a cover panel: a picture file from the file manager,
// or picture bytes dragged from a browser (saved first into the program's
// private temporary folder under a name of its own). The target checks the
// extension and that the bytes are a picture of an accepted kind, tells the copy or move effect, and on the drop hands the
// picture's file name and the effect to the panel's callback; the drag's
// source is told what the callback did. A temporary file is deleted after
// the drop or when the drag leaves.

#include <QObject>
#include <QString>

#include <functional>

class QMimeData;
class QWidget;

// Drop effects: nothing, copy, move.
enum TCoverDropEffect : int { cdeNone = 0, cdeCopy = 1, cdeMove = 2 };

class TCoverDropTarget : public QObject {
  Q_OBJECT
public:
  // The callback must copy or load the file before it returns. It returns
  // what it did: cdeNone when the picture was not taken (declined, or it
  // could not be read or written), cdeCopy, or cdeMove only when the dropped
  // file is gone from where it was.
  using TOnCoverDropEvent = std::function<int(const QString& ACoverFileName, int dwEffect)>;
  // Widget takes drops from now on. Folder-cover mode accepts ".jpg" and
  // ".jpeg" only, and the move effect (Shift held over a real file).
  TCoverDropTarget(QWidget* Widget, TOnCoverDropEvent OnCoverDrop, bool FolderCoverArtFlag);
  ~TCoverDropTarget() override;

  // The steps of one drag, as the widget's drag events call them.
  int DragEnter(const QMimeData* Data, Qt::KeyboardModifiers Keys);
  int DragOver(Qt::KeyboardModifiers Keys) const { return GetDropEffect(Keys); }
  void DragLeave();
  // What the callback did with the drop (cdeNone when refused).
  int Drop(Qt::KeyboardModifiers Keys);

  int GetDropEffect(Qt::KeyboardModifiers Keys) const;
  QString CoverFileName() const { return FCoverFileName; }
  bool FileCreated() const { return FFileCreatedFlag; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void ReadDroppedFileName(const QMimeData* Data);
  bool SaveDraggedContents(const QByteArray& Bytes);
  void DeleteCreatedFile();
  // The bytes (or the first bytes of a file) are a picture of a kind this
  // target takes.
  bool IsAcceptedPicture(const QByteArray& Head) const;
  static QByteArray ReadPictureHead(const QString& FileName);

  QString FCoverFileName;
  bool FFileCreatedFlag = false;
  bool FContentAccepted = false;
  TOnCoverDropEvent FOnCoverDropEvent;
  bool FFolderCoverArtFlag;
  QString FAllowFilesExtensionsString;
};
