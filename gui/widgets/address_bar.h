#pragma once
// The address box of the "Address" toolbar: an editable combo whose text is
// the listed folder and whose drop-down holds the recent folders. Typing
// completes folder names from the file system. It reports only what the user
// enters (Enter, or a folder picked from the drop-down); setting its path or
// its list from the program reports nothing.

#include <QComboBox>

class QFileSystemModel;

class TAddressComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TAddressComboBox(QWidget* Parent = nullptr);

  QString Path() const { return FPath; }
  void SetPath(const QString& Path);
  // The drop-down's folders (the history, most recent first).
  void SetFolders(const QStringList& Folders);

  bool eventFilter(QObject* Watched, QEvent* Event) override;

protected:
  void keyPressEvent(QKeyEvent* Event) override;

signals:
  // The user entered Text (as typed, blanks and all).
  void PathEntered(const QString& Text);

private:
  void Enter(const QString& Text);

  QString FPath;
  QFileSystemModel* FCompletionModel;
  bool FQuiet = false;
  bool FCompletionEnter = false;
};
