#pragma once

#include <QStringList>

// The file managers' entries without the form, as they start them: "extract here" (pellam
// --extract-here FILE..., each file into its own folder: ExtractHere) and "repack here"
// (pellam --repack-here FILE..., each file made again from its edited output: RepackHere).
// A run that lasts longer than ProgressWindowAfter shows its progress in a small window of
// its own, as file managers' own extractors do; closing that window stops the run after
// the file that runs. The files that were not done come in one error box at the end; a
// run that does every file says nothing. Each returns the exit status: 0 when every file
// was done.
int RunExtractHere(const QStringList& Files);
int RunRepackHere(const QStringList& Files);

inline constexpr int ProgressWindowAfterMs = 1000;
