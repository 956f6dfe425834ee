#include "taglib/toolkit/tag_error.h"

Q_LOGGING_CATEGORY(lcLyranoTag, "lyrano.tag")
