// The Playlists page: the default playlist, EXTINF lines, and the names and
// folder of the quick-saved playlists.

#include "gui/options/options_page.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Follows the same pattern as the other pages: controls are made once, LoadPage copies the
// TMainFormOptions fields into them, and SavePage copies them back without checking them.
class TPlaylistsPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TPlaylistsPage)

public:
  explicit TPlaylistsPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    // Small factories that only create and name a control; unlike the General page's helper they
    // add nothing to a layout, so each control is placed in a form row explicitly.
    const auto edit = [](QWidget* P, const char* Name) {
      auto* e = new QLineEdit(P);
      e->setObjectName(QString::fromLatin1(Name));
      return e;
    };
    const auto box = [](QWidget* P, const char* Name, const QString& Caption) {
      auto* b = new QCheckBox(Caption, P);
      b->setObjectName(QString::fromLatin1(Name));
      return b;
    };
    auto* opt = new QGroupBox(tr("Options"), this);
    auto* of = new QFormLayout(opt);
    EditDefaultPlaylistName = edit(opt, "EditDefaultPlaylistName");
    of->addRow(tr("Default playlist name:"), EditDefaultPlaylistName);
    CheckBoxAddExtinfToPlaylist = box(opt, "CheckBoxAddExtinfToPlaylist", tr("Add EXTINF information into playlist"));
    of->addRow(CheckBoxAddExtinfToPlaylist);
    EditEXTINFMask = edit(opt, "EditEXTINFMask");
    // A separate label object rather than row text, so its enabled state can follow the EXTINF box
    // together with the mask edit.
    LabelEXTINFmask = new QLabel(tr("EXTINF mask:"), opt);
    of->addRow(LabelEXTINFmask, EditEXTINFMask);
    CheckBoxSaveFullPathToPlaylist =
        box(opt, "CheckBoxSaveFullPathToPlaylist", tr("Save full file path into playlist"));
    of->addRow(CheckBoxSaveFullPathToPlaylist);
    // Disabling changes only the look; SavePage stores the mask text whether EXTINF is on or off.
    connect(CheckBoxAddExtinfToPlaylist, &QCheckBox::toggled, this, [this](bool On) {
      EditEXTINFMask->setEnabled(On);
      LabelEXTINFmask->setEnabled(On);
    });
    lay->addWidget(opt);

    auto* quick = new QGroupBox(tr("Quick save playlist"), this);
    auto* qf = new QFormLayout(quick);
    EditSelectedFilesPlaylistName = edit(quick, "EditSelectedFilesPlaylistName");
    EditAllFilesPlaylistName = edit(quick, "EditAllFilesPlaylistName");
    qf->addRow(tr("Selected files playlist name:"), EditSelectedFilesPlaylistName);
    qf->addRow(tr("All files playlist name:"), EditAllFilesPlaylistName);
    // No arg() is applied to this text, so %1 to %4 and the other variables are shown literally,
    // as the names the user types into the playlist name edits.
    qf->addRow(new QLabel(tr("Possible file name variables: %1 - artist, %2 - album, %3 - year,\n%4 - genre, %f - "
                             "file folder name, %aa - album artist, plus\nyou can use \"\\\" to create folders."),
                          quick));
    ButtonedEditPlaylistFolder = edit(quick, "ButtonedEditPlaylistFolder");
    QAction* browse =
        ButtonedEditPlaylistFolder->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    connect(browse, &QAction::triggered, this, [this] {
      const QString d =
          QFileDialog::getExistingDirectory(this, tr("Select a folder:"), ButtonedEditPlaylistFolder->text());
      if (!d.isEmpty())
        ButtonedEditPlaylistFolder->setText(d);
    });
    // An empty folder is saved as is; as the caption says, empty means the files' own folder.
    qf->addRow(tr("Playlists folder:\n(leave blank to use files folder)"), ButtonedEditPlaylistFolder);
    CheckBoxPlaylistShowSaveMessage = box(quick, "CheckBoxPlaylistShowSaveMessage", tr("Show save message"));
    qf->addRow(CheckBoxPlaylistShowSaveMessage);
    lay->addWidget(quick);
    lay->addStretch();
  }

  void LoadPage(TOptionsEditState& S) override
  {
    const TMainFormOptions& o = S.O;
    EditDefaultPlaylistName->setText(o.PlayListFName);
    CheckBoxAddExtinfToPlaylist->setChecked(o.UseEXTINFInPlaylists);
    EditEXTINFMask->setText(o.EXTINFMask);
    // Set here because setChecked emits toggled only on a change, so the constructor's connection
    // may not run for the loaded value.
    EditEXTINFMask->setEnabled(o.UseEXTINFInPlaylists);
    LabelEXTINFmask->setEnabled(o.UseEXTINFInPlaylists);
    CheckBoxSaveFullPathToPlaylist->setChecked(o.SaveFullPathInPlaylists);
    EditSelectedFilesPlaylistName->setText(o.qSaveSelected);
    EditAllFilesPlaylistName->setText(o.qSaveAll);
    ButtonedEditPlaylistFolder->setText(o.QSavePlaylistFolder);
    CheckBoxPlaylistShowSaveMessage->setChecked(o.qSaveMes);
  }

  // Refuses no value, so it always returns true.
  bool SavePage(TOptionsEditState& S) override
  {
    TMainFormOptions& o = S.O;
    o.PlayListFName = EditDefaultPlaylistName->text();
    o.UseEXTINFInPlaylists = CheckBoxAddExtinfToPlaylist->isChecked();
    o.EXTINFMask = EditEXTINFMask->text();
    o.SaveFullPathInPlaylists = CheckBoxSaveFullPathToPlaylist->isChecked();
    o.qSaveSelected = EditSelectedFilesPlaylistName->text();
    o.qSaveAll = EditAllFilesPlaylistName->text();
    o.QSavePlaylistFolder = ButtonedEditPlaylistFolder->text();
    o.qSaveMes = CheckBoxPlaylistShowSaveMessage->isChecked();
    return true;
  }

private:
  QLineEdit* EditDefaultPlaylistName;
  QCheckBox* CheckBoxAddExtinfToPlaylist;
  QLabel* LabelEXTINFmask;
  QLineEdit* EditEXTINFMask;
  QCheckBox* CheckBoxSaveFullPathToPlaylist;
  QLineEdit* EditSelectedFilesPlaylistName;
  QLineEdit* EditAllFilesPlaylistName;
  QLineEdit* ButtonedEditPlaylistFolder;
  QCheckBox* CheckBoxPlaylistShowSaveMessage;
};

} // namespace

// The page is owned by Parent under Qt's parent-child rule.
TOptionsPage* MakePlaylistsPage(QWidget* Parent) { return new TPlaylistsPage(Parent); }
