#pragma once
// "Mask Editor": composes a mask with a button for every code of the mask
// language (the codes without meaning in the launching context disabled), a
// live example line and a list of saved masks. One dialog per use; its
// position is kept under "FormMaskEditor".

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QAbstractButton;

// The three contexts of the mask language: file rename, folder rename, tags
// from file names.
enum class TMaskContext { FileRename, FolderRename, FileNameToTag };

class TFormMaskEditor : public QDialog {
  Q_OBJECT
public:
  explicit TFormMaskEditor(QWidget* Parent);

  QLineEdit* EditMask;
  QLineEdit* EditPreview;
  QListWidget* ListBoxSavedMasks;
  QPushButton* ButtonAddMask;
  QPushButton* ButtonRemoveMask;
  QPushButton* ButtonInsertFolder;
  QPushButton* SButtonMoreVariables;
  QMenu* PopupMenuMoreVariables;
  QPushButton* ButtonOk;
  QPushButton* ButtonCancel;
  bool OkPressed = false;
  // The extension the example line ends with (".mp3" when none is given).
  QString Extension = QStringLiteral(".mp3");
  // The folder "Insert Folder into Mask" starts in.
  QString StartFolder;

  // Enables the code buttons and items that mean something in Context.
  void SetContext(TMaskContext Context);
  // The button or menu item that inserts Code (nullptr when there is none).
  QAbstractButton* CodeButton(const QString& Code) const;
  QAction* CodeItem(const QString& Code) const;
  QStringList SavedMasks() const;
  void SetSavedMasks(const QStringList& Masks);

  void ButtonAddMaskClick();
  void ButtonRemoveMaskClick();
  void EditMaskChange();

protected:
  void keyPressEvent(QKeyEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
  void InsertCode(const QString& Code);
  QList<QPair<QString, QAbstractButton*>> FButtons;
  QList<QPair<QString, QAction*>> FItems;
};

// A launcher: edits the mask and saved masks of Box in the mask editor in
// Context. The editor opens where it was last closed (first just below Box).
// On OK Box takes the saved masks, and Target (Box when nullptr) the edited
// mask; Target also takes the list when it is not Box. Returns whether OK
// was pressed.
bool EditMaskInEditor(QComboBox* Box, TMaskContext Context, const QString& Extension, const QString& StartFolder,
                      QComboBox* Target = nullptr, const QString& InitialMask = QString());
