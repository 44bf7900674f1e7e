#pragma once

#include <QStringList>

// "Extract here" without the form (pellam --extract-here FILE...), as the file managers
// start it: each file into its own folder (ExtractHere). A run that lasts longer than
// ProgressWindowAfter shows its progress in a small window of its own, as file managers'
// own extractors do; closing that window stops the run after the file that runs. The
// files that were not converted come in one error box at the end; a run that converts
// every file says nothing. Returns the exit status: 0 when every file was converted.
int RunExtractHere(const QStringList& Files);

inline constexpr int ProgressWindowAfterMs = 1000;
