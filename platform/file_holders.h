#pragma once
#include <QString>

// The names of the programs (other than this one) that hold FileName open,
// joined by ";", or an empty text. Never throws.
QString GetFileLockingApplications(const QString& FileName);
