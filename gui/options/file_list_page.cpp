// The File List page: selection after a folder opens, the list's colours and
// view options.

#include "gui/options/options_page.h"
#include "gui/widgets/color_picker.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Builds its widgets once in the constructor. LoadPage copies S.O into them, and SavePage copies
// them back into S.O. Enable keeps the enabled state of the colour and low-bitrate widgets in line
// with the two ticks they depend on.
class TFileListPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TFileListPage)

public:
  explicit TFileListPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    // Makes a check box with the given object name, parented to P and appended to layout L, so
    // each option takes one call.
    const auto box = [](QWidget* P, QLayout* L, const char* Name, const QString& Caption) {
      auto* b = new QCheckBox(Caption, P);
      b->setObjectName(QString::fromLatin1(Name));
      L->addWidget(b);
      return b;
    };
    auto* sel = new QGroupBox(tr("Files selection"), this);
    auto* sl = new QVBoxLayout(sel);
    CheckBoxAutoselect = box(sel, sl, "CheckBoxAutoselectFilesWhenItsFolderSelected",
                             tr("Autoselect files when its folder selected"));
    UseCheckBoxes = box(sel, sl, "UseCheckBoxesToSelectFilesCheckBox", tr("Use check boxes to select files"));
    lay->addWidget(sel);

    auto* after = new QGroupBox(tr("After open new folder"), this);
    auto* al = new QVBoxLayout(after);
    CheckBoxAutoexpandAllFolders =
        box(after, al, "CheckBoxAutoexpandAllFolders",
            tr("Autoexpand all folders (work only if \"Search subfolders\" enabled)"));
    al->addWidget(new QLabel(tr("Files selection:"), after));
    // The three radios share one parent group box, so Qt keeps them mutually exclusive. Index i is
    // the value kept in FileListSelection: 0 means root files only, 1 means all files and 2 means
    // none.
    const char* names[] = {"RadioButtonSelectRootFiles", "RadioButtonSelectAll", "RadioButtonSelectNone"};
    const QString captions[] = {tr("Select files in the root folder only"), tr("Select all files"),
                                tr("Select none files")};
    for (int i = 0; i < 3; ++i) {
      Select[i] = new QRadioButton(captions[i], after);
      Select[i]->setObjectName(QString::fromLatin1(names[i]));
      al->addWidget(Select[i]);
    }
    lay->addWidget(after);

    auto* view = new QGroupBox(tr("View"), this);
    auto* vl = new QVBoxLayout(view);
    CheckBoxUseColors = box(view, vl, "CheckBoxUseColors", tr("Use colors"));
    auto* row = new QHBoxLayout;
    // Captures row and view by reference; it is called only inside this constructor, while both
    // still exist, and adds each picker to the same row.
    const auto picker = [&](const char* Name, const QString& Hint) {
      auto* p = new TLyranoColorPicker(view);
      p->setObjectName(QString::fromLatin1(Name));
      p->setToolTip(Hint);
      row->addWidget(p);
      return p;
    };
    ColorPickerFile = picker("ColorPickerFile", tr("File color"));
    ColorPickerFolder = picker("ColorPickerFolder", tr("Folder color"));
    ColorPickerFileWithoutTag = picker("ColorPickerFileWithoutTag", tr("File without tag color"));
    row->addStretch();
    vl->addLayout(row);
    CheckBoxFileListShowLines = box(view, vl, "CheckBoxFileListShowLines", tr("Show lines"));
    CheckBoxColorLowBitrate = box(view, vl, "CheckBoxColorLowBitrate", tr("Color files with low bitrate"));
    auto* low = new QHBoxLayout;
    LabelLowBitrate = new QLabel(tr("Low bitrate: "), view);
    SpinEditLowBitrate = new QSpinBox(view);
    SpinEditLowBitrate->setObjectName(QStringLiteral("SpinEditLowBitrate"));
    // QSpinBox clamps any value set outside 8 to 360. A stored LowBitrate of 400 shows as 360 and
    // is saved back as 360.
    SpinEditLowBitrate->setRange(8, 360);
    ColorPickerLowBitrate = new TLyranoColorPicker(view);
    ColorPickerLowBitrate->setObjectName(QStringLiteral("ColorPickerLowBitrate"));
    auto* restore = new QPushButton(tr("Restore Defaults"), view);
    restore->setObjectName(QStringLiteral("ButtonFileListRestoreDefaults"));
    // Restores only the four colours; the ticks, the selection radio and the low bitrate keep what
    // the user set.
    connect(restore, &QPushButton::clicked, this, [this] {
      ColorPickerFile->SetColorValue(DefaultFileColor);
      ColorPickerFolder->SetColorValue(DefaultFolderColor);
      ColorPickerFileWithoutTag->SetColorValue(DefaultErrorColor);
      ColorPickerLowBitrate->SetColorValue(DefaultLowBitrateColor);
    });
    low->addWidget(LabelLowBitrate);
    low->addWidget(SpinEditLowBitrate);
    low->addWidget(ColorPickerLowBitrate);
    low->addStretch();
    low->addWidget(restore);
    vl->addLayout(low);
    CheckBoxShowId3v1TagIndicator =
        box(view, vl, "CheckBoxShowId3v1TagIndicator", tr("Show ID3v1 tag is not present indicator"));
    CheckBoxHideFilesExtension = box(view, vl, "CheckBoxHideFilesExtension", tr("Hide files extension"));
    lay->addWidget(view);
    lay->addStretch();
    // Either tick re-runs Enable, so the dependent widgets follow at once while the page is in
    // use.
    connect(CheckBoxUseColors, &QCheckBox::toggled, this, [this] { Enable(); });
    connect(CheckBoxColorLowBitrate, &QCheckBox::toggled, this, [this] { Enable(); });
  }

  void Enable()
  {
    // The file, folder and no-tag pickers and the low-bitrate tick hang on Use colors alone.
    const bool colors = CheckBoxUseColors->isChecked();
    // The low-bitrate widgets need both ticks. With colours off and low bitrate on, low is false
    // and the spin box, its label and its picker are disabled.
    const bool low = colors && CheckBoxColorLowBitrate->isChecked();
    for (QWidget* w : std::initializer_list<QWidget*>{ColorPickerFile, ColorPickerFolder, ColorPickerFileWithoutTag,
                                                      CheckBoxColorLowBitrate})
      w->setEnabled(colors);
    for (QWidget* w : std::initializer_list<QWidget*>{SpinEditLowBitrate, ColorPickerLowBitrate, LabelLowBitrate})
      w->setEnabled(low);
  }

  void LoadPage(TOptionsEditState& S) override
  {
    const TMainFormOptions& o = S.O;
    // Each picker gets the edit state's store before its colour is set from the options.
    for (TLyranoColorPicker* p : {ColorPickerFile, ColorPickerFolder, ColorPickerFileWithoutTag, ColorPickerLowBitrate})
      p->SetStore(S.Store);
    CheckBoxAutoselect->setChecked(o.AutoSelectFilesInSelectedFolder);
    UseCheckBoxes->setChecked(o.FilesListUseCheckBoxes);
    CheckBoxAutoexpandAllFolders->setChecked(o.AutoExpandAllFolders);
    // Clamps the stored index to the array. A stored 5 ticks "Select none" (index 2), and -1 ticks
    // "root folder only" (index 0), so Select is never indexed outside its three entries.
    Select[qBound(0, o.FileListSelection, 2)]->setChecked(true);
    CheckBoxUseColors->setChecked(o.UseColors);
    ColorPickerFile->SetColorValue(o.FileColor);
    ColorPickerFolder->SetColorValue(o.FolderColor);
    ColorPickerFileWithoutTag->SetColorValue(o.ErrorColor);
    CheckBoxFileListShowLines->setChecked(o.ShowLines);
    CheckBoxColorLowBitrate->setChecked(o.ColorLowBitrate);
    SpinEditLowBitrate->setValue(o.LowBitrate);
    ColorPickerLowBitrate->SetColorValue(o.LowBitrateColor);
    CheckBoxShowId3v1TagIndicator->setChecked(o.ShowOtherTagPresent);
    CheckBoxHideFilesExtension->setChecked(o.HideFilesExtension);
    // Called last because setChecked emits toggled only when the state changes. Without this call
    // a page loaded with unchanged ticks would keep stale enabled states.
    Enable();
  }

  bool SavePage(TOptionsEditState& S) override
  {
    TMainFormOptions& o = S.O;
    o.AutoSelectFilesInSelectedFolder = CheckBoxAutoselect->isChecked();
    o.FilesListUseCheckBoxes = UseCheckBoxes->isChecked();
    o.AutoExpandAllFolders = CheckBoxAutoexpandAllFolders->isChecked();
    // Exactly one radio is ticked after LoadPage, so one index is written. If none were ticked,
    // FileListSelection would keep its earlier value.
    for (int i = 0; i < 3; ++i)
      if (Select[i]->isChecked())
        o.FileListSelection = i;
    o.UseColors = CheckBoxUseColors->isChecked();
    o.FileColor = ColorPickerFile->ColorValue();
    o.FolderColor = ColorPickerFolder->ColorValue();
    o.ErrorColor = ColorPickerFileWithoutTag->ColorValue();
    o.ShowLines = CheckBoxFileListShowLines->isChecked();
    o.ColorLowBitrate = CheckBoxColorLowBitrate->isChecked();
    o.LowBitrate = SpinEditLowBitrate->value();
    o.LowBitrateColor = ColorPickerLowBitrate->ColorValue();
    o.ShowOtherTagPresent = CheckBoxShowId3v1TagIndicator->isChecked();
    o.HideFilesExtension = CheckBoxHideFilesExtension->isChecked();
    return true;
  }

private:
  QCheckBox* CheckBoxAutoselect;
  QCheckBox* UseCheckBoxes;
  QCheckBox* CheckBoxAutoexpandAllFolders;
  // Index order matches the FileListSelection values used by LoadPage and SavePage.
  QRadioButton* Select[3];
  QCheckBox* CheckBoxUseColors;
  TLyranoColorPicker* ColorPickerFile;
  TLyranoColorPicker* ColorPickerFolder;
  TLyranoColorPicker* ColorPickerFileWithoutTag;
  QCheckBox* CheckBoxFileListShowLines;
  QCheckBox* CheckBoxColorLowBitrate;
  QLabel* LabelLowBitrate;
  QSpinBox* SpinEditLowBitrate;
  TLyranoColorPicker* ColorPickerLowBitrate;
  QCheckBox* CheckBoxShowId3v1TagIndicator;
  QCheckBox* CheckBoxHideFilesExtension;
};

} // namespace

// Returns a new page with Parent as its Qt parent; Qt deletes the page together with that widget.
TOptionsPage* MakeFileListPage(QWidget* Parent) { return new TFileListPage(Parent); }
