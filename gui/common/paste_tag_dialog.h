#pragma once
// Asked before a copied tag is pasted into one or more files: each ticked box
// names a field that keeps the target file's own value. The five choices are
// kept under "Config" and written back whichever way the form closes.

#include "core/batch/tag_panel_values.h"

#include <QDialog>

class QCheckBox;
class QPushButton;

class TFormPasteTag : public QDialog {
  Q_OBJECT
public:
  // Reads the five stored choices into the boxes.
  explicit TFormPasteTag(QWidget* Owner = nullptr);

  TPasteKeepFields KeepFields() const;

  QCheckBox* CheckBoxTitle;
  QCheckBox* CheckBoxTrack;
  QCheckBox* CheckBoxBpm;
  QCheckBox* CheckBoxLyrics;
  QCheckBox* CheckBoxArtist;
  QPushButton* ButtonSelectAll;
  QPushButton* ButtonSelectNone;
  QPushButton* ButtonPaste;
  QPushButton* ButtonCancel;

  void ButtonSelectAllClick();
  void ButtonSelectNoneClick();

  static constexpr int HelpContext = 1000;

public slots:
  // Every way of closing (Paste, Cancel, Esc, the close box) stores the boxes.
  void done(int Result) override;

private:
  void FormClose();
};

// The caption the paste commands give the form.
QString PasteTagCaption(int FilesCount);
