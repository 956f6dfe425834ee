// The Players page: the music player and the second player's program. Any
// program file may be chosen; the players running now are offered too.

#include "gui/options/options_page.h"
#include "platform/running_players.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <optional>

namespace {

// Holds the bus given by SetOptionsPlayerBus and stays empty until then; as a function-local
// static it is created on first use and shared by every page.
std::optional<QDBusConnection>& PlayerBus()
{
  static std::optional<QDBusConnection> bus;
  return bus;
}

// Player paths are plain text edits; the running-player combo is filled lazily on first show, and
// its use buttons copy the chosen item's program path into one of the edits.
class TPlayersPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TPlayersPage)

public:
  explicit TPlayersPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGroupBox(tr("Select players for your files here"), this);
    auto* f = new QFormLayout(g);
    ButtonedEditMusicPlayer = Edit(g, "ButtonedEditMusicPlayer");
    ButtonedEditWinamp = Edit(g, "ButtonedEditWinamp");
    f->addRow(tr("Music player:"), ButtonedEditMusicPlayer);
    f->addRow(tr("Winamp 2.x:"), ButtonedEditWinamp);

    ComboBoxRunningPlayers = new QComboBox(g);
    ComboBoxRunningPlayers->setObjectName(QStringLiteral("ComboBoxRunningPlayers"));
    ComboBoxRunningPlayers->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    ComboBoxRunningPlayers->setMinimumContentsLength(20);
    ButtonUseAsMusicPlayer = new QPushButton(tr("Use as music player"), g);
    ButtonUseAsMusicPlayer->setObjectName(QStringLiteral("ButtonUseAsMusicPlayer"));
    ButtonUseAsWinamp = new QPushButton(tr("Use as Winamp 2.x"), g);
    ButtonUseAsWinamp->setObjectName(QStringLiteral("ButtonUseAsWinamp"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ButtonUseAsMusicPlayer);
    buttons->addWidget(ButtonUseAsWinamp);
    buttons->addStretch();
    f->addRow(tr("Running players:"), ComboBoxRunningPlayers);
    f->addRow(QString(), buttons);
    connect(ButtonUseAsMusicPlayer, &QPushButton::clicked, this, [this] { UseRunningPlayer(ButtonedEditMusicPlayer); });
    connect(ButtonUseAsWinamp, &QPushButton::clicked, this, [this] { UseRunningPlayer(ButtonedEditWinamp); });
    // The buttons follow the current item. The call below disables them at once, because the combo
    // is still empty and its currentData gives an empty string.
    connect(ComboBoxRunningPlayers, &QComboBox::currentIndexChanged, this, &TPlayersPage::UpdateUseButtons);
    UpdateUseButtons();
    lay->addWidget(g);
    lay->addStretch();
  }

  // Any program may be the player: the file dialog is not limited to one kind.
  QLineEdit* Edit(QWidget* P, const char* Name)
  {
    // The file dialog is given no filter, so it lists every file.
    auto* e = new QLineEdit(P);
    e->setObjectName(QString::fromLatin1(Name));
    QAction* a = e->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(a, &QAction::triggered, this, [this, e] {
      // The dialog opens in the folder of the path already typed, and the chosen file is stored as
      // an absolute path.
      const QString f = QFileDialog::getOpenFileName(this, QString(), QFileInfo(e->text()).absolutePath());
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
    // Only the music player path is trimmed of surrounding spaces; the second path is stored as
    // typed.
    S.O.Mp3Player = ButtonedEditMusicPlayer->text().trimmed();
    S.O.WinAmpFile = ButtonedEditWinamp->text();
    return true;
  }

protected:
  // The bus is asked only when the page is first looked at.
  void showEvent(QShowEvent* Event) override
  {
    TOptionsPage::showEvent(Event);
    // FListed makes the scan run once per page object, so players started later appear only on a
    // newly built page.
    if (FListed)
      return;
    FListed = true;
    ComboBoxRunningPlayers->clear();
    // The bus is read here, so a test must call SetOptionsPlayerBus before the page is first
    // shown.
    for (const TRunningPlayer& p : RunningMprisPlayers(OptionsPlayerBus())) {
      // A player whose program cannot be told is listed but cannot be taken.
      ComboBoxRunningPlayers->addItem(
          p.Program.isEmpty() ? p.Identity : QStringLiteral("%1 (%2)").arg(p.Identity, p.Program), p.Program);
    }
    // With no players found, the combo is disabled and the call below disables both buttons too.
    ComboBoxRunningPlayers->setEnabled(ComboBoxRunningPlayers->count() > 0);
    UpdateUseButtons();
  }

private:
  void UpdateUseButtons()
  {
    // An item without a program, or no item at all, yields empty data, which disables both
    // buttons.
    const bool usable = !ComboBoxRunningPlayers->currentData().toString().isEmpty();
    ButtonUseAsMusicPlayer->setEnabled(usable);
    ButtonUseAsWinamp->setEnabled(usable);
  }
  void UseRunningPlayer(QLineEdit* Target)
  {
    const QString program = ComboBoxRunningPlayers->currentData().toString();
    // Checked again as well, so an item with an empty program never clears the target edit.
    if (!program.isEmpty())
      Target->setText(program);
  }

  QLineEdit* ButtonedEditMusicPlayer;
  QLineEdit* ButtonedEditWinamp;
  QComboBox* ComboBoxRunningPlayers;
  QPushButton* ButtonUseAsMusicPlayer;
  QPushButton* ButtonUseAsWinamp;
  bool FListed = false;
};

} // namespace

// Falls back to the session bus whenever no bus has been set.
QDBusConnection OptionsPlayerBus() { return PlayerBus() ? *PlayerBus() : QDBusConnection::sessionBus(); }

// Replaces any earlier bus; a page that was already shown keeps the list it made.
void SetOptionsPlayerBus(const QDBusConnection& Bus) { PlayerBus() = Bus; }

// The page is owned by Parent under Qt's parent-child rule.
TOptionsPage* MakePlayersPage(QWidget* Parent) { return new TPlayersPage(Parent); }
