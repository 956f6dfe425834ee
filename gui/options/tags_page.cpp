// The Tags page: album-artist rules, padding, ID3v2 text encoding and cover
// art resizing.

#include "gui/options/options_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Binds this page's check boxes and spin boxes to fields of S.O.WriteOptions; Enable greys the
// dependent controls according to the four boxes that drive it.
class TTagsPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TTagsPage)

public:
  explicit TTagsPage(QWidget* Parent) : TOptionsPage(Parent)
  {
    auto* lay = new QVBoxLayout(this);
    // box makes a named check box and adds it as a full-width row; spin makes a named spin box
    // with the given range and leaves its placing to the caller.
    const auto box = [](QWidget* P, QFormLayout* L, const char* Name, const QString& Caption) {
      auto* b = new QCheckBox(Caption, P);
      b->setObjectName(QString::fromLatin1(Name));
      L->addRow(b);
      return b;
    };
    const auto spin = [](QWidget* P, const char* Name, int Min, int Max) {
      auto* s = new QSpinBox(P);
      s->setObjectName(QString::fromLatin1(Name));
      s->setRange(Min, Max);
      return s;
    };
    auto* opt = new QGroupBox(tr("Tags options"), this);
    auto* of = new QFormLayout(opt);
    Always = box(opt, of, "CheckBoxAlwaysCopyArtistToAlbumArtist",
                 tr("Always copy \"Artist\" data into \"Album Artist\" tag field"));
    IfClear = box(opt, of, "CheckBoxCopyArtistToAlbumArtist",
                  tr("Copy \"Artist\" data into \"Album Artist\" tag field if it is clear"));
    Various = box(opt, of, "CheckBoxSetToVarious",
                  tr("Set \"Album Artist\" to \"Various Artists\" when \"Compilation\" checked"));
    Rewrite = box(opt, of, "CheckBoxRewriteFileIfPadding",
                  tr("Rewrite file if it tag padding size is more than the maximum limit"));
    // Range 1 to 2000 KB; QSpinBox::setValue clamps a stored value outside it on load, so a stored
    // 5000 shows as 2000 and is saved back as 2000.
    Padding = spin(opt, "SpinEditPadding", 1, 2000);
    LabelPaddingSize = new QLabel(tr("Maximum tag padding size in KB:"), opt);
    of->addRow(LabelPaddingSize, Padding);
    lay->addWidget(opt);

    auto* id3 = new QGroupBox(tr("ID3v2 tags options"), this);
    auto* il = new QFormLayout(id3);
    Unicode = box(id3, il, "CheckBoxAlwaysSaveID3v2TagsInUnicode", tr("Always save ID3v2 tags in Unicode"));
    Ascii = box(id3, il, "CheckBoxSaveID3v2TagsInASCII", tr("Save ID3v2 tags in ASCII even if it is contain Unicode"));
    lay->addWidget(id3);

    auto* cover = new QGroupBox(tr("Tags cover art resizing"), this);
    auto* cl = new QFormLayout(cover);
    Resize = box(cover, cl, "CheckBoxResizeBigCoverArtWhenAddingItToTags",
                 tr("Resize big cover art when adding it to tags"));
    // Dimension is held to 10 to 10000 and quality to 1 to 100; stored values outside these are
    // clamped on load in the same way.
    Dimension = spin(cover, "SpinEditDimension", 10, 10000);
    Quality = spin(cover, "SpinEditJpegQuality", 1, 100);
    LabelDimension = new QLabel(tr("Maximum dimension:"), cover);
    LabelJpegQuality = new QLabel(tr("Jpeg quality:"), cover);
    cl->addRow(LabelDimension, Dimension);
    cl->addRow(LabelJpegQuality, Quality);
    Jpeg = box(cover, cl, "CheckBoxCovertToJpeg", tr("Convert files cover art to jpeg"));
    lay->addWidget(cover);
    lay->addStretch();
    // Only these four boxes drive Enable; toggling any of them re-evaluates every dependent
    // control at once.
    for (QCheckBox* b : {Always, Rewrite, Unicode, Resize})
      connect(b, &QCheckBox::toggled, this, [this] { Enable(); });
  }

  // IfClear is offered only while Always is off and Ascii only while Unicode is off; the padding
  // size needs Rewrite, and the dimension, quality, their labels and Jpeg need Resize.
  void Enable()
  {
    IfClear->setEnabled(!Always->isChecked());
    Ascii->setEnabled(!Unicode->isChecked());
    Padding->setEnabled(Rewrite->isChecked());
    LabelPaddingSize->setEnabled(Rewrite->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Dimension, Quality, LabelDimension, LabelJpegQuality, Jpeg})
      w->setEnabled(Resize->isChecked());
  }

  void LoadPage(TOptionsEditState& S) override
  {
    const TWriteTagsOptions& w = S.O.WriteOptions;
    Always->setChecked(w.AlwaysCopyArtistToAlbumArtistOnSave);
    IfClear->setChecked(w.CopyArtistToAlbumArtistOnSave);
    Various->setChecked(w.AutoSetAlbumArtistToVariousArtists);
    Rewrite->setChecked(w.OwervriteFileWithBigPadding);
    Padding->setValue(w.MaxPaddingSize);
    Unicode->setChecked(w.AlwaysSaveUnicodeToID3);
    Ascii->setChecked(w.AlwaysSaveASCIIToID3);
    Resize->setChecked(w.ResizeBigCoverArtWhenAdding);
    Dimension->setValue(w.MaxCoverArtDimension);
    Quality->setValue(w.CoverArtJpegQuality);
    Jpeg->setChecked(w.ConvertCoverArtToJpeg);
    // Called explicitly because setChecked emits toggled only on a change; a master box loaded
    // unchecked would otherwise leave its dependents enabled.
    Enable();
  }

  bool SavePage(TOptionsEditState& S) override
  {
    TWriteTagsOptions& w = S.O.WriteOptions;
    // Disabled boxes are saved as they show, so IfClear keeps its checked state even while Always
    // is on.
    w.AlwaysCopyArtistToAlbumArtistOnSave = Always->isChecked();
    w.CopyArtistToAlbumArtistOnSave = IfClear->isChecked();
    w.AutoSetAlbumArtistToVariousArtists = Various->isChecked();
    w.OwervriteFileWithBigPadding = Rewrite->isChecked();
    w.MaxPaddingSize = Padding->value();
    w.AlwaysSaveUnicodeToID3 = Unicode->isChecked();
    w.AlwaysSaveASCIIToID3 = Ascii->isChecked();
    w.ResizeBigCoverArtWhenAdding = Resize->isChecked();
    w.MaxCoverArtDimension = Dimension->value();
    w.CoverArtJpegQuality = Quality->value();
    w.ConvertCoverArtToJpeg = Jpeg->isChecked();
    return true;
  }

private:
  QCheckBox *Always, *IfClear, *Various, *Rewrite, *Unicode, *Ascii, *Resize, *Jpeg;
  QSpinBox *Padding, *Dimension, *Quality;
  QLabel *LabelPaddingSize, *LabelDimension, *LabelJpegQuality;
};

} // namespace

TOptionsPage* MakeTagsPage(QWidget* Parent) { return new TTagsPage(Parent); }
