#pragma once
// A size grip for a resizable window without a status bar: it sits in the
// window's bottom-right corner (bottom-left in a right-to-left window),
// follows the window's size, and resizes the window when dragged. TSizeGrip
// is the component its owner keeps; TSizeGripThemed draws the grip as the
// desktop style draws one and takes the style's size for it.

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSizeGrip>
#include <QWidget>

enum TSizeGripStyle { sgsClassic, sgsWinXP };

class TSizeGrip : public QObject {
  Q_OBJECT
public:
  // The target becomes Owner.
  explicit TSizeGrip(QWidget* Owner);
  ~TSizeGrip() override;

  QWidget* TargetControl() const { return FTargetControl; }
  void SetTargetControl(QWidget* Target);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  TSizeGripStyle Style() const { return FStyle; }
  void SetStyle(TSizeGripStyle Value) { FStyle = Value; }
  // The grip's place in the target's client coordinates; empty while it is
  // not shown.
  QRect SizeGripRect() const { return FSizeGripRect; }
  // The grip's widget while shown.
  QSizeGrip* Grip() const { return FGrip; }

protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  virtual QSize GripSize() const;
  void Hook();
  void Unhook();
  void Place();

private:
  QPointer<QWidget> FTargetControl;
  QPointer<QSizeGrip> FGrip;
  bool FEnabled = true;
  TSizeGripStyle FStyle = sgsClassic;
  QRect FSizeGripRect;
};

class TSizeGripThemed : public TSizeGrip {
  Q_OBJECT
public:
  explicit TSizeGripThemed(QWidget* Owner);
  bool Themed() const { return FThemed; }
  void SetThemed(bool Value);

protected:
  QSize GripSize() const override;

private:
  bool FThemed = true;
};
