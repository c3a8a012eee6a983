// The play log's file records5.dbf as the play-log window handles it: opened
// shared for browsing and correcting, and emptied or packed with the table to
// itself.
//
// emptyOrPack needs every cursor on records5.dbf closed (in this process and
// others): it opens the table exclusively, removes all rows (Empty) or the
// rows marked deleted (Pack), rebuilds every tag, closes it and deletes
// leftover working copies (records5_1.dbf, records5_1.mdx). A failure throws
// dbase::Error with the table layer's message; the table is then as it was
// (the engine's pack and rebuild swap in complete files only).
#pragma once

#include <memory>
#include <string>

namespace dbase {
class Table;
}

enum class PlayLogCleanup { Empty, Pack };

// records5.dbf in `folder`, read and write, shared, in the order of the tag
// "RECORDNAME". Throws dbase::Error.
std::unique_ptr<dbase::Table> openPlayLogTable(const std::string& folder);

void emptyOrPackPlayLog(const std::string& folder, PlayLogCleanup mode);
