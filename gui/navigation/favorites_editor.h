#pragma once
// "Favorites Editor": reorders and deletes the favourite folders. It edits a
// copy; the caller takes Favorites() only when the dialog ends with OK.

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TFormFavoritesEditor : public QDialog {
  Q_OBJECT
public:
  explicit TFormFavoritesEditor(const QStringList& Favorites, QWidget* Parent = nullptr);

  // The list as the user left it, in its order.
  QStringList Favorites() const;

  QListWidget* ListBoxFavorites;
  QPushButton* ButtonUp;
  QPushButton* ButtonDown;
  QPushButton* ButtonDelete;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;

  void ButtonUpClick();
  void ButtonDownClick();
  void ButtonDeleteClick();
};
