/*
 * Builds the two cover panels and the picture area they share. Each panel decodes what it is given
 * with DecodeCoverPicture, hands the image to its TCoverImage, and fills its labels from the
 * image's width and height and the byte count of the data. TCoverImage keeps the image and scales
 * it to its own size on every paint. A picture that cannot be decoded clears the panel, so new
 * labels never sit next to an old image. The folder panel also remembers which file it shows in
 * FFolderJpgFileName, and that decides whether the drop hint is translated again on a language
 * change.
 */
#include "gui/covers/cover_panels.h"

#include "core/covers/cover_resize.h"
#include "core/covers/folder_cover.h"
#include "core/util/file_utils.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Builds the size line from the decoded image's dimensions and the byte count of the data it came
// from. For example, a 600 by 600 picture of 48000 bytes gives "Picture: 600 x 600, " followed by
// the formatted size. The TFormMain context means the translation is looked up among the main
// window's texts.
QString PictureSizeText(const QImage& Image, qint64 Bytes)
{
  return QCoreApplication::translate("TFormMain", "Picture: %1 x %2, %3")
      .arg(Image.width())
      .arg(Image.height())
      .arg(FormatByteSize(Bytes));
}

// Makes the centred, wrapping labels under the pictures; the object name is set from the given
// Latin-1 name.
QLabel* SmallLabel(QWidget* Parent, const char* Name)
{
  auto* l = new QLabel(Parent);
  l->setObjectName(QString::fromLatin1(Name));
  l->setAlignment(Qt::AlignCenter);
  l->setWordWrap(true);
  l->setTextFormat(Qt::PlainText); // a picture's file name is no markup
  return l;
}

} // namespace

TCoverImage::TCoverImage(QWidget* Parent) : QWidget(Parent)
{
  // 80 by 80 is the smallest picture area; beyond that it expands with the layout in both
  // directions.
  setMinimumSize(80, 80);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TCoverImage::SetImage(const QImage& Image)
{
  FImage = Image;
  // Repaints at once, so the new picture shows, or the area empties when a null image is set.
  update();
}

void TCoverImage::paintEvent(QPaintEvent*)
{
  // A null image paints nothing, which is how Clear empties the area.
  if (FImage.isNull())
    return;
  QImage scaled;
  // The image is scaled again on each paint to the current size, then centred. In a 200 by 150
  // area, a 150 by 150 result is drawn at x 25, y 0.
  ResizeBitmapProportional(FImage, scaled, width(), height());
  QPainter p(this);
  p.drawImage((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled);
}

void TCoverImage::mouseDoubleClickEvent(QMouseEvent* Event)
{
  // Only a double click of the left button is reported.
  if (Event->button() == Qt::LeftButton)
    emit DoubleClicked();
}

// ---- folder panel ----

TFolderCoverPanel::TFolderCoverPanel(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("FolderCoverPanel"));
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(1);
  ImageFolderCover = new TCoverImage(this);
  ImageFolderCover->setObjectName(QStringLiteral("ImageFolderCover"));
  LabelFolderCoverDropHere = SmallLabel(this, "LabelFolderCoverDropHere");
  LabelFolderCoverPictureSize = SmallLabel(this, "LabelFolderCoverPictureSize");
  LabelFolderCoverPictureName = SmallLabel(this, "LabelFolderCoverPictureName");
  LabelFolderCoverPictureName->setStyleSheet(QStringLiteral("color: red"));
  l->addWidget(ImageFolderCover, 1);
  l->addWidget(LabelFolderCoverDropHere);
  l->addWidget(LabelFolderCoverPictureSize);
  l->addWidget(LabelFolderCoverPictureName);
  // The panel starts empty: the drop hint is shown, and the size and name lines are empty.
  Clear();
}

bool TFolderCoverPanel::ShowPictureFile(const QString& Path, bool AnyPicture)
{
  // A file that cannot be opened leaves bytes empty and still goes on to the decode step; a null
  // result clears the panel and returns false.
  QFile f(Path);
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly))
    bytes = f.readAll();
  const QImage image = DecodeCoverPicture(bytes);
  if (image.isNull()) {
    Clear();
    return false;
  }
  ImageFolderCover->SetImage(image);
  // The path is remembered only after a successful decode; changeEvent reads it to tell whether
  // the hint is showing.
  FFolderJpgFileName = Path;
  LabelFolderCoverDropHere->clear();
  LabelFolderCoverDropHere->hide();
  // The size shown is that of the file's bytes, not of the decoded image.
  LabelFolderCoverPictureSize->setText(PictureSizeText(image, bytes.size()));
  // The name line shows only for AnyPicture; otherwise it is emptied and hidden.
  LabelFolderCoverPictureName->setText(AnyPicture ? QFileInfo(Path).fileName() : QString());
  LabelFolderCoverPictureName->setVisible(AnyPicture);
  return true;
}

void TFolderCoverPanel::Clear()
{
  ImageFolderCover->SetImage(QImage());
  LabelFolderCoverPictureSize->clear();
  LabelFolderCoverPictureName->clear();
  LabelFolderCoverPictureName->hide();
  LabelFolderCoverDropHere->setText(tr("Drag and drop cover art here"));
  LabelFolderCoverDropHere->show();
  // Emptied last, so from now on changeEvent translates the hint again.
  FFolderJpgFileName.clear();
}

void TFolderCoverPanel::changeEvent(QEvent* Event)
{
  // The base handler runs first. On a language change, the hint is set again only while no file is
  // shown, since otherwise it is hidden and empty. The signal lets the owner remake the other
  // texts.
  QWidget::changeEvent(Event);
  if (Event->type() == QEvent::LanguageChange) {
    if (FFolderJpgFileName.isEmpty())
      LabelFolderCoverDropHere->setText(tr("Drag and drop cover art here"));
    emit LanguageChanged();
  }
}

// ---- file panel ----

TFileCoverPanel::TFileCoverPanel(QWidget* Parent) : QWidget(Parent)
{
  setObjectName(QStringLiteral("FileCoverPanel"));
  setContextMenuPolicy(Qt::ActionsContextMenu);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(2, 2, 2, 2);
  l->setSpacing(1);
  ImageFileCover = new TCoverImage(this);
  ImageFileCover->setObjectName(QStringLiteral("ImageFileCover"));
  LabelFileCoverPictureSize = SmallLabel(this, "LabelFileCoverPictureSize");
  l->addWidget(ImageFileCover, 1);
  l->addWidget(LabelFileCoverPictureSize);
}

bool TFileCoverPanel::ShowPicture(const QByteArray& Stream)
{
  // Follows the same path as the folder panel but from bytes in memory; the size line counts the
  // stream's bytes.
  const QImage image = DecodeCoverPicture(Stream);
  if (image.isNull()) {
    Clear();
    return false;
  }
  ImageFileCover->SetImage(image);
  LabelFileCoverPictureSize->setText(PictureSizeText(image, Stream.size()));
  return true;
}

void TFileCoverPanel::Clear()
{
  ImageFileCover->SetImage(QImage());
  LabelFileCoverPictureSize->clear();
}
