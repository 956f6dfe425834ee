#pragma once
// How a window shows and drops the web request it has running.

#include <QPointer>

class QLabel;
class QObject;
class QProgressBar;
class TorvHttpGetStringTread;

// The request's status texts go to Status; with Progress, its progress goes
// there too (reset to 0 and shown).
void ShowRequestProgress(TorvHttpGetStringTread* Thread, QLabel* Status, QProgressBar* Progress);

// Drops a running request and sets Thread to null: Window, Status and
// Progress hear no more of it, and the thread ends by itself after its
// current read, its reply unread.
void DropHttpRequest(QPointer<TorvHttpGetStringTread>& Thread, QObject* Window, QLabel* Status, QProgressBar* Progress);
