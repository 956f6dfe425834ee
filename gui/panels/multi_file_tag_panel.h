#pragma once
// The tools bar's "Multi File Tag Editor (Ctrl+F4)" page: five fields, each
// with a box that says whether it is written into every selected file, a case
// choice applied to the whole record before each write, and the buttons of
// the main window's Save Tags, Remove Tags, Copy from Focused File and Edit
// All Supported Tag Fields commands.

#include "core/batch/tag_panel_values.h"

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QRadioButton;
class QToolButton;
class TOrvlCheckRadioGroup;

class TMultiFileTagPanel : public QWidget {
  Q_OBJECT
public:
  explicit TMultiFileTagPanel(QWidget* Parent = nullptr);

  TTagPanelValues Values() const;
  // "Copy from Focused File": Artist, Album, Year and Comment into the edit
  // boxes and Genre into the combo's text; the boxes stay as they are.
  void CopyFromFile(const TFileTagData& Data);
  // Sets the genre list (kept sorted); the typed text stays.
  void SetGenres(const QStringList& Genres);

  QCheckBox* CheckBoxArtist;
  QCheckBox* CheckBoxAlbum;
  QCheckBox* CheckBoxYear;
  QCheckBox* CheckBoxComment;
  QCheckBox* CheckBoxGenre;
  QLineEdit* EditArtist;
  QLineEdit* EditAlbum;
  QLineEdit* EditYear;
  QLineEdit* EditComment;
  QComboBox* ComboBoxGenre;
  TOrvlCheckRadioGroup* RadioGroupTagEditorCase;

  // The commands behind the four buttons; the main window connects them and
  // keeps their enabled state.
  QAction* actMainFunctions_SaveTags;
  QAction* actMainFunctions_RemoveTags;
  QAction* actMainFunctions_CopyFromFocused;
  QAction* actMainFunctions_EditAllTags;

  void CheckBoxArtistClick();
  void CheckBoxAlbumClick();
  void CheckBoxYearClick();
  void CheckBoxCommentClick();
  void CheckBoxGenreClick();
};
