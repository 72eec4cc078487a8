// Each text: a comment with its readable form (UTF-8, C escapes) and the Shift-JIS bytes.
// texts_test.cpp proves that the two agree; keep the comment and the bytes in step.
#include "common/texts.h"

// "\nvorna : 文字コード変換中\n"
const char kTextConverting[] = "\nvorna : \x95\xB6\x8E\x9A\x83R\x81[\x83h\x95\xCF\x8A\xB7\x92\x86\n";
// "\nvorna :　解析中"
const char kTextScanning[] = "\nvorna :\x81@\x89\xF0\x90\xCD\x92\x86";
// "･"
const char kTextProgressMark[] = "\xA5";
// "httpget が正常に終了しませんでした。"
const char kTextFetchFailed[] = "httpget \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "nkf が正常に終了しませんでした。"
const char kTextNkfFailed[] = "nkf \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "FORM　タグが見つかりませんでした。"
const char kTextNoFormTag[] = "FORM\x81@\x83^\x83O\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "\n\n ★★　1ページ目に戻りました ★★\n\n\n"
const char kTextWrapped[] = "\n\n \x81\x9A\x81\x9A\x81@1\x83y\x81[\x83W\x96\xDA\x82\xC9\x96\xDF\x82\xE8\x82\xDC\x82\xB5\x82\xBD \x81\x9A\x81\x9A\n\n\n";
// "このページには入力できる FORM がありません。(-e ですべての FORM を表示します)"
const char kTextNoFormOffered[] = "\x82\xB1\x82\xCC\x83y\x81[\x83W\x82\xC9\x82\xCD\x93\xFC\x97\xCD\x82\xC5\x82\xAB\x82\xE9 FORM \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B(-e \x82\xC5\x82\xB7\x82\xD7\x82\xC4\x82\xCC FORM \x82\xF0\x95\\\x8E\xA6\x82\xB5\x82\xDC\x82\xB7)";
// "URL が長すぎます。(%zu バイトまで)"
const char kTextUrlTooLong[] = "URL \x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)";
// "FORM の文字列が長すぎます。(%zu バイトまで)"
const char kTextStringTooLong[] = "FORM \x82\xCC\x95\xB6\x8E\x9A\x97\xF1\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)";
// "FORM の要素が大きすぎます。(%zu バイトまで)"
const char kTextRecordTooLong[] = "FORM \x82\xCC\x97v\x91" "f\x82\xAA\x91\xE5\x82\xAB\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)";
// "入力した行が長すぎます。(%zu バイトまで)"
const char kTextLineTooLong[] = "\x93\xFC\x97\xCD\x82\xB5\x82\xBD\x8Ds\x82\xAA\x92\xB7\x82\xB7\x82\xAC\x82\xDC\x82\xB7\x81" "B(%zu \x83o\x83" "C\x83g\x82\xDC\x82\xC5)";
// "入力が終わりました。何も送信していません。"
const char kTextInputEnded[] = "\x93\xFC\x97\xCD\x82\xAA\x8FI\x82\xED\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B\x89\xBD\x82\xE0\x91\x97\x90M\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "-- 使用する漢字コードは？ --"
const char kTextAskKanjiCode[] = "-- \x8Eg\x97p\x82\xB7\x82\xE9\x8A\xBF\x8E\x9A\x83R\x81[\x83h\x82\xCD\x81H --";
// "-- 押すボタンは？ --"
const char kTextAskSubmitButton[] = "-- \x89\x9F\x82\xB7\x83{\x83^\x83\x93\x82\xCD\x81H --";
// "入力をどうぞ"
const char kTextEnterPlease[] = "\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC";
// "\n選択する番号を入力 [0-%d] （RETURN KEY for Default）> "
const char kTextSingleChoicePrompt[] = "\n\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD [0-%d] \x81iRETURN KEY for Default\x81j> ";
// "\n再入力をどうぞ\n"
const char kTextSingleRetry[] = "\n\x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC\n";
// "\n＜複数＞選択する番号を入力してください[%d-%d]\n"
const char kTextMultiplePageHeader[] = "\n\x81\x83\x95\xA1\x90\x94\x81\x84\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2[%d-%d]\n";
// "（リターンのみで次のリスト）> "
const char kTextNextListPrompt[] = "\x81i\x83\x8A\x83^\x81[\x83\x93\x82\xCC\x82\xDD\x82\xC5\x8E\x9F\x82\xCC\x83\x8A\x83X\x83g\x81j> ";
// "  再入力をどうぞ"
const char kTextPageRetry[] = "  \x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC";
// "\n選択する番号を入力してください[%d-%d]\n"
const char kTextSinglePageHeader[] = "\n\x91I\x91\xF0\x82\xB7\x82\xE9\x94\xD4\x8D\x86\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2[%d-%d]\n";
// "現在の選択[%s] （リターンのみで次のリスト）> "
const char kTextCurrentChoicePrompt[] = "\x8C\xBB\x8D\xDD\x82\xCC\x91I\x91\xF0[%s] \x81i\x83\x8A\x83^\x81[\x83\x93\x82\xCC\x82\xDD\x82\xC5\x8E\x9F\x82\xCC\x83\x8A\x83X\x83g\x81j> ";
// "○"
const char kMarkRadioOff[] = "\x81\x9B";
// "●"
const char kMarkRadioOn[] = "\x81\x9C";
// "□"
const char kMarkCheckOff[] = "\x81\xA0";
// "■"
const char kMarkCheckOn[] = "\x81\xA1";
// "〈"
const char kMarkOptionOpenOff[] = "\x81q";
// "〉"
const char kMarkOptionCloseOff[] = "\x81r";
// "【"
const char kMarkOptionOpenOn[] = "\x81y";
// "】"
const char kMarkOptionCloseOn[] = "\x81z";
// "%s がオープンできませんでした。"
const char kTextCannotOpenFile[] = "%s \x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "メモリが足りません。"
const char kTextNoMemory[] = "\x83\x81\x83\x82\x83\x8A\x82\xAA\x91\xAB\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "\n[0]送信して応答をESEWWWで閲覧 [1]送信せず保存 [2]次のFORM [3]終了\n"
const char kTextMenu[] = "\n[0]\x91\x97\x90M\x82\xB5\x82\xC4\x89\x9E\x93\x9A\x82\xF0" "ESEWWW\x82\xC5\x89{\x97\x97 [1]\x91\x97\x90M\x82\xB9\x82\xB8\x95\xDB\x91\xB6 [2]\x8E\x9F\x82\xCC" "FORM [3]\x8FI\x97\xB9\n";
// "選択"
const char kTextMenuPrompt[] = "\x91I\x91\xF0";
// "保存先ファイルのパス・ファイル名(拡張子は付けずに)"
const char kTextSaveNamePrompt[] = "\x95\xDB\x91\xB6\x90\xE6\x83t\x83@\x83" "C\x83\x8B\x82\xCC\x83p\x83X\x81" "E\x83t\x83@\x83" "C\x83\x8B\x96\xBC(\x8Ag\x92\xA3\x8Eq\x82\xCD\x95t\x82\xAF\x82\xB8\x82\xC9)";
// "%s がオープンできません。"
const char kTextCannotCreate[] = "%s \x82\xAA\x83I\x81[\x83v\x83\x93\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "%s が書き込めませんでした。"
const char kTextCannotWrite[] = "%s \x82\xAA\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "HTTPGET が正常に終了しませんでした。"
const char kTextSendFailed[] = "HTTPGET \x82\xAA\x90\xB3\x8F\xED\x82\xC9\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "ESEWWW が起動できませんでした。"
const char kTextViewerFailed[] = "ESEWWW \x82\xAA\x8BN\x93\xAE\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B";
// "複数行の入力欄：Ctrl-J か Alt-Enter で改行、Ctrl-X Ctrl-E でエディタ、Enter で決定"
const char kTextAreaKeys[] = "\x95\xA1\x90\x94\x8Ds\x82\xCC\x93\xFC\x97\xCD\x97\x93\x81" "FCtrl-J \x82\xA9 Alt-Enter \x82\xC5\x89\xFC\x8Ds\x81" "ACtrl-X Ctrl-E \x82\xC5\x83G\x83" "f\x83" "B\x83^\x81" "AEnter \x82\xC5\x8C\x88\x92\xE8";
// "Shift-JIS にない文字が入っています。入力し直してください。"
const char kTextNotShiftJis[] = "Shift-JIS \x82\xC9\x82\xC8\x82\xA2\x95\xB6\x8E\x9A\x82\xAA\x93\xFC\x82\xC1\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x93\xFC\x97\xCD\x82\xB5\x92\xBC\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// "-------     vorna  Ver 0.03b   -------\nvorna " VORNA_VERSION ": fills in and submits the forms of a web page on the console.\nUsage : vorna [-e] <url> (or htm file) \n"
const char kTextUsage[] = "-------     vorna  Ver 0.03b   -------\nvorna " VORNA_VERSION ": fills in and submits the forms of a web page on the console.\nUsage : vorna [-e] <url> (or htm file) \n";
// "\n decoded file can't open.\n\n"
const char kTextDecodedFileCannotOpen[] = "\n decoded file can't open.\n\n";
// "\nfile [%s] can't open.tmp file\n\n"
const char kTextFormFileCannotOpen[] = "\nfile [%s] can't open.tmp file\n\n";
// "\nfile [%s] can't write.tmp file\n\n"
const char kTextFormFileCannotWrite[] = "\nfile [%s] can't write.tmp file\n\n";
// "File Read Error?\n"
const char kTextFileReadError[] = "File Read Error?\n";
// "--- strings ---\n"
const char kTextUnknownRecord[] = "--- strings ---\n";
// "unexpect EOF \n"
const char kTextUnexpectedEof[] = "unexpect EOF \n";
// "%s は vorna の作業ファイルと同じ名前です。別の名前にしてください。"
const char kTextPageIsWorkingFile[] = "%s \x82\xCD vorna \x82\xCC\x8D\xEC\x8B\xC6\x83t\x83@\x83" "C\x83\x8B\x82\xC6\x93\xAF\x82\xB6\x96\xBC\x91O\x82\xC5\x82\xB7\x81" "B\x95\xCA\x82\xCC\x96\xBC\x91O\x82\xC9\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// "\n再入力をどうぞ"
const char kTextMenuRetry[] = "\n\x8D\xC4\x93\xFC\x97\xCD\x82\xF0\x82\xC7\x82\xA4\x82\xBC";
// "このディレクトリでは別の vorna か httpget が動いています。終わってからもう一度どうぞ。"
const char kTextDirectoryInUse[] = "\x82\xB1\x82\xCC\x83" "f\x83" "B\x83\x8C\x83N\x83g\x83\x8A\x82\xC5\x82\xCD\x95\xCA\x82\xCC vorna \x82\xA9 httpget \x82\xAA\x93\xAE\x82\xA2\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81" "B\x8FI\x82\xED\x82\xC1\x82\xC4\x82\xA9\x82\xE7\x82\xE0\x82\xA4\x88\xEA\x93x\x82\xC7\x82\xA4\x82\xBC\x81" "B";
// "標準出力に書き込めなくなりました。"
const char kTextOutputLost[] = "\x95W\x8F\x80\x8Fo\x97\xCD\x82\xC9\x8F\x91\x82\xAB\x8D\x9E\x82\xDF\x82\xC8\x82\xAD\x82\xC8\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81" "B";
// "%s はもうあります。置き換えますか (y/n)"
const char kTextAskReplace[] = "%s \x82\xCD\x82\xE0\x82\xA4\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81" "B\x92u\x82\xAB\x8A\xB7\x82\xA6\x82\xDC\x82\xB7\x82\xA9 (y/n)";
// "%s は入力中のページです。別の名前にしてください。"
const char kTextSaveIsThePage[] = "%s \x82\xCD\x93\xFC\x97\xCD\x92\x86\x82\xCC\x83y\x81[\x83W\x82\xC5\x82\xB7\x81" "B\x95\xCA\x82\xCC\x96\xBC\x91O\x82\xC9\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// "%s に応答を保存できません。何も送信していません。"
const char kTextResponseCannotStore[] = "%s \x82\xC9\x89\x9E\x93\x9A\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81" "B\x89\xBD\x82\xE0\x91\x97\x90M\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB9\x82\xF1\x81" "B";
// "送信しましたが、応答を保存できませんでした。送り直す前に、届いたかどうか確かめてください。"
const char kTextSentNotStored[] = "\x91\x97\x90M\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x82\xAA\x81" "A\x89\x9E\x93\x9A\x82\xF0\x95\xDB\x91\xB6\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x82\xC5\x82\xB5\x82\xBD\x81" "B\x91\x97\x82\xE8\x92\xBC\x82\xB7\x91O\x82\xC9\x81" "A\x93\xCD\x82\xA2\x82\xBD\x82\xA9\x82\xC7\x82\xA4\x82\xA9\x8Am\x82\xA9\x82\xDF\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2\x81" "B";
// "\n応答のページに FORM が %d 個あります。\n[0]応答をESEWWWで閲覧 [1]応答のFORMに記入 [3]終了\n"
const char kTextAnswerMenu[] = "\n\x89\x9E\x93\x9A\x82\xCC\x83\x79\x81\x5B\x83\x57\x82\xC9 FORM \x82\xAA %d \x8C\xC2\x82\xA0\x82\xE8\x82\xDC\x82\xB7\x81\x42\n[0]\x89\x9E\x93\x9A\x82\xF0" "ESEWWW\x82\xC5\x89\x7B\x97\x97 [1]\x89\x9E\x93\x9A\x82\xCC" "FORM\x82\xC9\x8B\x4C\x93\xFC [3]\x8F\x49\x97\xB9\n";

// Pairs each text defined above with its own identifier spelled as a string, in the order of the
// definitions, so that code can walk all the texts and still tell which one it holds. The compiler
// does not tie the two halves together: a new text left out here still builds and is merely
// missing from a walk, and after a rename the quoted name has to be changed by hand. Several
// entries are printf formats with their %s, %d or %zu still unfilled, so a walk must treat them as
// plain bytes and not pass them to printf as the format.
const NamedText kAllTexts[] = {
    {"kTextConverting", kTextConverting},
    {"kTextScanning", kTextScanning},
    {"kTextProgressMark", kTextProgressMark},
    {"kTextFetchFailed", kTextFetchFailed},
    {"kTextNkfFailed", kTextNkfFailed},
    {"kTextNoFormTag", kTextNoFormTag},
    {"kTextWrapped", kTextWrapped},
    {"kTextNoFormOffered", kTextNoFormOffered},
    {"kTextUrlTooLong", kTextUrlTooLong},
    {"kTextStringTooLong", kTextStringTooLong},
    {"kTextRecordTooLong", kTextRecordTooLong},
    {"kTextLineTooLong", kTextLineTooLong},
    {"kTextInputEnded", kTextInputEnded},
    {"kTextAskKanjiCode", kTextAskKanjiCode},
    {"kTextAskSubmitButton", kTextAskSubmitButton},
    {"kTextEnterPlease", kTextEnterPlease},
    {"kTextSingleChoicePrompt", kTextSingleChoicePrompt},
    {"kTextSingleRetry", kTextSingleRetry},
    {"kTextMultiplePageHeader", kTextMultiplePageHeader},
    {"kTextNextListPrompt", kTextNextListPrompt},
    {"kTextPageRetry", kTextPageRetry},
    {"kTextSinglePageHeader", kTextSinglePageHeader},
    {"kTextCurrentChoicePrompt", kTextCurrentChoicePrompt},
    {"kMarkRadioOff", kMarkRadioOff},
    {"kMarkRadioOn", kMarkRadioOn},
    {"kMarkCheckOff", kMarkCheckOff},
    {"kMarkCheckOn", kMarkCheckOn},
    {"kMarkOptionOpenOff", kMarkOptionOpenOff},
    {"kMarkOptionCloseOff", kMarkOptionCloseOff},
    {"kMarkOptionOpenOn", kMarkOptionOpenOn},
    {"kMarkOptionCloseOn", kMarkOptionCloseOn},
    {"kTextCannotOpenFile", kTextCannotOpenFile},
    {"kTextNoMemory", kTextNoMemory},
    {"kTextMenu", kTextMenu},
    {"kTextMenuPrompt", kTextMenuPrompt},
    {"kTextSaveNamePrompt", kTextSaveNamePrompt},
    {"kTextCannotCreate", kTextCannotCreate},
    {"kTextCannotWrite", kTextCannotWrite},
    {"kTextSendFailed", kTextSendFailed},
    {"kTextViewerFailed", kTextViewerFailed},
    {"kTextAreaKeys", kTextAreaKeys},
    {"kTextNotShiftJis", kTextNotShiftJis},
    {"kTextUsage", kTextUsage},
    {"kTextDecodedFileCannotOpen", kTextDecodedFileCannotOpen},
    {"kTextFormFileCannotOpen", kTextFormFileCannotOpen},
    {"kTextFormFileCannotWrite", kTextFormFileCannotWrite},
    {"kTextFileReadError", kTextFileReadError},
    {"kTextUnknownRecord", kTextUnknownRecord},
    {"kTextUnexpectedEof", kTextUnexpectedEof},
    {"kTextPageIsWorkingFile", kTextPageIsWorkingFile},
    {"kTextMenuRetry", kTextMenuRetry},
    {"kTextDirectoryInUse", kTextDirectoryInUse},
    {"kTextOutputLost", kTextOutputLost},
    {"kTextAskReplace", kTextAskReplace},
    {"kTextSaveIsThePage", kTextSaveIsThePage},
    {"kTextResponseCannotStore", kTextResponseCannotStore},
    {"kTextSentNotStored", kTextSentNotStored},
    {"kTextAnswerMenu", kTextAnswerMenu},
};
// The size of the whole table divided by the size of one entry, worked out at compile time: the 58
// entries above give 58, and a line added to the table raises it with no edit here. The division
// has to stand in this file, after the initializer, because the array takes its length from its
// entries; where only an extern declaration without a length is visible, sizeof does not compile.
// Valid indexes run from 0 to kAllTextsCount - 1, as no null entry marks the end. A
// namespace-scope const is local to its file unless declared extern, which matters to users
// elsewhere.
const int kAllTextsCount = sizeof kAllTexts / sizeof kAllTexts[0];
