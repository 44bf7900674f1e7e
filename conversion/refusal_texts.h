#pragma once

#include <cstdint>
#include <string>

// The texts of the conversion's refusals (what EConversionError says), each written once
// here, as the texts of failed file operations are in the table of EInOutError. Names in
// them are UTF-8, as the file system has them; the texts show them through
// PrintableName(), control characters escaped.
namespace RefusalText {

// The resource file.
std::string ResourceNotDiskFile(const std::string& FileName);
std::string HeaderTooShort();
std::string ResourceShrunk(const std::string& StoredName, std::int64_t Expected, std::int64_t Copied);

// The stored name.
std::string NoStoredName();
std::string StoredNameNotShiftJis();
std::string StoredNameHasSeparator(const std::string& Name);
std::string StoredNameIsNoFileName(const std::string& Name);
std::string StoredNameIsHidden(const std::string& Name);
// A byte from 1 to 31; Code is its value as "0x0A".
std::string StoredNameHasControlCharacter(const std::string& Name, const std::string& Code);
std::string NoCodePage932Table();

// Stored names that Windows cannot hold as a file of that name.
std::string StoredNameIsWindowsDevice(const std::string& Name, const std::string& Device);
std::string StoredNameHasWindowsForbiddenCharacter(const std::string& Name, const std::string& Character);
std::string StoredNameEndsInSpace(const std::string& Name);
std::string StoredNameEndsInFullStop(const std::string& Name);

// The output.
std::string OutputIsSymbolicLink(const std::string& StoredName);
std::string OutputNotDiskFile(const std::string& StoredName);
std::string OutputIsResourceFile(const std::string& StoredName);
// The stream that a conversion writes to (a redirected standard output) is the resource file.
std::string StreamIsResourceFile();
// An output whose name is taken, which the caller asked to keep.
std::string OutputKept(const std::string& StoredName);

// The Lirra wrap and its temporary file.
std::string ResourceNamedLikeTemporary(const std::string& TemporaryName);
std::string LeftoverTemporary(const std::string& TemporaryName);
std::string OutputSwapped(const std::string& StoredName);
std::string TemporarySwapped(const std::string& TemporaryName);
std::string TemporaryShrunk(const std::string& StoredName, const std::string& TemporaryName, std::int64_t Expected,
                            std::int64_t Read);
std::string OutputNameTaken(const std::string& StoredName, const std::string& TemporaryName);

// The folder.
std::string FolderBusy();

// What a failed file operation was about (EInOutError's Subject), when it was not the
// resource file: the creation of the output in its folder, or the output.
std::string CreatingOutputIn(const std::string& Folder, const std::string& StoredName);
std::string WritingOutput(const std::string& StoredName);
// The same for a failure of the wrap once the extracted file has been moved aside: it
// stays whole under TemporaryName, and the user must know where.
std::string WritingOutputLeavingExtracted(const std::string& StoredName, const std::string& TemporaryName);
// A failed file operation's text with its subject, as a list tells it.
std::string FailureAbout(const std::string& Subject, const std::string& Text);

// A name that came from outside (a command line, a drop) as something that is no text:
// bytes that are not UTF-8, an unpaired UTF-16 surrogate. Shown is the name with U+FFFD
// in their place, which may denote another file.
std::string UnreadableName(const std::string& Shown);

// A list of resource files: a later one that stores the name of an output an earlier one
// wrote.
std::string WrittenEarlierInTheList(const std::string& StoredName, const std::string& EarlierFile,
                                    const std::string& LaterFile);

// A file of a list whose output's name is another name (a hard link, an 8.3 short name)
// of the file that an earlier file of the list wrote under EarlierOutput: not a name
// that two resource files store.
std::string OtherNameOfAnEarlierOutput(const std::string& StoredName, const std::string& EarlierOutput,
                                       const std::string& EarlierFile, const std::string& LaterFile);
// A folder of the output tree is a link (a symbolic link, or on Windows a junction or
// another reparse point): nothing is written through it.
std::string FolderIsLink(const std::string& Folder);

// A list of resource files: a later one whose output, or whose wrap's temporary file,
// would replace a resource file of the list, or whose temporary file would replace an
// output an earlier one wrote.
std::string OutputIsResourceFileOfTheList(const std::string& StoredName, const std::string& InputFile,
                                          const std::string& LaterFile);
std::string TemporaryWrittenEarlierInTheList(const std::string& TemporaryName, const std::string& EarlierFile,
                                             const std::string& LaterFile);
std::string TemporaryIsResourceFileOfTheList(const std::string& TemporaryName, const std::string& InputFile,
                                             const std::string& LaterFile);

// A list of resource files: a name that is not "*.fx", which is not converted.
std::string NotResource();

// A list stopped by its caller while a file ran: what the file's output holds. Before
// the output was opened; in the wrap pass; in the copy, Done of the Total bytes it
// expected, or Done bytes where the file system did not tell the size (it reports 0), so
// that nothing says whether the copy had come to the end; at the end of the copy, before
// the wrap or with the output whole.
std::string StoppedBeforeAnyOutput();
std::string StoppedInTheWrap(const std::string& StoredName, const std::string& TemporaryName);
std::string StoppedInTheCopy(const std::string& StoredName, std::int64_t Total, std::int64_t Done);
std::string StoppedInTheCopyOfUnknownSize(const std::string& StoredName, std::int64_t Done);
std::string StoppedBeforeTheWrap(const std::string& StoredName);
std::string StoppedWithTheOutputWhole(const std::string& StoredName);
// A list that writes to a stream, stopped when Done bytes of the running file's had gone
// to it.
std::string StoppedInTheStream(std::int64_t Done);

}  // namespace RefusalText

// The notes on a conversion that ended well, which the user should read all the same.
namespace NoteText {

// The Lirra text ended at the byte 26 at EndMarkOffset of the extracted file; the
// Unconverted bytes from there on, that byte included, are not in the text.
std::string TextEndsAtCtrlZ(std::int64_t EndMarkOffset, std::int64_t Unconverted);

}  // namespace NoteText
