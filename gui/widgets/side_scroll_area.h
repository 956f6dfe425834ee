#pragma once
// A scroll area that asks for the whole size of what it shows, yet may be
// made narrower than that: on a screen too small for its contents it scrolls
// sideways instead of pushing its window past the screen's edge.

#include <QScrollArea>

class TSideScrollArea : public QScrollArea {
public:
  explicit TSideScrollArea(QWidget* Parent = nullptr);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
};
