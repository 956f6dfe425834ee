#pragma once
// A colour button: a drop-down grid of common colours plus "More colors...",
// which opens the system colour dialog. The dialog's sixteen custom colours are
// kept in the settings value "Colors\CustomColors" between runs.

#include <QColor>
#include <QToolButton>

class TOrvOtionsRW;

class TLyranoColorPicker : public QToolButton {
  Q_OBJECT
public:
  explicit TLyranoColorPicker(QWidget* Parent = nullptr);
  QColor Color() const { return FColor; }
  void SetColor(const QColor& Color);
  // The colour as the settings keep it ($00BBGGRR).
  int ColorValue() const;
  void SetColorValue(int Value);
  // The store the custom colours are kept in (nullptr: not kept).
  void SetStore(TOrvOtionsRW* Store) { FStore = Store; }
  // Opens the system colour dialog (the "More colors..." entry).
  void MoreColors();

  static int ToValue(const QColor& Color);
  static QColor FromValue(int Value);
  // The custom colours as stored: sixteen "RRGGBB" hex words joined by ",".
  static void LoadCustomColors(TOrvOtionsRW& Store);
  static void SaveCustomColors(TOrvOtionsRW& Store);

signals:
  void ColorChanged(const QColor& Color);

private:
  void Repaint();
  QColor FColor = Qt::white;
  TOrvOtionsRW* FStore = nullptr;
};
