// The system's own texts: the messages, prompts and marks it shows, as Shift-JIS bytes.
// Each definition in texts.cpp carries its readable form in the comment above it; a test
// encodes every comment to Shift-JIS and compares it with the bytes.
#pragma once

// Progress line before the page is converted.
extern const char kTextConverting[];
// Progress line of the scan; the progress marks follow on it.
extern const char kTextScanning[];
// One progress mark: half-width middle dot, the single byte 0xA5.
extern const char kTextProgressMark[];
// Fetching the page failed.
extern const char kTextFetchFailed[];
// A conversion by nkf failed.
extern const char kTextNkfFailed[];
// The page has no form start tag.
extern const char kTextNoFormTag[];
// Navigation left the range of forms and starts again at form 1.
extern const char kTextWrapped[];
// Every form was skipped: none has a text field.
extern const char kTextNoFormOffered[];
// A URL longer than kMaxUrl: typed, reached through redirects, or a form's resolved action;
// "%zu" is the limit.
extern const char kTextUrlTooLong[];
// A string of a form longer than kMaxString; "%zu" is the limit.
extern const char kTextStringTooLong[];
// A record of a form longer than kMaxRecord; "%zu" is the limit.
extern const char kTextRecordTooLong[];
// A typed line longer than kMaxTypedLine; "%zu" is the limit.
extern const char kTextLineTooLong[];
// Standard input ended at a prompt.
extern const char kTextInputEnded[];
// Title of the kanji-code question.
extern const char kTextAskKanjiCode[];
// Title of the choice among a form's submit buttons.
extern const char kTextAskSubmitButton[];
// The text prompt.
extern const char kTextEnterPlease[];
// Single choice with default.
extern const char kTextSingleChoicePrompt[];
// Refusal at the single choice with default.
extern const char kTextSingleRetry[];
// Multiple-choice page: header with the announced range.
extern const char kTextMultiplePageHeader[];
// Multiple-choice page: the prompt after the carriage return.
extern const char kTextNextListPrompt[];
// Refusal at the page prompts.
extern const char kTextPageRetry[];
// Single-choice page: header with the announced range.
extern const char kTextSinglePageHeader[];
// Single-choice page: the current choice and the prompt.
extern const char kTextCurrentChoicePrompt[];
// Listing mark: radio item, not chosen.
extern const char kMarkRadioOff[];
// Listing mark: radio item, chosen.
extern const char kMarkRadioOn[];
// Listing mark: checkbox item, not checked.
extern const char kMarkCheckOff[];
// Listing mark: checkbox item, checked.
extern const char kMarkCheckOn[];
// Listing mark: option, not selected (opening).
extern const char kMarkOptionOpenOff[];
// Listing mark: option, not selected (closing).
extern const char kMarkOptionCloseOff[];
// Listing mark: option, selected (opening).
extern const char kMarkOptionOpenOn[];
// Listing mark: option, selected (closing).
extern const char kMarkOptionCloseOn[];
// The value conversion cannot open a file.
extern const char kTextCannotOpenFile[];
// Memory ran out.
extern const char kTextNoMemory[];
// The submission menu.
extern const char kTextMenu[];
// The submission menu's prompt.
extern const char kTextMenuPrompt[];
// Prompt for the name of a saved request.
extern const char kTextSaveNamePrompt[];
// A file cannot be opened or created: a request file, tmp_url.$$$, or the page argument.
extern const char kTextCannotCreate[];
// A request file could not be written whole.
extern const char kTextCannotWrite[];
// Sending the request failed.
extern const char kTextSendFailed[];
// The viewer could not be started.
extern const char kTextViewerFailed[];
// Above the prompt of a text area on a terminal: the keys for its lines.
extern const char kTextAreaKeys[];
// A typed line holds a character that Shift-JIS cannot hold.
extern const char kTextNotShiftJis[];
// The page argument is one of the working files of the run.
extern const char kTextPageIsWorkingFile[];
// An answer to the submission menu that is none of its choices.
extern const char kTextMenuRetry[];
// Another run (vorna, or an httpget of its own) holds the working directory's lock.
extern const char kTextDirectoryInUse[];
// Standard output cannot be written to any more (a closed pipe, a full disk).
extern const char kTextOutputLost[];
// The save name, or a companion of it, names a file that is there already: replace it?
extern const char kTextAskReplace[];
// The save name, or a companion of it, is the page being filled in.
extern const char kTextSaveIsThePage[];
// A response file cannot be made before a send: nothing was sent.
extern const char kTextResponseCannotStore[];
// The request was sent, but its answer could not be stored.
extern const char kTextSentNotStored[];
// The question after a send whose answer is a page with forms; "%d" is their number.
extern const char kTextAnswerMenu[];

// The usage text: the title line, the version and what the program does, and the command line.
extern const char kTextUsage[];
// The converted page cannot be opened.
extern const char kTextDecodedFileCannotOpen[];
// A form file cannot be opened for playing; "%s" is its name.
extern const char kTextFormFileCannotOpen[];
// A form file was not written whole.
extern const char kTextFormFileCannotWrite[];
// The form data file ended inside a string of a record.
extern const char kTextFileReadError[];
// A record of an unknown kind: its strings follow as page text.
extern const char kTextUnknownRecord[];
// The page ended inside a tag.
extern const char kTextUnexpectedEof[];

// Every text above with its name, for the test that checks the bytes against the comments.
struct NamedText {
  const char* name;   // the definition's name in texts.cpp
  const char* bytes;  // the Shift-JIS bytes
};
extern const NamedText kAllTexts[];
extern const int kAllTextsCount;
