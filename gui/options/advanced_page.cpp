// The Advanced page: the tree of further options (check boxes, and radio
// groups of which exactly one is ticked) and the user's own Amazon keys.

#include "gui/options/options_page.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyleOptionButton>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Marks an item of the tree whose mark is a radio button.
constexpr int RadioRole = Qt::UserRole + 1;

// The tree's style, but a radio node's mark is drawn as a radio button: the
// item view knows only check boxes, and a radio among its siblings must not
// read as a box that could be ticked beside them.
class TRadioMarkStyle : public QProxyStyle {
public:
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override
  {
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(Option);
    if (Element != PE_IndicatorItemViewItemCheck || !item || !item->index.data(RadioRole).toBool()) {
      QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
      return;
    }
    QStyleOptionButton radio;
    radio.QStyleOption::operator=(*Option);
    radio.state &= ~(State_On | State_Off | State_NoChange);
    radio.state |= item->checkState == Qt::Checked ? State_On : State_Off;
    QProxyStyle::drawPrimitive(PE_IndicatorRadioButton, &radio, Painter, Widget);
  }
};

class TAdvancedPage : public TOptionsPage {
  // The context its texts are listed under for translation (tr() of its own).
  Q_DECLARE_TR_FUNCTIONS(TAdvancedPage)

public:
  explicit TAdvancedPage(QWidget* Parent) : TOptionsPage(Parent), FNodes(AdvancedOptionsNodes())
  {
    auto* lay = new QVBoxLayout(this);
    TreeAdvancedOptions = new QTreeWidget(this);
    TreeAdvancedOptions->setObjectName(QStringLiteral("TreeAdvancedOptions"));
    TreeAdvancedOptions->setHeaderHidden(true);
    TreeAdvancedOptions->setColumnCount(1);
    auto* marks = new TRadioMarkStyle;
    marks->setParent(TreeAdvancedOptions); // freed after the tree itself
    TreeAdvancedOptions->setStyle(marks);
    for (const TAdvancedNode& n : FNodes) {
      QTreeWidgetItem* item = n.Parent < 0 ? new QTreeWidgetItem(TreeAdvancedOptions)
                                           : new QTreeWidgetItem(FItems[size_t(n.Parent)]);
      item->setText(0, n.Text);
      // Most texts are longer than the page is wide: the whole one is a tooltip.
      item->setToolTip(0, n.Text);
      item->setData(0, Qt::UserRole, QString::fromLatin1(n.Name));
      if (n.Kind == TAdvNodeKind::Check || n.Kind == TAdvNodeKind::Radio) {
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, RadioRole, n.Kind == TAdvNodeKind::Radio);
      } else {
        item->setFlags(Qt::ItemIsEnabled);
      }
      FItems.push_back(item);
    }
    TreeAdvancedOptions->expandAll();
    connect(TreeAdvancedOptions, &QTreeWidget::itemChanged, this, &TAdvancedPage::ItemChanged);
    lay->addWidget(TreeAdvancedOptions, 1);
    auto* restore = new QPushButton(tr("Restore Defaults"), this);
    restore->setObjectName(QStringLiteral("ButtonAdvancedRestoreDefaults"));
    connect(restore, &QPushButton::clicked, this, [this] { SetTicks(AdvancedDefaultTicks(FNodes)); });
    lay->addWidget(restore, 0, Qt::AlignLeft);

    auto* aws = new QGroupBox(tr("Amazon AWS"), this);
    auto* af = new QFormLayout(aws);
    CheckBoxUseMyAmazonAwsKey = new QCheckBox(tr("Use my own Amazon AWS Keys"), aws);
    CheckBoxUseMyAmazonAwsKey->setObjectName(QStringLiteral("CheckBoxUseMyAmazonAwsKey"));
    af->addRow(CheckBoxUseMyAmazonAwsKey);
    const auto edit = [aws](const char* Name) {
      auto* e = new QLineEdit(aws);
      e->setObjectName(QString::fromLatin1(Name));
      return e;
    };
    EditAwsAssociateTag = edit("EditAwsAssociateTag");
    EditAwsKey = edit("EditAwsKey");
    EditAwsSecretKey = edit("EditAwsSecretKey");
    // A secret is typed unseen and never shown back.
    EditAwsSecretKey->setEchoMode(QLineEdit::Password);
    af->addRow(tr("Associate Tag:"), EditAwsAssociateTag);
    af->addRow(tr("AWS Access Key Id:"), EditAwsKey);
    af->addRow(tr("AWS Secret Access Key:"), EditAwsSecretKey);
    connect(CheckBoxUseMyAmazonAwsKey, &QCheckBox::toggled, this, [this](bool On) {
      for (QLineEdit* e : {EditAwsAssociateTag, EditAwsKey, EditAwsSecretKey})
        e->setEnabled(On);
    });
    lay->addWidget(aws);
  }

  // A radio ticked unticks its siblings; a ticked radio cannot be unticked by
  // itself (a group always holds one).
  void ItemChanged(QTreeWidgetItem* Item)
  {
    const auto it = std::find(FItems.begin(), FItems.end(), Item);
    if (it == FItems.end())
      return;
    const size_t i = size_t(it - FItems.begin());
    if (FNodes[i].Kind != TAdvNodeKind::Radio)
      return;
    const QSignalBlocker block(TreeAdvancedOptions);
    if (Item->checkState(0) != Qt::Checked) {
      Item->setCheckState(0, Qt::Checked);
      return;
    }
    for (size_t j = 0; j < FNodes.size(); ++j)
      if (j != i && FNodes[j].Kind == TAdvNodeKind::Radio && FNodes[j].Parent == FNodes[i].Parent)
        FItems[j]->setCheckState(0, Qt::Unchecked);
  }

  void SetTicks(const std::vector<bool>& Ticks)
  {
    const QSignalBlocker block(TreeAdvancedOptions);
    for (size_t i = 0; i < FNodes.size(); ++i)
      if (FNodes[i].Kind == TAdvNodeKind::Check || FNodes[i].Kind == TAdvNodeKind::Radio)
        FItems[i]->setCheckState(0, Ticks[i] ? Qt::Checked : Qt::Unchecked);
  }

  void LoadPage(TOptionsEditState& S) override
  {
    SetTicks(AdvancedTicksFromOptions(FNodes, S.O));
    CheckBoxUseMyAmazonAwsKey->setChecked(S.O.AmazonUseOwnKeys);
    EditAwsAssociateTag->setText(S.O.AmazonAssociateTag);
    EditAwsKey->setText(S.O.AmazonAWSAccessKeyId);
    EditAwsSecretKey->setText(S.O.AmazonAWSSecretAccessKey);
    for (QLineEdit* e : {EditAwsAssociateTag, EditAwsKey, EditAwsSecretKey})
      e->setEnabled(S.O.AmazonUseOwnKeys);
  }

  bool SavePage(TOptionsEditState& S) override
  {
    std::vector<bool> ticks(FNodes.size(), false);
    for (size_t i = 0; i < FNodes.size(); ++i)
      ticks[i] = FItems[i]->checkState(0) == Qt::Checked;
    AdvancedTicksToOptions(FNodes, ticks, S.O);
    S.O.AmazonUseOwnKeys = CheckBoxUseMyAmazonAwsKey->isChecked();
    S.O.AmazonAssociateTag = EditAwsAssociateTag->text().trimmed();
    S.O.AmazonAWSAccessKeyId = EditAwsKey->text().trimmed();
    S.O.AmazonAWSSecretAccessKey = EditAwsSecretKey->text().trimmed();
    return true;
  }

private:
  std::vector<TAdvancedNode> FNodes;
  std::vector<QTreeWidgetItem*> FItems;
  QTreeWidget* TreeAdvancedOptions;
  QCheckBox* CheckBoxUseMyAmazonAwsKey;
  QLineEdit* EditAwsAssociateTag;
  QLineEdit* EditAwsKey;
  QLineEdit* EditAwsSecretKey;
};

} // namespace

TOptionsPage* MakeAdvancedPage(QWidget* Parent) { return new TAdvancedPage(Parent); }
