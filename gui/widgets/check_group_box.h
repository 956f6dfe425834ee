#pragma once
// Frames with a check box in their caption. TOrvlCheckGroupBox: the check box
// is a switch the owner reads and reacts to (the frame's contents stay as they
// are). TOrvlCheckRadioGroup: a radio group whose check box enables or
// disables all of its radio buttons.
//
// The check box sits at the left of the caption; the caption is shown after
// enough room for it, whatever blanks the caption was given.

#include <QGroupBox>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QGridLayout;
class QRadioButton;

class TOrvlCheckGroupBox : public QGroupBox {
  Q_OBJECT
public:
  explicit TOrvlCheckGroupBox(QWidget* Parent = nullptr);
  explicit TOrvlCheckGroupBox(const QString& Caption, QWidget* Parent = nullptr);

  bool Checked() const;
  // A change of state raises the check box's click (CheckBoxClick).
  void SetChecked(bool Value);
  bool ShowCheckBox() const { return FShowCheckBox; }
  virtual void SetShowCheckBox(bool Value);
  // The caption as given, without the room made for the check box.
  QString Caption() const { return FCaption; }
  void SetCaption(const QString& Value);
  QCheckBox* CheckBox() const { return FCheckBox; }

signals:
  void Click();           // the frame's own click, raised by the check box first
  void CheckBoxClicked(); // then this

protected:
  virtual void CheckBoxClick();
  void changeEvent(QEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;
  void LayoutCheckBox();

  QCheckBox* FCheckBox;
  bool FShowCheckBox = true;
  QString FCaption;
};

class TOrvlCheckRadioGroup : public TOrvlCheckGroupBox {
  Q_OBJECT
public:
  explicit TOrvlCheckRadioGroup(QWidget* Parent = nullptr);
  explicit TOrvlCheckRadioGroup(const QString& Caption, QWidget* Parent = nullptr);

  QStringList Items() const { return FItems; }
  // New items keep the item index when it is still in range (else -1).
  void SetItems(const QStringList& Items);
  int ItemIndex() const;
  void SetItemIndex(int Index);
  int Columns() const { return FColumns; }
  void SetColumns(int Value);
  QRadioButton* Button(int Index) const;
  int ButtonCount() const { return static_cast<int>(FButtons.size()); }

  // The radio buttons' enabled state follows the check box while it is shown;
  // without it every button is enabled.
  void UpdateButtonsEnabled();
  void SetShowCheckBox(bool Value) override;

protected:
  void CheckBoxClick() override;

private:
  void Rebuild();
  QStringList FItems;
  int FColumns = 1;
  QList<QRadioButton*> FButtons;
  QButtonGroup* FGroup;
  QGridLayout* FLayout;
};
