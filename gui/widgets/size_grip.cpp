/*
 * Keeps a QSizeGrip child in one corner of a target widget: bottom-right, or bottom-left when the
 * target lays out right to left. SetTargetControl and SetEnabled both tear the grip down with
 * Unhook and build it again with Hook, so the grip exists only while there is a target and the
 * component is enabled. An event filter on the target runs Place again after resizes, direction or
 * style changes and new children. TSizeGripThemed changes only the size that Place asks GripSize
 * for.
 */
#include "gui/widgets/size_grip.h"

#include <QEvent>
#include <QSizeGrip>
#include <QWidget>

TSizeGrip::TSizeGrip(QWidget* Owner) : QObject(Owner)
{
  SetTargetControl(Owner);
}

TSizeGrip::~TSizeGrip()
{
  SetTargetControl(nullptr);
}

void TSizeGrip::SetTargetControl(QWidget* Target)
{
  // Without this check, setting the same target again would delete the grip and make a new one.
  if (Target == FTargetControl)
    return;
  Unhook();
  if (FTargetControl)
    FTargetControl->removeEventFilter(this);
  FTargetControl = Target;
  if (FTargetControl)
    FTargetControl->installEventFilter(this);
  Hook();
}

void TSizeGrip::SetEnabled(bool Value)
{
  if (Value == FEnabled)
    return;
  Unhook();
  FEnabled = Value;
  Hook();
}

void TSizeGrip::Hook()
{
  if (FGrip || !FTargetControl || !FEnabled)
    return;
  FGrip = new QSizeGrip(FTargetControl);
  FGrip->setObjectName(QStringLiteral("SizeGrip"));
  Place();
  FGrip->show();
}

void TSizeGrip::Unhook()
{
  // QPointer turns null when the grip is destroyed, so Hook can make a new one afterwards.
  if (FGrip)
    delete FGrip.data();
  FSizeGripRect = QRect();
}

QSize TSizeGrip::GripSize() const { return QSize(15, 15); }

void TSizeGrip::Place()
{
  if (!FGrip || !FTargetControl)
    return;
  const QRect client = FTargetControl->rect();
  const QSize size = GripSize();
  const bool rightToLeft = FTargetControl->layoutDirection() == Qt::RightToLeft;
  // For a 200x100 target and a 15x15 grip, right() is 199 and bottom() is 99. The grip is then
  // placed at 185,85 and covers up to 199,99; in a right-to-left target it is placed at 0,85.
  FSizeGripRect = QRect(rightToLeft ? client.left() : client.right() + 1 - size.width(),
                        client.bottom() + 1 - size.height(), size.width(), size.height());
  FGrip->setGeometry(FSizeGripRect);
  // Raising puts the grip above siblings that were added after it.
  FGrip->raise();
}

bool TSizeGrip::eventFilter(QObject* Watched, QEvent* Event)
{
  if (Watched == FTargetControl) {
    switch (Event->type()) {
    case QEvent::Resize:
    case QEvent::LayoutDirectionChange:
    case QEvent::StyleChange:
    case QEvent::ChildAdded: // a child added later must not cover the grip
      Place();
      break;
    default: break;
    }
  }
  // The base result is passed on, so the target still gets every event.
  return QObject::eventFilter(Watched, Event);
}

// The base is built with no target, so Hook does not run there, where GripSize would still resolve
// to the base version. SetTargetControl here makes the first Place use the override.
TSizeGripThemed::TSizeGripThemed(QWidget* Owner) : TSizeGrip(nullptr)
{
  setParent(Owner);
  SetTargetControl(Owner);
}

void TSizeGripThemed::SetThemed(bool Value)
{
  if (Value == FThemed)
    return;
  FThemed = Value;
  // Only moves and resizes the grip that already exists.
  Place();
}

QSize TSizeGripThemed::GripSize() const
{
  // The desktop style's own grip, never smaller than the classic one.
  if (FThemed && Grip())
    return Grip()->sizeHint().expandedTo(TSizeGrip::GripSize());
  return TSizeGrip::GripSize();
}
