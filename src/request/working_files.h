// The files vorna writes in its working directory, known by name: the fetched and the converted
// page, the fetch's location, type and cookie files, the form files, the conversion's two files,
// the order file of a send with its companions, and the response files with the answer's URL.
// Owns the list; only looks names up.
#pragma once

// The page in Shift-JIS, as nkf wrote it: what the scan reads.
inline constexpr char kConvertedPage[] = "tmp_txt.$$$";
// The page as httpget fetched it.
inline constexpr char kFetchedPage[] = "tmp_url.$$$";

// True when `path` names one of the working files in the working directory, however the path
// reaches it ("./tmp_txt.$$$", "../here/__BODY__").
bool is_working_file(const char* path);

// True when `a` and `b` name one file (the same entry, or two hard links of it); never follows
// a link standing under either name.
bool is_same_file(const char* a, const char* b);
