#pragma once
// The two cover panels of the main window: the folder's picture with its
// size, its file name (when it is not "folder.jpg") and the drop hint; the
// focused file's embedded picture with its size. They only show what they
// are given; which picture belongs where is decided by the cover commands.
// Their commands are the panels' own actions (the context menu).

#include <QByteArray>
#include <QImage>
#include <QWidget>

class QLabel;

// The picture area: the picture scaled into the label, keeping its aspect
// ratio, again on every resize.
class TCoverImage : public QWidget {
  Q_OBJECT
public:
  explicit TCoverImage(QWidget* Parent = nullptr);
  void SetImage(const QImage& Image);
  const QImage& Image() const { return FImage; }
  bool HasPicture() const { return !FImage.isNull() && FImage.width() > 0; }
  QSize sizeHint() const override { return QSize(150, 150); }

signals:
  void DoubleClicked();

protected:
  void paintEvent(QPaintEvent* Event) override;
  void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
  QImage FImage;
};

class TFolderCoverPanel : public QWidget {
  Q_OBJECT
public:
  explicit TFolderCoverPanel(QWidget* Parent = nullptr);

  TCoverImage* ImageFolderCover;
  QLabel* LabelFolderCoverPictureSize;
  QLabel* LabelFolderCoverPictureName; // red
  QLabel* LabelFolderCoverDropHere;

  // Shows the picture file Path; AnyPicture names it under the picture.
  // False (and the panel cleared) when it cannot be read or decoded.
  bool ShowPictureFile(const QString& Path, bool AnyPicture);
  void Clear();
  // The file now shown; empty when none.
  QString FFolderJpgFileName;

signals:
  // The texts must be made again in the new language.
  void LanguageChanged();

protected:
  void changeEvent(QEvent* Event) override;
};

class TFileCoverPanel : public QWidget {
  Q_OBJECT
public:
  explicit TFileCoverPanel(QWidget* Parent = nullptr);

  TCoverImage* ImageFileCover;
  QLabel* LabelFileCoverPictureSize;

  // Shows the embedded picture; false (and the panel cleared) when it cannot
  // be decoded.
  bool ShowPicture(const QByteArray& Stream);
  void Clear();
};
