#include "taglib/record/write_options.h"

void SetDefaultWriteTagsOptions(TWriteTagsOptions& Options)
{
  Options = TWriteTagsOptions();
  Options.CapitalizeConfiguration = QStringLiteral("_ ()[]-{}\"&#.1234567890\\/");
  Options.StrC_Rate5 = QStringLiteral("5 Stars");
  Options.StrC_Rate4 = QStringLiteral("4 Stars");
  Options.StrC_Rate3 = QStringLiteral("3 Stars");
  Options.StrC_Rate2 = QStringLiteral("2 Stars");
  Options.StrC_Rate1 = QStringLiteral("1 Star");
  Options.StrC_Rate0 = QStringLiteral("Unrated");
}

static TWriteTagsOptions MakeDefaultOptions()
{
  TWriteTagsOptions o;
  SetDefaultWriteTagsOptions(o);
  return o;
}

TWriteTagsOptions WriteTagsOptions = MakeDefaultOptions();
