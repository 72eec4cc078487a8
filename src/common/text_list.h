// The system's own texts, each once: what it is for, its readable form (UTF-8) and its
// Shift-JIS bytes. Included with VORNA_TEXT defined: texts.h declares, texts.cpp defines, and
// the test table (testing/text_table.h) proves that each readable form encodes to its bytes.
// No include guard: it is read once for every definition of VORNA_TEXT.
// clang-format off
// Progress line before the page is converted.
VORNA_TEXT(kTextConverting,
           "\nvorna : 文字コード変換中\n",
           "\nvorna : \x95\xB6\x8E\x9A\x83R\x81[\x83h\x95\xCF\x8A\xB7\x92\x86\n")
// Progress line of the scan; the progress marks follow on it.
VORNA_TEXT(kTextScanning,
           "\nvorna :　解析中",
           "\nvorna :\x81@\x89\xF0\x90\xCD\x92\x86")
// One progress mark: half-width middle dot, the single byte 0xA5.
VORNA_TEXT(kTextProgressMark,
           "･",
           "\xA5")
// Fetching the page failed.
VORNA_TEXT(kTextFetchFailed,
           "httpget が正常に終了しませんでした。",
           "httpget \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// A conversion by nkf failed.
VORNA_TEXT(kTextNkfFailed,
           "nkf が正常に終了しませんでした。",
           "nkf \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// The page has no form start tag.
VORNA_TEXT(kTextNoFormTag,
           "FORM　タグが見つかりませんでした。",
           "FORM\x81@\x83^\x83O\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// Navigation left the range of forms and starts again at form 1.
VORNA_TEXT(kTextWrapped,
           "\n\n ★★　1ページ目に戻りました ★★\n\n\n",
           "\n\n \x81\x9A\x81\x9A\x81@1\x83y\x81[\x83W\x96\xDA\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB5\x82\xBD \x81\x9A\x81\x9A\n\n\n")
// Every form was skipped: none has a text field.
VORNA_TEXT(kTextNoFormOffered,
           "このページには入力できる FORM がありません。(-e ですべての FORM を表示します)",
           "\x82\xB1\x82\xCC\x83y\x81[\x83W\x82\xC9\x82\xCD\x93\xFC\x97\xCD\x82\xC5\x82\xAB\x82\xE9 FORM \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B(-e \x82\xC5\x82\xB7\x82\xD7\x82\xC4\x82\xCC FORM \x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7)")
// A URL longer than kMaxUrl: typed, reached through redirects, or a form's resolved action;
// "%zu" is the limit.
VORNA_TEXT(kTextUrlTooLong,
           "URL が長すぎます。(%zu バイトまで)",
           "URL \x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)")
// A string of a form longer than kMaxString; "%zu" is the limit.
VORNA_TEXT(kTextStringTooLong,
           "FORM の文字列が長すぎます。(%zu バイトまで)",
           "FORM \x82\xCC\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)")
// A record of a form longer than kMaxRecord; "%zu" is the limit.
VORNA_TEXT(kTextRecordTooLong,
           "FORM の要素が大きすぎます。(%zu バイトまで)",
           "FORM \x82\xCC\x97v\x91" "f\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)")
// A typed line longer than kMaxTypedLine; "%zu" is the limit.
VORNA_TEXT(kTextLineTooLong,
           "入力した行が長すぎます。(%zu バイトまで)",
           "\x93\xFC\x97\xCD\x82\xB5\x82\xBD\x8Ds\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)")
// Standard input ended at a prompt.
VORNA_TEXT(kTextInputEnded,
           "入力が終わりました。何も送信していません。",
           "\x93\xFC\x97\xCD\x82\xAA\x8FI\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B\x89\xBD\x82\xE0\x91\x97\x90M\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B")
// Title of the kanji-code question.
VORNA_TEXT(kTextAskKanjiCode,
           "-- 使用する漢字コードは？ --",
           "-- \x8Eg\x97p\x82\xB7\x82\xE9\x8A\xBF\x8E\x9A\x83R\x81[\x83h\x82\xCD\x81H --")
// Title of the choice among a form's submit buttons.
VORNA_TEXT(kTextAskSubmitButton,
           "-- 押すボタンは？ --",
           "-- \x89\x9F\x82\xB7\x83{\x83^\x83\x93\x82\xCD\x81H --")
// The text prompt.
VORNA_TEXT(kTextEnterPlease,
           "入力をどうぞ",
           "\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC")
// Single choice with default.
VORNA_TEXT(kTextSingleChoicePrompt,
           "\n選択する番号を入力 [0-%d] （RETURN KEY for Default）> ",
           "\n\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD [0-%d] \x81iRETURN KEY for Default\x81j> ")
// Refusal at the single choice with default.
VORNA_TEXT(kTextSingleRetry,
           "\n再入力をどうぞ\n",
           "\n\x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC\n")
// Multiple-choice page: header with the announced range.
VORNA_TEXT(kTextMultiplePageHeader,
           "\n＜複数＞選択する番号を入力してください[%d-%d]\n",
           "\n\x81\x83\x95\xA1\x90\x94\x81\x84\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2[%d-%d]\n")
// Multiple-choice page: the prompt after the carriage return.
VORNA_TEXT(kTextNextListPrompt,
           "（リターンのみで次のリスト）> ",
           "\x81i\x83\x8A\x83^\x81[\x83\x93\x82\xCC\x82\xDD\x82\xC5\x8E\x9F\x82\xCC\x83\x8A\x83X\x83g\x81j> ")
// Refusal at the page prompts.
VORNA_TEXT(kTextPageRetry,
           "  再入力をどうぞ",
           "  \x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC")
// Single-choice page: header with the announced range.
VORNA_TEXT(kTextSinglePageHeader,
           "\n選択する番号を入力してください[%d-%d]\n",
           "\n\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2[%d-%d]\n")
// Single-choice page: the current choice and the prompt.
VORNA_TEXT(kTextCurrentChoicePrompt,
           "現在の選択[%s] （リターンのみで次のリスト）> ",
           "\x8C\xBB\x8D\xDD\x82\xCC\x91I\x91\xF0[%s] \x81i\x83\x8A\x83^\x81[\x83\x93\x82\xCC\x82\xDD\x82\xC5\x8E\x9F\x82\xCC\x83\x8A\x83X\x83g\x81j> ")
// Listing mark: radio item, not chosen.
VORNA_TEXT(kMarkRadioOff,
           "○",
           "\x81\x9B")
// Listing mark: radio item, chosen.
VORNA_TEXT(kMarkRadioOn,
           "●",
           "\x81\x9C")
// Listing mark: checkbox item, not checked.
VORNA_TEXT(kMarkCheckOff,
           "□",
           "\x81\xA0")
// Listing mark: checkbox item, checked.
VORNA_TEXT(kMarkCheckOn,
           "■",
           "\x81\xA1")
// Listing mark: option, not selected (opening).
VORNA_TEXT(kMarkOptionOpenOff,
           "〈",
           "\x81q")
// Listing mark: option, not selected (closing).
VORNA_TEXT(kMarkOptionCloseOff,
           "〉",
           "\x81r")
// Listing mark: option, selected (opening).
VORNA_TEXT(kMarkOptionOpenOn,
           "【",
           "\x81y")
// Listing mark: option, selected (closing).
VORNA_TEXT(kMarkOptionCloseOn,
           "】",
           "\x81z")
// The value conversion cannot open a file.
VORNA_TEXT(kTextCannotOpenFile,
           "%s がオープンできませんでした。",
           "%s \x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// Memory ran out.
VORNA_TEXT(kTextNoMemory,
           "メモリが足りません。",
           "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B")
// The submission menu.
VORNA_TEXT(kTextMenu,
           "\n[0]送信して応答をESEWWWで閲覧 [1]送信せず保存 [2]次のFORM [3]終了\n",
           "\n[0]\x91\x97\x90M\x82\xB5\x82\xC4\x89\x9E\x93\x9A\x82\xF0" "ESEWWW\x82\xC5\x89{\x97\x97 [1]\x91\x97\x90M\x82\xB9\x82\xB8\x95\xDB\x91\xB6 [2]\x8E\x9F\x82\xCC" "FORM [3]\x8FI\x97\xB9\n")
// The submission menu's prompt.
VORNA_TEXT(kTextMenuPrompt,
           "選択",
           "\x91I\x91\xF0")
// Prompt for the name of a saved request.
VORNA_TEXT(kTextSaveNamePrompt,
           "保存先ファイルのパス・ファイル名(拡張子は付けずに)",
           "\x95\xDB\x91\xB6\x90\xE6\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83p\x83X\x81" "E\x83t\x83@\x83" "C\x83\x8B\x96\xBC(\x8Ag\x92\xA3\x8Eq\x82\xCD\x95t\x82\xAF\x82\xB8\x82\xC9)")
// A file cannot be opened or created: a request file, tmp_url.$$$, or the page argument.
VORNA_TEXT(kTextCannotCreate,
           "%s がオープンできません。",
           "%s \x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B")
// A request file could not be written whole.
VORNA_TEXT(kTextCannotWrite,
           "%s が書き込めませんでした。",
           "%s \x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// Sending the request failed.
VORNA_TEXT(kTextSendFailed,
           "HTTPGET が正常に終了しませんでした。",
           "HTTPGET \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// The viewer could not be started.
VORNA_TEXT(kTextViewerFailed,
           "ESEWWW が起動できませんでした。",
           "ESEWWW \x82\xAA\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B")
// Above the prompt of a text area on a terminal: the keys for its lines.
VORNA_TEXT(kTextAreaKeys,
           "複数行の入力欄：Ctrl-J か Alt-Enter で改行、Ctrl-X Ctrl-E でエディタ、Enter で決定",
           "\x95\xA1\x90\x94\x8Ds\x82\xCC\x93\xFC\x97\xCD\x97\x93\x81" "FCtrl-J \x82\xA9 Alt-Enter \x82\xC5\x89\xFC\x8Ds\x81" "ACtrl-X Ctrl-E \x82\xC5\x83G\x83" "f\x83" "B\x83^\x81" "AEnter \x82\xC5\x8C\x88\x92\xE8")
// A typed line holds a character that Shift-JIS cannot hold.
VORNA_TEXT(kTextNotShiftJis,
           "Shift-JIS にない文字が入っています。入力し直してください。",
           "Shift-JIS \x82\xC9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xAA\x93\xFC\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x93\xFC\x97\xCD\x82\xB5\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B")
// The page argument is one of the working files of the run.
VORNA_TEXT(kTextPageIsWorkingFile,
           "%s は vorna の作業ファイルと同じ名前です。別の名前にしてください。",
           "%s \x82\xCD vorna \x82\xCC\x8D\xEC\x8B\xC6\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x96\xBC\x91O\x82\xC5\x82\xB7\x81" "B\x95\xCA\x82\xCC\x96\xBC\x91O\x82\xC9\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B")
// An answer to the submission menu that is none of its choices.
VORNA_TEXT(kTextMenuRetry,
           "\n再入力をどうぞ",
           "\n\x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC")
// Another run (vorna, or an httpget of its own) holds the working directory's lock.
VORNA_TEXT(kTextDirectoryInUse,
           "このディレクトリでは別の vorna か httpget が動いています。終わってからもう一度どうぞ。",
           "\x82\xB1\x82\xCC\x83" "f\x83" "B\x83\x8C\x83N\x83g\x83\x8A\x82\xC5\x82\xCD\x95\xCA\x82\xCC vorna \x82\xA9 httpget \x82\xAA\x93\xAE\x82\xA2\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA9\x82\xE7\x82\xE0\x82\xA4\x88\xEA\x93x\x82\xC7\x82\xA4\x82\xBC\x81" "B")
// Standard output cannot be written to any more (a closed pipe, a full disk).
VORNA_TEXT(kTextOutputLost,
           "標準出力に書き込めなくなりました。",
           "\x95W\x8F\x80\x8Fo\x97\xCD\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xC8\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B")
// The save name, or a companion of it, names a file that is there already: replace it?
VORNA_TEXT(kTextAskReplace,
           "%s はもうあります。置き換えますか (y/n)",
           "%s \x82\xCD\x82\xE0\x82\xA4\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\x92u\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB7\x82\xA9 (y/n)")
// The save name, or a companion of it, is the page being filled in.
VORNA_TEXT(kTextSaveIsThePage,
           "%s は入力中のページです。別の名前にしてください。",
           "%s \x82\xCD\x93\xFC\x97\xCD\x92\x86\x82\xCC\x83y\x81[\x83W\x82\xC5\x82\xB7\x81" "B\x95\xCA\x82\xCC\x96\xBC\x91O\x82\xC9\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B")
// A response file cannot be made before a send: nothing was sent.
VORNA_TEXT(kTextResponseCannotStore,
           "%s に応答を保存できません。何も送信していません。",
           "%s \x82\xC9\x89\x9E\x93\x9A\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x89\xBD\x82\xE0\x91\x97\x90M\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B")
// The request was sent, but its answer could not be stored.
VORNA_TEXT(kTextSentNotStored,
           "送信しましたが、応答を保存できませんでした。送り直す前に、届いたかどうか確かめてください。",
           "\x91\x97\x90M\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A\x89\x9E\x93\x9A\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\x91\x97\x82\xE8\x92\xBC\x82\xB7\x91O\x82\xC9\x81" "A\x93\xCD\x82\xA2\x82\xBD\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x8Am\x82\xA9\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B")
// The question after a send whose answer is a page with forms; "%d" is their number.
VORNA_TEXT(kTextAnswerMenu,
           "\n応答のページに FORM が %d 個あります。\n[0]応答をESEWWWで閲覧 [1]応答のFORMに記入 [3]終了\n",
           "\n\x89\x9E\x93\x9A\x82\xCC\x83\x79\x81\x5B\x83\x57\x82\xC9 FORM \x82\xAA %d \x8C\xC2\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42\n[0]\x89\x9E\x93\x9A\x82\xF0" "ESEWWW\x82\xC5\x89\x7B\x97\x97 [1]\x89\x9E\x93\x9A\x82\xCC" "FORM\x82\xC9\x8B\x4C\x93\xFC [3]\x8F\x49\x97\xB9\n")
// The usage text: the title line with the version, what the program does, and the command line.
VORNA_TEXT(kTextUsage,
           "-------     vorna  Ver " VORNA_VERSION "   -------\n"
           "vorna fills in and submits the forms of a web page on the console.\n"
           "Usage : vorna [-e] <url> (or htm file) \n",
           "-------     vorna  Ver " VORNA_VERSION "   -------\n"
           "vorna fills in and submits the forms of a web page on the console.\n"
           "Usage : vorna [-e] <url> (or htm file) \n")
// The converted page cannot be opened.
VORNA_TEXT(kTextDecodedFileCannotOpen,
           "\n decoded file can't open.\n\n",
           "\n decoded file can't open.\n\n")
// A form file cannot be opened for playing; "%s" is its name.
VORNA_TEXT(kTextFormFileCannotOpen,
           "\nfile [%s] can't open.tmp file\n\n",
           "\nfile [%s] can't open.tmp file\n\n")
// A form file was not written whole.
VORNA_TEXT(kTextFormFileCannotWrite,
           "\nfile [%s] can't write.tmp file\n\n",
           "\nfile [%s] can't write.tmp file\n\n")
// The form data file ended inside a string of a record.
VORNA_TEXT(kTextFileReadError,
           "File Read Error?\n",
           "File Read Error?\n")
// A record of an unknown kind: its strings follow as page text.
VORNA_TEXT(kTextUnknownRecord,
           "--- strings ---\n",
           "--- strings ---\n")
// The page ended inside a tag.
VORNA_TEXT(kTextUnexpectedEof,
           "unexpect EOF \n",
           "unexpect EOF \n")

// clang-format on
