#pragma once
// The kinds, buttons and answers of the program's messages, as plain values,
// so that engines can ask a question through whatever window runs them.

#include <QFlags>
#include <QtGlobal>

// The kinds of message, in this order (0 to 4).
enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };

// The buttons a message may ask for (bit 0 to bit 11 in this order).
enum TMsgDlgBtn : quint16 {
  mbYes = 0x0001,
  mbNo = 0x0002,
  mbOK = 0x0004,
  mbCancel = 0x0008,
  mbAbort = 0x0010,
  mbRetry = 0x0020,
  mbIgnore = 0x0040,
  mbAll = 0x0080,
  mbNoToAll = 0x0100,
  mbYesToAll = 0x0200,
  mbHelp = 0x0400,
  mbClose = 0x0800
};
Q_DECLARE_FLAGS(TMsgDlgButtons, TMsgDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TMsgDlgButtons)

// The answers, numbered as the classic system message box numbers them.
enum TMsgDlgResult : int {
  mrNone = 0,
  mrOk = 1,
  mrCancel = 2,
  mrAbort = 3,
  mrRetry = 4,
  mrIgnore = 5,
  mrYes = 6,
  mrNo = 7
};
