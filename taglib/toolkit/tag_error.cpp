/*
 * Defines the library's log category and the translated text refusing non-regular files.
 */
#include "taglib/toolkit/tag_error.h"

Q_LOGGING_CATEGORY(lcLyranoTag, "lyrano.tag")

QString NotARegularFileText() { return TTagTexts::tr("It is not a regular file."); }
