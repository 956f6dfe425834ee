// The Players page: the music player and the second player's program.

#include "gui/dialogs/options/options_page.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

class TPlayersPage : public TOptionsPage {
public:
  // Two path edits sit in one group box; the stretch keeps them at the top of the page.
  explicit TPlayersPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGroupBox(tr("Select players for your files here"), this);
    auto* f = new QFormLayout(g);
    ButtonedEditMusicPlayer = Edit(g, "ButtonedEditMusicPlayer");
    ButtonedEditWinamp = Edit(g, "ButtonedEditWinamp");
    f->addRow(tr("Music player:"), ButtonedEditMusicPlayer);
    f->addRow(tr("Winamp 2.x:"), ButtonedEditWinamp);
    lay->addWidget(g);
    lay->addStretch();
  }

  // Any program may be the player: the file dialog is not limited to one kind.
  QLineEdit* Edit(QWidget* P, const char* Name)
  {
    auto* e = new QLineEdit(P);
    e->setObjectName(QString::fromLatin1(Name));
    // The folder button sits inside the edit, at its trailing end.
    QAction* a = e->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(a, &QAction::triggered, this, [this, e] {
      // The file dialog opens in the folder of the current path; a relative text is resolved
      // against the working directory.
      const QString f = QFileDialog::getOpenFileName(this, QString(), QFileInfo(e->text()).absolutePath());
      // Cancelling returns an empty name, which leaves the edit as it was.
      if (!f.isEmpty())
        e->setText(QFileInfo(f).absoluteFilePath());
    });
    return e;
  }

  void LoadPage(TOptionsEditState& S) override
  {
    ButtonedEditMusicPlayer->setText(S.O.Mp3Player);
    ButtonedEditWinamp->setText(S.O.WinAmpFile);
  }
  bool SavePage(TOptionsEditState& S) override
  {
    // Only the music player's path is trimmed; the second path is stored exactly as typed.
    S.O.Mp3Player = ButtonedEditMusicPlayer->text().trimmed();
    S.O.WinAmpFile = ButtonedEditWinamp->text();
    return true;
  }

private:
  QLineEdit* ButtonedEditMusicPlayer;
  QLineEdit* ButtonedEditWinamp;
};

} // namespace

// The factory the options dialog calls; the page's type stays local to this file.
TOptionsPage* MakePlayersPage(QWidget* Parent) { return new TPlayersPage(Parent); }
