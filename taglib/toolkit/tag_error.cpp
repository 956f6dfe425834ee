#include "taglib/toolkit/tag_error.h"

Q_LOGGING_CATEGORY(lcLyranoTag, "lyrano.tag")

QString NotARegularFileText() { return QStringLiteral("It is not a regular file."); }
