#pragma once
// A colour button: it shows the chosen colour and drops down a palette of 70
// fixed colours (TLyranoColorPickerForm) with the current colour marked, the
// current colour's own square, and a button to the system colour dialog. The
// dialog's sixteen custom colours are kept between runs in the settings key
// "Colors\CustomColors" (values "ColorA" to "ColorP"), not in the portable
// edition.

#include <QColor>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

#include <array>

class QButtonGroup;
class QPushButton;
class TOrvOtionsRW;
class TLyranoColorPicker;

// One colour square of the palette; a pressed one is framed.
class TColBtn : public QToolButton {
  Q_OBJECT
public:
  explicit TColBtn(QWidget* Parent = nullptr);
  QColor SqareColor() const { return FSqareColor; }
  void SetSqareColor(const QColor& Color);

protected:
  void paintEvent(QPaintEvent* Event) override;

private:
  QColor FSqareColor;
};

class TLyranoColorPickerForm : public QWidget {
  Q_OBJECT
public:
  // The 70 fixed colours in the settings' form ($00BBGGRR), in button order.
  static const std::array<int, 70>& PaletteValues();

  explicit TLyranoColorPickerForm(TLyranoColorPicker* Combo);
  ~TLyranoColorPickerForm() override; // keeps the custom colours

  QColor PickColor() const { return FPickColor; }
  // Presses every square of the colour (the current-colour square when none
  // has it).
  void SetPickColor(const QColor& Color);
  void SetOtherBtnCaption(const QString& Caption);

  TColBtn* OtherColBtn;
  std::array<TColBtn*, 70> ColBtns{};
  QPushButton* OtherBtn;

  // The system colour dialog; on OK its colour is picked.
  void OtherBtnClick();

protected:
  void keyPressEvent(QKeyEvent* Event) override;

private:
  void Pick(const QColor& Color);
  QColor FPickColor;
  bool FDoingDialog = false;
  TLyranoColorPicker* AssignedColorPickCombo;
  TOrvOtionsRW* FStore; // where the custom colours are kept, or nullptr
  QButtonGroup* FGroup;
};

class TLyranoColorPicker : public QToolButton {
  Q_OBJECT
public:
  explicit TLyranoColorPicker(QWidget* Parent = nullptr);
  ~TLyranoColorPicker() override; // closes the palette first
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Color);
  // The colour as the settings keep it ($00BBGGRR).
  int ColorValue() const;
  void SetColorValue(int Value);
  // The store the custom colours are kept in (nullptr, or a portable ini
  // file: not kept).
  void SetStore(TOrvOtionsRW* Store) { FStore = Store; }
  TOrvOtionsRW* Store() const { return FStore; }
  QString OtherBtnCaption() const { return FOtherBtnCaption; }
  void SetOtherBtnCaption(const QString& Caption) { FOtherBtnCaption = Caption; }
  // Opens the palette below the button (the drop-down).
  TLyranoColorPickerForm* DropDown();
  // The palette now open, or nullptr.
  TLyranoColorPickerForm* PickerForm() const { return FLyranoColorPickerForm; }
  // Opens the system colour dialog directly.
  void MoreColors();

  static int ToValue(const QColor& Color);
  static QColor FromValue(int Value);
  static void LoadCustomColors(TOrvOtionsRW& Store);
  static void SaveCustomColors(TOrvOtionsRW& Store);

signals:
  void ColorChanged(const QColor& Color);

private:
  void Repaint();
  QColor FColor = Qt::white;
  TOrvOtionsRW* FStore = nullptr;
  QString FOtherBtnCaption;
  QPointer<TLyranoColorPickerForm> FLyranoColorPickerForm;
};
