#pragma once
#include "core/tagging/tag_operations.h"

// Shows the tag library's failures in the standard error message box.
class TMessageBoxTagErrorReporter : public TTagErrorReporter {
public:
  void ShowReadError(const QString& Message) override;
  TTagErrorAnswer ShowWriteError(const QString& Message) override;
};
